// A directory tree as one walk of the disk found it: each directory's entries in the order the system
// listed them, with the entries of every real directory below. The removal walks the disk once to count
// the files for its progress bar and then deletes from the listing instead of walking a second time.
#pragma once

#include "base/HeldDirectory.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TreeListing {
    struct Entry {
        std::wstring name;
        DWORD attributes = 0;
        // What a real directory held; null for files, links and kept entries.
        std::unique_ptr<TreeListing> below;
        // Left out by the walk's filter: recorded, but neither entered nor counted.
        bool kept = false;
        // Belongs to what the removal does later (the uninstaller's own files): left where it is, silently.
        bool heldBack = false;
    };
    std::vector<Entry> entries;
    // An entry here or below is held back: the removal empties the folder of the rest and leaves it.
    bool holdsHeldBack = false;
};

// Answers whether the walk takes a top-level entry, by its name.
using TopLevelFilter = std::function<bool(const std::wstring& name)>;

// Lists dir and every real directory below it into listing and adds the files to files. Each folder is
// listed through its own handle, held while it is listed. Links are listed but never entered (a folder
// that turns out to be a link is listed as one); top-level entries the filter (when given) refuses are
// marked kept. A path the tree operations refuse, or a link, is not listed (false).
bool ListTree(const std::wstring& dir, TreeListing& listing, int& files, const TopLevelFilter& takes = nullptr);
// The same for a held folder.
void ListHeldTree(const HeldDirectory& dir, TreeListing& listing, int& files, const TopLevelFilter& takes = nullptr);
