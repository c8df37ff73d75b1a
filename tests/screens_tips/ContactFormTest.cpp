// The VIP tip window with its contact form: the form glued over the window with the keyboard in its phone
// box, its input boxes opened by real clicks, the input check with its hint under the box it concerns, the
// post to the test service, the refusal in the hint line and the success page, which takes the keyboard back.
#include "base/StringUtil.h"
#include "net/TestService.h"
#include "tests/screens_tips/TipTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/screens/QuestionFeedbackWnd.h"
#include "ui/screens/ScreenMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The tests look the form's post up on the test service by this path.
constexpr char kContactPath[] = "/live/uninstall/addFeedback";
// Client coordinates of the form's controls.
constexpr POINT kSubmit = {186 + 85, 401 + 22};
// 536 is the form's width, checked in ExpectGluedToTheTip, so these points are measured from its
// right edge: minimise at (486, 25), close at (517, 25). Submit is at (271, 423).
constexpr POINT kMinimise = {536 - 60 + 10, 22 + 3};
constexpr POINT kClose = {536 - 28 + 9, 16 + 9};

void SetContactReply(const std::string& body)
{
    // The result is a JSON object mapping the path to a 200 reply with this body, built by
    // testservice::Reply.
    testservice::SetReplies(std::string("{\"") + kContactPath + "\":" + testservice::Reply(200, body) + "}");
}

// SetUp resets the test service, creates the tip and gives it its notify and peer windows before
// showing it. It then pumps 600 ms so the form exists before any test runs. TearDown destroys the
// tip ahead of the fixture's helper windows.
class ContactFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        testservice::Reset();
        tip_ = std::make_unique<QuestionFeedbackWnd>();
        tip_->SetNotifyWindow(notify_.Get());
        tip_->SetPeerWindow(peer_.Get());
        tip_->Show();
        uitest::PumpMessages(600);
        ASSERT_TRUE(Form().IsWindow());
    }
    void TearDown() override { tip_.reset(); }

    QuestionInputWnd& Form() { return tip_->Form(); }
    HWND FormWindow() { return Form().GetHWND(); }
    HWND TipWindow() { return tip_->GetHWND(); }

    // The argument order is phone, WeChat, email, QQ. Text set with SetWindowTextW bypasses
    // typing, so the edits' text limits do not apply here.
    void Fill(const wchar_t* phone, const wchar_t* weixin, const wchar_t* email, const wchar_t* qq)
    {
        SetWindowTextW(Form().PhoneEdit().GetHwnd(), phone);
        SetWindowTextW(Form().WeixinEdit().GetHwnd(), weixin);
        SetWindowTextW(Form().EmailEdit().GetHwnd(), email);
        SetWindowTextW(Form().QqEdit().GetHwnd(), qq);
    }

    // Callers dereference the result without a null check, so the form must own a layer with
    // kHintId.
    ILayerControl* Hint() { return Form().GetRootView()->FindChild(QuestionInputWnd::kHintId); }

    // Waits until the hint line shows (and has been painted).
    bool WaitForHint(DWORD ms)
    {
        // The first pump stops as soon as the hint is visible. The second gives it 200 ms to paint
        // before any screenshot.
        uitest::PumpMessages(ms, [&] { return Hint()->IsVisible() != 0; });
        uitest::PumpMessages(200);
        return Hint()->IsVisible() != 0;
    }

    void ExpectGluedToTheTip()
    {
        const RECT tip = tiptest::WindowRect(TipWindow());
        const RECT form = tiptest::WindowRect(FormWindow());
        // The form's outer rectangle sits one pixel in from the tip's top-left corner at 536 by
        // 468.
        EXPECT_EQ(form.left, tip.left + 1);
        EXPECT_EQ(form.top, tip.top + 1);
        EXPECT_EQ(form.right - form.left, 536);
        EXPECT_EQ(form.bottom - form.top, 468);
    }

    tiptest::PeerWindow peer_;
    tiptest::NotifyWindow notify_;
    std::unique_ptr<QuestionFeedbackWnd> tip_;
};

