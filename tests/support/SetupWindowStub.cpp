/*
 * Stands in for the uninstaller's main window. A thread registers the main window class, creates a
 * window of it that is never shown, and pumps its messages, recording each activation message that
 * arrives. The constructor blocks until that thread has published the handle. Received flushes the
 * queue before it copies what was recorded. The destructor closes the window, joins the thread and
 * unregisters the class. lock_ and changed_ guard window_, started_, flushes_ and received_, which
 * both threads touch.
 */
#include "support/SetupWindowStub.h"

#include "config/InstanceNames.h"

namespace wintest {

namespace {

// Posted by Received behind everything already queued; its arrival means the queue ahead is drained.
constexpr UINT kFlushMessage = WM_APP + 1;
constexpr DWORD kFlushTimeoutMs = 10000;

}  // namespace

SetupWindowStub::SetupWindowStub()
{
    thread_ = std::thread(&SetupWindowStub::Run, this);
    std::unique_lock<std::mutex> guard(lock_);
    // Waits for started_, not for a window, so construction returns even when CreateWindowExW
    // failed; window_ then stays null and Received answers at once.
    changed_.wait(guard, [this] { return started_; });
}

SetupWindowStub::~SetupWindowStub()
{
    if (window_ != nullptr) {
        // DefWindowProcW turns WM_CLOSE into WM_DESTROY, whose PostQuitMessage ends Run's loop so
        // that the join can return.
        PostMessageW(window_, WM_CLOSE, 0, 0);
    }
    thread_.join();
    UnregisterClassW(instance::kMainWindowClass, GetModuleHandleW(nullptr));
}

std::vector<SetupWindowStub::Params> SetupWindowStub::Received()
{
    std::unique_lock<std::mutex> guard(lock_);
    // For example, with two flushes already handled the wait ends once the third, posted here, has
    // been handled; if posting fails or the wait times out, whatever was recorded so far is
    // returned.
    const unsigned target = flushes_ + 1;
    if (window_ != nullptr && PostMessageW(window_, kFlushMessage, 0, 0)) {
        changed_.wait_for(guard, std::chrono::milliseconds(kFlushTimeoutMs), [&] { return flushes_ >= target; });
    }
    return received_;
}

LRESULT CALLBACK SetupWindowStub::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // WM_NCCREATE carries the pointer passed to CreateWindowExW; keeping it in the user data
        // lets every later message reach Handle.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<SetupWindowStub*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) {
        self->Handle(message, wParam, lParam);
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void SetupWindowStub::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != instance::kActivateMessage && message != kFlushMessage) {
        return;
    }
    std::lock_guard<std::mutex> guard(lock_);
    if (message == kFlushMessage) {
        ++flushes_;
    } else {
        // Each activation message is stored as its wParam and lParam pair, in arrival order.
        received_.emplace_back(wParam, lParam);
    }
    changed_.notify_all();
}

void SetupWindowStub::Run()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = instance::kMainWindowClass;
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, instance::kMainWindowClass, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                  nullptr, windowClass.hInstance, this);
    {
        std::lock_guard<std::mutex> guard(lock_);
        window_ = window;
        started_ = true;
    }
    changed_.notify_all();
    if (window == nullptr) {
        return;
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
}

}  // namespace wintest
