#include "engine/TaskSteps.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "config/SetupConfig.h"
#include "engine/DeleteTree.h"
#include "engine/FileDelete.h"
#include "engine/TreeRemoval.h"
#include "engine/UninstallSummary.h"
#include "engine/UninstallerFiles.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cwctype>
#include <utility>
#include <vector>

namespace {

constexpr int kSubKeyChars = 1024;

std::wstring RoamingFolder()
{
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

void DeleteTreeIfPresent(const std::wstring& dir)
{
    if (DirectoryExists(dir)) {
        DeleteTreeForce(dir);
    }
}

// The key with all its sub-keys and values.
void DeleteKeyTree(HKEY root, const std::wstring& subKey) { SHDeleteKeyW(root, subKey.c_str()); }

// The path made full the way the system resolves it ("." and ".." components, trailing dots and
// blanks), without a trailing separator; empty when it cannot be made.
std::wstring FullPathOf(const std::wstring& path)
{
    wchar_t full[MAX_PATH * 2] = {};
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
    if (length == 0 || length >= MAX_PATH * 2) {
        return std::wstring();
    }
    std::wstring result(full, length);
    while (result.size() > 3 && result.back() == L'\\') {
        result.pop_back();
    }
    return result;
}

// The length of the key's longest value name, in characters; 0 when it cannot be read.
DWORD LongestValueName(HKEY key, DWORD& count)
{
    DWORD longest = 0;
    count = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr,
                         nullptr) != ERROR_SUCCESS) {
        return 0;
    }
    return longest;
}

// Every value name of the key, whatever its length. A name that cannot be read is logged and left out; the
// names after it are still read.
std::vector<std::wstring> ValueNames(HKEY key)
{
    std::vector<std::wstring> names;
    DWORD count = 0;
    std::vector<wchar_t> name(LongestValueName(key, count) + 1);
    for (DWORD index = 0; index < count; ++index) {
        DWORD length = static_cast<DWORD>(name.size());
        LSTATUS status = RegEnumValueW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA) {
            // A longer name was written since the key was measured.
            DWORD ignored = 0;
            name.resize(std::max<size_t>(LongestValueName(key, ignored) + 1, name.size() * 2));
            length = static_cast<DWORD>(name.size());
            status = RegEnumValueW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        }
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (status != ERROR_SUCCESS) {
            Log(L"registry file entry %u not read, error=%d", static_cast<unsigned>(index), static_cast<int>(status));
            continue;
        }
        names.emplace_back(name.data(), length);
    }
    return names;
}

// Whether the name is one of the product's top-level folders (the root-dir list's) or lies inside one.
bool LiesInProductFolder(const std::wstring& name, IUninstallRootDirList& rootList)
{
    std::wstring folder = name.substr(0, name.find_first_of(L"\\/"));
    for (wchar_t& c : folder) {
        c = static_cast<wchar_t>(towlower(c));
    }
    return rootList.Contains(folder.c_str());
}

// The folders of a relative path, one name each.
std::vector<std::wstring> PathParts(const std::wstring& relative)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (size_t separator = relative.find(L'\\'); separator != std::wstring::npos;
         separator = relative.find(L'\\', start)) {
        parts.push_back(relative.substr(start, separator - start));
        start = separator + 1;
    }
    parts.push_back(relative.substr(start));
    return parts;
}

// Removes a listed folder with everything in it but the uninstaller's own files, which wait for the end of
// the uninstall. Only a folder that is or lies inside one of the product's folders goes with its tree:
// elsewhere it may hold the user's files.
void RemoveListedFolder(const std::wstring& installDir, HeldDirectory target, const std::wstring& name,
                        IUninstallRootDirList& rootList, LeftoverList& leftovers)
{
    if (!LiesInProductFolder(name, rootList)) {
        Log(L"skip registry folder %s: not inside a folder of the product", name.c_str());
        return;
    }
    TreeListing listing;
    int files = 0;
    ListHeldTree(target, listing, files);
    HoldBackUninstallerFiles(installDir, target.Path(), listing);
    CTreeRemoval(CTreeRemoval::Survivors::Tracked, &leftovers).Remove(std::move(target), &listing);
}

