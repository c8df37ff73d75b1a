#include "engine/Leftovers.h"

#include "base/PathUtil.h"
#include "base/ScopedHandle.h"
#include "base/log/SmartLogger.h"
#include "engine/BatchWriter.h"
#include "engine/MoveToTemp.h"
#include "engine/UninstallSummary.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

constexpr char kRunOnceKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr char kDeleteFileLine[] = "del /q \"%s\" \r\n";
constexpr char kRemoveTreeLine[] = "rd /s /q \"%s\" \r\n";
constexpr char kRemoveDirLine[] = "rd /q \"%s\" \r\n";

// Schedules path for the restart, or writes its batch line when Windows refuses.
void ScheduleOrBatch(CBatchWriter& batch, const std::wstring& path, const char* batchLine)
{
    if (ScheduleDeleteAtRestart(path)) {
        Log(L"write %s to pending success", path.c_str());
        return;
    }
    if (batch.WriteLine(batchLine, path)) {
        summary::CountLeftForRestart(path);
    } else {
        summary::CountFailure();
    }
    Log(L"write to runonce bat: %s", path.c_str());
}

// A link goes as a link: removed now, or scheduled where it stands; it is never moved or entered.
// True when it stays where it is until the restart.
bool ScheduleLink(CBatchWriter& batch, const std::wstring& path, DWORD attributes)
{
    const bool isDirectory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (isDirectory ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str())) {
        return false;
    }
    ScheduleOrBatch(batch, path, isDirectory ? kRemoveDirLine : kDeleteFileLine);
    return true;
}

// True when the file could not be moved aside and stays where it is until the restart.
bool ScheduleFile(CBatchWriter& batch, const std::wstring& path)
{
    std::wstring moved;
    if (!MoveToTemp(path, moved)) {
        Log(L"cut %s to temp failed, delete by pending", path.c_str());
        DeleteOrPending(path);
        return PathExists(path);
    }
    Log(L"cut %s to %s success", path.c_str(), moved.c_str());
    ScheduleOrBatch(batch, moved, kDeleteFileLine);
    return false;
}

// Schedules everything below dir for the restart, each entry before the folder that holds it: Windows removes
// a folder at the restart only once it is empty. Links are scheduled as links, never entered. False when
// Windows refused one of them.
bool ScheduleTreeContents(const std::wstring& dir)
{
    bool scheduled = true;
    ForEachDirectoryEntry(dir, [&](const std::wstring& name, DWORD attributes) {
        const std::wstring path = PathJoin(dir, name);
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !IsReparsePoint(attributes)) {
            scheduled = ScheduleTreeContents(path) && scheduled;
        }
        scheduled = ScheduleDeleteAtRestart(path) && scheduled;
    });
    return scheduled;
}

// A folder moved aside whole goes at the restart with everything in it, or, where Windows refuses, by the
// batch file's tree removal.
void ScheduleMovedTree(CBatchWriter& batch, const std::wstring& dir)
{
    if (ScheduleTreeForRestart(dir)) {
        Log(L"write %s to pending success", dir.c_str());
        return;
    }
    batch.WriteLine(kRemoveTreeLine, dir);
    Log(L"write to runonce bat: %s", dir.c_str());
}

// Whether one of paths lies below dir.
bool HoldsAnyOf(const std::wstring& dir, const std::vector<std::wstring>& paths)
{
    const std::wstring prefix = dir + L"\\";
    return std::any_of(paths.begin(), paths.end(), [&](const std::wstring& path) {
        return path.size() > prefix.size() && _wcsnicmp(path.c_str(), prefix.c_str(), prefix.size()) == 0;
    });
}

bool RemoveDirectoryNow(const std::wstring& dir)
{
    if (DeleteFileW(dir.c_str()) || !PathExists(dir)) {
        return true;
    }
    if (SetFileAttributesW(dir.c_str(), FILE_ATTRIBUTE_NORMAL) && DeleteFileW(dir.c_str())) {
        return true;
    }
    return DirectoryExists(dir) && RemoveDirectoryW(dir.c_str());
}

// A directory that still holds entries scheduled where they stand is scheduled where it stands too, after
// them: moved aside, it would take them out of reach of their own scheduled deletions and could itself
// never be removed. inPlace receives the directories scheduled so.
void ScheduleDirectory(CBatchWriter& batch, const std::wstring& dir, std::vector<std::wstring>& inPlace)
{
    if (RemoveDirectoryNow(dir)) {
        return;
    }
    if (HoldsAnyOf(dir, inPlace)) {
        ScheduleOrBatch(batch, dir, kRemoveDirLine);
        inPlace.push_back(dir);
        return;
    }
    std::wstring moved;
    if (!MoveToTemp(dir, moved)) {
        Log(L"cut %s to temp failed,delete by pending", dir.c_str());
        DeleteOrPending(dir);
        return;
    }
    Log(L"cut %s to %s success", dir.c_str(), moved.c_str());
    ScheduleMovedTree(batch, moved);
}

// Lets the batch file delete itself and registers it to run at the next log-on.
void RegisterBatch(CBatchWriter& batch)
{
    const std::wstring widePath = FromAnsiPath(batch.Path());
    batch.WriteLine(kDeleteFileLine, widePath);
    Log(L"write to runonce bat: %s", widePath.c_str());
    HKEY created = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRunOnceKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created, nullptr) !=
        ERROR_SUCCESS) {
        return;
    }
    UniqueHKey key(created);
    const std::string& path = batch.Path();
    const std::string name = path.substr(path.find_last_of('\\') + 1);
    if (RegSetValueExA(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>(path.size() + 1)) == ERROR_SUCCESS) {
        Log(L"write runonce bat to registry");
    }
}

}  // namespace

bool ScheduleTreeForRestart(const std::wstring& dir)
{
    return ScheduleTreeContents(dir) && ScheduleDeleteAtRestart(dir);
}

bool ScheduleLeftovers(LeftoverList& leftovers, const std::wstring& installDir)
{
    if (installDir.empty()) {
        return false;
    }
    CBatchWriter batch;
    std::vector<std::wstring> directories;
    std::vector<std::wstring> inPlace;
    for (const std::wstring& path : leftovers) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (DirectoryExists(path) && !IsReparsePoint(attributes)) {
            directories.push_back(path);
            continue;
        }
        const bool stays =
            IsReparsePoint(attributes) ? ScheduleLink(batch, path, attributes) : ScheduleFile(batch, path);
        if (stays) {
            inPlace.push_back(path);
        }
    }
    leftovers.clear();
    for (const std::wstring& dir : directories) {
        ScheduleDirectory(batch, dir, inPlace);
    }
    // A ".temp" folder goes at the restart only when this uninstall made it, after what it moved there.
    for (const std::wstring& folder : HiddenTempFoldersMade()) {
        ScheduleOrBatch(batch, folder, kRemoveDirLine);
    }
    if (batch.Exists()) {
        RegisterBatch(batch);
    }
    RemoveDirectoryW(installDir.c_str());
    batch.Close();
    return true;
}
