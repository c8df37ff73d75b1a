// The screen flow of the real Uninstall.exe on the installed demo product, driven as its user drives
// it: clicks at the controls, typing, Alt+F4, a second instance, and a silent run that must show
// nothing. The local test service's journal is checked against the flow; a screenshot of every
// screen passed is kept in build/screen-shots.
#include "engine/EngineTestSupport.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/StringUtil.h"
#include "config/ProductConstants.h"
#include "net/TestService.h"
#include "screens/ScreenDriver.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using screentest::ClickAt;
using screentest::Shot;
using screentest::WaitUntil;

// The demo product's install directory, from which the uninstaller and the main executable are
// found.
constexpr wchar_t kInstallDir[] = L"C:\\Program Files\\Kelvo Papyr";
// Survey reasons are posted here; tests that end without an uninstall expect no request on this
// path.
constexpr char kReasonPath[] = "/live/uninstall/addUninstallReason";
constexpr char kConfigPath[] = "/live/intf/GetConfig";
// Used both to check the retention window's size and for its bottom-anchored buttons: 384 - 33 =
// 351.
constexpr int kRetentionHeight = 384;
// WaitForScreen tells screens apart by these sizes. The survey shares the retention window's
// 542x384 and is found only because that window is skipped by class.
constexpr int kSurveyWidth = 542, kSurveyHeight = 384;
constexpr int kProgressWidth = 542, kProgressHeight = 302;
// The longest wait for a log line of the running uninstall.
constexpr DWORD kUninstallTimeoutMs = 180000;

// Control centres in client coordinates, from the screens' control tables.
constexpr POINT kVipOption = {388, 232};
constexpr POINT kContinue = {368, kRetentionHeight - 33};
constexpr POINT kRetentionMinimise = {492, 25};
constexpr POINT kRetentionClose = {523, 25};
constexpr POINT kSolve = {468, kRetentionHeight - 33};
// Two rows of three boxes; index i is box i + 1, so clicking 0, 2 and 5 gives reason "11|13|16".
constexpr POINT kSurveyReasons[] = {{33, 125}, {222, 125}, {397, 125}, {33, 165}, {222, 165}, {397, 165}};
constexpr POINT kSuggestionBox = {260, 250};
constexpr POINT kSurveyMinimise = {492, 19};
constexpr POINT kSurveyCancel = {360, 353};
constexpr POINT kSurveyUninstall = {467, 353};
constexpr POINT kGoodbye = {271, 241};
constexpr char kContactPath[] = "/live/uninstall/addFeedback";
// The tip windows: the ads tip's "继续使用", the contact form's phone box and "提交", the success page's "好的".
constexpr int kAdsTipWidth = 542, kAdsTipHeight = 360;
// The success page appears in the tip's own window, so the same window is found again at 542x300
// after the form.
constexpr int kVipTipWidth = 538, kVipTipHeight = 468, kSuccessWidth = 542, kSuccessHeight = 300;
// The contact form over the VIP tip: six pixels narrower than the width it was made for (542).
constexpr int kFormWidth = 536;
// The sums of nested offsets: x = 272, y = 231.
constexpr POINT kContinueUse = {1 + 186 + 85, 46 + 163 + 22};
constexpr POINT kFormPhoneBox = {269, 175};
constexpr POINT kFormSubmit = {271, 423};
// x = 272, y = 240.
constexpr POINT kSuccessOk = {1 + 186 + 85, 40 + 180 + 20};

void Click(HWND window, POINT at) { ClickAt(window, at.x, at.y); }

std::wstring InDir(const std::wstring& relative) { return PathJoin(kInstallDir, relative); }

// Service requests hold narrow UTF-8 strings, so wide values are converted before comparing.
std::string Narrow(const std::wstring& text) { return ToUtf8(text); }

// A field of a posted form, or "<missing>".
std::string FormValue(const testservice::Request& request, const std::string& name)
{
    for (const auto& [field, value] : request.form) {
        if (field == name) {
            return value;
        }
    }
    return "<missing>";
}

