// Removal of directory trees: with leftovers tracked for the restart-time clean-up, forced with
// restart-time deletion of what is in use, and the purge of one file extension. Links (junctions and
// symbolic links) inside a tree are removed as links and never entered.
#pragma once

#include "engine/FileDelete.h"
#include "engine/TreeListing.h"

#include <functional>
#include <string>

// Called once per file of a tracked removal, whatever became of the file.
using FileProgress = std::function<void()>;

// True for a directory argument the tree operations accept: not empty and shorter than 260 characters.
bool IsAcceptedTreePath(const std::wstring& dir);

// True for a tree operation's root: an accepted path that is not a link (logged when it is).
bool IsAcceptedTreeRoot(const std::wstring& dir);

// Deletes every file below dir and then dir itself through DeleteFileOrQueue; survivors go to leftovers.
// A link as dir is refused (false, nothing done).
bool DeleteTreeTracked(const std::wstring& dir, LeftoverList& leftovers, const FileProgress& progress = nullptr);

// The same over what an earlier walk listed of dir: the disk is not walked again. What was added to the
// tree since the walk goes with its directory when the system's own tree deletion removes that.
bool DeleteListedTree(const std::wstring& dir, const TreeListing& listing, LeftoverList& leftovers,
                      const FileProgress& progress);

// Deletes the tree now, scheduling whatever is in use (and dir itself when it stays) for the next start.
// A link as dir is refused (false, nothing done).
bool DeleteTreeForce(const std::wstring& dir);

// Deletes every file below dir whose extension (".tmp") matches ignoring case; what cannot go now
// is moved aside and scheduled for the next start. Folders stay, whatever their name; links are not entered.
bool PurgeExtension(const std::wstring& dir, const std::wstring& extension);

// Deletes one file now, or moves it aside and schedules it for the next start.
void PurgeFile(const std::wstring& path);

// True when the file name ends in extension (with its dot), ignoring case.
bool HasExtension(const std::wstring& name, const std::wstring& extension);
