// The four tip windows as the main window drives them: opened over their peer, painted, reported, and
// closed or minimised by real clicks on their buttons.
#include "base/PathUtil.h"
#include "base/StringUtil.h"
#include "net/TestService.h"
#include "tests/screens_tips/TipTestSupport.h"
#include "support/WineTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/screens/AdvFeedbackWnd.h"
#include "ui/screens/DynFeedbackWnd.h"
#include "ui/screens/LostFeedbackWnd.h"
#include "ui/screens/QuestionFeedbackWnd.h"
#include "ui/screens/ScreenMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

using tiptest::kPeerLeft;
using tiptest::kPeerTop;

// One tip under test: name is the lookup key and screenshot name, make builds a fresh window on
// each call, and width and height are the expected outer size on screen.
struct TipCase {
    const char* name;
    std::function<std::unique_ptr<CBaseTipWnd>()> make;
    int width;
    int height;
};

template <class Tip>
TipCase Case(const char* name, int width, int height)
{
    return {name, [] { return std::make_unique<Tip>(); }, width, height};
}

// Built once on first use; the order is the order in which the first test opens the tips.
const std::vector<TipCase>& AllTips()
{
    static const std::vector<TipCase> tips = {
        Case<AdvFeedbackWnd>("tip-ads", 542, 360),
        Case<LostFeedbackWnd>("tip-lost-beans", 542, 415),
        Case<DynFeedbackWnd>("tip-paid-content", 542, 387),
        Case<QuestionFeedbackWnd>("tip-vip-form", 538, 468),
    };
    return tips;
}

// A name that is not in the list falls back to the first entry, tip-ads, rather than failing.
const TipCase& TipNamed(const std::string& name)
{
    for (const TipCase& tip : AllTips()) {
        if (name == tip.name) {
            return tip;
        }
    }
    return AllTips().front();
}

class TipWindowsTest : public testing::Test {
protected:
    // The service's journal is emptied before each test, so report counts start from zero.
    void SetUp() override { testservice::Reset(); }

    // Opens a tip as the main window does and lets it paint.
    std::unique_ptr<CBaseTipWnd> Open(const TipCase& tip)
    {
        std::unique_ptr<CBaseTipWnd> window = tip.make();
        IBaseWnd& driven = *window;
        driven.SetNotifyWindow(notify_.Get());
        driven.SetPeerWindow(peer_.Get());
        driven.Show();
        // Gives the tip time to paint before callers take screenshots or click.
        uitest::PumpMessages(600);
        return window;
    }

    tiptest::PeerWindow peer_;
    tiptest::NotifyWindow notify_;
};

// The service is not reset between tips, so reports counts cumulatively: after the third tip
// ReportsOf waits for three reports and expects three.
TEST_F(TipWindowsTest, EachTipOpensOverItsPeerPaintedWithItsSizeAndIsReported)
{
    size_t reports = 0;
    for (const TipCase& tip : AllTips()) {
        std::unique_ptr<CBaseTipWnd> window = Open(tip);
        HWND hwnd = window->GetHWND();
        ASSERT_TRUE(IsWindowVisible(hwnd)) << tip.name;
        const RECT rect = tiptest::WindowRect(hwnd);
        EXPECT_EQ(rect.left, kPeerLeft) << tip.name;
        EXPECT_EQ(rect.top, kPeerTop) << tip.name;
        EXPECT_EQ(rect.right - rect.left, tip.width) << tip.name;
        EXPECT_EQ(rect.bottom - rect.top, tip.height) << tip.name;
        // WS_VISIBLE is masked out because visibility is checked on its own above.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & ~WS_VISIBLE, 0x86020000u) << tip.name;
        EXPECT_EQ(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED, 0) << tip.name;
        EXPECT_EQ(GetWindow(hwnd, GW_OWNER), nullptr) << tip.name;

        const std::wstring shot = uitest::ShotPath(FromUtf8(tip.name));
        ASSERT_TRUE(uitest::TakeScreenshot(shot)) << tip.name;
        // Zero pure green pixels means no part of the window's rectangle was left in the default
        // background.
        EXPECT_EQ(tiptest::DefaultGreenPixels(shot, rect), 0) << tip.name;
        // The header of the picture reaches the top edge, also in tips taller than the picture.
        const RECT topEdge = {rect.left, rect.top, rect.right, rect.top + 10};
        // A near-white pixel in the top ten rows fails this check.
        EXPECT_EQ(tiptest::PixelsNear(shot, topEdge, 0xFFFFFF, 40), 0) << tip.name;
        EXPECT_EQ(tiptest::ReportsOf("uninst_cancel_set", ++reports, 10000), reports) << tip.name;
        // Each tip is destroyed before the next opens, so later screenshots show only one tip.
        window->Destroy();
    }
}