TEST_F(ContactFormTest, TheFormSitsOverTheTipOnePixelInAfterEveryMove)
{
    EXPECT_TRUE(IsWindowVisible(FormWindow()));
    EXPECT_EQ(GetWindow(FormWindow(), GW_OWNER), TipWindow());
    // WS_VISIBLE is masked out so the style comparison does not depend on whether the form is
    // currently shown.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(FormWindow(), GWL_STYLE)) & ~WS_VISIBLE, 0x86020000u);
    EXPECT_EQ(GetWindowLongW(FormWindow(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    ExpectGluedToTheTip();
    for (const POINT to : {POINT{310, 150}, POINT{40, 260}}) {
        SetWindowPos(TipWindow(), nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        uitest::PumpMessages(100);
        ExpectGluedToTheTip();
    }
    // The form refuses dragging: its background answers as client area.
    const POINT empty = tiptest::ScreenPoint(FormWindow(), 40, 300);
    // WM_NCHITTEST takes screen coordinates, hence the conversion of client point (40, 300).
    // HTCLIENT there means no part of the background acts as a caption.
    EXPECT_EQ(SendMessageW(FormWindow(), WM_NCHITTEST, 0, MAKELPARAM(empty.x, empty.y)), HTCLIENT);
}

TEST_F(ContactFormTest, TheOpenedFormHasTheKeyboardInThePhoneBoxAndClickingABoxOpensAndFocusesItsEdit)
{
    // The form came up with the keyboard in its first box, the phone box; the others wait for a click.
    EXPECT_EQ(GetFocus(), Form().PhoneEdit().GetHwnd());
    struct BoxCase {
        const char* name;
        RECT area;  // the click area, client coordinates
        std::function<const CEditEx&(QuestionInputWnd&)> edit;
        // Each edit fills x 180 to 365 and sits 10 px inside its click area top and bottom. For
        // the phone box, area 155 to 195 and edit 165 to 185.
        RECT editRect;
        int limit;
    };
    const std::vector<BoxCase> cases = {
        {"phone", {130, 155, 408, 195}, &QuestionInputWnd::PhoneEdit, {180, 165, 365, 185}, 15},
        {"wechat", {130, 210, 408, 250}, &QuestionInputWnd::WeixinEdit, {180, 220, 365, 240}, 200},
        {"email", {130, 265, 408, 305}, &QuestionInputWnd::EmailEdit, {180, 275, 365, 295}, 200},
        {"qq", {130, 320, 408, 360}, &QuestionInputWnd::QqEdit, {180, 330, 365, 350}, 200},
    };
    for (const BoxCase& c : cases) {
        HWND edit = c.edit(Form()).GetHwnd();
        ASSERT_NE(edit, nullptr) << c.name;
        // At the start only the phone edit is visible; the other three are still hidden.
        EXPECT_EQ(IsWindowVisible(edit) != FALSE, edit == Form().PhoneEdit().GetHwnd()) << c.name;
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(edit, GWL_STYLE)) & ~WS_VISIBLE, 0x46000080u) << c.name;
        EXPECT_EQ(GetDlgCtrlID(edit), 2000) << c.name;
        EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), c.limit) << c.name;
        RECT rect = tiptest::WindowRect(edit);
        // Mapping both corners converts the edit's screen rectangle into form client coordinates,
        // for comparison with editRect.
        MapWindowPoints(nullptr, FormWindow(), reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_TRUE(EqualRect(&rect, &c.editRect)) << c.name << " at " << rect.left << "," << rect.top;

        // A click in the box but left of the edit, where the picture shows the box's icon.
        tiptest::ClickClient(FormWindow(), c.area.left + 20, (c.area.top + c.area.bottom) / 2);
        // This waits up to 1000 ms, returning early once the edit has the focus.
        uitest::PumpMessages(1000, [&] { return GetFocus() == edit; });
        EXPECT_TRUE(IsWindowVisible(edit)) << c.name;
        EXPECT_EQ(GetFocus(), edit) << c.name;
    }
    const std::wstring shot = uitest::ShotPath(L"tip-vip-form-open-boxes");
    EXPECT_TRUE(uitest::TakeScreenshot(shot));
}

TEST_F(ContactFormTest, ThePhoneEditTakesAtMostFifteenCharacters)
{
    HWND phone = Form().PhoneEdit().GetHwnd();
    tiptest::ClickClient(FormWindow(), 300, 175);
    // Twenty digits are sent as WM_CHAR, and the 15-character limit keeps "139123456789012".
    for (const wchar_t digit : std::wstring(L"13912345678901234567")) {
        SendMessageW(phone, WM_CHAR, digit, 0);
    }
    EXPECT_EQ(QuestionInputWnd::GetEditText(Form().PhoneEdit()), L"139123456789012");
}

TEST_F(ContactFormTest, AnInputThatFailsTheCheckShowsItsHintAndSendsNothing)
{
    struct CheckCase {
        const char* name;
        const wchar_t* phone;
        const wchar_t* qq;
        const wchar_t* hint;
        // 370 lies below the QQ box's click area, which ends at 360. 195 is the phone box's bottom
        // edge.
        int hintTop;  // under all four boxes, or right under the phone box
    };
    const std::vector<CheckCase> cases = {
        {"nothing", L"", L"", L"请输入您的联系方式", 370},
        {"prefix-129", L"12912345678", L"12345", L"请输入 11 位手机号", 195},
        {"ten-digits", L"1391234567", L"", L"请输入 11 位手机号", 195},
    };
    for (const CheckCase& c : cases) {
        // The hint is cleared first so WaitForHint cannot be satisfied by the previous case's
        // hint.
        Form().ShowHint(0, L"");
        Fill(c.phone, L"", L"", c.qq);
        tiptest::ClickClient(FormWindow(), kSubmit.x, kSubmit.y);
        ASSERT_TRUE(WaitForHint(2000)) << c.name;
        EXPECT_EQ(Hint()->GetAccessibleName(), c.hint) << c.name;
        RECT place = {};
        Hint()->GetRect(&place);
        EXPECT_EQ(place.top, c.hintTop) << c.name;
        const std::wstring shot = uitest::ShotPath(L"tip-vip-form-hint-" + FromUtf8(c.name));
        EXPECT_TRUE(uitest::TakeScreenshot(shot)) << c.name;
        // At least 21 pixels within 60 of pure red must lie inside the form, meaning the hint text
        // is drawn red.
        EXPECT_GT(tiptest::PixelsNear(shot, tiptest::WindowRect(FormWindow()), 0xFF0000, 60), 20) << c.name;
    }
    // One short wait after all three cases shows none of them posted.
    EXPECT_TRUE(testservice::WaitForRequests(kContactPath, 1, 500).empty());
    EXPECT_TRUE(IsWindowVisible(FormWindow()));
}

TEST_F(ContactFormTest, AcceptedDetailsArePostedAndTheSuccessPageReplacesTheForm)
{
    const std::wstring email = L"a.very.long.mailbox.name.0123@example.cn";
    // This 40-character address is posted whole and UTF-8 encoded, with no truncation.
    ASSERT_EQ(email.size(), 40u);
    Fill(L"13912345678", L"wx_me", email.c_str(), L"12345");
    tiptest::ClickClient(FormWindow(), kSubmit.x, kSubmit.y);
    const std::vector<testservice::Request> posts = testservice::WaitForRequests(kContactPath, 1);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    // The form fields go out in the order phone, WeChat, QQ, email.
    EXPECT_EQ(posts[0].form, (testservice::Pairs{{"phone", "13912345678"},
                                                 {"weixin", "wx_me"},
                                                 {"qq", "12345"},
                                                 {"email", ToUtf8(email)}}));

    // This first waits for the form to hide, then allows 300 ms for the tip to resize and move.
    uitest::PumpMessages(3000, [&] { return !IsWindowVisible(FormWindow()); });
    uitest::PumpMessages(300);
    const RECT page = tiptest::WindowRect(TipWindow());
    // The success page is 542 by 300 and placed at the peer window's position.
    EXPECT_EQ(page.right - page.left, 542);
    EXPECT_EQ(page.bottom - page.top, 300);
    EXPECT_EQ(page.left, tiptest::kPeerLeft);
    EXPECT_EQ(page.top, tiptest::kPeerTop);
    EXPECT_FALSE(IsWindowVisible(FormWindow()));
    EXPECT_TRUE(IsWindowVisible(TipWindow()));
    EXPECT_TRUE(tip_->GetRootView()->FindChild(QuestionFeedbackWnd::kContentId)->IsVisible());
    // The form that had the keyboard is gone: the tip under it has it back.
    EXPECT_EQ(GetFocus(), TipWindow());
    const std::wstring shot = uitest::ShotPath(L"tip-vip-success");
    ASSERT_TRUE(uitest::TakeScreenshot(shot));
    EXPECT_EQ(tiptest::DefaultGreenPixels(shot, page), 0);

    // Moving the tip after success must not bring the hidden form back.
    SetWindowPos(TipWindow(), nullptr, 260, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    uitest::PumpMessages(200);
    EXPECT_FALSE(IsWindowVisible(FormWindow()));

    // "好的" closes the tip like its close button.
    tiptest::ClickClient(TipWindow(), 1 + 186 + 85, 40 + 180 + 20);
    const auto closed = notify_.WaitFor(screen_msg::kNotify, 3000);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].wParam, 2u);
}