// The local date and time of days ago at 23:59:59, as the installer writes "InstallDate".
std::wstring LateEveningDaysAgo(int days)
{
    // Takes the local date days ago, with the time fixed at 23:59:59 whatever the current time.
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER value = {{now.dwLowDateTime, now.dwHighDateTime}};
    FILETIME local = {};
    FileTimeToLocalFileTime(&now, &local);
    value.LowPart = local.dwLowDateTime;
    value.HighPart = local.dwHighDateTime;
    // One day is 24 * 3600 * 10^7 = 864,000,000,000 units of 100 ns. With days = 10, the end
    // report's ex1 is "10".
    value.QuadPart -= static_cast<ULONGLONG>(days) * 24 * 3600 * 10000000ULL;
    const FILETIME then = {value.LowPart, value.HighPart};
    SYSTEMTIME time = {};
    // The FILETIME is already local, so the fields are read without another conversion.
    FileTimeToSystemTime(&then, &time);
    // The fixed time makes ex2 end in "%2023:59:59" once escaped.
    return FormatString(L"%04d-%02d-%02d 23:59:59", time.wYear, time.wMonth, time.wDay);
}

// Each test starts from a reset service, a fresh demo installation, an install date ten days back
// and no "ever" key.
class ScreenFlowTest : public enginetest::DemoInstallation {
protected:
    ScreenFlowTest() : DemoInstallation(kInstallDir) {}

    void SetUp() override
    {
        testservice::Reset();
        DemoInstallation::SetUp();
        installDate_ = LateEveningDaysAgo(10);
        // The uninstaller reads this date for the end report's ex1 and ex2.
        ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, product::kAppPathsKey, product::kInstallDateValue, installDate_));
        // Removed so that the uninstall date checked later can only come from this run.
        RegDeleteKeyW(HKEY_CURRENT_USER, product::kProductEverKey);
        UsePid(L"screens-e2e");
    }

    void UsePid(const std::wstring& pid)
    {
        // Reports are filtered by this pid, so each test reads only its own reports.
        pid_ = Narrow(pid);
        ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue, pid));
    }

    // Starts the installed uninstaller as the list of installed programs does and waits for the
    // retention window of the copy it starts.
    HWND StartInteractive()
    {
        return screentest::StartInteractive(InDir(product::kUninstallerName), process_);
    }

    // A second start of the uninstaller while the copy runs: it shows the already-running box (kept as a
    // screenshot and answered) and asks the copy to bring its front screen forward.
    void StartSecondInstance(const std::wstring& shotName)
    {
        // A second start with no arguments, started directly rather than through RunAndWait.
        UniqueHandle second = enginetest::StartProgram(InDir(product::kUninstallerName), L"");
        ASSERT_TRUE(second);
        const DWORD id = GetProcessId(second.Get());
        HWND box = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            for (const screentest::SeenWindow& seen : screentest::VisibleWindowsOf(id)) {
                // "#32770" is the system dialog class; the box is the second process's dialog.
                if (seen.className == L"#32770") {
                    box = seen.window;
                }
            }
            return box != nullptr;
        }));
        Sleep(400);
        EXPECT_TRUE(Shot(shotName));
        // Posting IDOK answers the box without needing focus or a click; the second process then
        // has 30 s to end.
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_EQ(WaitForSingleObject(second.Get(), 30000), WAIT_OBJECT_0);
    }

    // Clicks through the survey's "卸载" and waits for the progress window.
    HWND UninstallFromSurvey(HWND survey)
    {
        Click(survey, kSurveyUninstall);
        return screentest::WaitForScreen(process_, kProgressWidth, kProgressHeight);
    }

    // Waits for a line of the copy's log while the copy runs.
    bool WaitForLogLine(const std::wstring& line, DWORD timeoutMs = kUninstallTimeoutMs)
    {
        const auto logged = [&] { return wintest::ReadLogText().find(line + L"\r\n") != std::wstring::npos; };
        // Stops waiting as soon as the copy has exited, then checks once more, so a line written
        // just before the exit is still found.
        WaitUntil([&] { return logged() || screentest::WaitForExit(process_, 0); }, timeoutMs);
        return logged();
    }

    // This run's statistics reports, in the order they arrived.
    std::vector<testservice::Request> Reports() const
    {
        // The "/dot" reports that carry this test's pid.
        return testservice::WaitForRequests("/dot", 0, 0, "pid=" + pid_);
    }
    std::vector<std::string> Actions() const
    {
        std::vector<std::string> actions;
        for (const testservice::Request& report : Reports()) {
            actions.push_back(report.QueryValue("action"));
        }
        return actions;
    }
    // Waits until the last expected report arrived (asynchronous reports may come after the program ended).
    std::vector<std::string> ActionsOnceArrived(const std::string& last) const
    {
        // Waits up to 10 s for the last expected action, then returns whatever has arrived, so a
        // missing report shows up in the comparison.
        WaitUntil([&] {
            const std::vector<std::string> actions = Actions();
            return std::find(actions.begin(), actions.end(), last) != actions.end();
        }, 10000);
        return Actions();
    }
    testservice::Request ReportOf(const std::string& action) const
    {
        for (const testservice::Request& report : Reports()) {
            if (report.QueryValue("action") == action) {
                return report;
            }
        }
        // An empty request when no report has that action, so a query on it fails the later
        // checks.
        return testservice::Request();
    }

    // The product counts as installed while its main executable exists.
    static bool ProductInstalled() { return FileExists(InDir(product::kDefaultMainExe)); }

    std::wstring installDate_;
    std::string pid_;
    DWORD process_ = 0;
};