TEST_F(TipWindowsTest, EveryShowOfTheSameTipIsReportedAgain)
{
    std::unique_ptr<CBaseTipWnd> window = Open(TipNamed("tip-ads"));
    IBaseWnd& driven = *window;
    driven.Hide();
    EXPECT_FALSE(IsWindowVisible(window->GetHWND()));
    driven.Show();
    EXPECT_TRUE(IsWindowVisible(window->GetHWND()));
    // Two reports for one window: the first Show and the second each sent one.
    EXPECT_EQ(tiptest::ReportsOf("uninst_cancel_set", 2, 10000), 2u);
}

TEST_F(TipWindowsTest, TheCloseButtonAndTheTipsOwnButtonHideItAndTellTheMainWindow)
{
    struct ClickCase {
        const char* tip;
        POINT at;  // client coordinates
        const char* what;
    };
    const std::vector<ClickCase> cases = {
        {"tip-ads", {542 - 28 + 9, 16 + 9}, "close"},
        {"tip-ads", {1 + 186 + 85, 46 + 163 + 22}, "继续使用"},
        {"tip-lost-beans", {542 - 28 + 9, 16 + 9}, "close"},
        {"tip-paid-content", {1 + 185 + 85, 46 + 222 + 22}, "继续使用"},
    };
    for (const ClickCase& c : cases) {
        // A fresh notify window per case clears the shared record, so each case expects exactly
        // one message.
        tiptest::NotifyWindow notify;
        std::unique_ptr<CBaseTipWnd> window = TipNamed(c.tip).make();
        window->SetNotifyWindow(notify.Get());
        window->SetPeerWindow(peer_.Get());
        window->Show();
        uitest::PumpMessages(400);
        tiptest::ClickClient(window->GetHWND(), c.at.x, c.at.y);
        const auto closed = notify.WaitFor(screen_msg::kNotify, 3000);
        ASSERT_EQ(closed.size(), 1u) << c.tip << " " << c.what;
        EXPECT_EQ(closed[0].wParam, 2u) << c.tip << " " << c.what;
        EXPECT_EQ(closed[0].lParam, 0) << c.tip << " " << c.what;
        EXPECT_FALSE(IsWindowVisible(window->GetHWND())) << c.tip << " " << c.what;
    }
    // Across the four clicks, exactly one bean_continue_use report is expected.
    EXPECT_EQ(tiptest::ReportsOf("bean_continue_use", 1, 10000), 1u);
}

TEST_F(TipWindowsTest, TheMinimiseButtonMinimisesAndButtonsWithoutActionKeepTheTipOpen)
{
    std::unique_ptr<CBaseTipWnd> lost = Open(TipNamed("tip-lost-beans"));
    // "绑定手机号" and the link hot spot in the picture lead nowhere.
    tiptest::ClickClient(lost->GetHWND(), 1 + 123 + 148, 72 + 415 - 150 + 20);
    tiptest::ClickClient(lost->GetHWND(), 1 + 170 + 35, 72 + 80 + 15);
    // No notify message within 500 ms is taken to mean the two clicks did nothing.
    EXPECT_TRUE(notify_.WaitFor(screen_msg::kNotify, 500).empty());
    EXPECT_TRUE(IsWindowVisible(lost->GetHWND()));
    EXPECT_FALSE(IsIconic(lost->GetHWND()));

    tiptest::ClickClient(lost->GetHWND(), 542 - 60 + 10, 22 + 3);
    // Pumps until the window is minimised, for at most a second.
    uitest::PumpMessages(1000, [&] { return IsIconic(lost->GetHWND()) != FALSE; });
    EXPECT_TRUE(IsIconic(lost->GetHWND()));
    // Minimising does not notify the main window.
    EXPECT_TRUE(notify_.WaitFor(screen_msg::kNotify, 200).empty());
}