TEST_F(ContactFormTest, ARefusalShowsTheServersMessageInTheHintLine)
{
    // Only QQ is filled, so the local check passes and the post reaches the service. The reply's
    // msg is then shown verbatim.
    SetContactReply(R"({"errno":3,"msg":"该号码已登记"})");
    Fill(L"", L"", L"", L"12345");
    tiptest::ClickClient(FormWindow(), kSubmit.x, kSubmit.y);
    ASSERT_EQ(testservice::WaitForRequests(kContactPath, 1).size(), 1u);
    ASSERT_TRUE(WaitForHint(3000));
    EXPECT_EQ(Hint()->GetAccessibleName(), L"该号码已登记");
    EXPECT_TRUE(IsWindowVisible(FormWindow()));
    const RECT tip = tiptest::WindowRect(TipWindow());
    // The tip keeps the form's height of 468, so the success page did not replace it.
    EXPECT_EQ(tip.bottom - tip.top, 468);
    EXPECT_TRUE(uitest::TakeScreenshot(uitest::ShotPath(L"tip-vip-form-refused")));
}

TEST_F(ContactFormTest, TheFormsMinimiseButtonTakesTheTipAndTheFormDownTogether)
{
    tiptest::ClickClient(FormWindow(), kMinimise.x, kMinimise.y);
    uitest::PumpMessages(1000, [&] { return IsIconic(TipWindow()) != FALSE; });
    EXPECT_TRUE(IsIconic(TipWindow()));
    EXPECT_FALSE(IsWindowVisible(FormWindow()));
    // Restoring the tip must show the form again, glued one pixel in.
    ShowWindow(TipWindow(), SW_RESTORE);
    uitest::PumpMessages(300);
    EXPECT_TRUE(IsWindowVisible(FormWindow()));
    ExpectGluedToTheTip();
}

