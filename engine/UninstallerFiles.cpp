#include "engine/UninstallerFiles.h"

#include "base/HeldDirectory.h"
#include "base/PathUtil.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "engine/InstallDirRemoval.h"
#include "engine/KillPoint.h"
#include "engine/Leftovers.h"
#include "engine/RunOnceGuard.h"
#include "engine/UninstallSummary.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <utility>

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

// Whether one of the uninstaller's files lies below dir (a path built from installDir and listed names).
bool HoldsUninstallerFile(const std::wstring& installDir, const std::wstring& dir)
{
    const std::wstring prefix = dir + L"\\";
    return std::any_of(std::begin(kUninstallerFiles), std::end(kUninstallerFiles), [&](const wchar_t* file) {
        const std::wstring path = PathJoin(installDir, file);
        return path.size() > prefix.size() && EqualsNoCase(path.substr(0, prefix.size()), prefix);
    });
}

// A sub-folder of the held root by its relative path, each folder on the way opened relative to the one before
// it, so that a folder swapped for a link is not entered.
HeldDirectory HoldSubFolder(const HeldDirectory& root, const std::wstring& relative)
{
    size_t separator = relative.find(L'\\');
    HeldDirectory folder = root.OpenChild(relative.substr(0, separator));
    while (folder && separator != std::wstring::npos) {
        const size_t start = separator + 1;
        separator = relative.find(L'\\', start);
        folder = folder.OpenChild(relative.substr(start, separator - start));
    }
    return folder;
}

// Deletes a file of a held folder through its own handle; what the system refuses goes to leftovers. A link in
// its place is removed as a link; a name the system followed elsewhere is left.
void DeleteFileOf(const HeldDirectory& folder, const std::wstring& name, LeftoverList& leftovers)
{
    DWORD error = ERROR_SUCCESS;
    EntryFate fate = folder.DeleteEntry(name, false, &error);
    if (fate == EntryFate::Link || fate == EntryFate::OtherKind) {
        fate = folder.DeleteEntry(name, true, &error);
    }
    const std::wstring path = folder.PathOf(name);
    if (fate == EntryFate::Done) {
        Log(L"Delete File: %s", path.c_str());
        summary::CountFileRemoved();
    } else if (fate == EntryFate::Elsewhere) {
        Log(L"%s leads elsewhere, kept", path.c_str());
    } else if (fate != EntryFate::Absent) {
        Log(L"delete %s failed, error=%d", path.c_str(), static_cast<int>(error));
        AddLeftover(leftovers, path);
    }
}

// Deletes one of the uninstaller's files, given relative to the held installation directory.
void DeleteUninstallerFile(const HeldDirectory& root, const std::wstring& file, LeftoverList& leftovers)
{
    const size_t separator = file.rfind(L'\\');
    if (separator == std::wstring::npos) {
        DeleteFileOf(root, file, leftovers);
        return;
    }
    if (const HeldDirectory folder = HoldSubFolder(root, file.substr(0, separator))) {
        DeleteFileOf(folder, file.substr(separator + 1), leftovers);
    }
}

// Removes the folder that held the uninstaller's libraries once they went; one the system refuses is a leftover,
// moved aside and scheduled for the restart with whatever it still holds.
void RemoveLibraryFolder(const HeldDirectory& root, LeftoverList& leftovers)
{
    const std::wstring library = product::kArchiveLibrary;
    HeldDirectory folder = HoldSubFolder(root, library.substr(0, library.rfind(L'\\')));
    DWORD error = ERROR_SUCCESS;
    if (folder && !folder.Remove(&error)) {
        AddLeftover(leftovers, folder.Path());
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

int HoldBackUninstallerFiles(const std::wstring& installDir, const std::wstring& dir, TreeListing& listing)
{
    int files = 0;
    for (TreeListing::Entry& entry : listing.entries) {
        const std::wstring path = PathJoin(dir, entry.name);
        if (entry.below && HoldsUninstallerFile(installDir, path)) {
            files += HoldBackUninstallerFiles(installDir, path, *entry.below);
            listing.holdsHeldBack = listing.holdsHeldBack || entry.below->holdsHeldBack;
        } else if (!entry.kept && !entry.below && IsListedUninstallerFile(installDir, path)) {
            entry.heldBack = true;
            listing.holdsHeldBack = true;
            files += (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ? 1 : 0;
        }
    }
    return files;
}

void DeleteInstallDirExceptUninstaller(const std::wstring& installDir, ISetupConfig& config, LeftoverList& leftovers,
                                       int& filesTotal, const FileProgress& progress)
{
    DeleteInstallDir(installDir, config, leftovers, filesTotal, progress, nullptr,
                     [&](const HeldDirectory& root, TreeListing& listing) {
                         return HoldBackUninstallerFiles(installDir, root.Path(), listing);
                     });
}

void DeleteUninstallerFiles(const std::wstring& installDir)
{
    if (!IsAcceptedTreePath(installDir)) {
        return;
    }
    Log(L"start delete uninstaller files in %s", installDir.c_str());
    HeldDirectory root = HoldTreeRoot(installDir);
    LeftoverList leftovers;
    for (const wchar_t* file : kUninstallerFiles) {
        if (wcscmp(file, product::kUninstallerName) == 0) {
            // Ended between the program and the library, the uninstall could not be finished by a start.
            WriteRunOnceGuard(product::kLibraryGuardValue, installDir,
                              L"del /f /q \"" + PathJoin(installDir, product::kArchiveLibrary) + L"\"");
        }
        if (root) {
            DeleteUninstallerFile(root, file, leftovers);
        }
        KillPointAfterUninstallerFile(file);
    }
    if (root) {
        RemoveLibraryFolder(root, leftovers);
    }
    if (!leftovers.empty()) {
        ScheduleLeftovers(leftovers, installDir);
    }
    RemoveRunOnceGuard(product::kLibraryGuardValue);
    const bool removed = root && root.Remove();
    Log(L"remove directory %s %s", installDir.c_str(), removed ? L"suceess" : L"failed.");
}
