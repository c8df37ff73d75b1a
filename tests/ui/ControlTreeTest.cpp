// The control tree's rules with synthetic mouse calls and timer ticks, and what the standard controls
// draw and report.
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/LayerAnimateCtrl.h"
#include "ui/controls/LayerButtonCtrl.h"
#include "ui/controls/LayerCheckboxCtrl.h"
#include "ui/controls/LayerControlRootView.h"
#include "ui/controls/LayerCtrl.h"
#include "ui/controls/LayerIconButtonCtrl.h"
#include "ui/controls/LayerImageCtrl.h"
#include "ui/controls/LayerLabelCtrl.h"
#include "ui/controls/LayerProgress.h"
#include "ui/controls/LayerProgressSpecial.h"
#include "ui/pictures/ResourceIds.h"
#include "ui/pictures/ResourceRegistry.h"

#include <gtest/gtest.h>

namespace {

using uitest::Opaque;
using uitest::Pixel;
using uitest::PixelCanvas;

// A control that counts what reaches it.
class ProbeControl : public CLayerControlBase {
public:
    // Each override only records what reached it, so the tests can check the tree's routing and
    // filtering without real drawing.
    ProbeControl() : CLayerControlBase(layer::type::kImage) {}
    void Draw(HDC) override { ++draws; }
    void OnTimer(UINT) override { ++ticks; }
    void OnMouseHover(UINT, int x, int y) override { events.push_back("hover"); last = {x, y}; }
    void OnMouseMove(UINT, int x, int y) override { events.push_back("move"); last = {x, y}; }
    void OnMouseLeave() override { events.push_back("leave"); }
    void OnLButtonDown(UINT, int x, int y) override { events.push_back("down"); last = {x, y}; }
    void OnLButtonUp(UINT, int x, int y) override { events.push_back("up"); last = {x, y}; }
    int draws = 0;
    int ticks = 0;
    std::vector<std::string> events;
    // The coordinates of the latest point event as delivered, that is, in the parent's
    // coordinates.
    POINT last = {};
};

class ControlTreeTest : public testing::Test {
protected:
    // Every test starts from a 400 by 300 root on a fake window, which records the redraw
    // requests, tooltips and posted commands the checks read.
    ControlTreeTest() { root_.Create(nullptr, &window_, -1, 0, 0, 400, 300, 0); }

    template <class T>
    T* Add(CLayerControlGroup& parent, int id, const RECT& rect)
    {
        // The tests never delete the controls they add; the one control a test takes out of the
        // tree is released by that test itself.
        auto* control = new T();
        control->Create(nullptr, &window_, id, rect, 0);
        parent.AddChild(control);
        return control;
    }
    ProbeControl* Probe(int id, const RECT& rect) { return Add<ProbeControl>(root_, id, rect); }

    void Click(int downX, int downY, int upX, int upY)
    {
        // Both points are in root coordinates, so a release can land on another control than the
        // press.
        root_.OnLButtonDown(0, downX, downY);
        root_.OnLButtonUp(0, upX, upY);
    }

