// The UI thread's message loop: idle work while the queue is empty, re-armed by every message but mouse
// moves, paints and the system timer, and filters that may consume a message before it is dispatched.
#include "ui/window/MessageLoop.h"
#include "ui/window/WindowModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <string>
#include <vector>

namespace {

// Two private messages: the filter in the second test consumes kConsumed, while kPassed must reach
// RecordingProc.
constexpr UINT kConsumed = WM_APP + 1;
constexpr UINT kPassed = WM_APP + 2;

// The events every handler saw, in order, shared by all tests in this file; each test that reads
// it clears it first.
std::vector<std::string> g_events;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
        g_events.push_back("mousemove");
        // Nothing else is queued now: only the timer can wake the loop.
        SetTimer(window, 1, 50, nullptr);
        return 0;
    // WM_TIMER re-arms idle work, unlike the mouse move, and that gives the first test its last
    // "idle". Killing timer 1 here stops a second WM_TIMER from adding another "timer" entry.
    case WM_TIMER:
        KillTimer(window, 1);
        g_events.push_back("timer");
        return 0;
    case kConsumed:
        g_events.push_back("consumed reached the window");
        return 0;
    case kPassed:
        g_events.push_back("passed");
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Registers the class on every call. From the second call on, RegisterClassW fails because the
// name exists, and CreateWindowExW uses the class already registered, so each test still gets a
// working 10x10 popup.
HWND MakeRecordingWindow()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"MessageLoopTestWindow";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           windowClass.hInstance, nullptr);
}

// An idle handler that runs a step per call and reports whether it has more work.
class ScriptedIdle : public IIdleHandler {
public:
    explicit ScriptedIdle(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)) {}
    bool OnIdle() override
    {
        g_events.push_back("idle");
        // Runs the steps in order, one per call. Once they are used up it reports no more work,
        // but the extra pass is still logged as "idle".
        return calls_ < steps_.size() ? steps_[calls_++]() : false;
    }

private:
    std::vector<std::function<bool()>> steps_;
    size_t calls_ = 0;
};

class ConsumingFilter : public IPreTranslateFilter {
public:
    // Returning true for kConsumed only, the filter keeps that message from being dispatched, and
    // every other message goes on to the window.
    bool PreTranslateMessage(MSG* message) override { return message->message == kConsumed; }
};

// Trace: step 1 returns true, so the loop idles again at once ("idle", "idle"). Step 2 posts a
// mouse move and stops; the move does not re-arm idle, but the timer it sets does after 50 ms.
// Step 3 then posts quit code 7, which Run returns.
TEST(MessageLoop, IdleWorkRunsUntilDoneAndOnlyNonMouseMessagesRearmIt)
{
    g_events.clear();
    HWND window = MakeRecordingWindow();
    ASSERT_NE(window, nullptr);
    ScriptedIdle idle({
        [] { return true; },  // more work: called again at once
        [window] {
            PostMessageW(window, WM_MOUSEMOVE, 0, 0);
            return false;
        },
        [] {
            PostQuitMessage(7);
            return false;
        },
    });
    CMessageLoop loop;
    loop.AddIdleHandler(&idle);
    EXPECT_EQ(loop.Run(), 7);
    EXPECT_EQ(g_events, (std::vector<std::string>{"idle", "idle", "mousemove", "timer", "idle"}));
    DestroyWindow(window);
}

TEST(MessageLoop, AFilterConsumesItsMessagesAndTheOthersAreDispatched)
{
    g_events.clear();
    HWND window = MakeRecordingWindow();
    ASSERT_NE(window, nullptr);
    ConsumingFilter filter;
    CMessageLoop loop;
    loop.AddMessageFilter(&filter);
    PostMessageW(window, kConsumed, 0, 0);
    PostMessageW(window, kPassed, 0, 0);
    PostQuitMessage(0);
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(g_events, (std::vector<std::string>{"passed"}));

    // The same loop object runs again after its Run returned; without the filter, kConsumed is
    // dispatched to the window.
    loop.RemoveMessageFilter(&filter);
    g_events.clear();
    PostMessageW(window, kConsumed, 0, 0);
    PostQuitMessage(0);
    loop.Run();
    EXPECT_EQ(g_events, (std::vector<std::string>{"consumed reached the window"}));
    DestroyWindow(window);
}

TEST(MessageLoop, TheWindowModuleKeepsOneLoopPerThread)
{
    CMessageLoop loop;
    CMessageLoop other;
    ASSERT_TRUE(WindowModule().AddMessageLoop(&loop));
    EXPECT_FALSE(WindowModule().AddMessageLoop(&other));
    EXPECT_EQ(WindowModule().GetMessageLoop(), &loop);
    // Starting non-null proves that the other thread really wrote null and did not leave the value
    // untouched.
    CMessageLoop* seenByAnotherThread = &other;
    std::thread([&] { seenByAnotherThread = WindowModule().GetMessageLoop(); }).join();
    EXPECT_EQ(seenByAnotherThread, nullptr);
    WindowModule().RemoveMessageLoop();
    EXPECT_EQ(WindowModule().GetMessageLoop(), nullptr);
}

}  // namespace
