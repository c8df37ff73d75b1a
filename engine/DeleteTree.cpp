/*
 * Entry points that turn a path into a held root folder and either pass it to CTreeRemoval or walk
 * it themselves. Each one first checks the path with IsAcceptedTreePath, then holds the root with
 * HoldTreeRoot, which reports in fate why the hold failed. The held root is moved into the
 * removal, so one handle serves the whole operation. Tracked removals record survivors in the
 * leftover list, and the forced removal schedules them for the restart. The extension purge
 * recurses through real subfolders, deleting matching files or moving them aside.
 */
#include "engine/DeleteTree.h"

#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "engine/MoveToTemp.h"
#include "engine/UninstallSummary.h"

#include <windows.h>

#include <utility>

namespace {

bool IsDirectory(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// A directory that is entered: a real one, not a link to somewhere else.
bool IsRealDirectory(DWORD attributes) { return IsDirectory(attributes) && !IsReparsePoint(attributes); }

// The extension of a file name including its dot; empty without one.
std::wstring ExtensionOf(const std::wstring& name)
{
    // The last dot decides: "a.tar.gz" gives ".gz", and "README" gives empty, which matches only
    // an empty extension.
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

// A tracked removal's root that could not be held: a link is refused (false), an absent one is done,
// one the system refused to open waits in the leftover list.
bool KeepUnheldRoot(const std::wstring& dir, EntryFate fate, LeftoverList& leftovers)
{
    // Only a refused root is recorded. An absent root needs nothing, and any other fate, such as a
    // link, returns false without adding an entry.
    if (fate == EntryFate::Refused) {
        AddLeftover(leftovers, dir);
    }
    return fate == EntryFate::Absent || fate == EntryFate::Refused;
}

}  // namespace

bool HasExtension(const std::wstring& name, const std::wstring& extension)
{
    return EqualsNoCase(ExtensionOf(name), extension);
}

bool DeleteListedTree(const std::wstring& dir, const TreeListing& listing, LeftoverList& leftovers,
                      const FileProgress& progress)
{
    if (!IsAcceptedTreePath(dir)) {
        return false;
    }
    EntryFate fate = EntryFate::Refused;
    HeldDirectory root = HoldTreeRoot(dir, &fate);
    if (!root) {
        return KeepUnheldRoot(dir, fate, leftovers);
    }
    // The listing is passed in, so the removal follows the earlier walk instead of enumerating the
    // disk again.
    CTreeRemoval(CTreeRemoval::Survivors::Tracked, &leftovers, &progress).Remove(std::move(root), &listing);
    return true;
}

bool DeleteTreeTracked(const std::wstring& dir, LeftoverList& leftovers, const FileProgress& progress)
{
    if (!IsAcceptedTreePath(dir)) {
        return false;
    }
    EntryFate fate = EntryFate::Refused;
    HeldDirectory root = HoldTreeRoot(dir, &fate);
    if (!root) {
        return KeepUnheldRoot(dir, fate, leftovers);
    }
    TreeListing listing;
    int files = 0;
    // The walk's file count is not used here; the listing alone drives the removal.
    ListHeldTree(root, listing, files);
    CTreeRemoval(CTreeRemoval::Survivors::Tracked, &leftovers, &progress).Remove(std::move(root), &listing);
    return true;
}

bool DeleteTreeForce(const std::wstring& dir)
{
    if (!IsAcceptedTreePath(dir)) {
        return false;
    }
    EntryFate fate = EntryFate::Refused;
    HeldDirectory root = HoldTreeRoot(dir, &fate);
    if (!root) {
        // A folder that cannot be held now (another program holds it) goes at the restart.
        if (fate == EntryFate::Refused) {
            ScheduleDeleteAtRestart(dir);
        }
        return fate == EntryFate::Absent || fate == EntryFate::Refused;
    }
    // The root's read-only attribute is cleared first, because it would otherwise stand in the way
    // of removing the folder itself.
    root.ClearReadOnly();
    // Survivors::Scheduled with no leftover list: whatever cannot go now is scheduled for the
    // restart instead of being recorded.
    CTreeRemoval(CTreeRemoval::Survivors::Scheduled).Remove(std::move(root));
    return true;
}

void PurgeEntry(const HeldDirectory& dir, const std::wstring& name)
{
    // Only Refused goes on past this point. Every other fate ends here, and Elsewhere is also
    // logged.
    const EntryFate fate = dir.DeleteEntry(name, false);
    const std::wstring path = dir.PathOf(name);
    if (fate == EntryFate::Elsewhere) {
        Log(L"%s leads elsewhere, kept", path.c_str());
    }
    if (fate != EntryFate::Refused) {
        return;
    }
    std::wstring moved;
    // Moving the file aside frees its name at once. When the move fails, the original path is
    // scheduled instead, and a failed scheduling is counted in the summary.
    const std::wstring scheduled = MoveToTemp(path, moved) ? moved : path;
    if (!ScheduleDeleteAtRestart(scheduled)) {
        summary::CountFailure();
    }
    Log(L"delete file:%s by pending:%s", path.c_str(), scheduled.c_str());
}

void PurgeHeldExtension(const HeldDirectory& dir, const std::wstring& extension)
{
    std::vector<DirectoryEntry> entries;
    dir.List(entries);
    for (const DirectoryEntry& entry : entries) {
        // Only real folders are entered. A link to a folder is neither entered nor deleted, and a
        // child folder that cannot be opened is skipped.
        if (IsRealDirectory(entry.attributes)) {
            if (const HeldDirectory child = dir.OpenChild(entry.name)) {
                PurgeHeldExtension(child, extension);
            }
        } else if (!IsDirectory(entry.attributes) && HasExtension(entry.name, extension)) {
            PurgeEntry(dir, entry.name);
        }
    }
}

bool PurgeExtension(const std::wstring& dir, const std::wstring& extension)
{
    if (!IsAcceptedTreePath(dir)) {
        return false;
    }
    EntryFate fate = EntryFate::Refused;
    const HeldDirectory root = HoldTreeRoot(dir, &fate);
    if (!root) {
        // Unlike the deletions, a refused root returns false here and nothing is scheduled.
        return fate == EntryFate::Absent;
    }
    PurgeHeldExtension(root, extension);
    return true;
}
