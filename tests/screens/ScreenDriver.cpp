/*
 * Drives another process's windows from the test. Window searches enumerate all top-level windows
 * and keep the visible ones of one process, matching screens by client size. Waits poll a
 * condition every 50 ms against GetTickCount. Input goes through SendInput, so it reaches
 * whichever window is in the foreground or has the focus, and fixed sleeps after each action let
 * the target handle it before the next step or screenshot. HookHold keeps a named manual-reset
 * event unsignalled until released, and NothingShownWatch runs a polling thread until Stop joins
 * it.
 */
#include "screens/ScreenDriver.h"

#include "base/PathUtil.h"
#include "base/ScopedHandle.h"
#include "demo/DemoJournal.h"
#include "config/InstanceNames.h"
#include "support/WineTestSupport.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace screentest {

namespace {

constexpr DWORD kInputPauseMs = 120;

// Context of the EnumWindows callback: the process to match and the windows collected so far.
struct Search {
    DWORD processId;
    std::vector<SeenWindow> found;
};

// Always returns TRUE so that every top-level window is visited; windows of other processes and
// hidden ones are skipped. The layered flag comes from the extended style, and the class name is
// cut to 255 characters.
BOOL CALLBACK CollectVisible(HWND window, LPARAM param)
{
    auto& search = *reinterpret_cast<Search*>(param);
    if (ProcessOf(window) != search.processId || !IsWindowVisible(window)) {
        return TRUE;
    }
    SeenWindow seen = {window, {}, {}, (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0};
    wchar_t className[256] = {};
    GetClassNameW(window, className, 256);
    seen.className = className;
    GetWindowRect(window, &seen.rect);
    search.found.push_back(seen);
    return TRUE;
}

// Sends one keyboard event and pauses 30 ms. For Unicode input, wVk is 0 and wScan carries the
// character.
void SendKey(WORD key, WORD scan, DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = scan;
    input.ki.dwFlags = flags;
    SendInput(1, &input, sizeof(input));
    Sleep(30);
}

}  // namespace

std::vector<SeenWindow> VisibleWindowsOf(DWORD processId)
{
    Search search = {processId, {}};
    EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindMainWindow() { return FindWindowW(instance::kMainWindowClass, nullptr); }

HWND WaitForRetentionWindow(DWORD timeoutMs)
{
    HWND main = nullptr;
    WaitUntil(
        [&] {
            main = FindMainWindow();
            return main != nullptr && IsWindowVisible(main);
        },
        timeoutMs);
    // The condition is checked again after the wait, so a time-out returns null even when the
    // window exists but is hidden.
    return main != nullptr && IsWindowVisible(main) ? main : nullptr;
}

HWND StartInteractive(const std::wstring& uninstaller, DWORD& process)
{
    // The launched process must exit with 0. The returned window, and hence process, belong to the
    // copy found by class, not to the launched process.
    EXPECT_EQ(wintest::RunAndWait(L"\"" + uninstaller + L"\""), 0);
    HWND main = WaitForRetentionWindow();
    EXPECT_NE(main, nullptr);
    Sleep(500);
    process = main != nullptr ? ProcessOf(main) : 0;
    return main;
}

DWORD ProcessOf(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId;
}

// Compares client sizes, so frames and borders do not matter. The retention window is skipped by
// class because it has the survey's size, 542x384.
HWND FindVisibleScreen(DWORD processId, int width, int height)
{
    for (const SeenWindow& seen : VisibleWindowsOf(processId)) {
        if (seen.className == instance::kMainWindowClass) {
            continue;
        }
        RECT client = {};
        GetClientRect(seen.window, &client);
        if (client.right == width && client.bottom == height) {
            return seen.window;
        }
    }
    return nullptr;
}

HWND WaitForScreen(DWORD processId, int width, int height, DWORD timeoutMs)
{
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindVisibleScreen(processId, width, height)) != nullptr; }, timeoutMs);
    // The first frame is composed after the window was shown.
    Sleep(400);
    return found;
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    // The unsigned subtraction stays right across the GetTickCount wrap. done is checked before
    // the clock, so a condition already true returns true even with timeout 0.
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs) {
            return false;
        }
        Sleep(50);
    }
    return true;
}

void ClickAt(HWND window, int x, int y)
{
    POINT point = {x, y};
    // uitest::ClickAt takes screen coordinates, so the client point is converted first; the 200 ms
    // pause lets the target react.
    ClientToScreen(window, &point);
    uitest::ClickAt(point.x, point.y);
    Sleep(200);
}

void TypeText(const std::wstring& text)
{
    // Each character is sent as a Unicode down and up stroke, so the keyboard layout does not
    // matter.
    for (wchar_t c : text) {
        SendKey(0, c, KEYEVENTF_UNICODE);
        SendKey(0, c, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP);
    }
    Sleep(kInputPauseMs);
}

void PressAltF4()
{
    // Alt goes down first and up last, so F4 arrives with Alt held.
    SendKey(VK_MENU, 0, 0);
    SendKey(VK_F4, 0, 0);
    SendKey(VK_F4, 0, KEYEVENTF_KEYUP);
    SendKey(VK_MENU, 0, KEYEVENTF_KEYUP);
    Sleep(300);
}

void PressKey(WORD key, bool shift)
{
    if (shift) {
        SendKey(VK_SHIFT, 0, 0);
    }
    SendKey(key, 0, 0);
    SendKey(key, 0, KEYEVENTF_KEYUP);
    if (shift) {
        SendKey(VK_SHIFT, 0, KEYEVENTF_KEYUP);
    }
    Sleep(150);
}

bool Shot(const std::wstring& name)
{
    // Shots go to "screen-shots" in the parent directory of the test binaries, created on demand.
    const std::wstring dir = PathJoin(PathDirectory(wintest::BinDir()), L"screen-shots");
    CreateDirectoryTree(dir);
    return uitest::TakeScreenshot(PathJoin(dir, name + L".png"));
}

bool WaitForExit(DWORD processId, DWORD timeoutMs)
{
    UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    // A process that cannot be opened counts as ended. With timeoutMs 0 this is a check that does
    // not block.
    return !process || WaitForSingleObject(process.Get(), timeoutMs) == WAIT_OBJECT_0;
}

// A manual-reset event, created unsignalled: once Release signals it, it stays signalled, so the
// destructor's second SetEvent changes nothing.
HookHold::HookHold() : event_(CreateEventW(nullptr, TRUE, FALSE, kDemoHookHoldEvent)) {}

HWND KeyboardFocusOf(HWND window)
{
    GUITHREADINFO info = {sizeof(info)};
    // The focus is kept per GUI thread, so the window's thread is asked; the answer is null when
    // the query fails or nothing is focused.
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

bool WaitForKeyboardFocus(HWND window, HWND target, DWORD timeoutMs)
{
    return WaitUntil([&] { return KeyboardFocusOf(window) == target; }, timeoutMs);
}

// The thread starts in the initializer list. processId_ and the atomics are declared before
// thread_, so they are set before the thread reads them. Each pass counts one look and pauses
// about 1 ms.
NothingShownWatch::NothingShownWatch(DWORD processId)
    : processId_(processId), thread_([this] {
          while (!stop_) {
              empty_ += VisibleWindowsOf(processId_).empty() ? 1 : 0;
              ++looks_;
              Sleep(1);
          }
      })
{
}

NothingShownWatch::~NothingShownWatch() { Stop(); }

// Also called by the destructor; the joinable check makes a second call just return the count.
int NothingShownWatch::Stop()
{
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    return empty_;
}

}  // namespace screentest
