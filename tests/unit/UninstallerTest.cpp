// The engine and its controller: one pass on the engine thread, the observer told in order on that thread,
// the progress values it sees, detaching (also while a notification waits for the detaching thread), and the
// per-file progress.
#include "engine/Uninstaller.h"

#include "base/PathUtil.h"
#include "base/ScopedHandle.h"
#include "base/log/SmartLogger.h"
#include "config/Installation.h"
#include "config/SetupConfig.h"
#include "engine/UninstallController.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Records every notification with the thread it came on; can act from inside OnProgress.
class RecordingCallback : public IUninstallCallback {
public:
    void OnUninstallStart() override { Record(L"start"); }
    void OnProgress(int percent) override
    {
        Record(std::to_wstring(percent));
        if (onProgress) {
            onProgress(percent);
        }
    }
    void OnUninstallEnd() override { Record(L"end"); }
    void OnRealInstallEnd() override
    {
        Record(L"real end");
        realEndThread = GetCurrentThreadId();
    }

    std::vector<std::wstring> Events()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return events_;
    }
    bool AllOnThread(DWORD thread)
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (size_t i = 0; i < events_.size(); ++i) {
            if (events_[i] != L"real end" && threads_[i] != thread) {
                return false;
            }
        }
        return true;
    }

    // The last notification comes on the worker just after the pass logged its end; waits for it.
    bool WaitForRealEnd()
    {
        for (int tries = 0; tries < 250 && realEndThread == 0; ++tries) {
            Sleep(20);
        }
        return realEndThread != 0;
    }

    std::function<void(int)> onProgress;
    std::atomic<DWORD> realEndThread{0};

private:
    void Record(const std::wstring& event)
    {
        std::lock_guard<std::mutex> guard(lock_);
        events_.push_back(event);
        threads_.push_back(GetCurrentThreadId());
    }

    std::mutex lock_;
    std::vector<std::wstring> events_;
    std::vector<DWORD> threads_;
};

// Waits until the log shows the end of a pass (or 60 s pass).
bool WaitUntilPassEnds()
{
    const DWORD start = GetTickCount();
    while (wintest::ReadLogText().find(L"re unistinfo ret=1") == std::wstring::npos) {
        if (GetTickCount() - start > 60000) {
            return false;
        }
        Sleep(20);
    }
    return true;
}

class UninstallerDriver : public testing::Test {
protected:
    void SetUp() override
    {
        wintest::DeleteLog();
        Logger().SetPath(wintest::LogPath());
        installation_.dir = wintest::MakeScratchDir(L"driver-install");
        installation_.mainProgram = PathJoin(installation_.dir, L"dovirad.exe");
    }

    // The log lines of the pass, without their time stamps.
    static std::vector<std::wstring> LogLines()
    {
        std::vector<std::wstring> lines;
        const std::wstring text = wintest::ReadLogText();
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find(L"\r\n", at);
            end = end == std::wstring::npos ? text.size() : end;
            const std::wstring line = text.substr(at, end - at);
            if (line.size() > 20 && line[4] == L'-') {
                lines.push_back(line.substr(20));
            }
            at = end + 2;
        }
        return lines;
    }

    Installation installation_;
    const std::wstring& installDir_ = installation_.dir;
    CSetupConfig config_;
    CUninstaller engine_{config_, installation_};
    CUninstallController controller_{engine_};
};

const std::vector<std::wstring> kProgressOfAnEmptyInstallation = {L"start", L"1",  L"4",  L"5",  L"6",   L"7",
                                                                   L"8",     L"9",  L"97", L"98", L"99", L"end",
                                                                   L"real end"};

TEST_F(UninstallerDriver, OnePassNotifiesTheObserverInOrderOnTheEngineThread)
{
    RecordingCallback callback;
    controller_.Start(&callback);
    ASSERT_TRUE(WaitUntilPassEnds());
    ASSERT_TRUE(callback.WaitForRealEnd());
    EXPECT_EQ(WaitForSingleObject(controller_.EndedEvent(), 5000), WAIT_OBJECT_0);
    EXPECT_EQ(callback.Events(), kProgressOfAnEmptyInstallation);
    EXPECT_NE(callback.realEndThread, GetCurrentThreadId());
    EXPECT_TRUE(callback.AllOnThread(callback.realEndThread));

    const std::vector<std::wstring> lines = LogLines();
    const std::vector<std::wstring> expected = {
        L"start uninstall thread...", L"start call program", L"start close all processes",
        L"remove desktop shortcuts", L"remove start menu shortcuts", L"remove cef cache",
        L"remove file by registry", L"remove registry", L"remove autorun",
        L"start delete all files in " + installDir_, L"end delete all files in " + installDir_,
        L"start uninstall VaruzorurodiTM.", L"start create runonce bat",
        L"start delete uninstaller files in " + installDir_, L"remove directory " + installDir_ + L" failed.",
        L"Delete uninstall registry", L"re unistinfo ret=1"};
    size_t at = 0;
    for (const std::wstring& line : expected) {  // in this order, other lines between allowed
        while (at < lines.size() && lines[at] != line) {
            ++at;
        }
        EXPECT_LT(at, lines.size()) << testing::PrintToString(line) << testing::PrintToString(lines);
    }
}

