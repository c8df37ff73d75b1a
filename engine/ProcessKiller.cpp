/*
 * Finds and terminates processes by where their program file lies: every process below a
 * directory, those whose image is exactly one path, or those that have a given module loaded.
 * Process ids come from EnumProcesses and image paths from QueryProcessImagePath, upper-cased for
 * comparison. Module checks use Toolhelp snapshots. The debug privilege is requested before each
 * pass, so that processes of other accounts can be opened.
 */
#include "engine/ProcessKiller.h"

#include "base/PathUtil.h"
#include "base/ScopedHandle.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "sysinfo/ParentProcess.h"
#include "sysinfo/ProcessImagePath.h"

#include <psapi.h>
#include <shlwapi.h>
#include <tlhelp32.h>

#include <vector>

namespace {

constexpr DWORD kProcessIdBytes = 2048;
constexpr int kImagePathChars = 1024;
constexpr size_t kMinDirChars = 4;
constexpr size_t kMaxPathChars = MAX_PATH;
// Programs below the installation directory that keep running during the uninstall.
const wchar_t* const kIgnoredPrograms[] = {product::kIgnoredProgram};

bool EnumerateProcessIds(std::vector<DWORD>& ids)
{
    // Room for 2048 / 4 = 512 ids. The byte count EnumProcesses returns then shrinks the vector to
    // the ids it filled.
    ids.assign(kProcessIdBytes / sizeof(DWORD), 0);
    DWORD returned = 0;
    if (!EnumProcesses(ids.data(), kProcessIdBytes, &returned)) {
        return false;
    }
    ids.resize(returned / sizeof(DWORD));
    return true;
}

std::wstring UpperImagePath(DWORD pid)
{
    std::vector<wchar_t> buffer(kImagePathChars, L'\0');
    const int length = GetProcessImagePath(pid, buffer.data(), kImagePathChars);
    // A process whose path cannot be read gives an empty string, which every caller skips.
    return length > 0 ? ToUpper(buffer.data()) : std::wstring();
}

void TerminateById(DWORD pid, UINT exitCode)
{
    // A process that cannot be opened for termination is left running, without a log entry.
    UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
    if (process) {
        TerminateProcess(process.Get(), exitCode);
    }
}

bool IsIgnored(const std::wstring& image, const std::wstring& dir)
{
    for (const wchar_t* program : kIgnoredPrograms) {
        // The comparison ignores case, so the upper-cased image matches the directory as the
        // caller wrote it.
        if (EqualsNoCase(image, PathJoin(dir, program))) {
            return true;
        }
    }
    return false;
}

std::wstring WithoutTrailingBackslashes(std::wstring dir)
{
    while (!dir.empty() && dir.back() == L'\\') {
        dir.pop_back();
    }
    return dir;
}

}  // namespace

bool IsBelowDirectory(const std::wstring& upperImage, const std::wstring& upperDir)
{
    // Both arguments must already be upper-case, because the compare is exact. For example,
    // "C:\APP\" is trimmed to "C:\APP". "C:\APP\X.EXE" matches, "C:\APPS\X.EXE" fails because the
    // character at 6 is 'S', and "C:\APP" itself is too short.
    const std::wstring dir = WithoutTrailingBackslashes(upperDir);
    return !dir.empty() && upperImage.size() > dir.size() && upperImage.compare(0, dir.size(), dir) == 0 &&
           upperImage[dir.size()] == L'\\';
}

int KillMultiProcesses(const wchar_t* dir, int* count)
{
    Log(L"enter KillMultiProcesses");
    // An out-of-range directory returns before *count is reset, so the caller's count keeps its
    // old value.
    if (dir == nullptr || wcslen(dir) < kMinDirChars || wcslen(dir) > kMaxPathChars) {
        return 0;
    }
    if (count != nullptr) {
        *count = 0;
    }
    GetDebugPrivilege();
    std::vector<DWORD> ids;
    if (!EnumerateProcessIds(ids)) {
        Log(L"EnumProcesses fail dwError = %lu", GetLastError());
        return 0;
    }
    const std::wstring prefix = ToUpper(dir);
    const DWORD self = GetCurrentProcessId();
    // A failed query may leave anything in parent, so it is set back to -1, an id that matches no
    // process.
    DWORD parent = static_cast<DWORD>(-1);
    if (!QueryParentProcessId(parent)) {
        parent = static_cast<DWORD>(-1);
    }
    int killed = 0;
    for (DWORD pid : ids) {
        // The uninstaller and the process that started it are never terminated, even when they run
        // from below the directory.
        if (pid == self || pid == parent) {
            continue;
        }
        const std::wstring image = UpperImagePath(pid);
        if (image.empty() || !IsBelowDirectory(image, prefix)) {
            continue;
        }
        if (IsIgnored(image, dir)) {
            Log(L"Ignore process : %s", image.c_str());
            continue;
        }
        TerminateById(pid, 0);
        Log(L"Kill process: %s", image.c_str());
        ++killed;
    }
    // The number terminated is given only through count; the return value is 0 on every path.
    if (count != nullptr) {
        *count = killed;
    }
    Log(L"end KillMultiProcesses");
    return 0;
}

