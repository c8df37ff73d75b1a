#include "engine/FileDelete.h"

#include "base/PathUtil.h"
#include "base/ScopedHandle.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "engine/UninstallSummary.h"

#include <shellapi.h>

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kShellPathChars = 4096;
constexpr DWORD kResolvedPathChars = MAX_PATH * 4;
// What the system puts before a resolved local path.
constexpr wchar_t kLocalPrefix[] = L"\\\\?\\";
constexpr FILEOP_FLAGS kShellDeleteFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;

// True when dir or any directory below it holds a junction or symbolic link.
bool TreeHoldsLink(const std::wstring& dir)
{
    bool found = false;
    ForEachDirectoryEntry(dir, [&](const std::wstring& name, DWORD attributes) {
        if (found) {
            return;
        }
        if (IsReparsePoint(attributes)) {
            found = true;
        } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            found = TreeHoldsLink(PathJoin(dir, name));
        }
    });
    return found;
}

bool RunShellDelete(const std::wstring& path)
{
    if (path.size() + 2 > kShellPathChars) {
        return false;
    }
    std::vector<wchar_t> from(path.size() + 2, L'\0');
    path.copy(from.data(), path.size());
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.data();
    operation.fFlags = kShellDeleteFlags;
    return SHFileOperationW(&operation) == 0;
}

bool DeleteLoggedFile(const std::wstring& path)
{
    if (!DeleteFileW(path.c_str())) {
        return false;
    }
    Log(L"DeleteFile:%s suceesss", path.c_str());
    summary::CountFileRemoved();
    return true;
}

// A path tried by two steps (the registry's file list, then the whole directory) is listed once,
// so that the restart-time clean-up does not try to move it aside twice.
void AddLeftover(LeftoverList& leftovers, const std::wstring& path)
{
    const auto listed = [&](const std::wstring& entry) { return EqualsNoCase(entry, path); };
    if (std::none_of(leftovers.begin(), leftovers.end(), listed)) {
        leftovers.push_back(path);
    }
}

}  // namespace

bool IsReparsePoint(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool PassesThroughLink(const std::wstring& root, const std::wstring& path)
{
    if (path.size() <= root.size() + 1) {
        return false;
    }
    for (size_t separator = path.find(L'\\', root.size() + 1); separator != std::wstring::npos;
         separator = path.find(L'\\', separator + 1)) {
        if (IsReparsePoint(GetFileAttributesW(path.substr(0, separator).c_str()))) {
            return true;
        }
    }
    return false;
}

bool ResolvesElsewhere(const std::wstring& path)
{
    UniqueHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) {
        return false;
    }
    wchar_t resolved[kResolvedPathChars] = {};
    const DWORD length = GetFinalPathNameByHandleW(file.Get(), resolved, kResolvedPathChars,
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    wchar_t longForm[kResolvedPathChars] = {};
    const DWORD longLength = GetLongPathNameW(path.c_str(), longForm, kResolvedPathChars);
    if (length == 0 || length >= kResolvedPathChars || longLength == 0 || longLength >= kResolvedPathChars) {
        return false;
    }
    std::wstring final(resolved, length);
    if (final.compare(0, wcslen(kLocalPrefix), kLocalPrefix) == 0) {
        final.erase(0, wcslen(kLocalPrefix));
    }
    return !EqualsNoCase(final, std::wstring(longForm, longLength));
}

bool RemoveLink(const std::wstring& path, DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return RemoveDirectoryW(path.c_str()) != FALSE;
    }
    return DeleteFileW(path.c_str()) != FALSE;
}

bool ShellDelete(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool isDirectory = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (isDirectory && (RemoveDirectoryW(path.c_str()) || IsReparsePoint(attributes) || TreeHoldsLink(path))) {
        return true;
    }
    RunShellDelete(path);
    return true;
}

bool DeleteFileOrQueue(const std::wstring& path, LeftoverList& leftovers)
{
    return DeleteEntryOrQueue(path, GetFileAttributesW(path.c_str()), leftovers);
}

bool DeleteEntryOrQueue(const std::wstring& path, DWORD attributes, LeftoverList& leftovers)
{
    const bool isDirectory = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (isDirectory) {
        ShellDelete(path);
    } else if (DeleteLoggedFile(path)) {
        return true;
    } else if (SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL) && DeleteLoggedFile(path)) {
        return true;
    }
    if (!PathExists(path)) {
        return true;
    }
    AddLeftover(leftovers, path);
    return false;
}

bool DeleteOrPending(const std::wstring& path)
{
    if (DeleteFileW(path.c_str())) {
        return true;
    }
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        return true;
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileW(path.c_str())) {
        return true;
    }
    error = GetLastError();
    Log(L"delete %s failed, error=%d", path.c_str(), static_cast<int>(error));
    if (!ScheduleDeleteAtRestart(path)) {
        summary::CountFailure();
    }
    return false;
}

bool ScheduleDeleteAtRestart(const std::wstring& path)
{
    if (!MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
        return false;
    }
    summary::CountLeftForRestart(path);
    return true;
}