TEST_F(TipWindowsTest, TheFrameCanBeDraggedWhereNoControlIs)
{
    std::unique_ptr<CBaseTipWnd> window = Open(TipNamed("tip-ads"));
    const RECT before = tiptest::WindowRect(window->GetHWND());
    const POINT from = tiptest::ScreenPoint(window->GetHWND(), 40, 320);
    // An empty spot of the client area answers HTCAPTION, which lets the system drag the window
    // from it.
    EXPECT_EQ(SendMessageW(window->GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(from.x, from.y)), HTCAPTION);
    const POINT button = tiptest::ScreenPoint(window->GetHWND(), 1 + 186 + 85, 46 + 163 + 22);
    // On a button the hit test stays HTCLIENT, so the button gets the click instead of a drag.
    EXPECT_EQ(SendMessageW(window->GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(button.x, button.y)), HTCLIENT);

    // The window's move loop runs inside this thread's message dispatch: the pointer is driven from another.
    std::atomic<bool> dragged(false);
    std::thread hand([&] {
        const auto send = [](DWORD flags, int x, int y) {
            INPUT input = {};
            input.type = INPUT_MOUSE;
            // Absolute input is normalised to 0 to 65535: on a 1920-pixel-wide screen x = 960
            // becomes MulDiv(960, 65535, 1919) = 32785.
            input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
            input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
            input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
            SendInput(1, &input, sizeof(input));
            // The pause lets the move loop on the main thread handle each event before the next
            // arrives.
            Sleep(150);
        };
        send(0, from.x, from.y);
        send(MOUSEEVENTF_LEFTDOWN, from.x, from.y);
        send(0, from.x + 30, from.y + 20);
        send(0, from.x + 60, from.y + 40);
        send(MOUSEEVENTF_LEFTUP, from.x + 60, from.y + 40);
        dragged = true;
    });
    // The main thread keeps dispatching, which runs the move loop, until the other thread has sent
    // all its input.
    uitest::PumpMessages(5000, [&] { return dragged.load(); });
    hand.join();
    uitest::PumpMessages(300);
    const RECT after = tiptest::WindowRect(window->GetHWND());
    // The window moved by the full pointer travel of 60 and 40 pixels.
    EXPECT_EQ(after.left - before.left, 60);
    EXPECT_EQ(after.top - before.top, 40);
}

// The probe's journal: UTF-16 text that ends with "done" once the probe has run.
std::wstring ReadProbeJournal(const std::wstring& path)
{
    const std::string bytes = wintest::ReadFileBytes(path);
    // The bytes are read as UTF-16 code units; an odd trailing byte is dropped.
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

TEST_F(TipWindowsTest, PaidContentsContinueLogsTheUserInOnlyWhenAskedTo)
{
    // The signed probe stands in for the product's main program in the installation directory.
    const std::wstring installDir = wintest::MakeScratchDir(L"tip-install");
    const std::wstring mainProgram = PathJoin(installDir, L"dovirad.exe");
    wintest::CopyOrFail(wintest::BinFile(L"probe.exe"), mainProgram);
    struct LogInCase {
        WPARAM flag;
        bool started;
    };
    for (const LogInCase& c : {LogInCase{0, false}, LogInCase{1, true}}) {
        const std::wstring journal = PathJoin(wintest::MakeScratchDir(L"tip-probe"), L"journal.txt");
        // The journal path reaches the probe through this process's environment, which a started
        // child process inherits by default.
        SetEnvironmentVariableW(L"PROBE_JOURNAL", journal.c_str());
        tiptest::NotifyWindow notify;
        std::unique_ptr<CBaseTipWnd> window = TipNamed("tip-paid-content").make();
        window->SetNotifyWindow(notify.Get());
        window->SetPeerWindow(peer_.Get());
        window->SetMainProgram(mainProgram);
        window->Show();
        // Posted before the pump, so the window handles the flag before the click on its button.
        PostMessageW(window->GetHWND(), screen_msg::kContactDone, c.flag, 0);
        uitest::PumpMessages(400);
        tiptest::ClickClient(window->GetHWND(), 1 + 185 + 85, 46 + 222 + 22);
        ASSERT_EQ(notify.WaitFor(screen_msg::kNotify, 3000).size(), 1u) << c.flag;
        std::wstring record;
        // Waits up to ten seconds when a start is expected, and 1.5 seconds to give an unwanted
        // start time to appear.
        uitest::PumpMessages(c.started ? 10000 : 1500, [&] {
            record = ReadProbeJournal(journal);
            return record.find(L"done") != std::wstring::npos;
        });
        EXPECT_EQ(record.find(L"done") != std::wstring::npos, c.started) << c.flag;
        if (c.started) {
            // The journal has to record the --autologin argument the probe was started with.
            EXPECT_NE(record.find(L"--autologin"), std::wstring::npos) << record;
        }
    }
    // One report per case, since the service is reset only in SetUp.
    EXPECT_EQ(tiptest::ReportsOf("bean_continue_use", 2, 10000), 2u);
}

}  // namespace
