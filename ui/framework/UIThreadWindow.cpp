/*
 * Runs ISimpleBind calls on the thread that created a hidden popup window, by passing each call's
 * pointer in a message's wParam to the window procedure. One process-wide instance in g_window is
 * made by CreateUIThreadWindow and freed by DestroyUIThreadWindow. RunOnUIThread sends and waits,
 * leaving the call with the caller, while PostToUIThread queues the call and hands it over, and
 * the window procedure deletes it after running it. Each instance registers a window class named
 * after its own address and unregisters it in Destroy.
 */
#include "ui/framework/UIThreadWindow.h"

#include "base/StringUtil.h"

namespace {

// The one instance the free functions use: null before CreateUIThreadWindow succeeds and after
// DestroyUIThreadWindow.
CUIThreadWindow* g_window = nullptr;

// A class name of its own per instance, as a window library's generated classes have.
void MakeClassName(const CUIThreadWindow* owner, wchar_t* name, size_t capacity)
{
    // The name holds the instance's address, so Destroy can rebuild the same name to unregister
    // the class; lstrcpynW cuts at capacity and always ends the name with a null.
    lstrcpynW(name, FormatString(L"UIThreadWindow:%p", static_cast<const void*>(owner)).c_str(),
              static_cast<int>(capacity));
}

}  // namespace

CUIThreadWindow::~CUIThreadWindow() { Destroy(); }

bool CUIThreadWindow::Create()
{
    wchar_t className[64];
    MakeClassName(this, className, 64);
    WNDCLASSEXW windowClass = {sizeof(windowClass)};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, className, L"", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              nullptr, nullptr, windowClass.hInstance, nullptr);
    return window_ != nullptr;
}

void CUIThreadWindow::Destroy()
{
    if (window_ == nullptr) {
        return;
    }
    DestroyWindow(window_);
    // Cleared before unregistering, so a second Destroy, such as the destructor's after an
    // explicit call, returns at once.
    window_ = nullptr;
    wchar_t className[64];
    MakeClassName(this, className, 64);
    UnregisterClassW(className, GetModuleHandleW(nullptr));
}

LRESULT CALLBACK CUIThreadWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_UI_CALL && message != WM_UI_CALL_AND_DELETE) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    auto* call = reinterpret_cast<ISimpleBind*>(wParam);
    if (call == nullptr) {
        return 0;
    }
    call->Invoke();
    // Only posted calls are deleted here; a sent call stays owned by whoever called RunOnUIThread.
    if (message == WM_UI_CALL_AND_DELETE) {
        delete call;
    }
    return 1;
}

BOOL CreateUIThreadWindow()
{
    // A second call keeps the existing window and reports success.
    if (g_window != nullptr) {
        return TRUE;
    }
    auto* window = new CUIThreadWindow();
    if (!window->Create()) {
        delete window;
        return FALSE;
    }
    g_window = window;
    return TRUE;
}

void RunOnUIThread(ISimpleBind* call)
{
    CUIThreadWindow* window = g_window;
    if (window != nullptr) {
        SendMessageW(window->Handle(), WM_UI_CALL, reinterpret_cast<WPARAM>(call), 0);
    }
}

void PostToUIThread(ISimpleBind* call)
{
    CUIThreadWindow* window = g_window;
    // With no window, or when the post fails, the call would never run, so it is deleted here and
    // ownership always passes to this function.
    if (window == nullptr || !PostMessageW(window->Handle(), WM_UI_CALL_AND_DELETE, reinterpret_cast<WPARAM>(call), 0)) {
        delete call;
    }
}

void DestroyUIThreadWindow()
{
    CUIThreadWindow* window = g_window;
    // Cleared before the delete so that later RunOnUIThread and PostToUIThread calls find no
    // window.
    g_window = nullptr;
    delete window;
}

CUIThreadWindow* GetUIThreadWindow() { return g_window; }
