// The controls of the library that the screens do not use yet: frame animation, the creeping
// progress bar and the host of a native child window.
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/LayerAnimateCtrl.h"
#include "ui/controls/LayerControlRootView.h"
#include "ui/controls/LayerCtrl.h"
#include "ui/controls/LayerProgressSpecial.h"
#include "ui/pictures/ResourceRegistry.h"

#include <gtest/gtest.h>

namespace {

class LibraryControlsTest : public testing::Test {
protected:
    // Every test gets its own 400 by 300 root view on a fake window, so the timers the controls
    // set or kill and the messages they post end up in window_.timers and window_.posted.
    LibraryControlsTest() { root_.Create(nullptr, &window_, -1, 0, 0, 400, 300, 0); }

    // Creates a T on the same fake window under the given id and attaches it to parent with
    // AddChild; the test keeps the returned pointer and never deletes it.
    template <class T>
    T* Add(CLayerControlGroup& parent, int id, const RECT& rect)
    {
        auto* control = new T();
        control->Create(nullptr, &window_, id, rect, 0);
        parent.AddChild(control);
        return control;
    }

    // window_ is declared before root_, so it is built first and destroyed last, and stays alive
    // while the root view is torn down.
    uitest::FakeWindow window_;
    CLayerControlRootView root_;
};

TEST_F(LibraryControlsTest, AnAnimationWithoutLoopStopsAtItsLastFrameAndSaysSo)
{
    auto strip = std::make_unique<CImage>();
    ASSERT_TRUE(strip->LoadFromResource(uitest::kStrip4Id, nullptr, CResourceRegistry::kImageResourceType));
    // The strip is 40 pixels wide (see ResourceRegistryTest), so four frames make each frame 10
    // pixels wide, matching the 10 by 10 control.
    strip->SetFrameCount(4);
    auto* animation = Add<CLayerAnimateCtrl>(root_, 30, {0, 0, 10, 10});
    animation->SetStrip(strip.get());
    animation->SetLoop(0);
    animation->SetReverse(1);
    animation->Start();
    // Start sets one timer, and its id is the control's id, 30.
    EXPECT_EQ(window_.timers, std::vector<UINT>{30});
    const auto shown = [&] {
        uitest::PixelCanvas canvas(10, 10);
        root_.Draw(canvas.Dc());
        return canvas.At(5, 5);
    };
    EXPECT_EQ(shown(), uitest::Opaque(255, 255, 0));  // reversed: the last frame first
    // One frame is shown before any tick, so three ticks reach the fourth and last frame of the
    // pass without ending it.
    for (int tick = 0; tick < 3; ++tick) {
        root_.OnTimer(30);
    }
    EXPECT_EQ(animation->GetFrame(), 3);
    EXPECT_EQ(shown(), uitest::Opaque(255, 0, 0));
    EXPECT_TRUE(window_.posted.empty());
    // The tick after the last frame ends the run without looping: the timer is killed and
    // kMsgAnimationDone is posted once with the control id as wParam.
    root_.OnTimer(30);
    EXPECT_FALSE(animation->IsRunning());
    EXPECT_TRUE(window_.timers.empty());
    ASSERT_EQ(window_.posted.size(), 1u);
    EXPECT_EQ(window_.posted[0].message, layer::kMsgAnimationDone);
    EXPECT_EQ(window_.posted[0].wParam, 30u);
}

TEST_F(LibraryControlsTest, TheCreepingBarRunsAheadSlowsNearTheEndAndBlinksThere)
{
    auto* bar = Add<CLayerProgressSpecial>(root_, 31, {0, 0, 100, 10});
    bar->SetRange(1000, 0);
    bar->SetPos(100, 0);
    bar->Start();
    ASSERT_TRUE(bar->IsRunning());
    // 100 + 1000 / 50 = 120.
    root_.OnTimer(31);
    EXPECT_EQ(bar->GetShownPos(), 120u);  // range / 50 per tick
    // A real position moves the shown position straight to it, here 950.
    bar->SetPos(950, 0);
    EXPECT_EQ(bar->GetShownPos(), 950u);
    root_.OnTimer(31);
    EXPECT_EQ(bar->GetShownPos(), 951u);  // one per tick above 90 %
    // 951 + 49 = 1000, the end of the range.
    for (int tick = 0; tick < 49; ++tick) {
        root_.OnTimer(31);
    }
    EXPECT_EQ(bar->GetShownPos(), 1000u);
    // At the end, each tick switches the shown position between the real position, 950, and the
    // end, 1000.
    root_.OnTimer(31);
    EXPECT_EQ(bar->GetShownPos(), 950u);
    root_.OnTimer(31);
    EXPECT_EQ(bar->GetShownPos(), 1000u);
    // Reaching the end of the range with a real position stops the bar and kills its timer.
    bar->SetPos(1000, 0);
    EXPECT_FALSE(bar->IsRunning());
    EXPECT_TRUE(window_.timers.empty());
}

TEST_F(LibraryControlsTest, AHostedWindowFollowsItsRectangleAndThePagesOfItsGroup)
{
    // The host moves and shows a real child window, so a real parent and child are made here.
    HWND parent = CreateWindowExW(0, L"STATIC", nullptr, WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, parent, nullptr, nullptr,
                                 nullptr);
    ShowWindow(parent, SW_SHOWNA);
    auto* group = Add<CLayerControlGroup>(root_, 1, {50, 40, 350, 240});
    // Group at (50, 40) plus host at (10, 10) gives (60, 50) to (160, 80) in the parent's client
    // coordinates, as the checks below expect.
    auto* host = Add<CLayerCtrl>(*group, 2, {10, 10, 110, 40});
    host->SetPage(2, 0);
    host->SetChildWindow(child);
    RECT placed = {};
    GetWindowRect(child, &placed);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, 60);
    EXPECT_EQ(placed.top, 50);
    EXPECT_EQ(placed.right, 160);

    // The host belongs to page 2, so switching the group to page 1 hides the child window and page
    // 2 shows it again.
    group->SetPage(1, 1);
    EXPECT_FALSE(IsWindowVisible(child));
    group->SetPage(2, 1);
    EXPECT_TRUE(IsWindowVisible(child));
    group->SetVisible(0, 0);
    EXPECT_FALSE(IsWindowVisible(child));
    group->SetVisible(1, 0);
    EXPECT_TRUE(IsWindowVisible(child));
    // 50 + 20 = 70.
    host->MoveTo(20, 10, 0);
    GetWindowRect(child, &placed);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, 70);
    // Destroying the parent also destroys the child window.
    DestroyWindow(parent);
}

}  // namespace
