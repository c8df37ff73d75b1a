// Removal of directory trees: with leftovers tracked for the restart-time clean-up, forced with
// restart-time deletion of what is in use, and the purge of one file extension. Every tree is worked
// on through handles (engine/TreeRemoval.h): links (junctions and symbolic links) inside a tree are
// removed as links and never entered, and a folder swapped for a link meanwhile is not followed.
#pragma once

#include "base/HeldDirectory.h"
#include "engine/FileDelete.h"
#include "engine/TreeListing.h"
#include "engine/TreeRemoval.h"
#include "engine/TreeRoot.h"

#include <string>

// Deletes every file below dir and then dir itself; survivors go to leftovers.
// A link as dir is refused (false, nothing done).
bool DeleteTreeTracked(const std::wstring& dir, LeftoverList& leftovers, const FileProgress& progress = nullptr);

// The same over what an earlier walk listed of dir: the disk is not walked again. What was added to the
// tree since the walk goes with its folder, uncounted.
bool DeleteListedTree(const std::wstring& dir, const TreeListing& listing, LeftoverList& leftovers,
                      const FileProgress& progress);

// Deletes the tree now, scheduling whatever is in use (and dir itself when it stays) for the next start.
// A link as dir is refused (false, nothing done).
bool DeleteTreeForce(const std::wstring& dir);

// Deletes every file below dir whose extension (".tmp") matches ignoring case; what cannot go now
// is moved aside and scheduled for the next start. Folders stay, whatever their name; links are not entered.
// A link as dir is refused (false, nothing done).
bool PurgeExtension(const std::wstring& dir, const std::wstring& extension);
// The same below a held folder.
void PurgeHeldExtension(const HeldDirectory& dir, const std::wstring& extension);

// Deletes one file of a held folder now, or moves it aside and schedules it for the next start.
void PurgeEntry(const HeldDirectory& dir, const std::wstring& name);

// True when the file name ends in extension (with its dot), ignoring case.
bool HasExtension(const std::wstring& name, const std::wstring& extension);