// Removes what a listed name leads to inside its held folder: a folder with what is in it, a link as a
// link, a file through its own handle. True when a file went.
bool RemoveListedName(const std::wstring& installDir, const HeldDirectory& folder, const std::wstring& leaf,
                      const std::wstring& name, IUninstallRootDirList& rootList, LeftoverList& leftovers)
{
    const std::wstring path = folder.PathOf(leaf);
    if (IsUninstallerFile(installDir, path)) {
        return false;
    }
    EntryFate fate = EntryFate::Done;
    DWORD error = ERROR_SUCCESS;
    if (HeldDirectory target = folder.OpenChild(leaf, &fate, &error)) {
        RemoveListedFolder(installDir, std::move(target), name, rootList, leftovers);
        return false;
    }
    if (fate == EntryFate::Link || fate == EntryFate::Elsewhere) {
        const bool removed = fate == EntryFate::Link && folder.DeleteEntry(leaf, true) == EntryFate::Done;
        Log(L"registry file %s is a link: %s", name.c_str(), removed ? L"removed" : L"kept");
        return false;
    }
    if (fate == EntryFate::OtherKind) {
        fate = folder.DeleteEntry(leaf, false, &error);
    }
    if (fate == EntryFate::Done) {
        Log(L"DeleteFile:%s suceesss", path.c_str());
        summary::CountFileRemoved();
    } else if (fate == EntryFate::Elsewhere) {
        Log(L"skip registry file %s: it leads to another file", name.c_str());
    } else if (fate != EntryFate::Absent) {
        AddLeftover(leftovers, path);
    }
    return fate == EntryFate::Done;
}

// The folders on the way to a listed file that its deletion left empty go with it, from the innermost out,
// the installation directory itself excepted: an empty folder that held only the product's files would
// otherwise stay for good, counted among the user's own. One that still holds anything stays, and so do the
// folders around it.
void RemoveEmptiedFolders(std::vector<HeldDirectory>& folders)
{
    for (size_t i = folders.size() - 1; i > 0 && folders[i].Remove(); --i) {
    }
}

// Removes one listed entry below the installation directory through handles: each folder on the way is
// opened relative to the one before it and must be a real folder, so that a path through a link is
// skipped; nothing is deleted by its path.
void RemoveListedEntry(const std::wstring& installDir, const std::wstring& name, IUninstallRootDirList& rootList,
                       LeftoverList& leftovers)
{
    const std::wstring dir = FullPathOf(installDir);
    const std::wstring path = FullPathOf(PathJoin(installDir, name));
    if (dir.empty() || path.size() <= dir.size()) {
        return;
    }
    std::vector<HeldDirectory> folders;
    folders.push_back(HoldTreeRoot(dir));
    const size_t skipped = dir.back() == L'\\' ? dir.size() : dir.size() + 1;
    const std::vector<std::wstring> parts = PathParts(path.substr(skipped));
    for (size_t i = 0; folders.back() && i + 1 < parts.size(); ++i) {
        EntryFate fate = EntryFate::Done;
        folders.push_back(folders.back().OpenChild(parts[i], &fate));
        if (fate == EntryFate::Link || fate == EntryFate::Elsewhere) {
            Log(L"skip registry file %s: its path passes through a link", name.c_str());
        }
    }
    if (folders.back() && RemoveListedName(installDir, folders.back(), parts.back(), name, rootList, leftovers)) {
        RemoveEmptiedFolders(folders);
    }
}

void RemoveListedFiles(const std::wstring& installDir, const wchar_t* subKey, IUninstallRootDirList& rootList,
                       LeftoverList& leftovers)
{
    UniqueHKey key = OpenRegKey(HKEY_LOCAL_MACHINE, PathJoin(product::kAppPathsKey, subKey), KEY_ALL_ACCESS);
    if (!key) {
        return;
    }
    for (const std::wstring& name : ValueNames(key.Get())) {
        if (HasDotComponent(name)) {
            Log(L"skip registry file %s: it names a . or .. folder", name.c_str());
            continue;
        }
        if (!IsInsideInstallDir(installDir, name)) {
            Log(L"skip registry file %s: not inside the installation directory", name.c_str());
            continue;
        }
        RemoveListedEntry(installDir, name, rootList, leftovers);
    }
}

}  // namespace

