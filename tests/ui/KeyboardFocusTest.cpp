// The framework's keyboard handling on a real window: where the focus starts when the window opens, the
// arrow keys moving to the nearest check box in their direction (by position, not by list order), Enter
// pressing the focused push button or else the window's default button, the corners that mark the default
// button once the keyboard is used, a window lying over another as part of its page taking the keyboard
// that window gets, and the accessibility tree listing the controls in the order of the Tab key.
#include "tests/screens/ScreenReader.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/LayerButtonCtrl.h"
#include "ui/controls/LayerCheckboxCtrl.h"
#include "ui/controls/LayerLabelCtrl.h"
#include "ui/pictures/ResourceIds.h"
#include "ui/pictures/ResourceRegistry.h"
#include "ui/window/LayerWindowBase.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kOtherId = 21;
constexpr int kDefaultId = 22;
// The grid of check boxes: ids 11 to 16 in two rows of three, the middle column narrower than the others,
// so that list order and position differ for Down.
struct Box {
    int id;
    RECT rect;
    const wchar_t* name;
};
const Box kBoxes[] = {
    {11, {25, 115, 140, 135}, L"一"},  {12, {214, 115, 329, 135}, L"二"}, {13, {389, 115, 529, 135}, L"三"},
    {14, {25, 155, 140, 175}, L"四"},  {15, {214, 155, 329, 175}, L"五"}, {16, {389, 155, 504, 175}, L"六"},
};

// A 560 x 300 screen: a title, the grid, and two push buttons at the bottom, "其他" and the default "确认",
// which are added to the tree before the boxes so that the tree's order is not the reading order.
class FocusScreen : public CLayerWindowBase {
public:
    FocusScreen() : CLayerWindowBase(kOpaqueScreenTraits) {}

    std::vector<int> commands;

protected:
    void OnCreate() override
    {
        SetWindowPos(GetHwnd(), nullptr, 100, 100, 560, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        CResourceRegistry& registry = *CResourceRegistry::Instance();
        CLayerControlRootView& root = *GetRootView();
        for (const auto& [id, rect, text] : {std::make_tuple(kOtherId, RECT{300, 240, 396, 272}, L"其他"),
                                             std::make_tuple(kDefaultId, RECT{420, 240, 516, 272}, L"确认")}) {
            auto* button = new CLayerButtonCtrl();
            button->Create(GetHwnd(), &GetHost(), id, rect, 0);
            button->SetImage(registry.GetImage(res::kMessageBoxPrimaryButton));
            button->SetText(text, 0);
            button->SetFont(registry.GetFont(res::kFont14));
            root.AddChild(button);
        }
        auto* title = new CLayerLabelCtrl();
        title->Create(GetHwnd(), &GetHost(), 2000, 24, 70, 450, 100, 0);
        title->SetText(L"标题", 0);
        title->SetFont(registry.GetFont(res::kFont17));
        root.AddChild(title);
        for (const Box& box : kBoxes) {
            auto* check = new CLayerCheckboxCtrl();
            check->Create(GetHwnd(), &GetHost(), box.id, box.rect, 0);
            check->SetText(box.name, 0);
            check->SetFont(registry.GetFont(res::kFont14));
            check->SetAutoToggle(1);
            root.AddChild(check);
        }
        GetFocusManager().SetDefaultControl(kDefaultId);
    }

    void DrawBackground(HDC dc, const RECT& client) override { PatBlt(dc, 0, 0, 560, 300, WHITENESS); }

    bool ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) override
    {
        if (message != WM_COMMAND) {
            return false;
        }
        commands.push_back(LOWORD(wParam));
        result = 0;
        return true;
    }
};

// The user's last input was the mouse (a press on no control), whatever earlier tests typed: a window that
// opens now shows no marks until the keyboard is used.
void ForgetTheKeyboard() { FocusScreen().GetFocusManager().OnControlPressed(nullptr); }

class KeyboardFocusTest : public testing::Test {
protected:
    void SetUp() override
    {
        ForgetTheKeyboard();
        screen_ = std::make_unique<FocusScreen>();
        ASSERT_TRUE(screen_->ShowScreen());
        uitest::PumpMessages(500, [&] { return Focus().Focused() != nullptr; });
    }

    CFocusManager& Focus() { return screen_->GetFocusManager(); }
    ILayerControl* Control(int id) { return screen_->GetRootView()->FindChild(id); }
    int FocusedId() { return Focus().Focused() != nullptr ? Focus().Focused()->GetID() : 0; }
    bool Checked(int id) { return static_cast<CLayerCheckboxCtrl*>(Control(id))->GetCheck() != 0; }

    void Key(UINT key)
    {
        Focus().OnKeyDown(key, 0);
        uitest::PumpMessages(50);
    }

    std::unique_ptr<FocusScreen> screen_;
};

TEST_F(KeyboardFocusTest, TheOpenedWindowHasTheKeyboardAtItsFirstControlInReadingOrder)
{
    EXPECT_EQ(GetFocus(), screen_->GetHwnd());
    EXPECT_EQ(FocusedId(), 11);
}