TEST_F(ScreenFlowTest, TheCloseButtonLeavesWithoutUninstallingAndASecondInstanceRestoresTheMinimisedWindow)
{
    HWND main = StartInteractive();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(Shot(L"01-retention"));
    RECT rect = {};
    GetClientRect(main, &rect);
    // The retention window has the 542 client width that the survey and progress windows share.
    EXPECT_EQ(rect.right, 542);
    EXPECT_EQ(rect.bottom, kRetentionHeight);

    Click(main, kVipOption);
    // A second click on the checked option keeps it checked and reports it again.
    Click(main, kVipOption);
    EXPECT_TRUE(Shot(L"02-retention-vip-selected"));
    Click(main, kRetentionMinimise);
    // Proceeds only once the minimise click has taken effect, so the second instance really
    // restores a minimised window.
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(main) != FALSE; }, 5000));
    StartSecondInstance(L"03-second-instance-box");
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(main) && IsWindowVisible(main); }, 5000));

    Click(main, kRetentionClose);
    ASSERT_TRUE(screentest::WaitForExit(process_));
    // Two clicks give two "get_vip_click" reports; the close button reports "uninst_cancel_start"
    // last.
    EXPECT_EQ(ActionsOnceArrived("uninst_cancel_start"),
              (std::vector<std::string>{"uninstall_from", "uninstall_1", "get_vip_click", "get_vip_click",
                                        "uninst_cancel_start"}));
    EXPECT_TRUE(ProductInstalled());
    // Both zeros give one look with no wait: the close must post no survey reasons.
    EXPECT_TRUE(testservice::WaitForRequests(kReasonPath, 0, 0).empty());
    const std::wstring log = wintest::ReadLogText();
    EXPECT_NE(log.find(L"CMainWnd::OnClose\r\n"), std::wstring::npos);
    EXPECT_NE(log.find(L"CMainWnd::OnClose finish\r\n"), std::wstring::npos);
    // The close ran its handler to the end without starting the uninstall thread.
    EXPECT_EQ(log.find(L"start uninstall thread"), std::wstring::npos);
}

