#include "bench/FirstFrameBench.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/ScopedHandle.h"
#include "bench/BenchClock.h"
#include "config/ProductConstants.h"
#include "net/TestService.h"
#include "support/WineTestSupport.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace bench {
namespace {

constexpr int kWindowWidth = 542;
constexpr int kWindowHeight = 384;
constexpr DWORD kShowTimeoutMs = 30000;
constexpr DWORD kExitTimeoutMs = 30000;
const wchar_t kInstallDir[] = L"C:\\Program Files\\Kelvo First Frame";

// An installation the first launch accepts: the registered directory with the main program, the
// uninstaller and the two libraries it copies.
bool Install()
{
    CreateDirectoryTree(PathJoin(kInstallDir, L"Utils"));
    wintest::WriteTextFile(PathJoin(kInstallDir, product::kDefaultMainExe), "main program");
    const std::pair<const wchar_t*, const wchar_t*> files[] = {{L"Uninstall.exe", product::kUninstallerName},
                                                               {L"7z.dll", product::kArchiveLibrary},
                                                               {L"NetKit.dll", product::kHttpLibrary}};
    for (const auto& file : files) {
        if (!CopyFileW(wintest::BinFile(file.first).c_str(), PathJoin(kInstallDir, file.second).c_str(), FALSE)) {
            return false;
        }
    }
    return RegWriteString(HKEY_LOCAL_MACHINE, product::kAppPathsKey, product::kInstallDirValue, kInstallDir,
                          KEY_WOW64_32KEY);
}

struct WindowSearch {
    DWORD ownProcess;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    RECT client = {};
    if (process == search->ownProcess || !IsWindowVisible(window) || !GetClientRect(window, &client) ||
        client.right != kWindowWidth || client.bottom != kWindowHeight) {
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

// A visible top-level window of another process with the retention window's size.
HWND FindShownWindow()
{
    WindowSearch search = {GetCurrentProcessId(), nullptr};
    EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Starts the command line and answers the seconds until the window is on screen (negative when it did
// not come), then closes the window and waits until its process has ended.
double TimeToWindow(const std::wstring& commandLine)
{
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION started = {};
    std::wstring line = commandLine;
    const LARGE_INTEGER from = Now();
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        return -1.0;
    }
    UniqueHandle firstProcess(started.hProcess);
    UniqueHandle firstThread(started.hThread);
    HWND window = nullptr;
    const DWORD start = GetTickCount();
    while ((window = FindShownWindow()) == nullptr && GetTickCount() - start < kShowTimeoutMs) {
        Sleep(1);
    }
    const double seconds = window != nullptr ? Seconds(from, Now()) : -1.0;
    if (window == nullptr) {
        return seconds;
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (process) {
        WaitForSingleObject(process.Get(), kExitTimeoutMs);
    }
    WaitForSingleObject(firstProcess.Get(), kExitTimeoutMs);
    return seconds;
}

// The same start while the test service accepts every request and never answers it, as a stalled proxy
// or firewall leaves the program; the service answers again afterwards.
double TimeToWindowWithStalledServices(const std::wstring& commandLine)
{
    testservice::SetReplies("{\"*\": " + testservice::NoAnswer() + "}");
    const double seconds = TimeToWindow(commandLine);
    testservice::Reset();
    return seconds;
}

// A Linux path as Wine's Z: drive shows it; a Windows path as it is.
std::wstring WindowsPath(std::wstring path)
{
    if (path.empty() || path[0] != L'/') {
        return path;
    }
    for (wchar_t& c : path) {
        c = c == L'/' ? L'\\' : c;
    }
    return L"Z:" + path;
}

}  // namespace

FirstFrameTimes RunFirstFrameBench(int runs, const std::wstring& earlierUninstaller)
{
    FirstFrameTimes times;
    if (!Install()) {
        times.allShown = false;
        return times;
    }
    const std::wstring installed = PathJoin(kInstallDir, product::kUninstallerName);
    const std::wstring uninstaller = L"\"" + installed + L"\"";
    const std::wstring floor = L"\"" + wintest::BinFile(L"first_frame_floor.exe") + L"\"";
    const std::wstring built = wintest::BinFile(L"Uninstall.exe");
    const std::wstring earlier = WindowsPath(earlierUninstaller);
    // One unmeasured start of each first, so that neither run pays for the first load of the system's DLLs.
    TimeToWindow(floor);
    TimeToWindow(uninstaller);
    std::vector<std::function<void()>> ways = {
        [&] { times.floor.push_back(TimeToWindow(floor)); },
        [&] { times.uninstaller.push_back(TimeToWindow(uninstaller)); },
        [&] { times.stalled.push_back(TimeToWindowWithStalledServices(uninstaller)); },
    };
    if (!earlier.empty()) {
        ways.push_back([&] {
            const bool swapped = CopyFileW(earlier.c_str(), installed.c_str(), FALSE) != FALSE;
            times.earlier.push_back(swapped ? TimeToWindow(uninstaller) : -1.0);
            const bool restored = CopyFileW(built.c_str(), installed.c_str(), FALSE) != FALSE;
            times.allShown = times.allShown && restored;
        });
    }
    // Each run starts with another way, so that none always follows the same one.
    const size_t count = ways.size();
    for (int run = 0; run < runs; ++run) {
        for (size_t way = 0; way < count; ++way) {
            ways[(run + way) % count]();
        }
    }
    for (const std::vector<double>* measured : {&times.floor, &times.uninstaller, &times.stalled, &times.earlier}) {
        for (const double seconds : *measured) {
            times.allShown = times.allShown && seconds > 0;
        }
    }
    return times;
}

}  // namespace bench
