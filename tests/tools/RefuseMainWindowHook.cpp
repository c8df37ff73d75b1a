// A computer-based-training hook that refuses the creation of every window of the uninstaller's main
// window class, in whichever process of the session: set globally, it makes the uninstaller meet a main
// window that cannot be created.
#include "config/InstanceNames.h"

#include <windows.h>

#include <cwchar>

extern "C" __declspec(dllexport) LRESULT CALLBACK RefuseMainWindow(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        wchar_t className[128] = {};
        GetClassNameW(reinterpret_cast<HWND>(wParam), className, 128);
        if (wcscmp(className, instance::kMainWindowClass) == 0) {
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A call-window-procedure-return hook that destroys the main window as soon as its creation message has been
// handled: the window's own set-up has run, and its creation then fails all the same.
extern "C" __declspec(dllexport) LRESULT CALLBACK DestroyMainWindowAfterCreate(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_CREATE) {
        wchar_t className[128] = {};
        GetClassNameW(call->hwnd, className, 128);
        if (wcscmp(className, instance::kMainWindowClass) == 0) {
            DestroyWindow(call->hwnd);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A computer-based-training hook that refuses the main window and any window of the class through which the
// engine's notifications once reached the UI thread (the program no longer makes one: a silent run needs
// neither).
extern "C" __declspec(dllexport) LRESULT CALLBACK RefuseMainAndDispatchWindows(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        wchar_t className[128] = {};
        GetClassNameW(reinterpret_cast<HWND>(wParam), className, 128);
        if (wcscmp(className, instance::kMainWindowClass) == 0 || wcsncmp(className, L"UIThreadWindow:", 15) == 0) {
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