TEST_F(ScreenFlowTest, SolvingTheAdsProblemOpensItsTipRecordsTheFeedbackAndContinueUseEndsTheProgram)
{
    constexpr wchar_t kPopFeedKey[] = L"SOFTWARE\\Varrow Inc.\\popfeed_papyr";
    // The feedback time shares its key with the channel id.
    RegDeleteValueOf(HKEY_CURRENT_USER, product::kFeedbackKey, product::kFeedbackDateValue);
    // The key is deleted before the start, so the "show" value read later must come from this run.
    RegDeleteKeyW(HKEY_CURRENT_USER, kPopFeedKey);
    HWND main = StartInteractive();
    ASSERT_NE(main, nullptr);
    RECT mainRect = {};
    GetWindowRect(main, &mainRect);
    // The ads problem is selected at the start.
    Click(main, kSolve);
    HWND tip = screentest::WaitForScreen(process_, kAdsTipWidth, kAdsTipHeight);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(Shot(L"10-tip-ads"));
    // The tip replaces the retention window at the same position, which the next checks compare.
    EXPECT_FALSE(IsWindowVisible(main));
    RECT tipRect = {};
    GetWindowRect(tip, &tipRect);
    EXPECT_EQ(tipRect.left, mainRect.left);
    EXPECT_EQ(tipRect.top, mainRect.top);

    const std::optional<std::wstring> fbdata =
        RegReadString(HKEY_CURRENT_USER, product::kFeedbackKey, product::kFeedbackDateValue);
    ASSERT_TRUE(fbdata.has_value());
    // 19 characters is the length of a "YYYY-MM-DD HH:MM:SS" time.
    EXPECT_EQ(fbdata->size(), 19u) << testing::PrintToString(Narrow(*fbdata));
    // Starts at 1, so reading 0 proves the value was written.
    DWORD show = 1;
    DWORD bytes = sizeof(show);
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, kPopFeedKey, L"show", RRF_RT_REG_DWORD, nullptr, &show, &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(show, 0u);

    Click(tip, kContinueUse);
    ASSERT_TRUE(screentest::WaitForExit(process_));
    EXPECT_EQ(ActionsOnceArrived("uninst_cancel_set"),
              (std::vector<std::string>{"uninstall_from", "uninstall_1", "ads_select_solve", "uninst_cancel_set"}));
    EXPECT_TRUE(ProductInstalled());
}

TEST_F(ScreenFlowTest, TheVipProblemOpensTheContactFormWhoseDetailsReachTheServiceAndEndOnItsSuccessPage)
{
    HWND main = StartInteractive();
    ASSERT_NE(main, nullptr);
    Click(main, kVipOption);
    Click(main, kSolve);
    HWND tip = screentest::WaitForScreen(process_, kVipTipWidth, kVipTipHeight);
    ASSERT_NE(tip, nullptr);
    // The form is a separate window over the tip: 536 wide, with the tip's 468 height.
    HWND form = screentest::WaitForScreen(process_, kFormWidth, kVipTipHeight);
    EXPECT_TRUE(Shot(L"11-tip-vip-form"));
    ASSERT_NE(form, nullptr);

    Click(form, kFormSubmit);
    // A submit with an empty phone box only shows a hint, so nothing is posted yet.
    EXPECT_TRUE(Shot(L"12-tip-vip-form-hint"));
    EXPECT_TRUE(testservice::WaitForRequests(kContactPath, 0, 0).empty());
    Click(form, kFormPhoneBox);
    screentest::TypeText(L"13912345678");
    Click(form, kFormSubmit);
    // Exactly one post: the first, empty submit was not sent.
    const std::vector<testservice::Request> posts = testservice::WaitForRequests(kContactPath, 1);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(FormValue(posts[0], "phone"), "13912345678");
    EXPECT_EQ(FormValue(posts[0], "qq"), "");

    HWND success = screentest::WaitForScreen(process_, kSuccessWidth, kSuccessHeight);
    // The success page reuses the tip window, which is resized to 542x300, while the form is
    // hidden.
    ASSERT_EQ(success, tip);
    EXPECT_FALSE(IsWindowVisible(form));
    EXPECT_TRUE(Shot(L"13-tip-vip-success"));
    Click(tip, kSuccessOk);
    ASSERT_TRUE(screentest::WaitForExit(process_));
    EXPECT_EQ(ActionsOnceArrived("uninst_cancel_set"),
              (std::vector<std::string>{"uninstall_from", "uninstall_1", "get_vip_click", "get_vip_success",
                                        "uninst_cancel_set"}));
    EXPECT_TRUE(ProductInstalled());
}

struct LeaveCase {
    const char* name;
    // The Alt+F4 case expects no "uninst_cancel_question" report.
    bool altF4;  // else the cancel button
    std::vector<std::string> actions;
};