TEST_F(UninstallerDriver, APassWithoutACallbackRunsEveryStepAndDeliversNothing)
{
    controller_.Start(nullptr);
    ASSERT_TRUE(WaitUntilPassEnds());
    EXPECT_NE(wintest::ReadLogText().find(L"start create runonce bat"), std::wstring::npos);
}

TEST_F(UninstallerDriver, DetachingStopsEveryLaterNotificationButNotTheSteps)
{
    RecordingCallback callback;
    callback.onProgress = [this](int percent) {
        if (percent == 5) {
            controller_.Detach();
        }
    };
    controller_.Start(&callback);
    ASSERT_TRUE(WaitUntilPassEnds());
    EXPECT_EQ(callback.Events(), (std::vector<std::wstring>{L"start", L"1", L"4", L"5"}));
    EXPECT_EQ(callback.realEndThread, 0u);
}

TEST_F(UninstallerDriver, ASecondStartDuringThePassOnlyReplacesTheCallback)
{
    RecordingCallback first;
    RecordingCallback second;
    first.onProgress = [&](int percent) {
        if (percent == 4) {
            controller_.Start(&second);
        }
    };
    controller_.Start(&first);
    ASSERT_TRUE(WaitUntilPassEnds());
    ASSERT_TRUE(second.WaitForRealEnd());
    EXPECT_EQ(first.Events(), (std::vector<std::wstring>{L"start", L"1", L"4"}));
    EXPECT_EQ(second.Events(), (std::vector<std::wstring>{L"5", L"6", L"7", L"8", L"9", L"97", L"98", L"99", L"end",
                                                          L"real end"}));
    const std::wstring log = wintest::ReadLogText();
    EXPECT_NE(log.find(L"start uninstall thread..."), log.rfind(L"start uninstall thread..."));
    EXPECT_EQ(log.find(L"re unistinfo"), log.rfind(L"re unistinfo"));  // one pass only
}

// The observer stays set after a pass, so later reports still reach it; a value equal to the one the observer
// was last handed is not handed again.
TEST_F(UninstallerDriver, FileProgressRisesFromTenTo98WithoutRepeatsAndValuesOf100OrMoreArriveAs99)
{
    RecordingCallback callback;
    controller_.Start(&callback);
    ASSERT_TRUE(WaitUntilPassEnds());
    ASSERT_TRUE(callback.WaitForRealEnd());
    const size_t passEvents = callback.Events().size();

    engine_.StepFileProgress();  // no files total: nothing to report, no division by zero
    engine_.SetFilesTotal(4);
    for (int i = 0; i < 5; ++i) {
        engine_.StepFileProgress();
    }
    engine_.ReportProgress(100);
    engine_.ReportProgress(150);
    engine_.ReportProgress(-3);
    const std::vector<std::wstring> events = callback.Events();
    EXPECT_EQ(std::vector<std::wstring>(events.begin() + passEvents, events.end()),
              (std::vector<std::wstring>{L"32", L"54", L"76", L"98", L"99", L"-3"}));
}

// An observer that shows the values in a window sends them to the window's thread and holds the engine until
// they are handled. When that thread detaches meanwhile, it serves the waiting notification (and any that
// follows before the detach takes hold) instead of waiting for it: neither thread waits for the other for ever,
// and nothing arrives once the detach has returned.
class SendingObserver : public IUninstallCallback {
public:
    explicit SendingObserver(HWND window) : window_(window), sending_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

    void OnUninstallStart() override {}
    void OnProgress(int percent) override
    {
        SetEvent(sending_.Get());
        SendMessageW(window_, WM_APP, percent, 0);
    }
    void OnUninstallEnd() override {}
    void OnRealInstallEnd() override {}

    HANDLE Sending() const { return sending_.Get(); }

private:
    HWND window_;
    UniqueHandle sending_;
};

std::vector<int> g_shown;

LRESULT CALLBACK ShowingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP) {
        g_shown.push_back(static_cast<int>(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(UninstallerDriver, DetachingFromTheThreadANotificationWaitsForServesItAndStopsTheRest)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ShowingWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"UninstallerDriverProgress";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    g_shown.clear();
    SendingObserver observer(window);
    controller_.Start(&observer);
    // The first value is on its way to this thread, which detaches instead of serving it.
    ASSERT_EQ(WaitForSingleObject(observer.Sending(), 60000), WAIT_OBJECT_0);
    controller_.Detach();
    const std::vector<int> shownWhenDetached = g_shown;
    ASSERT_TRUE(WaitUntilPassEnds());
    EXPECT_EQ(WaitForSingleObject(controller_.EndedEvent(), 5000), WAIT_OBJECT_0);
    ASSERT_FALSE(shownWhenDetached.empty());
    EXPECT_EQ(shownWhenDetached.front(), 1);
    // Nothing after the detach, although the pass sent its values on to 99 and its end.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(g_shown, shownWhenDetached);
    DestroyWindow(window);
    UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
}

}  // namespace