    uitest::FakeWindow window_;
    CLayerControlRootView root_;
};

TEST_F(ControlTreeTest, TheFirstChildOfAnIdWinsTheLookup)
{
    ProbeControl* first = Probe(5, {0, 0, 10, 10});
    ProbeControl* second = Probe(5, {20, 0, 30, 10});
    EXPECT_EQ(root_.FindChild(5), first);
    EXPECT_EQ(root_.ChildAt(25, 5), second);
    PixelCanvas canvas(400, 300);
    root_.Draw(canvas.Dc());
    EXPECT_EQ(first->draws, 1);
    EXPECT_EQ(second->draws, 1);
    // With first removed, the id lookup is expected to find nothing although second shares id 5,
    // while the point lookup still finds second.
    root_.RemoveChild(first, 1, 0);
    EXPECT_EQ(root_.FindChild(5), nullptr);
    EXPECT_EQ(root_.ChildAt(25, 5), second);
}

TEST_F(ControlTreeTest, TheTopmostVisibleChildGetsThePoint)
{
    ProbeControl* lower = Probe(1, {0, 0, 100, 100});
    ProbeControl* upper = Probe(2, {50, 50, 150, 150});
    // Later children lie above earlier ones: both rectangles hold (75,75), and upper wins.
    EXPECT_EQ(root_.ChildAt(75, 75), upper);
    EXPECT_EQ(root_.ChildAt(25, 25), lower);
    EXPECT_EQ(root_.ChildAt(150, 150), nullptr);  // right and bottom edges are outside
    upper->SetVisible(0, 0);
    EXPECT_EQ(root_.ChildAt(75, 75), lower);
}

TEST_F(ControlTreeTest, AGroupAnswersForItsAreaEvenWhereOnlyALowerSiblingLies)
{
    ProbeControl* lower = Probe(1, {0, 0, 200, 200});
    auto* group = Add<CLayerControlGroup>(root_, 2, {100, 100, 300, 300});
    ProbeControl* inner = Add<ProbeControl>(*group, 3, {10, 10, 50, 50});
    // (120,120) is (20,20) inside the group and so inside inner. (150,150) is (50,50) in the
    // group, outside inner, and the group answers null there instead of passing the point on to
    // lower, which covers it.
    EXPECT_EQ(root_.ChildAt(120, 120), inner);
    EXPECT_EQ(root_.ChildAt(150, 150), nullptr);
    EXPECT_EQ(root_.ChildAt(50, 50), lower);
    RECT window = {};
    inner->GetWindowRect(&window);
    // The window rectangle adds the group's offset: 100+10 = 110 on the left and 100+50 = 150 at
    // the bottom.
    EXPECT_EQ(window.left, 110);
    EXPECT_EQ(window.bottom, 150);
}

TEST_F(ControlTreeTest, PagesFilterDrawingHitsAndTicks)
{
    auto* group = Add<CLayerControlGroup>(root_, 1, {0, 0, 400, 300});
    ProbeControl* everyPage = Add<ProbeControl>(*group, 10, {0, 0, 50, 50});
    ProbeControl* page1 = Add<ProbeControl>(*group, 11, {100, 0, 150, 50});
    ProbeControl* page2 = Add<ProbeControl>(*group, 12, {200, 0, 250, 50});
    // everyPage is given no page, and is still drawn, hit and ticked once page 2 is selected.
    page1->SetPage(1, 0);
    page2->SetPage(2, 0);
    for (ProbeControl* probe : {everyPage, page1, page2}) {
        probe->StartTimer(probe->GetID(), 100);
    }
    // The page change is made with its redraw argument set, which the fake window is expected to
    // record as a redraw request.
    group->SetPage(2, 1);
    EXPECT_FALSE(window_.redraws.empty());

    PixelCanvas canvas(400, 300);
    root_.Draw(canvas.Dc());
    EXPECT_EQ(everyPage->draws, 1);
    EXPECT_EQ(page1->draws, 0);
    EXPECT_EQ(page2->draws, 1);
    EXPECT_EQ(root_.ChildAt(120, 20), nullptr);
    EXPECT_EQ(root_.ChildAt(220, 20), page2);

    // Timer ids equal control ids here, so each tick is routed to the control that started it;
    // page1 sits on a page that is not shown and gets none.
    for (UINT id : {10u, 11u, 12u}) {
        root_.OnTimer(id);
    }
    EXPECT_EQ(everyPage->ticks, 1);
    EXPECT_EQ(page1->ticks, 0);
    EXPECT_EQ(page2->ticks, 1);
    // An id that no control started reaches nobody.
    root_.OnTimer(99);
    EXPECT_EQ(everyPage->ticks, 1);
}

TEST_F(ControlTreeTest, ChildrenOutsideTheClipAreNotDrawn)
{
    ProbeControl* inside = Probe(1, {0, 0, 50, 50});
    ProbeControl* outside = Probe(2, {200, 200, 250, 250});
    PixelCanvas canvas(400, 300);
    UniqueRegion clip(CreateRectRgn(0, 0, 100, 100));
    // The clip covers only (0,0)-(100,100), so outside lies wholly beyond it and is not drawn.
    SelectClipRgn(canvas.Dc(), clip.Get());
    root_.Draw(canvas.Dc());
    EXPECT_EQ(inside->draws, 1);
    EXPECT_EQ(outside->draws, 0);
}

TEST_F(ControlTreeTest, MovesHoverLeaveAndTheControlsOwnCoordinates)
{
    ProbeControl* a = Probe(1, {10, 10, 60, 60});
    auto* group = Add<CLayerControlGroup>(root_, 2, {100, 0, 200, 100});
    ProbeControl* b = Add<ProbeControl>(*group, 3, {0, 10, 50, 60});
    a->SetTooltipOn(1);
    a->SetTooltip(L"tip a");
    // Trace: (20,30) enters a (hover), (25,30) stays in it (move), and (110,20) leaves a; in the
    // group that point is (10,20), inside b, so b hovers.
    root_.OnMouseMove(0, 20, 30);
    root_.OnMouseMove(0, 25, 30);
    root_.OnMouseMove(0, 110, 20);
    EXPECT_EQ(a->events, (std::vector<std::string>{"hover", "move", "leave"}));
    EXPECT_EQ(b->events, (std::vector<std::string>{"hover"}));
    // Points reach a control in the coordinates of its rectangle (its parent's).
    EXPECT_EQ(b->last.x, 10);
    EXPECT_EQ(b->last.y, 20);
    // The fake window records every tooltip change in order: a's text twice while the pointer is
    // over a, then empty twice after it moves to b, which has none.
    EXPECT_EQ(window_.tooltips, (std::vector<std::wstring>{L"tip a", L"tip a", L"", L""}));
    root_.OnMouseLeave();
    EXPECT_EQ(b->events.back(), "leave");
    EXPECT_EQ(root_.GetHoverControl(), nullptr);
}

TEST_F(ControlTreeTest, TheReleaseGoesToThePressedControlWhereverThePointerIs)
{
    ProbeControl* pressed = Probe(1, {10, 10, 60, 60});
    ProbeControl* other = Probe(2, {100, 10, 150, 60});
    Click(20, 20, 120, 20);
    EXPECT_EQ(pressed->events, (std::vector<std::string>{"down", "up"}));
    // The release at (120,20) reaches the pressed control with that point, although the point lies
    // over other.
    EXPECT_EQ(pressed->last.x, 120);
    EXPECT_TRUE(other->events.empty());
    EXPECT_EQ(root_.GetPressedControl(), nullptr);
}

TEST_F(ControlTreeTest, ADisabledControlGetsNoPress)
{
    ProbeControl* disabled = Probe(1, {10, 10, 60, 60});
    disabled->SetEnabled(0, 0);
    // With drag-through off as well, the press is expected to leave no pressed control at all.
    disabled->SetDragThrough(0);
    root_.OnLButtonDown(0, 20, 20);
    EXPECT_EQ(root_.GetPressedControl(), nullptr);
    root_.OnLButtonUp(0, 20, 20);
    EXPECT_TRUE(disabled->events.empty());
}

TEST_F(ControlTreeTest, RemovingAControlForgetsItAsHoveredAndPressed)
{
    ProbeControl* probe = Probe(1, {10, 10, 60, 60});
    root_.OnMouseMove(0, 20, 20);
    root_.OnLButtonDown(0, 20, 20);
    root_.RemoveChild(probe, 0, 0);
    EXPECT_EQ(root_.GetHoverControl(), nullptr);
    EXPECT_EQ(root_.GetPressedControl(), nullptr);
    // The release after removal reaches nobody, so the probe's events stop at down.
    root_.OnLButtonUp(0, 20, 20);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"hover", "down"}));
    probe->Release();
}

