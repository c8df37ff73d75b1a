#include "startup/InstanceWindow.h"

#include "config/InstanceNames.h"

namespace {

// A silent uninstall runs to its end: a request to close the window, like one to come forward, changes nothing.
LRESULT CALLBACK InstanceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

CInstanceWindow::~CInstanceWindow()
{
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
    if (registered_) {
        UnregisterClassW(instance::kMainWindowClass, GetModuleHandleW(nullptr));
    }
}

bool CInstanceWindow::Create()
{
    WNDCLASSEXW windowClass = {sizeof(windowClass)};
    windowClass.lpfnWndProc = InstanceWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = instance::kMainWindowClass;
    registered_ = RegisterClassExW(&windowClass) != 0;
    window_ = CreateWindowExW(0, instance::kMainWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
    return window_ != nullptr;
}
