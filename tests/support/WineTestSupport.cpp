/*
 * Implements the header's helpers for Wine tests on top of Win32 calls: file trees, processes,
 * registry values and message boxes. DialogWatcher and RetentionWindowCloser each own a polling
 * thread that runs from construction until the destructor sets stop_ and joins it. DialogWatcher
 * shares texts_ with its callers under a mutex, and the closer keeps its count in an atomic. The
 * link and drive helpers turn Windows paths into host paths through Wine's exported converter and
 * then call the host kernel directly, so they answer false outside Wine.
 */
#include "support/WineTestSupport.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/ScopedHandle.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "config/InstanceNames.h"

#include <gtest/gtest.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <fstream>
#include <iterator>

namespace wintest {

namespace {

void DeleteTreeOf(const std::wstring& dir)
{
    // Attributes such as read-only are cleared before each delete, and subdirectories are emptied
    // first so that every directory is empty when RemoveDirectoryW runs; failures are ignored.
    ForEachDirectoryEntry(dir, [&dir](const std::wstring& name, DWORD attributes) {
        const std::wstring path = PathJoin(dir, name);
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            DeleteTreeOf(path);
        } else {
            DeleteFileW(path.c_str());
        }
    });
    RemoveDirectoryW(dir.c_str());
}

void ListInto(const std::wstring& root, const std::wstring& relative, std::vector<std::wstring>& out)
{
    ForEachDirectoryEntry(PathJoin(root, relative), [&](const std::wstring& name, DWORD attributes) {
        // Paths are kept relative to root and joined with backslashes, e.g. "a\b.txt" for file
        // b.txt inside folder a.
        const std::wstring child = relative.empty() ? name : relative + L"\\" + name;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            ListInto(root, child, out);
        } else {
            out.push_back(child);
        }
    });
}