TEST_F(ControlTreeTest, SettingTheSameRectangleDoesNothing)
{
    ProbeControl* probe = Probe(1, {10, 10, 60, 60});
    window_.redraws.clear();
    probe->SetRect({10, 10, 60, 60}, 1);
    EXPECT_TRUE(window_.redraws.empty());
    // Moving from left 10 to left 20 at the same width redraws the union of old 10..60 and new
    // 20..70, that is 10..70.
    probe->MoveTo(20, 10, 1);
    ASSERT_EQ(window_.redraws.size(), 1u);
    EXPECT_EQ(window_.redraws[0].left, 10);
    EXPECT_EQ(window_.redraws[0].right, 70);  // the union of old and new
    // -1 keeps the width, so right stays 70, and a height of 5 from top 10 gives bottom 15.
    probe->Resize(-1, 5, 0);
    RECT rect = {};
    probe->GetRect(&rect);
    EXPECT_EQ(rect.right, 70);
    EXPECT_EQ(rect.bottom, 15);
}

TEST_F(ControlTreeTest, AButtonClicksWhereverTheReleaseHappensUnlessDisabled)
{
    auto* button = Add<CLayerButtonCtrl>(root_, 42, {10, 10, 60, 40});
    EXPECT_FALSE(button->IsDragThrough());
    root_.OnMouseMove(0, 20, 20);
    EXPECT_TRUE(button->IsHot());
    root_.OnLButtonDown(0, 20, 20);
    EXPECT_TRUE(button->IsPressed());
    // The release at (300,200), far outside the button, still posts command 42 with the button as
    // lParam.
    root_.OnLButtonUp(0, 300, 200);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(window_.Commands(), std::vector<int>{42});
    EXPECT_EQ(window_.posted[0].lParam, reinterpret_cast<LPARAM>(button));

    button->SetEnabled(0, 0);
    Click(20, 20, 20, 20);
    // A disabled button posts nothing, so the list still holds only the first command.
    EXPECT_EQ(window_.Commands(), std::vector<int>{42});
}