// Parameterised over the two ways of leaving the survey.
class LeavingTheSurvey : public ScreenFlowTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheSurvey, EndsTheProgramWithoutUninstalling)
{
    const LeaveCase& c = GetParam();
    HWND main = StartInteractive();
    ASSERT_NE(main, nullptr);
    RECT mainRect = {};
    GetWindowRect(main, &mainRect);
    Click(main, kContinue);
    HWND survey = screentest::WaitForScreen(process_, kSurveyWidth, kSurveyHeight);
    ASSERT_NE(survey, nullptr);
    EXPECT_FALSE(IsWindowVisible(main));
    RECT surveyRect = {};
    GetWindowRect(survey, &surveyRect);
    EXPECT_EQ(surveyRect.left, mainRect.left);
    EXPECT_EQ(surveyRect.top, mainRect.top);
    HWND box = FindWindowExW(survey, nullptr, L"WTL_CEditEx", nullptr);
    ASSERT_NE(box, nullptr);
    // The suggestion box accepts at most 260 characters.
    EXPECT_EQ(SendMessageW(box, EM_GETLIMITTEXT, 0, 0), 260);

    if (c.altF4) {
        // Alt+F4 goes to the foreground window, so the survey is brought there first.
        SetForegroundWindow(survey);
        screentest::PressAltF4();
    } else {
        EXPECT_TRUE(Shot(L"04-survey"));
        // The empty suggestion box takes the focus and loses it when the survey is minimised: it hides.
        Click(survey, kSuggestionBox);
        // A second instance brings the minimised survey back, not the hidden retention window.
        Click(survey, kSurveyMinimise);
        ASSERT_TRUE(WaitUntil([&] { return IsIconic(survey) != FALSE; }, 5000));
        StartSecondInstance(L"05-second-instance-box-over-survey");
        EXPECT_TRUE(WaitUntil([&] { return !IsIconic(survey) && IsWindowVisible(survey); }, 5000));
        EXPECT_FALSE(IsWindowVisible(main));
        // A click on its frame brings the box back.
        EXPECT_FALSE(IsWindowVisible(box));
        Click(survey, kSuggestionBox);
        EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(box) != FALSE; }, 3000));
        Click(survey, kSurveyCancel);
    }
    ASSERT_TRUE(screentest::WaitForExit(process_));
    // Waits for the case's last action, then compares the whole sequence.
    EXPECT_EQ(ActionsOnceArrived(c.actions.back()), c.actions);
    EXPECT_TRUE(ProductInstalled());
    EXPECT_TRUE(testservice::WaitForRequests(kReasonPath, 0, 0).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Exits, LeavingTheSurvey,
    testing::Values(LeaveCase{"CancelButton", false,
                              {"uninstall_from", "uninstall_1", "continue_uninstall", "uninst_cancel_question"}},
                    LeaveCase{"AltF4WithoutReport", true, {"uninstall_from", "uninstall_1", "continue_uninstall"}}),
    [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST_F(ScreenFlowTest, AnInteractiveUninstallSendsTheReasonsRunsToTheFarewellAndIgnoresAltF4MeanWhile)
{
    HWND main = StartInteractive();
    ASSERT_NE(main, nullptr);
    Click(main, kContinue);
    HWND survey = screentest::WaitForScreen(process_, kSurveyWidth, kSurveyHeight);
    ASSERT_NE(survey, nullptr);
    // Boxes one, three and six, which must post as "11|13|16".
    for (int reason : {0, 2, 5}) {
        Click(survey, kSurveyReasons[reason]);
    }
    Click(survey, kSuggestionBox);
    // The leading spaces stay after the tag and the trailing ones are trimmed.
    screentest::TypeText(L"  希望有更多壁纸  ");
    EXPECT_TRUE(Shot(L"06-survey-filled"));

    // Held before the uninstall starts, so it cannot end while Alt+F4 and the close request are
    // tried.
    screentest::HookHold hooksHeld;
    HWND progress = UninstallFromSurvey(survey);
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(WaitForLogLine(L"OnUninstallStart callback..."));
    EXPECT_TRUE(Shot(L"07-progress-running"));
    SetForegroundWindow(progress);
    screentest::PressAltF4();
    // Nor does a close request to the hidden retention window stop the running uninstall.
    PostMessageW(main, WM_CLOSE, 0, 0);
    Sleep(300);
    EXPECT_TRUE(IsWindowVisible(progress)) << "Alt+F4 closed the running progress window";
    EXPECT_TRUE(IsWindow(main)) << "the retention window closed during the uninstall";
    // The uninstall must still be held here; the release on the next line lets it go on.
    EXPECT_EQ(wintest::ReadLogText().find(L"uninstall end callback"), std::wstring::npos);
    hooksHeld.Release();

    ASSERT_TRUE(WaitForLogLine(L"uninstall end callback"));
    Sleep(500);
    EXPECT_TRUE(IsWindowVisible(progress));
    EXPECT_TRUE(Shot(L"08-completion-farewell"));
    Click(progress, kGoodbye);
    ASSERT_TRUE(screentest::WaitForExit(process_));

    EXPECT_EQ(ActionsOnceArrived("uninstall_2"),
              (std::vector<std::string>{"uninstall_from", "uninstall_1", "continue_uninstall", "uninstall_2"}));
    const testservice::Request end = ReportOf("uninstall_2");
    // "10" comes from the install date ten days back, counted by date.
    EXPECT_EQ(end.QueryValue("ex1"), "10");
    EXPECT_EQ(end.QueryValue("ex2"), Narrow(installDate_));
    // In the raw query, the space before 23:59:59 must be escaped as %20.
    EXPECT_NE(end.query.find("ex2=" + Narrow(installDate_.substr(0, 10)) + "%2023:59:59"), std::string::npos)
        << end.query;

    const std::vector<testservice::Request> posts = testservice::WaitForRequests(kReasonPath, 1, 5000);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(FormValue(posts[0], "reason"), "11|13|16");
    // The tag, the two leading spaces, then the text; the trailing spaces are gone.
    EXPECT_EQ(FormValue(posts[0], "suggest"), "【凯洛】  希望有更多壁纸");
    EXPECT_NE(FormValue(posts[0], "mid"), "<missing>");
    EXPECT_NE(FormValue(posts[0], "appver"), "<missing>");

    EXPECT_FALSE(ProductInstalled());
    const std::optional<std::wstring> uninstallDate =
        RegReadString(HKEY_CURRENT_USER, product::kProductEverKey, product::kUninstallDateValue);
    ASSERT_TRUE(uninstallDate.has_value());
    // The uninstall date has the 19-character "YYYY-MM-DD HH:MM:SS" form.
    EXPECT_EQ(uninstallDate->size(), 19u);
    const std::wstring log = wintest::ReadLogText();
    const size_t realEnd = log.find(L"CInstallingModel::OnRealInstallEnd\r\n");
    const size_t closed = log.find(L"CMainWnd::OnClose finish\r\n");
    EXPECT_NE(log.find(L"OnUninstallStart callback...\r\n"), std::wstring::npos);
    EXPECT_NE(log.find(L"Progress: "), std::wstring::npos);
    ASSERT_NE(realEnd, std::wstring::npos);
    ASSERT_NE(closed, std::wstring::npos);
    // The real install end is logged before the close finished.
    EXPECT_LT(realEnd, closed);
}

TEST_F(ScreenFlowTest, WithAQuestionnaireConfiguredTheCompletionPageInvitesToItAndAltF4ThenEndsTheProgram)
{
    UsePid(L"Ridizir-screens");
    // The config reply turns the questionnaire on, with an address that has no scheme.
    testservice::SetReplies(std::string("{\"") + kConfigPath + "\": " +
                            testservice::Reply(200, "{\"errno\":0,\"data\":{\"uninstall_questionnaire\":"
                                                    "{\"status\":\"1\",\"url\":\"survey.example/q\"}}}") +
                            "}");
    HWND main = StartInteractive();
    ASSERT_NE(main, nullptr);
    Click(main, kContinue);
    HWND survey = screentest::WaitForScreen(process_, kSurveyWidth, kSurveyHeight);
    ASSERT_NE(survey, nullptr);
    HWND progress = UninstallFromSurvey(survey);
    ASSERT_NE(progress, nullptr);

    ASSERT_TRUE(WaitForLogLine(L"uninstall end callback"));
    Sleep(500);
    EXPECT_TRUE(Shot(L"09-completion-questionnaire"));
    // Once finished, the window closes on Alt+F4 and the program ends.
    SetForegroundWindow(progress);
    screentest::PressAltF4();
    ASSERT_TRUE(screentest::WaitForExit(process_));

    // The config is fetched exactly once for this pid.
    EXPECT_EQ(testservice::WaitForRequests(kConfigPath, 1, 0, "pid=" + pid_).size(), 1u);
    // The end report and the invitation's report are sent at the same moment, each on a thread of its own.
    const std::vector<std::string> actions = ActionsOnceArrived("question_show");
    // The arrival order is not fixed, so the actions are compared as a multiset.
    EXPECT_EQ(std::multiset<std::string>(actions.begin(), actions.end()),
              (std::multiset<std::string>{"uninstall_from", "uninstall_1", "continue_uninstall", "uninstall_2",
                                          "question_show"}));
    const std::vector<testservice::Request> posts = testservice::WaitForRequests(kReasonPath, 1, 5000);
    ASSERT_EQ(posts.size(), 1u);
    // No box ticked and nothing typed: an empty reason, and a suggestion that is only the tag.
    EXPECT_EQ(FormValue(posts[0], "reason"), "");
    EXPECT_EQ(FormValue(posts[0], "suggest"), "【凯洛】");
    EXPECT_FALSE(ProductInstalled());
}

TEST_F(ScreenFlowTest, ASilentUninstallShowsNoWindowAndRunsToItsEnd)
{
    UsePid(L"vezorire");
    // Collects the texts of any dialogs, which must stay empty.
    wintest::DialogWatcher dialogs;
    // The hooks wait until the hidden retention window has been seen, however fast the removal is.
    screentest::HookHold hooksHeld;
    ASSERT_EQ(wintest::RunAndWait(L"\"" + InDir(product::kUninstallerName) + L"\" /S"), 0);

    // Every window of every uninstaller process, polled until the copy has ended.
    std::vector<std::wstring> shown;
    bool sawHiddenMainWindow = false;
    const bool ended = WaitUntil(
        [&] {
            // Every uninstaller process still running; the wait ends when none is left.
            const std::set<DWORD> running = enginetest::UninstallerProcesses();
            for (DWORD id : running) {
                for (const screentest::SeenWindow& seen : screentest::VisibleWindowsOf(id)) {
                    // Any visible window of any uninstaller process is recorded, and the list must
                    // stay empty.
                    shown.push_back(seen.className);
                }
            }
            HWND main = screentest::FindMainWindow();
            // Once the hidden retention window has been seen, the hooks are released and the
            // removal may finish.
            sawHiddenMainWindow = sawHiddenMainWindow || (main != nullptr && !IsWindowVisible(main));
            if (sawHiddenMainWindow) {
                hooksHeld.Release();
            }
            return running.empty();
        },
        kUninstallTimeoutMs);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(sawHiddenMainWindow);
    EXPECT_EQ(shown, std::vector<std::wstring>{});
    EXPECT_EQ(dialogs.Texts(), std::vector<std::wstring>{});

    EXPECT_FALSE(ProductInstalled());
    // Exactly three reports; a silent run has no survey, so no "continue_uninstall".
    EXPECT_EQ(ActionsOnceArrived("uninstall_2"), (std::vector<std::string>{"uninstall_from", "uninstall_1", "uninstall_2"}));
    EXPECT_TRUE(testservice::WaitForRequests(kReasonPath, 0, 0).empty());
    const std::wstring log = wintest::ReadLogText();
    EXPECT_NE(log.find(L"CInstallingModel::OnRealInstallEnd\r\n"), std::wstring::npos);
    EXPECT_NE(log.find(L"CMainWnd::OnClose finish\r\n"), std::wstring::npos);
    // The end callback is never logged in a silent run, though the close still finishes.
    EXPECT_EQ(log.find(L"uninstall end callback"), std::wstring::npos);
}

}  // namespace