std::wstring ProcessImage(DWORD pid)
{
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) {
        return std::wstring();
    }
    wchar_t path[MAX_PATH * 2] = {};
    DWORD size = MAX_PATH * 2;
    // size goes in as the buffer's length in characters and comes back as the length written, so
    // the string holds no terminator; a process that cannot be opened yields an empty path, which
    // no prefix matches.
    return QueryFullProcessImageNameW(process.Get(), 0, path, &size) ? std::wstring(path, size) : std::wstring();
}

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix)
{
    // The length check comes first, so only the first prefix.size() characters are compared,
    // without regard to case.
    return text.size() >= prefix.size() && _wcsnicmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

std::wstring WindowText(HWND window)
{
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return text;
}

BOOL CALLBACK CollectStatic(HWND child, LPARAM param)
{
    wchar_t className[64] = {};
    GetClassNameW(child, className, 64);
    // Only Static children are collected, the controls in which a standard message box shows its
    // text, and their texts are concatenated.
    if (_wcsicmp(className, L"Static") == 0) {
        const std::wstring text = WindowText(child);
        if (!text.empty()) {
            *reinterpret_cast<std::wstring*>(param) += text;
        }
    }
    return TRUE;
}

struct Dialogs {
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectDialog(HWND window, LPARAM param)
{
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // #32770 is the standard dialog class; this process's own windows and hidden ones are skipped.
    if (pid != GetCurrentProcessId() && IsWindowVisible(window) && wcscmp(className, L"#32770") == 0) {
        reinterpret_cast<Dialogs*>(param)->windows.push_back(window);
    }
    return TRUE;
}

// The host path Wine maps a Windows path to, or empty outside Wine.
std::string UnixPath(const std::wstring& path)
{
    using ToUnixFn = char*(CDECL*)(const wchar_t*);
    // wine_get_unix_file_name is exported only by Wine's kernel32, so a null result marks a run
    // outside Wine.
    auto toUnix = reinterpret_cast<ToUnixFn>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
    if (toUnix == nullptr) {
        return std::string();
    }
    char* unix = toUnix(path.c_str());
    if (unix == nullptr) {
        return std::string();
    }
    const std::string text = unix;
    // The converter's string comes from the process heap, and this caller frees it.
    HeapFree(GetProcessHeap(), 0, unix);
    return text;
}

// symlink(2) of the 32-bit host kernel; 0 on success.
int HostSymlink(const char* target, const char* link)
{
    int result = 0;
    // Issues the 32-bit Linux system call directly, past Wine; the kernel's result comes back in
    // eax.
    asm volatile("int $0x80" : "=a"(result) : "a"(83), "b"(target), "c"(link) : "memory");
    return result;
}

}  // namespace

std::wstring BinDir()
{
    wchar_t dir[MAX_PATH] = {};
    // When the variable is unset the zeroed buffer gives an empty string; at most MAX_PATH
    // characters are read.
    GetEnvironmentVariableW(L"UNINST_BIN_DIR_WIN", dir, MAX_PATH);
    return dir;
}

std::wstring BinFile(const std::wstring& name) { return PathJoin(BinDir(), name); }

void RemoveTree(const std::wstring& dir) { DeleteTreeOf(dir); }

std::wstring MakeScratchDir(const std::wstring& name)
{
    const std::wstring dir = PathJoin(GetTempDirectory(), L"test-" + name);
    // Deleting first gives a fresh directory even when an earlier run left files in it.
    DeleteTreeOf(dir);
    CreateDirectoryTree(dir);
    return dir;
}

void WriteTextFile(const std::wstring& path, const std::string& bytes)
{
    CreateDirectoryTree(PathDirectory(path));
    // Binary mode writes the bytes unchanged, with no line-end translation.
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFileBytes(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CopyOrFail(const std::wstring& from, const std::wstring& to)
{
    CreateDirectoryTree(PathDirectory(to));
    // An ASSERT in a void helper ends only this function; the calling test goes on unless it
    // checks HasFatalFailure.
    ASSERT_TRUE(CopyFileW(from.c_str(), to.c_str(), FALSE)) << "copy failed: " << testing::PrintToString(from);
}

std::vector<std::wstring> ListFilesBelow(const std::wstring& dir)
{
    std::vector<std::wstring> files;
    ListInto(dir, L"", files);
    // The sort gives a stable order, so tests can compare whole lists.
    std::sort(files.begin(), files.end());
    return files;
}

int RunAndWait(const std::wstring& commandLine, DWORD timeoutMs)
{
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION info = {};
    std::wstring line = commandLine;
    // CreateProcessW may write into the command-line buffer, so it gets a modifiable copy.
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        return -1;
    }
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    // A time-out answers -1 without ending the child; both handles are closed on every return.
    if (WaitForSingleObject(process.Get(), timeoutMs) != WAIT_OBJECT_0) {
        return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.Get(), &code);
    return static_cast<int>(code);
}

bool WaitForProcessesUnder(const std::wstring& dir, DWORD timeoutMs)
{
    // GetTickCount wraps around; the signed difference below still orders the deadline correctly
    // across a wrap.
    const DWORD deadline = GetTickCount() + timeoutMs;
    const std::wstring prefix = PathJoin(dir, L"");
    for (;;) {
        // Every pass takes a new snapshot, since processes can start or end while an earlier one
        // is waited on.
        std::vector<UniqueHandle> running;
        UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        PROCESSENTRY32W entry = {sizeof(entry)};
        for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
            if (entry.th32ProcessID != GetCurrentProcessId() &&
                StartsWithNoCase(ProcessImage(entry.th32ProcessID), prefix)) {
                // When OpenProcess fails, a null handle is stored; it is skipped when waiting but
                // still keeps this pass from answering true.
                running.emplace_back(OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID));
            }
        }
        if (running.empty()) {
            return true;
        }
        for (const UniqueHandle& process : running) {
            const DWORD now = GetTickCount();
            // For example, deadline 1000 and now 1200 give -200 as a LONG, so the time-out is
            // reported although the unsigned difference is huge.
            if (static_cast<LONG>(deadline - now) <= 0) {
                return false;
            }
            if (process) {
                // Each wait is limited to the time left; the outer loop then rescans for processes
                // still running.
                WaitForSingleObject(process.Get(), deadline - now);
            }
        }
    }
}

// thread_ is the last member declared, so the thread starts only after answerDelayMs_, stop_,
// lock_ and texts_ are constructed.
DialogWatcher::DialogWatcher(DWORD answerDelayMs) : answerDelayMs_(answerDelayMs), thread_([this] { Run(); }) {}

