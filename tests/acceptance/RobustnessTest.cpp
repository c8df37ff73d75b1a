// The whole program on the freshly installed demo product where new users got stuck: quoted command
// lines, services that never answer, every way to close each screen, a main window that
// cannot be created in a silent run, and report values that must be escaped. Screenshots go to
// build/screen-shots (names beginning with "robustness-").
#include "acceptance/ProductTraces.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/ScopedHandle.h"
#include "base/StringUtil.h"
#include "config/ProductConstants.h"
#include "engine/EngineTestSupport.h"
#include "net/TestService.h"
#include "screens/ScreenDriver.h"
#include "startup/CommandParser.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using acceptance::InDir;
using acceptance::InstallDir;
using acceptance::WorkDirectories;
using screentest::ClickAt;
using screentest::Shot;
using screentest::WaitUntil;

constexpr wchar_t kAuthorisedPid[] = L"vezorire";
constexpr DWORD kRunTimeoutMs = 120000;
// "A few seconds" for a closed screen to end the program: the last reports may take up to 5 s to drain.
constexpr DWORD kCloseEndsProgramMs = 10000;
// The retention window must come within this, whatever the statistics service does.
constexpr DWORD kRetentionWindowMs = 6000;
// The retention window follows the remote options request by the checks and the configuration (0.1-0.3 s):
// well inside the 2 s for which its creation used to wait for the answer.
constexpr int kShownAfterOptionsRequestMs = 1000;

constexpr int kRetentionHeight = 384;
constexpr POINT kRetentionClose = {523, 25};
constexpr POINT kSolve = {468, kRetentionHeight - 33};
constexpr POINT kVipOption = {388, 232};
constexpr int kAdsTipWidth = 542, kAdsTipHeight = 360;
constexpr POINT kAdsTipClose = {kAdsTipWidth - 19, 25};
constexpr int kVipTipWidth = 538, kVipTipHeight = 468;
constexpr int kFormWidth = 536, kFormHeight = 468;
constexpr POINT kFormClose = {kFormWidth - 19, 25};

bool LogHas(const std::wstring& text) { return wintest::ReadLogText().find(text) != std::wstring::npos; }

// What the probe, standing in for the copy, recorded of its command line; empty until it ran.
std::wstring ProbeCommandLine(const std::wstring& journal)
{
    const std::string bytes = wintest::ReadFileBytes(journal);
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    const size_t at = text.find(L"cmdline=");
    if (at == std::wstring::npos || text.find(L"done\n") == std::wstring::npos) {
        return std::wstring();
    }
    return text.substr(at + 8, text.find(L'\n', at) - at - 8);
}

class Robustness : public enginetest::DemoInstallation {
protected:
    Robustness() : DemoInstallation(InstallDir()) {}

    void SetUp() override
    {
        testservice::Reset();
        DemoInstallation::SetUp();
        workDirsBefore_ = WorkDirectories();
        command_ = acceptance::UninstallCommand();
        ASSERT_FALSE(command_.empty());
        UsePid(L"robustness");
    }

    static void UsePid(const wchar_t* pid)
    {
        ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue, pid));
    }

    // Starts a command line and waits for the retention window of the copy; null when none came.
    HWND StartInteractive(const std::wstring& commandLine)
    {
        EXPECT_EQ(wintest::RunAndWait(commandLine), 0);
        HWND main = screentest::WaitForRetentionWindow();
        process_ = main != nullptr ? screentest::ProcessOf(main) : 0;
        return main;
    }

    // Leaves the retention window through its close button and waits for the program to end.
    void CloseRetentionWindow(HWND main)
    {
        ClickAt(main, kRetentionClose.x, kRetentionClose.y);
        ASSERT_TRUE(screentest::WaitForExit(process_));
    }

    // The work directories made since the test began that hold a copy of the uninstaller.
    std::vector<std::wstring> NewWorkDirectories() const
    {
        std::vector<std::wstring> made;
        for (const std::wstring& dir : WorkDirectories()) {
            if (workDirsBefore_.count(dir) == 0 && FileExists(PathJoin(dir, product::kUninstallerName))) {
                made.push_back(dir);
            }
        }
        return made;
    }

    std::wstring command_;
    std::set<std::wstring> workDirsBefore_;
    DWORD process_ = 0;
};