int KillProcessByPath(const wchar_t* path)
{
    if (path == nullptr || wcslen(path) > kMaxPathChars) {
        return 0;
    }
    GetDebugPrivilege();
    std::vector<DWORD> ids;
    if (!EnumerateProcessIds(ids)) {
        return 0;
    }
    const std::wstring target = ToUpper(path);
    for (DWORD pid : ids) {
        const std::wstring image = UpperImagePath(pid);
        if (!image.empty() && image == target) {
            TerminateById(pid, 0);
            Log(L"Kill process: %s", image.c_str());
        }
    }
    return 0;
}

int GetProcessImagePath(DWORD pid, wchar_t* buffer, int capacity)
{
    if (buffer == nullptr || capacity < 100) {
        return 0;
    }
    const ProcessImagePath image = QueryProcessImagePath(pid, kImagePathChars);
    if (image.failure == ProcessImagePath::Failure::kOpen) {
        Log(L"[kill] OpenProcess Failed: pid = %d, error = %d", static_cast<int>(pid), static_cast<int>(image.error));
        return 0;
    }
    if (image.failure == ProcessImagePath::Failure::kQuery) {
        Log(image.moduleQuery ? L"[kill] GetModuleFileNameEx Failed: pid = %d, error = %d"
                              : L"[kill] QueryFullProcessImageName Failed: pid = %d, error = %d",
            static_cast<int>(pid), static_cast<int>(image.error));
        return 0;
    }
    // At most capacity - 1 characters are copied, and the buffer is always terminated. The full
    // length is returned, so a result of capacity or more means the path was cut. For example, a
    // 300-character path with capacity 100 copies 99 characters and returns 300.
    const size_t copied = image.path.size() < static_cast<size_t>(capacity) ? image.path.size() : capacity - 1;
    image.path.copy(buffer, copied);
    buffer[copied] = L'\0';
    return static_cast<int>(image.path.size());
}

bool GetDebugPrivilege()
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &opened)) {
        return false;
    }
    UniqueHandle token(opened);
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!LookupPrivilegeValueW(nullptr, SE_DEBUG_NAME, &privileges.Privileges[0].Luid)) {
        return false;
    }
    // A true result does not prove the privilege was granted: AdjustTokenPrivileges also succeeds
    // with ERROR_NOT_ALL_ASSIGNED when the token lacks it.
    return AdjustTokenPrivileges(token.Get(), FALSE, &privileges, sizeof(privileges), nullptr, nullptr) != FALSE;
}

bool ProcessHasModule(DWORD pid, const std::wstring& modulePath)
{
    // The snapshot already carries each module's path: asking the process for it once more per module
    // read its memory again and made the pass over all processes take half a second.
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid));
    // A process that cannot be snapshotted counts as not having the module.
    if (!snapshot) {
        return false;
    }
    MODULEENTRY32W entry = {sizeof(entry)};
    for (BOOL more = Module32FirstW(snapshot.Get(), &entry); more; more = Module32NextW(snapshot.Get(), &entry)) {
        // The full path of the loaded module is compared without regard to case.
        if (EqualsNoCase(entry.szExePath, modulePath)) {
            return true;
        }
    }
    return false;
}

void KillAssistProcesses(const std::wstring& installDir)
{
    GetDebugPrivilege();
    wchar_t modulePath[MAX_PATH] = {};
    // PathCombineW gives null when the combined path exceeds MAX_PATH, and then nothing is
    // terminated.
    if (PathCombineW(modulePath, installDir.c_str(), product::kAssistModule) == nullptr) {
        return;
    }
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) {
        return;
    }
    PROCESSENTRY32W entry = {sizeof(entry)};
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        // Every process in the snapshot is checked. Each one that has the module loaded is opened
        // with full access and ends with exit code 0xFFFFFFFF.
        if (ProcessHasModule(entry.th32ProcessID, modulePath)) {
            UniqueHandle process(OpenProcess(PROCESS_ALL_ACCESS, FALSE, entry.th32ProcessID));
            if (process) {
                TerminateProcess(process.Get(), static_cast<UINT>(-1));
            }
        }
    }
}
