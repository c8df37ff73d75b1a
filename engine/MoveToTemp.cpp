/*
 * Moves an undeletable path out of the way, under a fresh name in a temporary folder on the same
 * drive. It also remembers which hidden ".temp" folders it created, so that only those are later
 * removed. TempFolderFor picks the folder, and creates and hides the drive's ".temp" when it is
 * needed. MoveToTemp refuses links and checks that the source is really gone. g_madeFolders is the
 * only shared state.
 */
#include "engine/MoveToTemp.h"

#include "base/PathUtil.h"
#include "base/StringUtil.h"
#include "base/TempName.h"
#include "base/log/SmartLogger.h"
#include "engine/FileDelete.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

namespace {

// Only the engine's thread moves files aside.
std::vector<std::wstring> g_madeFolders;

std::wstring WindowsDirectory()
{
    wchar_t dir[MAX_PATH + 1] = {};
    // A result above MAX_PATH is the size the buffer would need, not a copied path, so it gives an
    // empty string.
    const UINT length = GetWindowsDirectoryW(dir, MAX_PATH + 1);
    return length > 0 && length <= MAX_PATH ? std::wstring(dir, length) : std::wstring();
}

// The user's temporary folder on the Windows drive, else the drive's hidden ".temp" folder.
std::wstring TempFolderFor(const std::wstring& path)
{
    const std::wstring windowsDir = WindowsDirectory();
    // Drive letters are compared without case. MoveFileW without the copy flag cannot cross
    // volumes, so a path on another drive, such as "D:\App" when Windows is on C, goes to
    // "D:\.temp".
    if (!windowsDir.empty() && towupper(path[0]) == towupper(windowsDir[0])) {
        return GetTempDirectory();
    }
    const std::wstring folder = HiddenTempFolderOf(path);
    // Only a folder this call really created is noted. A ".temp" folder that already existed is
    // used but never recorded.
    if (!DirectoryExists(folder) && CreateDirectoryW(folder.c_str(), nullptr)) {
        SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_HIDDEN);
        NoteHiddenTempFolderMade(folder);
    }
    return folder;
}

}  // namespace

std::wstring HiddenTempFolderOf(const std::wstring& path)
{
    // The first character is taken as the drive letter, so "E:\x" gives "E:\.temp".
    return path.empty() ? std::wstring() : FormatString(L"%c:\\.temp", path[0]);
}

bool MoveToTemp(const std::wstring& path, std::wstring& newPath)
{
    newPath.clear();
    if (path.empty() || !PathExists(path)) {
        return false;
    }
    // A link is never moved: moving it must not take what it points at along.
    if (IsReparsePoint(GetFileAttributesW(path.c_str()))) {
        return false;
    }
    const std::wstring folder = TempFolderFor(path);
    if (folder.size() <= MAX_PATH) {
        newPath = ChooseFreshTempPath(folder);
    }
    if (!MoveFileW(path.c_str(), newPath.c_str())) {
        Log(L"move %s to %s, failed, error=%d", path.c_str(), newPath.c_str(), static_cast<int>(GetLastError()));
        return false;
    }
    // If the source still exists after a successful move, the moved entry is deleted or scheduled,
    // and the move counts as failed.
    if (PathExists(path)) {
        DeleteOrPending(newPath);
        return false;
    }
    return true;
}

// Returns a copy, so callers may hold it while more folders are noted.
std::vector<std::wstring> HiddenTempFoldersMade() { return g_madeFolders; }

void NoteHiddenTempFolderMade(const std::wstring& folder)
{
    const auto same = [&](const std::wstring& made) { return EqualsNoCase(made, folder); };
    if (std::none_of(g_madeFolders.begin(), g_madeFolders.end(), same)) {
        g_madeFolders.push_back(folder);
    }
}