// ---- Command lines ----

struct TailCase {
    const char* name;
    const wchar_t* tail;
    const wchar_t* key;    // a switch of the tail
    const wchar_t* value;  // its value as the copy must see it
};

class QuotedTails : public Robustness, public testing::WithParamInterface<TailCase> {};

TEST_P(QuotedTails, ReachTheCopyWithItsOwnSwitchAndShowTheRetentionWindowOnce)
{
    const TailCase& c = GetParam();
    HWND main = StartInteractive(command_ + L" " + c.tail);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(NewWorkDirectories().size(), 1u);
    CloseRetentionWindow(main);

    // The same first launch with the probe as the installed uninstaller: the copy's command line as it came.
    const std::wstring journal = PathJoin(wintest::MakeScratchDir(L"robustness-probe"), L"journal.txt");
    SetEnvironmentVariableW(L"PROBE_JOURNAL", journal.c_str());
    wintest::CopyOrFail(wintest::BinFile(L"probe.exe"), InDir(product::kUninstallerName));
    ASSERT_EQ(wintest::RunAndWait(L"\"" + wintest::BinFile(L"Uninstall.exe") + L"\" " + c.tail), 0);
    std::wstring commandLine;
    ASSERT_TRUE(WaitUntil([&] { return !(commandLine = ProbeCommandLine(journal)).empty(); }, 20000));
    SetEnvironmentVariableW(L"PROBE_JOURNAL", nullptr);

    const size_t tailAt = commandLine.find(L"\" ", 1);
    ASSERT_NE(tailAt, std::wstring::npos) << testing::PrintToString(commandLine);
    const std::wstring copyTail = commandLine.substr(tailAt + 2);
    EXPECT_EQ(copyTail.rfind(c.tail, 0), 0u) << testing::PrintToString(copyTail);
    CCommandParser copy;
    copy.Parse(copyTail.c_str());
    EXPECT_TRUE(copy.HasSwitch(L"/READYUNINSTALL")) << testing::PrintToString(copyTail);
    std::wstring value;
    EXPECT_TRUE(copy.GetValue(c.key, value));
    EXPECT_EQ(value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Tails, QuotedTails,
                         testing::Values(TailCase{"QuotedValueFirst", L"/x=\"a b\"", L"/X", L"a b"},
                                         TailCase{"QuotedFirstArgument", L"\"/x=a b\" /y", L"/X", L"a b"},
                                         TailCase{"UnbalancedQuote", L"/y /x=\"a b", L"/X", L"a b"}),
                         [](const testing::TestParamInfo<TailCase>& info) { return std::string(info.param.name); });

TEST_F(Robustness, AProgramInAWorkDirectoryRunsAsTheCopyInsteadOfRelaunching)
{
    const std::wstring workDir = PathJoin(GetTempDirectory(), L"{0BADC0DE-1234-5678-9ABC-DEF012345678}.tmp");
    wintest::RemoveTree(workDir);
    CreateDirectoryTree(workDir);
    wintest::CopyOrFail(InDir(product::kUninstallerName), PathJoin(workDir, product::kUninstallerName));
    wintest::CopyOrFail(InDir(product::kArchiveLibrary), PathJoin(workDir, product::kWorkArchiveLibrary));
    wintest::CopyOrFail(InDir(product::kHttpLibrary), PathJoin(workDir, product::kWorkHttpLibrary));
    workDirsBefore_ = WorkDirectories();

    UniqueHandle copy = enginetest::StartProgram(PathJoin(workDir, product::kUninstallerName), L"");
    ASSERT_TRUE(copy);
    HWND main = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        main = screentest::FindMainWindow();
        return main != nullptr && IsWindowVisible(main);
    }));
    process_ = GetProcessId(copy.Get());
    EXPECT_EQ(screentest::ProcessOf(main), process_);
    EXPECT_EQ(NewWorkDirectories(), std::vector<std::wstring>{});
    EXPECT_TRUE(LogHas(L"running from the work directory " + workDir + L" without /READYUNINSTALL, not relaunched"));
    CloseRetentionWindow(main);
    EXPECT_TRUE(!PathExists(workDir) || wintest::IsScheduledForDeletion(workDir));
}

