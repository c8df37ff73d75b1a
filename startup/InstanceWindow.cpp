#include "startup/InstanceWindow.h"

#include "config/InstanceNames.h"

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
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = instance::kMainWindowClass;
    registered_ = RegisterClassExW(&windowClass) != 0;
    window_ = CreateWindowExW(0, instance::kMainWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
    return window_ != nullptr;
}
