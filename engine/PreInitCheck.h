// Whether the copy may uninstall at all: its own file must carry the maker's signature and the archive library
// in its directory must be the maker's and load. Both files are hashed on threads of their own, started early
// so that they run alongside the rest of start-up.
#pragma once

#include "trust/BackgroundCheck.h"

// The outcomes; the numbers are those the log and the failure report name.
enum class PreInitResult { kReady = 0, kOwnFileUnsigned = 2, kArchiveLibraryUnusable = 3 };

class CPreInitCheck {
public:
    CPreInitCheck() = default;
    CPreInitCheck(const CPreInitCheck&) = delete;
    CPreInitCheck& operator=(const CPreInitCheck&) = delete;

    // Starts both checks; a second call does nothing.
    void Start();
    // Starts what was not started, waits for the results and loads the archive library.
    PreInitResult Run();

private:
    CBackgroundCheck ownCheck_;
    CBackgroundCheck archiveCheck_;
};