// ---- Waits ----

// Services that accept every request and never answer, as a stalled proxy or firewall leaves them.
TEST_F(Robustness, ServicesThatNeverAnswerHoldBackTheCopysReportsButNotItsRetentionWindow)
{
    // The same start with services that answer first, as the baseline of the recorded times.
    const DWORD answeredStart = GetTickCount();
    HWND main = StartInteractive(command_);
    RecordProperty("retention_window_answered_ms", static_cast<int>(GetTickCount() - answeredStart));
    ASSERT_NE(main, nullptr);
    CloseRetentionWindow(main);
    testservice::Reset();
    wintest::DeleteLog();

    // The first launch starts the copy before it waits (3 s here) for its report; the copy shows its window
    // meanwhile, without waiting for the remote options it requested, and holds its own reports until the
    // first launch has ended.
    testservice::SetReplies("{\"*\": " + testservice::NoAnswer() + "}");
    const DWORD started = GetTickCount();
    UniqueHandle firstLaunch = enginetest::StartProgram(InDir(product::kUninstallerName), L"");
    ASSERT_TRUE(firstLaunch);
    main = screentest::WaitForRetentionWindow();
    const DWORD shownAfterMs = GetTickCount() - started;
    const double shownAt = testservice::UnixSeconds();
    ASSERT_NE(main, nullptr);
    process_ = screentest::ProcessOf(main);
    RecordProperty("retention_window_stalled_ms", static_cast<int>(shownAfterMs));
    EXPECT_LT(shownAfterMs, kRetentionWindowMs);
    const size_t copyReportsMeanwhile = testservice::WaitForRequests("/dot", 1, 0, "action=uninstall_1").size();
    const bool firstLaunchStillWaiting = WaitForSingleObject(firstLaunch.Get(), 0) == WAIT_TIMEOUT;
    EXPECT_TRUE(firstLaunchStillWaiting) << "retention window after " << shownAfterMs << " ms";
    if (firstLaunchStillWaiting) {
        EXPECT_EQ(copyReportsMeanwhile, 0u);
    }

    // The options request went out at start-up, and the window came well before its answer would have been
    // waited for (2 s from the request).
    const std::vector<testservice::Request> options =
        testservice::WaitForRequests("/live/intf/getUninstallOptions", 1, 5000);
    ASSERT_EQ(options.size(), 1u);
    const int shownAfterOptionsMs = static_cast<int>((shownAt - options[0].time) * 1000.0);
    RecordProperty("retention_window_after_options_request_ms", shownAfterOptionsMs);
    EXPECT_LT(shownAfterOptionsMs, kShownAfterOptionsRequestMs);
    EXPECT_TRUE(LogHas(L"UninstallFeedbackConfig::GetFeedback"));

    ASSERT_EQ(WaitForSingleObject(firstLaunch.Get(), kRunTimeoutMs), WAIT_OBJECT_0);
    EXPECT_TRUE(LogHas(L"uninstall_from not sent within 3000 ms, going on"));
    EXPECT_EQ(testservice::WaitForRequests("/dot", 1, 10000, "action=uninstall_1").size(), 1u);
    std::vector<std::string> actions;
    for (const testservice::Request& request : testservice::Journal()) {
        if (request.path == "/dot") {
            actions.push_back(request.QueryValue("action"));
        }
    }
    ASSERT_GE(actions.size(), 2u);
    EXPECT_EQ(actions[0], "uninstall_from") << testing::PrintToString(actions);
    CloseRetentionWindow(main);
}

// ---- Closing each screen ----

enum class Screen { kRetention, kAdsTip, kVipTip, kContactForm };
enum class CloseBy { kButton, kAltF4, kCloseMessage };

