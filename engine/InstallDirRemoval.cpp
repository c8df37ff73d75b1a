#include "engine/InstallDirRemoval.h"

#include "base/PathUtil.h"
#include "base/log/SmartLogger.h"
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
    if (rootList.Contains(ToLower(name).c_str()) || VerifyMakerSignature(PathJoin(installDir, name).c_str())) {
        return true;
    }
    Log(L"File NOT exists in xml: %s", name.c_str());
    return false;
}

bool CountListedFiles(const std::wstring& dir, int& total, const std::wstring& installDir,
                      IUninstallRootDirList& rootList, TreeListing& listing)
{
    const TopLevelFilter takes = [&](const std::wstring& name) { return IsProductEntry(installDir, name, rootList); };
    return ListTree(dir, listing, total, dir == installDir ? takes : nullptr);
}

void DeleteInstallDir(const std::wstring& installDir, ISetupConfig& config, LeftoverList& leftovers, int& filesTotal,
                      const FileProgress& progress)
{
    if (!IsAcceptedTreePath(installDir)) {
        return;
    }
    IUninstallRootDirList& rootList = *config.GetRootDirList();
    TreeListing listing;
    CountListedFiles(installDir, filesTotal, installDir, rootList, listing);

    for (const TreeListing::Entry& entry : listing.entries) {
        const std::wstring path = PathJoin(installDir, entry.name);
        if (entry.kept) {
            // Decided while counting; the line stands for this pass too, as it always has.
            Log(L"File NOT exists in xml: %s", entry.name.c_str());
            summary::CountKeptAsUsers();
            continue;
        }
        if (entry.below) {
            DeleteListedTree(path, *entry.below, leftovers, progress);
            continue;
        }
        if (DeleteEntryOrQueue(path, entry.attributes, leftovers) && (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            Log(L"Delete File: %s", path.c_str());
            if (progress) {
                progress();
            }
        }
    }
    const bool removed = RemoveDirectoryW(installDir.c_str()) != FALSE;
    Log(L"remove directory %s %s", installDir.c_str(), removed ? L"suceess" : L"failed.");
}

void PurgeInstallDirExtension(const std::wstring& installDir, ISetupConfig& config, const std::wstring& extension)
{
    if (!IsAcceptedTreePath(installDir)) {
        return;
    }
    IUninstallRootDirList& rootList = *config.GetRootDirList();
    ForEachDirectoryEntry(installDir, [&](const std::wstring& name, DWORD attributes) {
        if (!rootList.Contains(ToLower(name).c_str())) {
            return;
        }
        const std::wstring path = PathJoin(installDir, name);
        if (IsRealDirectory(attributes)) {
            PurgeExtension(path, extension);
        } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && HasExtension(name, extension)) {
            PurgeFile(path);
        }
    });
}
