/*
 * Removes an install folder in two passes. The first pass holds the folder, checks the held folder
 * again with HeldFolderRefusal, and lists its tree. Top-level entries that are neither in the
 * setup's root list nor signed by the maker are marked as kept. The second pass deletes the listed
 * entries through one tracked CTreeRemoval and then removes the folder itself. A hold-back
 * callback can exempt entries, and the folder then stays. The extension purge uses the root list
 * to limit which top-level entries it searches.
 */
#include "engine/InstallDirRemoval.h"

#include "base/PathUtil.h"
#include "base/log/SmartLogger.h"
#include "config/ProtectedFolders.h"
#include "engine/UninstallSummary.h"
#include "trust/SignatureCheck.h"

#include <windows.h>

#include <cwctype>

namespace {

std::wstring ToLower(const std::wstring& text)
{
    std::wstring lower = text;
    for (wchar_t& c : lower) {
        c = static_cast<wchar_t>(towlower(c));
    }
    return lower;
}

bool IsRealDirectory(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !IsReparsePoint(attributes);
}

}  // namespace

bool IsProductEntry(const std::wstring& installDir, const std::wstring& name, IUninstallRootDirList& rootList)
{
    // The root list is checked first, so the signature check, which reads the file, runs only for
    // names missing from it.
    if (rootList.Contains(ToLower(name).c_str()) || VerifyMakerSignature(PathJoin(installDir, name).c_str())) {
        return true;
    }
    Log(L"File NOT exists in xml: %s", name.c_str());
    return false;
}

void CountListedFiles(const HeldDirectory& installDir, int& total, IUninstallRootDirList& rootList,
                      TreeListing& listing)
{
    // The filter receives the held folder's path, so the signature check reads through the folder
    // actually held rather than the path the caller passed.
    const TopLevelFilter takes = [&](const std::wstring& name) {
        return IsProductEntry(installDir.Path(), name, rootList);
    };
    ListHeldTree(installDir, listing, total, takes);
}

void DeleteInstallDir(const std::wstring& installDir, ISetupConfig& config, LeftoverList& leftovers, int& filesTotal,
                      const FileProgress& progress, const std::function<void()>& afterListing,
                      const HoldBack& holdBack)
{
    if (!IsAcceptedTreePath(installDir)) {
        return;
    }
    IUninstallRootDirList& rootList = *config.GetRootDirList();
    HeldDirectory root = HoldTreeRoot(installDir);
    // Judged again by the real path of the folder held now, which is the one the deletion goes through:
    // the path may lead elsewhere than when the program started.
    const std::wstring refusal = root ? HeldFolderRefusal(root) : std::wstring();
    // A refused folder is dropped rather than returned. The listing stays empty, so the loop
    // deletes nothing, but afterListing still runs.
    if (!refusal.empty()) {
        Log(L"install dir %s refused: %s", installDir.c_str(), refusal.c_str());
        root = HeldDirectory();
    }
    TreeListing listing;
    if (root) {
        CountListedFiles(root, filesTotal, rootList, listing);
        // Held-back files are taken off the total, so progress counts only what this pass deletes:
        // 120 listed with 5 held back leaves 115.
        filesTotal -= holdBack ? holdBack(root, listing) : 0;
    }
    // Runs once the count is known and before any deletion, even when nothing could be listed.
    if (afterListing) {
        afterListing();
    }

    CTreeRemoval removal(CTreeRemoval::Survivors::Tracked, &leftovers, &progress);
    for (const TreeListing::Entry& entry : listing.entries) {
        // Held-back entries are skipped without a log line, while kept entries are logged and
        // counted as the user's.
        if (entry.heldBack) {
            continue;
        }
        if (entry.kept) {
            // Decided while counting; the line stands for this pass too, as it always has.
            Log(L"File NOT exists in xml: %s", entry.name.c_str());
            summary::CountKeptAsUsers();
            continue;
        }
        // A folder gets its own sublisting (below), so the walk already done is reused. It reports
        // no progress from this loop.
        if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            removal.RemoveEntry(root, entry.name, entry.attributes, entry.below.get(), false);
            continue;
        }
        const EntryFate fate = removal.RemoveEntry(root, entry.name, entry.attributes, nullptr, false);
        // Absent counts as deleted as well: the file was listed but was gone before its turn.
        if (fate == EntryFate::Done || fate == EntryFate::Absent) {
            Log(L"Delete File: %s", root.PathOf(entry.name).c_str());
            if (progress) {
                progress();
            }
        }
    }
    // With a hold-back set, the held entries remain, so the folder is not removed.
    if (holdBack) {
        return;
    }
    const bool removed = root.Remove();
    Log(L"remove directory %s %s", installDir.c_str(), removed ? L"suceess" : L"failed.");
}

void PurgeInstallDirExtension(const std::wstring& installDir, ISetupConfig& config, const std::wstring& extension)
{
    IUninstallRootDirList& rootList = *config.GetRootDirList();
    const HeldDirectory root = IsAcceptedTreePath(installDir) ? HoldTreeRoot(installDir) : HeldDirectory();
    std::vector<DirectoryEntry> entries;
    // An absent, refused or unreadable folder ends the purge with nothing done.
    if (!root || !root.List(entries)) {
        return;
    }
    for (const DirectoryEntry& entry : entries) {
        // Only top-level entries named in the root list are searched. Anything else at the top,
        // including its subfolders, is left alone.
        if (!rootList.Contains(ToLower(entry.name).c_str())) {
            continue;
        }
        if (IsRealDirectory(entry.attributes)) {
            if (const HeldDirectory child = root.OpenChild(entry.name)) {
                PurgeHeldExtension(child, extension);
            }
        } else if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && HasExtension(entry.name, extension)) {
            PurgeEntry(root, entry.name);
        }
    }
}