struct CloseCase {
    const char* name;
    Screen screen;
    CloseBy how;
};

class ClosingAScreen : public Robustness, public testing::WithParamInterface<CloseCase> {
protected:
    // Brings the screen of the case to the front; its window, or null.
    HWND Reach(Screen screen, HWND main)
    {
        switch (screen) {
        case Screen::kRetention:
            return main;
        case Screen::kAdsTip:
            ClickAt(main, kSolve.x, kSolve.y);
            return screentest::WaitForScreen(process_, kAdsTipWidth, kAdsTipHeight);
        case Screen::kVipTip:
        case Screen::kContactForm: {
            ClickAt(main, kVipOption.x, kVipOption.y);
            Sleep(300);
            ClickAt(main, kSolve.x, kSolve.y);
            HWND tip = screentest::WaitForScreen(process_, kVipTipWidth, kVipTipHeight);
            return screen == Screen::kVipTip ? tip : screentest::WaitForScreen(process_, kFormWidth, kFormHeight);
        }
        }
        return nullptr;
    }

    static POINT CloseButtonOf(Screen screen)
    {
        switch (screen) {
        case Screen::kAdsTip:
            return kAdsTipClose;
        case Screen::kContactForm:
            return kFormClose;
        default:
            return kRetentionClose;
        }
    }
};