TEST_F(KeyboardFocusTest, ArrowKeysMoveToTheNearestCheckBoxInTheirDirection)
{
    struct Move {
        int from;
        UINT key;
        int to;  // the same box: nothing lies that way
    };
    const Move moves[] = {
        {11, VK_DOWN, 14},  {12, VK_DOWN, 15},  {13, VK_DOWN, 16},  {16, VK_UP, 13},    {11, VK_RIGHT, 12},
        {12, VK_RIGHT, 13}, {15, VK_LEFT, 14},  {13, VK_RIGHT, 13}, {14, VK_DOWN, 14},  {11, VK_UP, 11},
        {14, VK_LEFT, 14},  {16, VK_LEFT, 15},
    };
    for (const Move& move : moves) {
        Focus().SetFocus(Control(move.from));
        Key(move.key);
        EXPECT_EQ(FocusedId(), move.to) << "from " << move.from << " key " << move.key;
    }
}

TEST_F(KeyboardFocusTest, EnterPressesTheFocusedPushButtonElseTheDefaultOne)
{
    struct EnterCase {
        int focused;  // 0: nothing focused
        int pressed;
    };
    const EnterCase cases[] = {{13, kDefaultId}, {0, kDefaultId}, {kOtherId, kOtherId}, {kDefaultId, kDefaultId}};
    for (const EnterCase& c : cases) {
        screen_->commands.clear();
        Focus().SetFocus(c.focused != 0 ? Control(c.focused) : nullptr);
        Key(VK_RETURN);
        EXPECT_EQ(screen_->commands, std::vector<int>{c.pressed}) << "focused " << c.focused;
    }
    EXPECT_FALSE(Checked(13)) << "Enter ticked the focused box instead of pressing the default button";
    // Without a default button Enter ticks the focused box, as Space does.
    Control(kDefaultId)->SetVisible(0, 0);
    Focus().SetFocus(Control(13));
    Key(VK_RETURN);
    EXPECT_TRUE(Checked(13));
}

TEST_F(KeyboardFocusTest, OnceTheKeyboardIsUsedTheDefaultButtonShowsTheCornersOfTheMark)
{
    RECT button = {};
    Control(kDefaultId)->GetWindowRect(&button);
    const auto markAt = [&](bool keyboardUsed) {
        uitest::PixelCanvas canvas(560, 300);
        if (keyboardUsed) {
            Key(VK_RIGHT);
        }
        Focus().DrawMark(canvas.Dc());
        // The mark's outer line lies two pixels outside the button: its corner, and the middle of its top edge.
        return std::make_pair(canvas.At(button.left - 2, button.top - 2).a != 0,
                              canvas.At((button.left + button.right) / 2, button.top - 2).a != 0);
    };
    EXPECT_EQ(markAt(false), std::make_pair(false, false)) << "marked before any key";
    // The focus on a check box (moved by Right): Enter presses the default button, whose corners show.
    EXPECT_EQ(markAt(true), std::make_pair(true, false));
    EXPECT_EQ(FocusedId(), 12);
}

TEST_F(KeyboardFocusTest, TheAccessibilityTreeListsTheControlsInTheOrderOfTheTabKey)
{
    std::vector<std::wstring> read;
    for (const screentest::Element& element : screentest::ReadTree(screen_->GetHwnd())) {
        read.push_back(element.name);
    }
    std::vector<std::wstring> tabbed;
    for (ILayerControl* control : Focus().Order()) {
        tabbed.push_back(control->GetAccessibleName());
    }
    const std::vector<std::wstring> expected = {L"标题", L"一", L"二", L"三", L"四", L"五", L"六", L"其他", L"确认"};
    EXPECT_EQ(read, expected);
    EXPECT_EQ(tabbed, std::vector<std::wstring>(expected.begin() + 1, expected.end()));
}

// A window lying over the screen as part of its page, as the contact form lies over its tip.
class PartScreen : public CLayerWindowBase {
public:
    PartScreen() : CLayerWindowBase(kOpaqueScreenTraits) {}

    void CreateOver(HWND owner)
    {
        const RECT place = {120, 120, 120 + 300, 120 + 150};
        Create(owner, &place, nullptr, GetTraits().style, GetTraits().exStyle);
    }

protected:
    void OnCreate() override
    {
        auto* button = new CLayerButtonCtrl();
        button->Create(GetHwnd(), &GetHost(), 1, 20, 20, 96, 32, 0);
        button->SetText(L"提交", 0);
        GetRootView()->AddChild(button);
        ShowWindow(GetHwnd(), SW_SHOWNA);
    }
    void DrawBackground(HDC dc, const RECT& client) override { PatBlt(dc, 0, 0, 300, 150, WHITENESS); }
};

TEST(KeyboardFocusPartTest, TheKeyboardTheScreenGetsGoesToItsShownPartAndComesBackWhenThePartHides)
{
    FocusScreen screen;
    PartScreen part;
    ASSERT_NE(screen.CreateScreen(), nullptr);
    part.CreateOver(screen.GetHwnd());
    screen.SetFocusPart(&part);
    ShowWindow(screen.GetHwnd(), SW_SHOWNORMAL);
    uitest::PumpMessages(1000, [&] { return GetFocus() == part.GetHwnd(); });
    EXPECT_EQ(GetFocus(), part.GetHwnd());
    EXPECT_EQ(part.GetFocusManager().Focused(), part.GetRootView()->FindChild(1));

    ShowWindow(part.GetHwnd(), SW_HIDE);
    uitest::PumpMessages(1000, [&] { return GetFocus() == screen.GetHwnd(); });
    EXPECT_EQ(GetFocus(), screen.GetHwnd());
    EXPECT_EQ(screen.GetFocusManager().Focused(), screen.GetRootView()->FindChild(11));
}

}  // namespace
