// The UI thread's message pump: idle handlers run while the queue is empty, pre-translate filters see
// each message before it is translated and dispatched.
#pragma once

#include <windows.h>

#include <vector>

// A filter that may consume a message before the loop translates and dispatches it.
class IPreTranslateFilter {
public:
    // True when the message was handled and must not be dispatched.
    virtual bool PreTranslateMessage(MSG* message) = 0;

protected:
    ~IPreTranslateFilter() = default;
};

// Work done while the queue is empty.
class IIdleHandler {
public:
    // True while the handler has more idle work.
    virtual bool OnIdle() = 0;

protected:
    ~IIdleHandler() = default;
};

class CMessageLoop {
public:
    void AddMessageFilter(IPreTranslateFilter* filter);
    void RemoveMessageFilter(IPreTranslateFilter* filter);
    void AddIdleHandler(IIdleHandler* handler);
    void RemoveIdleHandler(IIdleHandler* handler);

    // Pumps until WM_QUIT; answers its exit code.
    int Run();

    // Messages that do not re-arm idle processing: mouse moves, paints and the system timer.
    static bool IsIdleMessage(const MSG& message);

private:
    // Runs every idle handler once; true while all of them have more work (idle runs stop as soon as one
    // has none).
    bool OnIdle();
    bool PreTranslateMessage(MSG* message);

    std::vector<IPreTranslateFilter*> filters_;
    std::vector<IIdleHandler*> idleHandlers_;
};
