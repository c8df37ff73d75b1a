// Helpers of the tip window tests: a peer window to open over, a notify window that records the screens'
// messages, screen points of controls, the reports the test service journals, and the set-up of the
// statistics and the HTTP library that start-up does in the program.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tiptest {

// The peer's top-left corner on the test display.
inline constexpr int kPeerLeft = 200;
inline constexpr int kPeerTop = 120;

// A hidden popup at (kPeerLeft, kPeerTop) whose position the tip windows take.
class PeerWindow {
public:
    PeerWindow();
    ~PeerWindow();
    HWND Get() const { return window_; }

private:
    HWND window_;
};

// A hidden top-level window that records every message of the screens' private range it receives.
class NotifyWindow {
public:
    struct Received {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    NotifyWindow();
    ~NotifyWindow();
    HWND Get() const { return window_; }
    // Pumps until a message of that number arrived or ms passed; the messages of that number so far.
    std::vector<Received> WaitFor(UINT message, DWORD ms);

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_;
};

// The screen point of client coordinates of a window.
POINT ScreenPoint(HWND window, int x, int y);
// Clicks at client coordinates of a window with real input.
void ClickClient(HWND window, int x, int y);
// The window's rectangle on the screen.
RECT WindowRect(HWND window);
// A key pressed and released through the input queue (Shift held when asked), then this thread's messages
// dispatched for a moment so that the key arrives.
void PressKey(WORD key, bool shift = false);

// Statistics reports of an action that the service received, waiting up to ms for count of them.
size_t ReportsOf(const std::string& action, size_t count, DWORD ms);

// Pixels of the pure default background (0x00FF00) inside a rectangle of a screenshot.
int DefaultGreenPixels(const std::wstring& shot, const RECT& rect);
// Pixels of a screenshot's rectangle within tolerance of a colour 0xRRGGBB.
int PixelsNear(const std::wstring& shot, const RECT& rect, unsigned rgb, int tolerance);

}  // namespace tiptest