bool IsInsideInstallDir(const std::wstring& installDir, const std::wstring& name)
{
    if (name.empty() || name[0] == L'\\' || name[0] == L'/' || name.find(L':') != std::wstring::npos) {
        return false;
    }
    const std::wstring dir = FullPathOf(installDir);
    const std::wstring path = FullPathOf(PathJoin(installDir, name));
    return !dir.empty() && path.size() > dir.size() + 1 && EqualsNoCase(path.substr(0, dir.size()), dir) &&
           path[dir.size()] == L'\\';
}

bool HasDotComponent(const std::wstring& name)
{
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find_first_of(L"\\/", start), name.size());
        const std::wstring component = name.substr(start, end - start);
        if (!component.empty() && component.find_first_not_of(L". ") == std::wstring::npos) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

void RemoveFilesByRegistry(const std::wstring& installDir, ISetupConfig& config, LeftoverList& leftovers)
{
    Log(L"remove file by registry");
    if (installDir.empty() || !DirectoryExists(installDir)) {
        return;
    }
    IUninstallRootDirList& rootList = *config.GetRootDirList();
    RemoveListedFiles(installDir, product::kFileListSubKey, rootList, leftovers);
    RemoveListedFiles(installDir, product::kFilePeSubKey, rootList, leftovers);
}

void RemoveBrowserCache()
{
    DeleteTreeIfPresent(PathJoin(RoamingFolder(), product::kBrowserCacheFolder));
    Log(L"remove cef cache");
}

void RemoveAppData(bool remove)
{
    if (!remove) {
        return;
    }
    Log(L"remove appdata");
    DeleteTreeIfPresent(PathJoin(RoamingFolder(), product::kAppDataFolder));
}

std::wstring CollapseKeySeparators(const std::wstring& path)
{
    std::wstring collapsed;
    for (wchar_t c : path) {
        if (c == L'\\' && (collapsed.empty() || collapsed.back() == L'\\')) {
            continue;
        }
        collapsed += c;
    }
    while (!collapsed.empty() && collapsed.back() == L'\\') {
        collapsed.pop_back();
    }
    return collapsed;
}

void RemoveProductRegistry(ISetupConfig& config)
{
    wchar_t subKey[kSubKeyChars] = {};
    config.GetRegAppPathSubKey(subKey, kSubKeyChars);
    RemoveProductRegistry(config.GetRegAppPathRoot(), subKey);
}

void RemoveProductRegistry(HKEY appRoot, const std::wstring& appSubKey)
{
    Log(L"remove registry");
    const std::wstring appKey = CollapseKeySeparators(appSubKey);
    if (appKey.empty()) {
        return;
    }
    DeleteKeyTree(appRoot, appKey);
    DeleteKeyTree(HKEY_CURRENT_USER, product::kProductKey);
    DeleteKeyTree(HKEY_CURRENT_USER, product::kVendorKey);
    DeleteKeyTree(HKEY_CLASSES_ROOT, product::kClassesKey);
}

void RemoveLegacyUninstaller()
{
    wchar_t programFiles[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, programFiles);
    const std::wstring vendor = PathJoin(programFiles, product::kLegacyVendorFolder);
    const std::wstring folder = PathJoin(vendor, product::kLegacyProductFolder);
    const std::wstring uninstaller = PathJoin(folder, product::kUninstallerName);
    if (FileExists(uninstaller)) {
        DeleteFileW(uninstaller.c_str());
    }
    if (DirectoryExists(folder)) {
        RemoveDirectoryW(folder.c_str());
    }
    if (DirectoryExists(vendor)) {
        RemoveDirectoryW(vendor.c_str());
    }
}