TEST_F(ControlTreeTest, CheckBoxesToggleOnClickButNotWhenDisabled)
{
    auto* box = Add<CLayerCheckboxCtrl>(root_, 7, {10, 10, 100, 30});
    EXPECT_EQ(box->GetTextFormat(), 0x1001u);
    // The first click checks the box. With auto-toggle off, the second click still posts 7 but
    // leaves the check as it was.
    Click(20, 20, 20, 20);
    EXPECT_EQ(box->GetCheck(), 1);
    box->SetAutoToggle(0);
    Click(20, 20, 20, 20);
    EXPECT_EQ(box->GetCheck(), 1);
    EXPECT_EQ(window_.Commands(), (std::vector<int>{7, 7}));
    box->SetEnabled(0, 0);
    box->SetAutoToggle(1);
    // OnLButtonUp called directly on the disabled box changes nothing and posts nothing, even with
    // auto-toggle back on.
    box->OnLButtonUp(0, 5, 5);
    EXPECT_EQ(box->GetCheck(), 1);
    EXPECT_EQ(window_.Commands(), (std::vector<int>{7, 7}));
}

// What each kind of control answers the keyboard and screen readers itself: its role, its name (the one given
// for it, else its caption, else the words of its picture), its value and whether the Tab key stops at it.
TEST_F(ControlTreeTest, EachControlAnswersItsRoleNameValueAndFocus)
{
    CResourceRegistry& registry = *CResourceRegistry::Instance();
    const RECT place = {0, 0, 10, 10};
    auto* captioned = Add<CLayerButtonCtrl>(root_, 1, place);
    captioned->SetText(L"确定", 0);
    auto* pictured = Add<CLayerButtonCtrl>(root_, 2, place);
    pictured->SetImage(registry.GetImage(238));
    auto* named = Add<CLayerButtonCtrl>(root_, 3, place);
    named->SetImage(registry.GetImage(238));
    named->SetText(L"确定", 0);
    named->SetAccessibleName(L"关闭窗口");
    auto* untabbed = Add<CLayerButtonCtrl>(root_, 4, place);
    untabbed->SetTabStop(0);
    auto* disabled = Add<CLayerButtonCtrl>(root_, 5, place);
    disabled->SetEnabled(0, 0);
    auto* box = Add<CLayerCheckboxCtrl>(root_, 6, place);
    box->SetText(L"广告太多", 0);
    box->SetCheck(1, 0);
    auto* label = Add<CLayerLabelCtrl>(root_, 7, place);
    label->SetText(L"标题", 0);
    auto* picture = Add<CLayerImageCtrl>(root_, 8, place);
    picture->SetImage(registry.GetImage(312), 0);
    auto* bar = Add<CLayerProgress>(root_, 9, place);
    bar->SetRange(200, 0);
    bar->SetPos(75, 0);
    auto* creeping = Add<CLayerProgressSpecial>(root_, 10, place);
    creeping->SetPos(50, 0);
    auto* icon = Add<CLayerIconButtonCtrl>(root_, 11, place);
    icon->SetText(L"打开", 0);
    auto* animation = Add<CLayerAnimateCtrl>(root_, 12, place);
    auto* host = Add<CLayerCtrl>(root_, 13, place);
    auto* group = Add<CLayerControlGroup>(root_, 14, place);

    struct Case {
        const char* what;
        ILayerControl* control;
        ControlRole role;
        std::wstring name;
        std::wstring value;
        bool takesFocus;
    };
    // The picture-drawn button takes its name from the words registered for its image. The named
    // button's given name wins over both its caption and its picture. The buttons out of the Tab
    // order or disabled have no caption and do not take focus. For the bar, 75 of a range of 200
    // is 37.5% and is expected as 37%.
    const Case cases[] = {
        {"button with a caption", captioned, ControlRole::kPushButton, L"确定", L"", true},
        {"button drawn by its picture", pictured, ControlRole::kPushButton, L"关闭", L"", true},
        {"button with a given name", named, ControlRole::kPushButton, L"关闭窗口", L"", true},
        {"button out of the Tab order", untabbed, ControlRole::kPushButton, L"", L"", false},
        {"disabled button", disabled, ControlRole::kPushButton, L"", L"", false},
        {"check box", box, ControlRole::kCheckBox, L"广告太多", L"", true},
        {"label", label, ControlRole::kStaticText, L"标题", L"", false},
        {"picture with words", picture, ControlRole::kPicture, L"已完成", L"", false},
        {"progress bar", bar, ControlRole::kProgressBar, L"", L"37%", false},
        {"creeping progress bar", creeping, ControlRole::kProgressBar, L"", L"50%", false},
        {"icon button", icon, ControlRole::kPushButton, L"打开", L"", true},
        {"animation", animation, ControlRole::kNone, L"", L"", false},
        {"host of a native window", host, ControlRole::kNone, L"", L"", false},
        {"group", group, ControlRole::kNone, L"", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.control->GetRole(), c.role);
        EXPECT_EQ(c.control->GetAccessibleName(), c.name);
        EXPECT_EQ(c.control->GetAccessibleValue(), c.value);
        EXPECT_EQ(c.control->TakesFocus(), c.takesFocus);
        // Only the check box reports checked, and only the group answers AsGroup.
        EXPECT_EQ(c.control->IsChecked(), c.control == box);
        EXPECT_EQ(c.control->AsGroup() != nullptr, c.control == group);
    }
}