TEST_P(ClosingAScreen, EndsTheProgramInTheOrderlyCloseAndANewStartShowsTheRetentionWindow)
{
    const CloseCase& c = GetParam();
    HWND main = StartInteractive(command_);
    ASSERT_NE(main, nullptr);
    const std::vector<std::wstring> workDirs = NewWorkDirectories();
    ASSERT_EQ(workDirs.size(), 1u) << testing::PrintToString(workDirs);
    HWND screen = Reach(c.screen, main);
    ASSERT_NE(screen, nullptr);
    Sleep(300);
    EXPECT_TRUE(Shot(std::wstring(L"robustness-close-") + FromUtf8(c.name)));

    switch (c.how) {
    case CloseBy::kButton: {
        const POINT at = CloseButtonOf(c.screen);
        ClickAt(screen, at.x, at.y);
        break;
    }
    case CloseBy::kAltF4:
        SetForegroundWindow(screen);
        WaitUntil([&] { return GetForegroundWindow() == screen; }, 3000);
        screentest::PressAltF4();
        break;
    case CloseBy::kCloseMessage:
        PostMessageW(screen, WM_CLOSE, 0, 0);
        break;
    }
    ASSERT_TRUE(screentest::WaitForExit(process_, kCloseEndsProgramMs));
    EXPECT_TRUE(LogHas(L"CMainWnd::OnClose finish"));
    EXPECT_TRUE(!PathExists(workDirs.front()) || wintest::IsScheduledForDeletion(workDirs.front()));
    EXPECT_FALSE(acceptance::ProductFilesLeft().empty());

    HWND again = StartInteractive(command_);
    ASSERT_NE(again, nullptr);
    CloseRetentionWindow(again);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ClosingAScreen,
    testing::Values(CloseCase{"RetentionButton", Screen::kRetention, CloseBy::kButton},
                    CloseCase{"RetentionAltF4", Screen::kRetention, CloseBy::kAltF4},
                    CloseCase{"AdsTipButton", Screen::kAdsTip, CloseBy::kButton},
                    CloseCase{"AdsTipAltF4", Screen::kAdsTip, CloseBy::kAltF4},
                    CloseCase{"VipTipAltF4", Screen::kVipTip, CloseBy::kAltF4},
                    CloseCase{"VipTipCloseMessage", Screen::kVipTip, CloseBy::kCloseMessage},
                    CloseCase{"ContactFormButton", Screen::kContactForm, CloseBy::kButton},
                    CloseCase{"ContactFormCloseMessage", Screen::kContactForm, CloseBy::kCloseMessage}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// ---- A main window that cannot be created ----

// A silent run ends within seconds of its engine's end, whichever of the ways a main window fails it meets:
// the window refused before its set-up, destroyed after it, or refused together with the hidden window through
// which the engine's notifications reach the UI thread (the notifications then reach no one, and the run used
// to wait 20 minutes for one after its uninstall had ended).
struct WindowFailure {
    const char* name;
    const char* hook;
    int hookType;
};

class ASilentRunWhoseMainWindowFails : public Robustness, public testing::WithParamInterface<WindowFailure> {};

TEST_P(ASilentRunWhoseMainWindowFails, RemovesTheProductAndEndsWithinSecondsOfTheEngine)
{
    UniqueModule hookDll(LoadLibraryW(wintest::BinFile(L"refuse_main_window.dll").c_str()));
    ASSERT_TRUE(hookDll);
    auto procedure = reinterpret_cast<HOOKPROC>(GetProcAddress(hookDll.Get(), GetParam().hook));
    ASSERT_NE(procedure, nullptr);
    HHOOK hook = SetWindowsHookExW(GetParam().hookType, procedure, hookDll.Get(), 0);
    ASSERT_NE(hook, nullptr);

    UsePid(kAuthorisedPid);
    const int exitCode = wintest::RunAndWait(command_ + L" /S");
    const bool engineEnded = WaitUntil([] { return LogHas(L"re unistinfo ret=1"); }, kRunTimeoutMs);
    const DWORD engineEndedAt = GetTickCount();
    const bool ended = WaitUntil([] { return enginetest::UninstallerProcesses().empty(); }, kCloseEndsProgramMs);
    RecordProperty("ended_after_engine_ms", static_cast<int>(GetTickCount() - engineEndedAt));
    UnhookWindowsHookEx(hook);
    ASSERT_EQ(exitCode, 0);
    ASSERT_TRUE(engineEnded);
    EXPECT_TRUE(ended);

    EXPECT_TRUE(LogHas(L"main window not created, error="));
    EXPECT_TRUE(LogHas(L"silent run goes on without the main window"));
    EXPECT_TRUE(LogHas(L"start delete all files in " + InstallDir()));
    enginetest::SimulateRestart();
    EXPECT_EQ(acceptance::ProductFilesLeft(), std::vector<std::wstring>{});
    EXPECT_EQ(acceptance::ProductRegistrationsLeft(), std::vector<std::wstring>{});
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, ASilentRunWhoseMainWindowFails,
    testing::Values(WindowFailure{"RefusedAtItsCreation", "RefuseMainWindow", WH_CBT},
                    WindowFailure{"DestroyedAfterItsSetUp", "DestroyMainWindowAfterCreate", WH_CALLWNDPROCRET},
                    WindowFailure{"RefusedWithTheDispatchWindow", "RefuseMainAndDispatchWindows", WH_CBT}),
    [](const testing::TestParamInfo<WindowFailure>& info) { return std::string(info.param.name); });

// ---- Report values ----

TEST_F(Robustness, AParentProgramNameThatNeedsEscapingArrivesWhole)
{
    const std::wstring parentName = L"凯洛 a&b#c+d%e";
    const std::wstring parent = PathJoin(wintest::MakeScratchDir(L"robustness-parent"), parentName + L".exe");
    wintest::CopyOrFail(wintest::BinFile(L"probe.exe"), parent);
    SetEnvironmentVariableW(L"PROBE_RUN", command_.c_str());
    const int exitCode = wintest::RunAndWait(L"\"" + parent + L"\"");
    SetEnvironmentVariableW(L"PROBE_RUN", nullptr);
    ASSERT_EQ(exitCode, 0);

    const std::vector<testservice::Request> reports =
        testservice::WaitForRequests("/dot", 1, 10000, "action=uninstall_from");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front().QueryValue("ex1"), ToUtf8(parentName));
    EXPECT_EQ(reports.front().QueryValue("action"), "uninstall_from");

    HWND main = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        main = screentest::FindMainWindow();
        return main != nullptr && IsWindowVisible(main);
    }));
    process_ = screentest::ProcessOf(main);
    CloseRetentionWindow(main);
}

}  // namespace
