// Messages between the screens.
#pragma once

#include <windows.h>

namespace screen_msg {

// wParam = the request, lParam = a flag; lParam 0 asks the main window to close, wParam 3 with a
// non-zero lParam asks it to start the uninstall.
inline constexpr UINT kNotify = 1124;
// Sent by the survey.
inline constexpr WPARAM kStartUninstall = 3;
// A tip window was closed: the retention path ends with the program.
inline constexpr WPARAM kTipClosed = 2;
// Sent by the progress window when the user leaves the completion page.
inline constexpr WPARAM kProgressDone = 4;
// A second instance asks the screen in front to come forward.
inline constexpr UINT kBringForward = 0x1400;
// The contact form's details were accepted; the tip window shows its success page.
inline constexpr UINT kContactDone = 1244;
// Sent by the engine thread to the progress window: a notification of the uninstall, handled before the engine
// goes on.
inline constexpr UINT kEngineNotice = 3002;

// Posts a screen result to the main window.
inline void NotifyMainWindow(HWND window, WPARAM request, LPARAM flag)
{
    ::PostMessageW(window, kNotify, request, flag);
}

}  // namespace screen_msg
