#include "engine/UninstallerFiles.h"

#include "base/PathUtil.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "engine/InstallDirRemoval.h"
#include "engine/KillPoint.h"
#include "engine/Leftovers.h"
#include "engine/RunOnceGuard.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

namespace {

// In the order they are deleted: first those a start of the uninstaller can do without, then the program, last
// the archive library, without which a start cannot finish the uninstall (the program must go first: as long as
// it is there, the uninstall entry starts it).
const wchar_t* const kUninstallerFiles[] = {product::kHttpLibrary,          product::kSysCoreLibrary,
                                            product::kIdentityFile,         product::kLegacyUninstallerName,
                                            product::kUninstallerName,      product::kArchiveLibrary};

// The path made full as the system resolves it ("." and ".." components, trailing dots and blanks); a name
// with a tilde, which may be a short (8.3) alias, in its long form where the file exists.
std::wstring Normalised(const std::wstring& path)
{
    wchar_t full[MAX_PATH * 4] = {};
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
    if (length == 0 || length >= MAX_PATH * 4) {
        return path;
    }
    if (path.find(L'~') == std::wstring::npos) {
        return std::wstring(full, length);
    }
    wchar_t longForm[MAX_PATH * 4] = {};
    const DWORD longLength = GetLongPathNameW(full, longForm, MAX_PATH * 4);
    return longLength > 0 && longLength < MAX_PATH * 4 ? std::wstring(longForm, longLength)
                                                       : std::wstring(full, length);
}

// Whether a path built from installDir and listed names is one of the uninstaller's files.
bool IsListedUninstallerFile(const std::wstring& installDir, const std::wstring& path)
{
    return std::any_of(std::begin(kUninstallerFiles), std::end(kUninstallerFiles),
                       [&](const wchar_t* file) { return EqualsNoCase(path, PathJoin(installDir, file)); });
}

// Whether the uninstaller's file may be deleted by its path: neither it nor a folder on its way is a link.
bool IsPlainFileOfInstallDir(const std::wstring& installDir, const std::wstring& path)
{
    return PathExists(path) && !PassesThroughLink(installDir, path) &&
           !IsReparsePoint(GetFileAttributesW(path.c_str())) && !ResolvesElsewhere(path);
}

// Whether one of the uninstaller's files lies below dir (a path built from installDir and listed names).
bool HoldsUninstallerFile(const std::wstring& installDir, const std::wstring& dir)
{
    const std::wstring prefix = dir + L"\\";
    return std::any_of(std::begin(kUninstallerFiles), std::end(kUninstallerFiles), [&](const wchar_t* file) {
        const std::wstring path = PathJoin(installDir, file);
        return path.size() > prefix.size() && EqualsNoCase(path.substr(0, prefix.size()), prefix);
    });
}

// How many of the uninstaller's files the listing of dir holds, at any depth.
int CountUninstallerFiles(const std::wstring& installDir, const std::wstring& dir, const TreeListing& listing)
{
    int count = 0;
    for (const TreeListing::Entry& entry : listing.entries) {
        const std::wstring path = PathJoin(dir, entry.name);
        if (entry.below) {
            count += HoldsUninstallerFile(installDir, path) ? CountUninstallerFiles(installDir, path, *entry.below) : 0;
        } else if (!entry.kept && IsListedUninstallerFile(installDir, path)) {
            ++count;
        }
    }
    return count;
}

// Deletes what the listing holds of a product folder that holds uninstaller files, except those files; the
// folder stays.
void DeleteFolderExceptUninstaller(const std::wstring& installDir, const std::wstring& dir, const TreeListing& listing,
                                   LeftoverList& leftovers, const FileProgress& progress)
{
    for (const TreeListing::Entry& entry : listing.entries) {
        const std::wstring path = PathJoin(dir, entry.name);
        if (entry.below) {
            if (HoldsUninstallerFile(installDir, path)) {
                DeleteFolderExceptUninstaller(installDir, path, *entry.below, leftovers, progress);
            } else {
                DeleteListedTree(path, *entry.below, leftovers, progress);
            }
            continue;
        }
        if (IsListedUninstallerFile(installDir, path)) {
            continue;
        }
        DeleteEntryOrQueue(path, entry.attributes, leftovers);
        if (progress && (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            progress();
        }
    }
}

}  // namespace

bool IsUninstallerFile(const std::wstring& installDir, const std::wstring& path)
{
    const std::wstring normalised = Normalised(path);
    return std::any_of(std::begin(kUninstallerFiles), std::end(kUninstallerFiles), [&](const wchar_t* file) {
        return EqualsNoCase(normalised, Normalised(PathJoin(installDir, file)));
    });
}

void DeleteInstallDirExceptUninstaller(const std::wstring& installDir, ISetupConfig& config, LeftoverList& leftovers,
                                       int& filesTotal, const FileProgress& progress)
{
    if (!IsAcceptedTreePath(installDir)) {
        return;
    }
    IUninstallRootDirList& rootList = *config.GetRootDirList();
    TreeListing listing;
    int counted = 0;
    CountListedFiles(installDir, counted, installDir, rootList, listing);
    // The progress bar counts the files this step deletes.
    filesTotal += counted - CountUninstallerFiles(installDir, installDir, listing);

    for (const TreeListing::Entry& entry : listing.entries) {
        const std::wstring path = PathJoin(installDir, entry.name);
        if (entry.kept) {
            // Decided while counting; the line stands for this pass too, as it always has.
            Log(L"File NOT exists in xml: %s", entry.name.c_str());
            continue;
        }
        if (entry.below) {
            if (HoldsUninstallerFile(installDir, path)) {
                DeleteFolderExceptUninstaller(installDir, path, *entry.below, leftovers, progress);
            } else {
                DeleteListedTree(path, *entry.below, leftovers, progress);
            }
            continue;
        }
        if (IsListedUninstallerFile(installDir, path)) {
            continue;
        }
        if (DeleteEntryOrQueue(path, entry.attributes, leftovers) && (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            Log(L"Delete File: %s", path.c_str());
            if (progress) {
                progress();
            }
        }
    }
}

void DeleteUninstallerFiles(const std::wstring& installDir)
{
    if (!IsAcceptedTreePath(installDir)) {
        return;
    }
    Log(L"start delete uninstaller files in %s", installDir.c_str());
    LeftoverList leftovers;
    for (const wchar_t* file : kUninstallerFiles) {
        const std::wstring path = PathJoin(installDir, file);
        if (wcscmp(file, product::kUninstallerName) == 0) {
            // Ended between the program and the library, the uninstall could not be finished by a start.
            WriteRunOnceGuard(product::kLibraryGuardValue, installDir,
                              L"del /f /q \"" + PathJoin(installDir, product::kArchiveLibrary) + L"\"");
        }
        if (!IsPlainFileOfInstallDir(installDir, path)) {
            continue;
        }
        if (DeleteFileOrQueue(path, leftovers) && PathDirectory(path) == installDir) {
            Log(L"Delete File: %s", path.c_str());
        }
        KillPointAfterUninstallerFile(file);
    }
    const std::wstring folder = PathDirectory(PathJoin(installDir, product::kArchiveLibrary));
    if (DirectoryExists(folder) && !IsReparsePoint(GetFileAttributesW(folder.c_str())) &&
        !RemoveDirectoryW(folder.c_str())) {
        DeleteFileOrQueue(folder, leftovers);
    }
    if (!leftovers.empty()) {
        ScheduleLeftovers(leftovers, installDir);
    }
    RemoveRunOnceGuard(product::kLibraryGuardValue);
    const bool removed = RemoveDirectoryW(installDir.c_str()) != FALSE;
    Log(L"remove directory %s %s", installDir.c_str(), removed ? L"suceess" : L"failed.");
}