TEST_F(ControlTreeTest, LabelsAndImagesPostOnlyWhenClickable)
{
    auto* label = Add<CLayerLabelCtrl>(root_, 3, {10, 10, 60, 30});
    auto* image = Add<CLayerImageCtrl>(root_, 4, {100, 10, 160, 30});
    Click(20, 20, 20, 20);
    Click(110, 20, 110, 20);
    EXPECT_TRUE(window_.Commands().empty());
    // Labels start as drag-through and not clickable; once made clickable they stop being
    // drag-through, and the same two clicks post 3 and 4.
    EXPECT_TRUE(label->IsDragThrough());
    label->SetClickable(1);
    image->SetClickable(1);
    EXPECT_FALSE(label->IsDragThrough());
    Click(20, 20, 20, 20);
    Click(110, 20, 110, 20);
    EXPECT_EQ(window_.Commands(), (std::vector<int>{3, 4}));
}

TEST_F(ControlTreeTest, AButtonDrawsTheFrameOfItsState)
{
    auto strip = std::make_unique<CImage>();
    ASSERT_TRUE(strip->LoadFromResource(uitest::kStrip4Id, nullptr, CResourceRegistry::kImageResourceType));
    // The four frames are drawn by state: normal, hot, pressed and disabled. Each is probed at the
    // button's centre (25,25).
    strip->SetFrameCount(4);
    auto* button = Add<CLayerButtonCtrl>(root_, 1, {20, 20, 30, 30});
    button->SetImage(strip.get());
    const auto colourNow = [&] {
        PixelCanvas canvas(100, 100);
        root_.Draw(canvas.Dc());
        return canvas.At(25, 25);
    };
    EXPECT_EQ(colourNow(), Opaque(255, 0, 0));
    root_.OnMouseMove(0, 25, 25);
    EXPECT_EQ(colourNow(), Opaque(0, 255, 0));
    root_.OnLButtonDown(0, 25, 25);
    EXPECT_EQ(colourNow(), Opaque(0, 0, 255));
    root_.OnLButtonUp(0, 25, 25);
    button->SetEnabled(0, 0);
    EXPECT_EQ(colourNow(), Opaque(255, 255, 0));
}

