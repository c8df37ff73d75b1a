// The record of an uninstall under way, kept below the product's uninstall entry (HKEY_LOCAL_MACHINE,
// 32-bit view): written before the first step that removes anything, brought up to date after every step
// and removed with the entry. A later start of the uninstaller finds it and finishes the run from where it
// stopped, whatever ended the first one.
#pragma once

#include "engine/FileDelete.h"

#include <optional>
#include <string>
#include <vector>

struct ResumeRecord {
    std::wstring installDir;
    // How many of the engine's steps have ended.
    int stepsDone = 0;
    // Whether the user chose to remove the product's application data as well.
    int removeAppData = 0;
    // The product's channel when the run began, which the registry step removes: a silent second start of a
    // product's own program is accepted by it.
    std::wstring channel;
    // What the steps could not delete, for the restart-time clean-up.
    LeftoverList leftovers;
    // The hidden ".temp" folders the run made for what it moved aside.
    std::vector<std::wstring> madeTempFolders;
};

// Starts the record of a new run in place of any earlier one; only SYSTEM and Administrators may read or
// change it. False (logged) when it could not be written.
bool CreateResumeRecord(const ResumeRecord& record);

// Writes how far the run got. False when there is no record any more (it went with the entry).
bool UpdateResumeRecord(const ResumeRecord& record);

// The record an interrupted run left, if any that can be trusted: a record someone other than SYSTEM or the
// Administrators could have written or changed, or one older than the uninstall entry as it stands now (the
// product's installer wrote the entry again: a new installation), is refused and logged. Leftovers outside
// the installation directory and folders that are no drive's ".temp" folder are dropped.
std::optional<ResumeRecord> ReadResumeRecord();
