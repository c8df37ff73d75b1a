/*
 * Run peeks at the queue; while it is empty and idle processing is armed, it calls the idle
 * handlers. It then waits in GetMessageW and offers each message to the filters, newest first, and
 * dispatches it only when no filter takes it. Any message other than mouse moves, paints and the
 * system timer arms idle processing again.
 */
#include "ui/window/MessageLoop.h"

#include <algorithm>

namespace {

// The system timer message (caret blinking and the like).
constexpr UINT kSystemTimerMessage = 0x0118;

template <class T>
void Remove(std::vector<T*>& items, T* item)
{
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
}

}  // namespace

void CMessageLoop::AddMessageFilter(IPreTranslateFilter* filter) { filters_.push_back(filter); }

void CMessageLoop::RemoveMessageFilter(IPreTranslateFilter* filter) { Remove(filters_, filter); }

void CMessageLoop::AddIdleHandler(IIdleHandler* handler) { idleHandlers_.push_back(handler); }

void CMessageLoop::RemoveIdleHandler(IIdleHandler* handler) { Remove(idleHandlers_, handler); }

int CMessageLoop::Run()
{
    bool doIdle = true;
    MSG message = {};
    for (;;) {
        // PM_NOREMOVE only looks at the queue; the message itself is taken by GetMessageW below.
        while (doIdle && !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            doIdle = OnIdle();
        }
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // GetMessageW failed (-1); the loop goes on waiting instead of dispatching an unfilled
        // message.
        if (got == -1) {
            continue;
        }
        if (!got) {
            return static_cast<int>(message.wParam);
        }
        if (!PreTranslateMessage(&message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (IsIdleMessage(message)) {
            doIdle = true;
        }
    }
}

bool CMessageLoop::IsIdleMessage(const MSG& message)
{
    switch (message.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_PAINT:
    case kSystemTimerMessage:
        return false;
    default:
        return true;
    }
}

bool CMessageLoop::OnIdle()
{
    // A handler may unregister itself while it runs.
    const std::vector<IIdleHandler*> handlers = idleHandlers_;
    // With no handlers this is false, so an empty list stops idle runs instead of spinning.
    bool allHaveMore = !handlers.empty();
    for (IIdleHandler* handler : handlers) {
        if (!handler->OnIdle()) {
            allHaveMore = false;
        }
    }
    return allHaveMore;
}

bool CMessageLoop::PreTranslateMessage(MSG* message)
{
    // The filter registered last sees the message first.
    const std::vector<IPreTranslateFilter*> filters = filters_;
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        if ((*it)->PreTranslateMessage(message)) {
            return true;
        }
    }
    return false;
}