struct ProgressCase {
    const char* name;
    uint64_t range;
    uint64_t position;
    int direction;
    RECT filled;  // probes inside the fill area that must be filled
    RECT empty;   // probes that must keep the background
};

class ProgressTest : public ControlTreeTest, public testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, FillsTheFractionAlongItsDirection)
{
    const ProgressCase& c = GetParam();
    auto* bar = Add<CLayerProgress>(root_, 1, {0, 0, 200, 100});
    bar->SetDirection(c.direction, 0);
    bar->SetBackgroundColor(RGB(0, 0, 255), 0);
    bar->SetFillColor(RGB(255, 0, 0), 0);
    bar->SetRange(c.range, 0);
    bar->SetPos(c.position, 0);
    PixelCanvas canvas(200, 100);
    root_.Draw(canvas.Dc());
    // The fill lies over the background: red over (almost nothing of) the blue.
    const auto red = [](Pixel p) { return p.r == 254 && p.b <= 1 && p.a == 255; };
    const auto blue = [](Pixel p) { return p == Pixel{254, 0, 0, 254}; };
    // A case with an empty rectangle skips that check: zero has nothing filled and beyondRange
    // nothing empty. Each rectangle is probed at its top-left pixel and at right-1, bottom-1.
    if (c.filled.right > c.filled.left) {
        EXPECT_TRUE(red(canvas.At(c.filled.left, c.filled.top)));
        EXPECT_TRUE(red(canvas.At(c.filled.right - 1, c.filled.bottom - 1)));
    }
    if (c.empty.right > c.empty.left) {
        EXPECT_TRUE(blue(canvas.At(c.empty.left, c.empty.top)));
        EXPECT_TRUE(blue(canvas.At(c.empty.right - 1, c.empty.bottom - 1)));
    }
}

// beyondRange's 500 of 100 fills the whole bar. Direction 1 fills from the right, 25% of 200 px
// being 150..200. Direction 2 fills from the top (rows 0..25), and direction 3 from the bottom
// (rows 75..100). onePerMille expects the first two columns filled.
INSTANTIATE_TEST_SUITE_P(
    Fractions, ProgressTest,
    testing::Values(ProgressCase{"zero", 100, 0, 0, {0, 0, 0, 0}, {0, 0, 200, 100}},
                    ProgressCase{"onePerMille", 1000, 1, 0, {0, 0, 2, 100}, {2, 0, 200, 100}},
                    ProgressCase{"half", 100, 50, 0, {0, 0, 100, 100}, {100, 0, 200, 100}},
                    ProgressCase{"beyondRange", 100, 500, 0, {0, 0, 200, 100}, {0, 0, 0, 0}},
                    ProgressCase{"rightToLeft", 100, 25, 1, {150, 0, 200, 100}, {0, 0, 150, 100}},
                    ProgressCase{"topToBottom", 100, 25, 2, {0, 0, 200, 25}, {0, 25, 200, 100}},
                    ProgressCase{"bottomToTop", 100, 25, 3, {0, 75, 200, 100}, {0, 0, 200, 75}}),
    [](const testing::TestParamInfo<ProgressCase>& info) { return info.param.name; });

TEST_F(ControlTreeTest, AProgressBarWithoutBackgroundPaintsWhiteAndShowsTheFullPercentage)
{
    auto* bar = Add<CLayerProgress>(root_, 1, {0, 0, 200, 40});
    bar->SetFont(CResourceRegistry::Instance()->GetFont(res::kFont14));
    bar->SetTextColor(RGB(0, 0, 0), 0);
    bar->SetShowPercentage(1);
    // No range is set and the position is 250; the text is expected to read the full 100.0%.
    bar->SetPos(250, 0);
    PixelCanvas canvas(200, 40);
    root_.Draw(canvas.Dc());
    // With no background colour set, the bar is expected to read back near-white at (2,2).
    EXPECT_EQ(canvas.At(2, 2), (Pixel{254, 254, 254, 254}));
    // Dark ink of the text "100.0%" in the middle of the white bar.
    int dark = 0;
    for (int x = 60; x < 140; ++x) {
        for (int y = 5; y < 35; ++y) {
            // Counts pixels whose r is below 100 in the bar's middle; more than 20 means text was
            // drawn there.
            dark += canvas.At(x, y).r < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20);
}

}  // namespace