// Every way to close the form or its tip closes the tip as its close button does: the tip hides and tells
// its notify window, and the program goes on to its orderly close instead of ending on the spot.
struct CloseCase {
    const char* name;
    std::function<void(HWND tip, HWND form)> close;
};

// Each CloseCase runs with a fresh ContactFormTest fixture, so every way of closing starts from an
// open form.
class ClosingTheContactForm : public ContactFormTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingTheContactForm, ClosesTheTipAndTellsTheNotifyWindow)
{
    GetParam().close(TipWindow(), FormWindow());
    const auto closed = notify_.WaitFor(screen_msg::kNotify, 3000);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].wParam, screen_msg::kTipClosed);
    // lParam is 0 for every way of closing.
    EXPECT_EQ(closed[0].lParam, 0);
    EXPECT_FALSE(IsWindowVisible(TipWindow()));
    EXPECT_FALSE(IsWindowVisible(FormWindow()));
    // The tip is hidden but its window still exists, so the program can go on to its orderly
    // close.
    EXPECT_TRUE(IsWindow(TipWindow()));
}

// The generator names each instance after CloseCase::name, for example
// Ways/ClosingTheContactForm.ClosesTheTipAndTellsTheNotifyWindow/FormCloseButton.
INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTheContactForm,
    testing::Values(CloseCase{"FormCloseButton", [](HWND, HWND form) { tiptest::ClickClient(form, kClose.x, kClose.y); }},
                    CloseCase{"FormCloseMessage", [](HWND, HWND form) { PostMessageW(form, WM_CLOSE, 0, 0); }},
                    CloseCase{"TipCloseMessage", [](HWND tip, HWND) { PostMessageW(tip, WM_CLOSE, 0, 0); }}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

}  // namespace