DialogWatcher::~DialogWatcher()
{
    stop_ = true;
    thread_.join();
}

std::vector<std::wstring> DialogWatcher::Texts()
{
    std::lock_guard<std::mutex> guard(lock_);
    return texts_;
}

void DialogWatcher::Run()
{
    // answered keeps a dialog that is still closing from being answered twice; firstSeen holds the
    // tick at which each dialog first appeared.
    std::vector<HWND> answered;
    std::map<HWND, DWORD> firstSeen;
    while (!stop_) {
        Dialogs dialogs;
        EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&dialogs));
        for (HWND dialog : dialogs.windows) {
            if (std::find(answered.begin(), answered.end(), dialog) != answered.end()) {
                continue;
            }
            const DWORD now = GetTickCount();
            // emplace keeps the first tick recorded for a handle: a box first seen at 5000 with a
            // 2000 ms delay is answered on the first pass at or after 7000.
            if (now - firstSeen.emplace(dialog, now).first->second < answerDelayMs_) {
                continue;
            }
            std::wstring text;
            EnumChildWindows(dialog, CollectStatic, reinterpret_cast<LPARAM>(&text));
            // The program's own drawn box has no child windows: its window text is the message, and
            // "No" is tried before "OK" since its buttons cannot be seen.
            const bool drawn = GetWindow(dialog, GW_CHILD) == nullptr;
            if (drawn) {
                text = WindowText(dialog);
            }
            {
                std::lock_guard<std::mutex> guard(lock_);
                texts_.push_back(text);
            }
            // A standard dialog gets exactly one of the two commands, depending on whether it has
            // a No button.
            if (drawn || GetDlgItem(dialog, IDNO) != nullptr) {
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
            }
            if (drawn || GetDlgItem(dialog, IDNO) == nullptr) {
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            }
            answered.push_back(dialog);
        }
        // Polls every 50 ms until the destructor sets stop_.
        Sleep(50);
    }
}

RetentionWindowCloser::RetentionWindowCloser()
    : thread_([this] {
          std::vector<HWND> closed;
          while (!stop_) {
              // FindWindowW answers one window of the class per pass; closed keeps a window that
              // is still visible after WM_CLOSE from being closed and counted again.
              HWND window = FindWindowW(instance::kMainWindowClass, nullptr);
              if (window != nullptr && IsWindowVisible(window) &&
                  std::find(closed.begin(), closed.end(), window) == closed.end()) {
                  PostMessageW(window, WM_CLOSE, 0, 0);
                  closed.push_back(window);
                  ++closed_;
              }
              Sleep(50);
          }
      })
{
}

RetentionWindowCloser::~RetentionWindowCloser()
{
    stop_ = true;
    thread_.join();
}

std::wstring LogPath() { return PathJoin(GetTempDirectory(), product::kLogFileName); }

void DeleteLog()
{
    Logger().CloseFile();
    DeleteFileW(LogPath().c_str());
}

std::wstring ReadLogText()
{
    const std::string bytes = ReadFileBytes(LogPath());
    if (bytes.empty()) {
        return std::wstring();
    }
    // Two passes: the first measures the wide length with a null buffer, the second converts into
    // a string of exactly that size.
    const int size = MultiByteToWideChar(936, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(size, L'\0');
    MultiByteToWideChar(936, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], size);
    return text;
}

