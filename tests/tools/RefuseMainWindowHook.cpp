// A computer-based-training hook that refuses the creation of every window of the uninstaller's main
// window class, in whichever process of the session: set globally, it makes the uninstaller meet a main
// window that cannot be created.
#include "startup/InstanceNames.h"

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
