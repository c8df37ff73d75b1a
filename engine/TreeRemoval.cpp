/*
 * Deletes a held folder tree entry by entry. Remove works through a listing, then RemoveRest takes
 * whatever appeared since. Each entry goes to the file, link or folder path according to its
 * attributes, and real sub-folders are handled by recursion. A file attempt and a folder attempt
 * swap once when the entry turns out to be the other kind. Whatever the system refuses goes
 * through Survived, where the policy set at construction decides whether it is listed, scheduled
 * for the restart, or simply left.
 */
#include "engine/TreeRemoval.h"

#include "base/log/SmartLogger.h"
#include "engine/UninstallSummary.h"

#include <algorithm>
#include <utility>

namespace {

bool IsDirectory(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

}  // namespace

CTreeRemoval::CTreeRemoval(Survivors survivors, LeftoverList* leftovers, const FileProgress* progress)
    : survivors_(survivors), leftovers_(leftovers), progress_(progress)
{
}

EntryFate CTreeRemoval::Remove(HeldDirectory dir, const TreeListing* listing)
{
    std::vector<std::wstring> handled;
    if (listing != nullptr) {
        for (const TreeListing::Entry& entry : listing->entries) {
            // Held-back names are recorded as handled too, so RemoveRest does not delete them
            // either.
            handled.push_back(entry.name);
            if (!entry.heldBack) {
                // Only entries that are not folders advance the progress, one step each.
                RemoveEntry(dir, entry.name, entry.attributes, entry.below.get(), !IsDirectory(entry.attributes));
            }
        }
    }
    // What the folder holds besides (added since its listing) goes as well, uncounted; then the folder
    // is asked to go once: what the system refused keeps it.
    RemoveRest(dir, std::move(handled));
    if (listing != nullptr && listing->holdsHeldBack) {
        // Its held-back entries keep it: the removal that takes them takes the folder too.
        return EntryFate::Refused;
    }
    DWORD error = ERROR_SUCCESS;
    if (dir.Remove(&error)) {
        return EntryFate::Done;
    }
    Survived(dir.Path(), error, false);
    return EntryFate::Refused;
}

EntryFate CTreeRemoval::RemoveEntry(const HeldDirectory& dir, const std::wstring& name, DWORD attributes,
                                   const TreeListing* below, bool counted)
{
    EntryFate fate = EntryFate::Absent;
    // The link test comes first because a folder link carries the directory attribute too, and it
    // must be removed as a link, not entered.
    if (IsReparsePoint(attributes)) {
        fate = RemoveLink(dir, name, IsDirectory(attributes));
    } else if (IsDirectory(attributes)) {
        fate = RemoveFolder(dir, name, below, false);
    } else {
        fate = RemoveFile(dir, name, false);
    }
    if (counted && progress_ != nullptr && *progress_) {
        (*progress_)();
    }
    return fate;
}

void CTreeRemoval::RemoveRest(const HeldDirectory& dir, std::vector<std::wstring> handled)
{
    std::vector<DirectoryEntry> entries;
    dir.List(entries);
    // The names are sorted so each listed name can be looked up by binary search; a name already
    // tried and refused is not tried again.
    std::sort(handled.begin(), handled.end());
    for (const DirectoryEntry& entry : entries) {
        if (!std::binary_search(handled.begin(), handled.end(), entry.name)) {
            RemoveEntry(dir, entry.name, entry.attributes, nullptr, false);
        }
    }
}

EntryFate CTreeRemoval::RemoveFile(const HeldDirectory& dir, const std::wstring& name, bool retyped)
{
    DWORD error = ERROR_SUCCESS;
    const EntryFate fate = dir.DeleteEntry(name, false, &error);
    const std::wstring path = dir.PathOf(name);
    switch (fate) {
    case EntryFate::Done:
        // Only a tracked removal logs each deleted file, but every policy counts it in the
        // summary.
        if (survivors_ == Survivors::Tracked) {
            Log(L"DeleteFile:%s suceesss", path.c_str());
        }
        summary::CountFileRemoved();
        return fate;
    case EntryFate::Absent:
        return fate;
    case EntryFate::Elsewhere:
        // A name that leads elsewhere is logged and left, and it is not a survivor.
        Log(L"%s leads elsewhere, kept", path.c_str());
        return fate;
    case EntryFate::OtherKind:
        // The name is a folder now, so it is tried once as a folder; retyped keeps RemoveFolder
        // from turning it back into a file again.
        if (!retyped) {
            return RemoveFolder(dir, name, nullptr, true);
        }
        break;
    default:
        break;
    }
    Survived(path, error, true);
    return EntryFate::Refused;
}

EntryFate CTreeRemoval::RemoveLink(const HeldDirectory& dir, const std::wstring& name, bool folder)
{
    DWORD error = ERROR_SUCCESS;
    const EntryFate fate = dir.DeleteEntry(name, true, &error);
    if (fate == EntryFate::Elsewhere) {
        Log(L"%s is a link that leads elsewhere, kept", dir.PathOf(name).c_str());
    }
    // A folder link that stays is one more survivor, which the restart-time clean-up leaves where it
    // stands; a file that leads elsewhere is not, since deleting it by its name would follow it.
    if (fate == EntryFate::Refused || (fate == EntryFate::Elsewhere && folder)) {
        Survived(dir.PathOf(name), error, !folder);
    }
    return fate;
}

EntryFate CTreeRemoval::RemoveFolder(const HeldDirectory& dir, const std::wstring& name, const TreeListing* below,
                                    bool retyped)
{
    EntryFate fate = EntryFate::Done;
    DWORD error = ERROR_SUCCESS;
    HeldDirectory child = dir.OpenChild(name, &fate, &error);
    if (child) {
        // A real sub-folder is emptied and deleted by the same Remove, using its listing when it
        // was listed.
        return Remove(std::move(child), below);
    }
    switch (fate) {
    case EntryFate::Link:
        return RemoveLink(dir, name, true);
    case EntryFate::Elsewhere:
        Log(L"%s is a link, not entered", dir.PathOf(name).c_str());
        // Unlike a file that leads elsewhere, such a folder counts as a survivor.
        Survived(dir.PathOf(name), error, false);
        return fate;
    case EntryFate::Absent:
        return fate;
    case EntryFate::OtherKind:
        if (!retyped) {
            return RemoveFile(dir, name, true);
        }
        break;
    default:
        break;
    }
    Survived(dir.PathOf(name), error, false);
    return EntryFate::Refused;
}

void CTreeRemoval::Survived(const std::wstring& path, DWORD error, bool file)
{
    if (survivors_ == Survivors::Tracked && leftovers_ != nullptr) {
        // A tracked removal without a leftover list, and the Kept policy, record nothing.
        AddLeftover(*leftovers_, path);
    } else if (survivors_ == Survivors::Scheduled) {
        // A folder that stays waits for its files: it goes after them at the restart.
        if (file) {
            Log(L"delete %s failed, error=%d", path.c_str(), static_cast<int>(error));
        }
        // In scheduled mode a file's failure is counted only when even the restart scheduling
        // fails; folders are never counted.
        if (!ScheduleDeleteAtRestart(path) && file) {
            summary::CountFailure();
        }
    }
}
