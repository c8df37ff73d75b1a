// The contact form's drawn input boxes and their click areas agree: a click anywhere in a drawn box, its
// lower half included, opens and focuses that box's edit; the picture draws each box inside its click
// area; Tab goes from box to box and on to "提交", which Enter presses; a screen reader finds the boxes by
// their labels, with what was typed in them.
#include "net/TestService.h"
#include "tests/screens/ScreenReader.h"
#include "tests/screens_tips/TipTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/screens/QuestionFeedbackWnd.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <functional>
#include <map>
#include <memory>

namespace {

constexpr char kContactPath[] = "/live/uninstall/addFeedback";
// The picture's box border colour, 0xRRGGBB.
constexpr unsigned kBoxBorder = 0xC9D3E3;

void TypeText(const std::wstring& text)
{
    for (wchar_t c : text) {
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_KEYBOARD;
        input[0].ki.wScan = input[1].ki.wScan = c;
        input[0].ki.dwFlags = KEYEVENTF_UNICODE;
        input[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        SendInput(2, input, sizeof(INPUT));
    }
    uitest::PumpMessages(300);
}

struct Box {
    const char* name;
    RECT drawn;  // the drawn box in client coordinates of the form, borders included
    std::function<const CEditEx&(QuestionInputWnd&)> edit;
};

const std::vector<Box>& Boxes()
{
    static const std::vector<Box> boxes = {
        {"phone", {130, 159, 408, 191}, &QuestionInputWnd::PhoneEdit},
        {"wechat", {130, 214, 408, 246}, &QuestionInputWnd::WeixinEdit},
        {"email", {130, 269, 408, 301}, &QuestionInputWnd::EmailEdit},
        {"qq", {130, 324, 408, 356}, &QuestionInputWnd::QqEdit},
    };
    return boxes;
}

class ContactFormBoxesTest : public testing::Test {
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

    // Clicks at client coordinates of the form and waits until the edit has the focus.
    bool ClickFocuses(int x, int y, HWND edit)
    {
        ::SetFocus(FormWindow());
        uitest::PumpMessages(100);
        tiptest::ClickClient(FormWindow(), x, y);
        uitest::PumpMessages(1000, [&] { return GetFocus() == edit; });
        return GetFocus() == edit && IsWindowVisible(edit);
    }

    tiptest::PeerWindow peer_;
    tiptest::NotifyWindow notify_;
    std::unique_ptr<QuestionFeedbackWnd> tip_;
};

TEST_F(ContactFormBoxesTest, AClickAnywhereInADrawnBoxFocusesThatBoxsEdit)
{
    const std::wstring shot = uitest::ShotPath(L"tip-vip-form-boxes");
    ASSERT_TRUE(uitest::TakeScreenshot(shot));
    for (const Box& box : Boxes()) {
        HWND edit = box.edit(Form()).GetHwnd();
        ASSERT_NE(edit, nullptr) << box.name;
        // The picture draws the box's top and bottom borders where the table says.
        for (const int row : {box.drawn.top, box.drawn.bottom - 1}) {
            const POINT left = tiptest::ScreenPoint(FormWindow(), box.drawn.left + 10, row);
            const RECT line = {left.x, left.y, left.x + 250, left.y + 1};
            EXPECT_GT(tiptest::PixelsNear(shot, line, kBoxBorder, 16), 200) << box.name << " row " << row;
        }
        const int lowerHalf = box.drawn.bottom - 3;
        const int middle = (box.drawn.top + box.drawn.bottom) / 2;
        const POINT points[] = {{box.drawn.left + 3, lowerHalf},
                                {box.drawn.right - 4, lowerHalf},
                                {(box.drawn.left + box.drawn.right) / 2, box.drawn.top + 2},
                                {box.drawn.left + 25, middle}};
        for (const POINT& at : points) {
            EXPECT_TRUE(ClickFocuses(at.x, at.y, edit)) << box.name << " at " << at.x << "," << at.y;
        }
        // The edit lies inside its drawn box.
        RECT rect = tiptest::WindowRect(edit);
        MapWindowPoints(nullptr, FormWindow(), reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_GT(rect.top, box.drawn.top) << box.name;
        EXPECT_LT(rect.bottom, box.drawn.bottom) << box.name;
    }
}

TEST_F(ContactFormBoxesTest, TabGoesFromBoxToBoxAndOnToSubmitWhichEnterPresses)
{
    HWND phone = Form().PhoneEdit().GetHwnd();
    ASSERT_TRUE(ClickFocuses(200, 175, phone));
    TypeText(L"13912345678");
    for (const Box& box : Boxes()) {
        HWND edit = box.edit(Form()).GetHwnd();
        EXPECT_EQ(GetFocus(), edit) << box.name;
        if (box.name == Boxes().back().name) {
            break;
        }
        tiptest::PressKey(VK_TAB);
    }
    EXPECT_EQ(GetWindowTextLengthW(Form().WeixinEdit().GetHwnd()), 0) << "Tab typed into a box";
    tiptest::PressKey(VK_TAB, true);
    EXPECT_EQ(GetFocus(), Form().EmailEdit().GetHwnd());
    tiptest::PressKey(VK_TAB);
    tiptest::PressKey(VK_TAB);
    // Out of the boxes onto "提交", with the focus mark.
    EXPECT_EQ(GetFocus(), FormWindow());
    EXPECT_TRUE(uitest::TakeScreenshot(uitest::ShotPath(L"tip-vip-form-submit-focus")));
    tiptest::PressKey(VK_RETURN);
    const std::vector<testservice::Request> posts = testservice::WaitForRequests(kContactPath, 1, 5000);
    ASSERT_EQ(posts.size(), 1u);
}

TEST_F(ContactFormBoxesTest, AScreenReaderFindsTheBoxesByTheirLabelsWithWhatWasTyped)
{
    SetWindowTextW(Form().EmailEdit().GetHwnd(), L"me@example.com");
    std::map<std::wstring, std::pair<LONG, std::wstring>> byName;
    for (const screentest::Element& element : screentest::ReadTree(FormWindow())) {
        byName[element.name] = {element.role, element.value};
    }
    for (const wchar_t* box : {L"手机号", L"微信号", L"邮箱", L"QQ号"}) {
        ASSERT_EQ(byName.count(box), 1u);
        EXPECT_EQ(byName[box].first, ROLE_SYSTEM_TEXT);
    }
    EXPECT_EQ(byName[L"邮箱"].second, L"me@example.com");
    EXPECT_EQ(byName[L"提交"].first, ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_EQ(byName[L"关闭"].first, ROLE_SYSTEM_PUSHBUTTON);
}

}  // namespace
