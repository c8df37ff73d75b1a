// Drives the screens of a running uninstaller from the test program as its user does: finds its
// windows, clicks at control positions through the input queue, types, presses keys, and keeps
// screenshots of the test display in build/screen-shots.
#pragma once

#include "base/ScopedHandle.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace screentest {

// What a top-level window of the program looked like when it was seen.
struct SeenWindow {
    HWND window;
    std::wstring className;
    RECT rect;
    bool layered;
};

// The visible top-level windows of the process.
std::vector<SeenWindow> VisibleWindowsOf(DWORD processId);

// The running uninstaller copy's retention window (visible or not), or null.
HWND FindMainWindow();
// Waits for the copy's retention window to be visible; null when it did not come in time.
HWND WaitForRetentionWindow(DWORD timeoutMs = 15000);
// Starts the installed uninstaller as the list of installed programs does, waits for the copy's retention
// window and lets it settle; process receives the copy's id (0 when no window came).
HWND StartInteractive(const std::wstring& uninstaller, DWORD& process);
DWORD ProcessOf(HWND window);

// The visible top-level window of the process with that client size, other than the retention
// window, or null.
HWND FindVisibleScreen(DWORD processId, int width, int height);
// The same, waiting up to timeoutMs.
HWND WaitForScreen(DWORD processId, int width, int height, DWORD timeoutMs = 15000);

// Polls until done answers true; false on time-out.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 15000);

// A left click at client coordinates of the window, through the input queue.
void ClickAt(HWND window, int x, int y);
// Types text into the focused control as Unicode key strokes.
void TypeText(const std::wstring& text);
// Alt+F4 on the foreground window.
void PressAltF4();
// A key pressed and released on the focused window, with Shift held when asked.
void PressKey(WORD key, bool shift = false);

// Takes a screenshot of the display into build/screen-shots/<name>.png; false when none was made.
bool Shot(const std::wstring& name);

// Holds the demo product's hooks while it lives, so that an uninstall started meanwhile is certainly
// still running when the test acts on its screens; Release lets them go on.
class HookHold {
public:
    HookHold();
    ~HookHold() { Release(); }
    HookHold(const HookHold&) = delete;
    HookHold& operator=(const HookHold&) = delete;
    void Release() { SetEvent(event_.Get()); }

private:
    UniqueHandle event_;
};

// Waits until the process ended; false on time-out.
bool WaitForExit(DWORD processId, DWORD timeoutMs = 60000);

// The window of the program that has the keyboard focus on the thread of window (window itself, one of its
// edits, or another window of the thread); null when none has.
HWND KeyboardFocusOf(HWND window);
// Waits until the keyboard focus of window's thread is on target; false on time-out.
bool WaitForKeyboardFocus(HWND window, HWND target, DWORD timeoutMs = 5000);

// Watches a process from a thread of its own and counts the moments, about one a millisecond apart, in
// which none of its windows was visible.
class NothingShownWatch {
public:
    explicit NothingShownWatch(DWORD processId);
    ~NothingShownWatch();
    NothingShownWatch(const NothingShownWatch&) = delete;
    NothingShownWatch& operator=(const NothingShownWatch&) = delete;
    // Stops watching; the number of looks that found nothing shown, and of all looks.
    int Stop();
    int Looks() const { return looks_; }

private:
    const DWORD processId_;
    std::atomic<bool> stop_{false};
    std::atomic<int> empty_{0};
    std::atomic<int> looks_{0};
    std::thread thread_;
};

}  // namespace screentest
