// The removal of a held folder with everything in it, through handles: files and links go through their
// own handles, real sub-folders are held and emptied in turn, links are removed as links and never
// entered, a name that leads elsewhere (a link the system followed) is left alone. What the system
// refuses stays; the removal's policy says what becomes of it.
#pragma once

#include "base/HeldDirectory.h"
#include "engine/LeftoverList.h"
#include "engine/TreeListing.h"

#include <functional>
#include <string>

// Called once per file of a tracked removal, whatever became of the file.
using FileProgress = std::function<void()>;

class CTreeRemoval {
public:
    enum class Survivors {
        Tracked,    // each survivor's path goes to the leftover list; deleted files are logged
        Scheduled,  // each survivor is logged (files) and scheduled for deletion at the next start of Windows
        Kept,       // survivors stay where they are, and the caller looks at what is left
    };

    explicit CTreeRemoval(Survivors survivors, LeftoverList* leftovers = nullptr,
                         const FileProgress* progress = nullptr);

    // Empties dir and deletes it: first what listing holds (progress once per listed file), then whatever
    // else the folder holds by then. Without a listing the folder is listed as it is. Done when dir went,
    // Refused when it stayed. Entries the listing holds back stay, and so does the folder that holds them,
    // which then is no survivor.
    EntryFate Remove(HeldDirectory dir, const TreeListing* listing = nullptr);

    // One entry of a held folder, of the kind attributes say: a file, a link, or a real folder with what is
    // in it (from below when it was listed). Progress once when counted. Done or Absent when it is gone.
    EntryFate RemoveEntry(const HeldDirectory& dir, const std::wstring& name, DWORD attributes,
                          const TreeListing* below, bool counted);

private:
    EntryFate RemoveFile(const HeldDirectory& dir, const std::wstring& name, bool retyped);
    EntryFate RemoveLink(const HeldDirectory& dir, const std::wstring& name, bool folder);
    EntryFate RemoveFolder(const HeldDirectory& dir, const std::wstring& name, const TreeListing* below,
                           bool retyped);
    // Empties dir of what is not among handled, the names already tried.
    void RemoveRest(const HeldDirectory& dir, std::vector<std::wstring> handled);
    void Survived(const std::wstring& path, DWORD error, bool file);

    Survivors survivors_;
    LeftoverList* leftovers_;
    const FileProgress* progress_;
};