void SetInstallDirValue(const std::wstring& dir)
{
    HKEY created = nullptr;
    // KEY_WOW64_32KEY selects the 32-bit view of HKLM, the same view that DeleteInstallDirValue
    // and ReadInstallDirValueRaw use.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, product::kAppPathsKey, 0, nullptr, 0,
                              KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &created, nullptr),
              ERROR_SUCCESS);
    UniqueHKey key(created);
    // The size counts the terminating null: a 3-character path is stored as 8 bytes.
    ASSERT_EQ(RegSetValueExW(key.Get(), product::kInstallDirValue, 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(dir.c_str()),
                             static_cast<DWORD>((dir.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

void DeleteInstallDirValue()
{
    RegDeleteValueOf(HKEY_LOCAL_MACHINE, product::kAppPathsKey, product::kInstallDirValue, KEY_WOW64_32KEY);
}

std::wstring ReadInstallDirValueRaw(DWORD& type, DWORD& bytes)
{
    UniqueHKey key = OpenRegKey(HKEY_LOCAL_MACHINE, product::kAppPathsKey, KEY_QUERY_VALUE | KEY_WOW64_32KEY);
    if (!key) {
        return std::wstring();
    }
    wchar_t data[1024] = {};
    // One character is held back, so the buffer ends in a null even when the stored data has none.
    // For example, a REG_SZ "C:\a" stored with its null is 10 bytes and comes back as 5
    // characters, the last being that null.
    bytes = sizeof(data) - sizeof(wchar_t);
    if (RegQueryValueExW(key.Get(), product::kInstallDirValue, nullptr, &type, reinterpret_cast<BYTE*>(data),
                         &bytes) != ERROR_SUCCESS) {
        return std::wstring();
    }
    return std::wstring(data, bytes / sizeof(wchar_t));
}

std::vector<std::wstring> PendingDeletions()
{
    std::vector<std::wstring> pending;
    UniqueHKey key = OpenRegKey(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                                KEY_QUERY_VALUE);
    DWORD bytes = 0;
    if (!key || RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, nullptr, nullptr, &bytes) !=
                    ERROR_SUCCESS) {
        return pending;
    }
    // Two spare characters make sure the walk below ends on nulls even if the stored multi-string
    // lacks its closing terminators.
    std::wstring data(bytes / sizeof(wchar_t) + 2, L'\0');
    RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, nullptr, reinterpret_cast<BYTE*>(&data[0]),
                     &bytes);
    // The value is pairs of null-terminated strings closed by an empty string; an empty target
    // means deletion at restart, any other target a rename.
    for (size_t at = 0; at < data.size() && data[at] != L'\0';) {
        const std::wstring source = data.c_str() + at;
        at += source.size() + 1;
        const std::wstring target = data.c_str() + at;
        at += target.size() + 1;
        if (target.empty()) {
            // Entries are stored in the native "\??\C:\..." form.
            pending.push_back(source.rfind(L"\\??\\", 0) == 0 ? source.substr(4) : source);
        }
    }
    return pending;
}

bool IsScheduledForDeletion(const std::wstring& path)
{
    for (const std::wstring& pending : PendingDeletions()) {
        if (_wcsicmp(pending.c_str(), path.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

bool MakeDirectoryLink(const std::wstring& link, const std::wstring& target)
{
    const std::string unixTarget = UnixPath(target);
    const std::string unixLink = UnixPath(link);
    // Outside Wine both paths are empty, and no link is attempted.
    if (unixTarget.empty() || unixLink.empty()) {
        return false;
    }
    // The Windows-side check confirms that Wine now sees the link as a directory.
    return HostSymlink(unixTarget.c_str(), unixLink.c_str()) == 0 && DirectoryExists(link);
}

bool MakeFileLink(const std::wstring& link, const std::wstring& target)
{
    const std::string unixTarget = UnixPath(target);
    const std::string unixLink = UnixPath(link);
    if (unixTarget.empty() || unixLink.empty()) {
        return false;
    }
    return HostSymlink(unixTarget.c_str(), unixLink.c_str()) == 0 && FileExists(link);
}

bool MapDrive(wchar_t letter, const std::wstring& dir)
{
    // Drive C: lives in the prefix's "dosdevices" folder as "c:", a link like the one made here.
    const std::string driveC = UnixPath(L"C:\\");
    const std::string target = UnixPath(dir);
    // For example, "/p/dosdevices/c:/" gives the position of "/c:", and the letter Q then makes
    // the link "/p/dosdevices/q:".
    const size_t at = driveC.rfind("/c:");
    if (at == std::string::npos || target.empty()) {
        return false;
    }
    const std::string link = driveC.substr(0, at + 1) + static_cast<char>(towlower(letter)) + ":";
    const std::wstring root = std::wstring(1, letter) + L":\\";
    // The drive root must exist afterwards for the mapping to count as made.
    return HostSymlink(target.c_str(), link.c_str()) == 0 && DirectoryExists(root);
}

}  // namespace wintest
