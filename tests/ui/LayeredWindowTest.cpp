// Real windows of the framework under the test display: a layered screen composed with per-pixel
// alpha and captured in screenshots, real mouse input, drag hit-testing, timers, tooltips and the
// painting of an ordinary window.
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/LayerButtonCtrl.h"
#include "ui/controls/LayerImageCtrl.h"
#include "ui/controls/LayerLabelCtrl.h"
#include "ui/controls/LayerProgress.h"
#include "ui/drawing/Drawing.h"
#include "ui/pictures/ResourceIds.h"
#include "ui/pictures/ResourceRegistry.h"
#include "ui/window/LayerWindowBase.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// kLeft and kTop are the screen's position on the display. The screenshot checks add them to
// window coordinates to reach display pixels.
constexpr int kLeft = 100;
constexpr int kTop = 100;
constexpr int kWidth = 400;
constexpr int kHeight = 240;
constexpr int kButtonId = 1;
constexpr int kLabelId = 2000;
constexpr COLORREF kPanel = RGB(35, 64, 107);

// A probe control that counts the ticks of its own timer.
class TickCounter : public CLayerControlBase {
public:
    TickCounter() : CLayerControlBase(layer::type::kImage) {}
    // Each timer tick the host routes to this control increments the count. The timer test waits
    // for three ticks.
    void OnTimer(UINT) override { ++ticks; }
    int ticks = 0;
};

// A screen of 400 x 240 at (100, 100): a dark panel over the top 200 rows, a transparent strip below
// it with a half-transparent white square, a title, a button and a progress bar.
class TestScreen : public CLayerWindowBase {
public:
    explicit TestScreen(const CWinTraits& traits) : CLayerWindowBase(traits) {}

    // DrawOverlay increments this once per composed frame. Tests wait for it to rise to know that
    // a redraw has reached the window.
    int frames = 0;
    std::vector<int> commands;
    // DrawBackground reads this colour every time it runs, so changing it before a partial redraw
    // shows which area was repainted.
    COLORREF panel = kPanel;
    // When false, the base class's default background is drawn instead. The ordinary-window test
    // uses this.
    bool customBackground = true;
    // The button and bar are kept so tests can read the button's hot and pressed state and move
    // the bar.
    CLayerButtonCtrl* button = nullptr;
    CLayerProgress* bar = nullptr;
    // A picture stretched as a nine-grid behind the progress bar, when set before the screen is made.
    const CImage* backdrop = nullptr;

protected:
    void OnCreate() override
    {
        // The window is placed before its controls are made. Every expected pixel below assumes
        // (100, 100) and 400 x 240.
        SetWindowPos(GetHwnd(), nullptr, kLeft, kTop, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        CResourceRegistry& registry = *CResourceRegistry::Instance();
        CLayerControlRootView& root = *GetRootView();
        auto* title = new CLayerLabelCtrl();
        title->Create(GetHwnd(), &GetHost(), kLabelId, 20, 20, 300, 50, 0);
        title->SetText(L"凯洛壁纸卸载", 0);
        title->SetTextColor(RGB(255, 255, 255), 0);
        title->SetFont(registry.GetFont(res::kFont22));
        root.AddChild(title);

        button = new CLayerButtonCtrl();
        button->Create(GetHwnd(), &GetHost(), kButtonId, 20, 110, 106, 40, 0);
        button->SetImage(registry.GetImage(res::kMessageBoxPrimaryButton));
        button->SetText(L"继续卸载", 0);
        button->SetTextColor(RGB(255, 255, 255), 0);
        button->SetFont(registry.GetFont(res::kFont14));
        button->SetCursor(registry.GetCursor(res::kHandCursor));
        root.AddChild(button);

        // backdrop is read only here, so it must be assigned before CreateScreen.
        if (backdrop != nullptr) {
            auto* image = new CLayerImageCtrl();
            // The picture spans the full width from y 150 to 200, underneath the bar, which runs
            // from y 170 to 182.
            image->Create(GetHwnd(), &GetHost(), 2002, 0, 150, 400, 50, 0);
            image->SetImage(const_cast<CImage*>(backdrop), 0);
            // In the 30 x 30 picture only the central 10 x 10 stretches; the 10-pixel border keeps
            // its size.
            const RECT centre = {10, 10, 20, 20};
            image->SetNineGrid(&centre);
            root.AddChild(image);
        }
        bar = new CLayerProgress();
        bar->Create(GetHwnd(), &GetHost(), 2001, 20, 170, 360, 12, 0);
        bar->SetBackgroundColor(RGB(200, 200, 200), 0);
        bar->SetFillColor(RGB(0, 200, 80), 0);
        // The bar starts at 60, which is why the moving-bar test begins its steps at 61.
        bar->SetPos(60, 0);
        root.AddChild(bar);
    }

    void DrawBackground(HDC dc, const RECT& client) override
    {
        if (!customBackground) {
            CLayerWindowBase::DrawBackground(dc, client);
            return;
        }
        // The panel covers rows 0 to 199. Rows 200 to 239 stay transparent except for the square
        // below.
        draw::FillRect(dc, {0, 0, kWidth, 200}, panel, layer::kAlpha);
        // The square's alpha of 128 makes the screenshot test expect it to mix with the display
        // beneath.
        draw::FillRect(dc, {300, 205, 380, 235}, RGB(255, 255, 255), 128);
    }

    void DrawOverlay(HDC, const RECT&) override { ++frames; }

    bool ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) override
    {
        if (message != WM_COMMAND) {
            return false;
        }
        // Each WM_COMMAND's id is recorded; a click on the button arrives here as kButtonId.
        commands.push_back(LOWORD(wParam));
        result = 0;
        return true;
    }
};

struct Rgb {
    int r, g, b;
};

// Splits a screenshot pixel into channels, taking red from bits 16 to 23 and blue from the low
// byte.
Rgb Split(uint32_t value) { return {static_cast<int>(value >> 16) & 255, static_cast<int>(value >> 8) & 255,
                                    static_cast<int>(value) & 255}; }

// The tolerance applies to each channel separately, and every failure message carries the name of
// the spot checked.
void ExpectNear(uint32_t actual, Rgb expected, int tolerance, const char* what)
{
    const Rgb got = Split(actual);
    EXPECT_NEAR(got.r, expected.r, tolerance) << what;
    EXPECT_NEAR(got.g, expected.g, tolerance) << what;
    EXPECT_NEAR(got.b, expected.b, tolerance) << what;
}

class LayeredWindowTest : public testing::Test {
protected:
    // Shows the screen and waits for frames it composes.
    void Open(TestScreen& screen)
    {
        ASSERT_NE(screen.CreateScreen(), nullptr);
        ShowWindow(screen.GetHwnd(), SW_SHOWNORMAL);
        // Waits up to 3 s for the first frame, then 300 ms more so the display settles before any
        // screenshot. The assert fails the test if no frame was composed.
        uitest::PumpMessages(3000, [&] { return screen.frames > 0; });
        uitest::PumpMessages(300);
        ASSERT_GT(screen.frames, 0);
    }
};

TEST_F(LayeredWindowTest, TheScreenIsComposedWithPerPixelAlpha)
{
    // The screenshot taken before the window opens records the display beneath it. It is compared
    // wherever the screen is transparent.
    const std::wstring empty = uitest::ShotPath(L"layered-empty");
    ASSERT_TRUE(uitest::TakeScreenshot(empty));
    TestScreen screen(kLayeredScreenTraits);
    Open(screen);
    const std::wstring shot = uitest::ShotPath(L"layered-window");
    ASSERT_TRUE(uitest::TakeScreenshot(shot));

    // The point (350, 100) lies in the panel and outside every control.
    ExpectNear(uitest::ShotPixel(shot, kLeft + 350, kTop + 100), {35, 64, 107}, 3, "panel");
    ExpectNear(uitest::ShotPixel(shot, kLeft + 25, kTop + 115), {47, 125, 225}, 3, "button, normal frame");
    ExpectNear(uitest::ShotPixel(shot, kLeft + 100, kTop + 176), {0, 200, 80}, 3, "progress fill");
    ExpectNear(uitest::ShotPixel(shot, kLeft + 300, kTop + 176), {200, 200, 200}, 3, "progress background");
    // Where nothing is drawn the display shows through unchanged; the half-transparent square mixes.
    EXPECT_EQ(uitest::ShotPixel(shot, kLeft + 100, kTop + 220), uitest::ShotPixel(empty, kLeft + 100, kTop + 220));
    const Rgb under = Split(uitest::ShotPixel(empty, kLeft + 340, kTop + 220));
    // White at alpha 128 contributes 128, and 127/255 of the display shows through. For example,
    // an underlying channel of 100 gives 128 + 100 * 127 / 255 = 128 + 49 = 177. The tolerance of
    // 6 absorbs rounding.
    const Rgb mixed = {128 + under.r * 127 / 255, 128 + under.g * 127 / 255, 128 + under.b * 127 / 255};
    ExpectNear(uitest::ShotPixel(shot, kLeft + 340, kTop + 220), mixed, 6, "half-transparent square");
    // The title's white text.
    Gdiplus::Bitmap decoded(shot.c_str());
    int white = 0;
    // This scans the title label's 300 x 50 area at (20, 20). More than 100 near-white pixels
    // there show that the text was drawn.
    for (int x = kLeft + 20; x < kLeft + 320; ++x) {
        for (int y = kTop + 20; y < kTop + 70; ++y) {
            Gdiplus::Color colour;
            decoded.GetPixel(x, y, &colour);
            white += colour.GetR() > 200 && colour.GetG() > 200 && colour.GetB() > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(white, 100);
    DestroyWindow(screen.GetHwnd());
}

TEST_F(LayeredWindowTest, RealMouseInputHoversAndClicksTheButton)
{
    TestScreen screen(kLayeredScreenTraits);
    Open(screen);
    uitest::MouseTo(kLeft + 60, kTop + 130);
    uitest::MouseTo(kLeft + 62, kTop + 131);
    EXPECT_TRUE(screen.button->IsHot());
    // The cursor taken from the registry is expected to be the system hand cursor.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    uitest::PumpMessages(300);
    const std::wstring shot = uitest::ShotPath(L"layered-hover");
    ASSERT_TRUE(uitest::TakeScreenshot(shot));
    ExpectNear(uitest::ShotPixel(shot, kLeft + 25, kTop + 115), {75, 147, 238}, 3, "button, hot frame");
    ExpectNear(uitest::ShotPixel(shot, kLeft + 350, kTop + 100), {35, 64, 107}, 3, "panel kept");

    uitest::MouseButton(MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(screen.button->IsPressed());
    // The release outside the window still completes the click.
    uitest::MouseTo(kLeft + kWidth + 100, kTop + kHeight + 50);
    uitest::MouseButton(MOUSEEVENTF_LEFTUP);
    // Waits up to 2 s for the command. After the release the button must be neither pressed nor
    // hot, since the cursor has left the window.
    uitest::PumpMessages(2000, [&] { return !screen.commands.empty(); });
    EXPECT_FALSE(screen.button->IsPressed());

    EXPECT_EQ(screen.commands, std::vector<int>{kButtonId});
    EXPECT_FALSE(screen.button->IsHot());
    DestroyWindow(screen.GetHwnd());
}

TEST_F(LayeredWindowTest, APartialRedrawChangesOnlyItsRectangle)
{
    TestScreen screen(kLayeredScreenTraits);
    Open(screen);
    screen.panel = RGB(200, 30, 30);
    const int before = screen.frames;
    // Only the top-right 100 x 50 area is marked for redraw. Because the panel colour changed
    // first, the new red appears inside that area only.
    screen.GetHost().Redraw(new RECT{300, 0, 400, 50}, true);
    uitest::PumpMessages(2000, [&] { return screen.frames > before; });
    uitest::PumpMessages(200);
    const std::wstring shot = uitest::ShotPath(L"layered-partial");
    ASSERT_TRUE(uitest::TakeScreenshot(shot));
    ExpectNear(uitest::ShotPixel(shot, kLeft + 350, kTop + 20), {200, 30, 30}, 3, "redrawn area");
    // The point (350, 100) lies below the redrawn rectangle, so it keeps the frame composed
    // earlier.
    ExpectNear(uitest::ShotPixel(shot, kLeft + 350, kTop + 100), {35, 64, 107}, 3, "previous frame");
    DestroyWindow(screen.GetHwnd());
}

// The pixels of two screenshots that differ inside the rectangle (screen coordinates); -1 when one cannot
// be read.
int DifferingPixels(const std::wstring& first, const std::wstring& second, const RECT& inside)
{
    Gdiplus::Bitmap a(first.c_str());
    Gdiplus::Bitmap b(second.c_str());
    // The rectangle is applied directly as bitmap coordinates in both screenshots.
    const Gdiplus::Rect area(inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top);
    Gdiplus::BitmapData da = {};
    Gdiplus::BitmapData db = {};
    // Both images are locked as 32bpp RGB. If the second lock fails, the first is released before
    // -1 is returned.
    if (a.LockBits(&area, Gdiplus::ImageLockModeRead, PixelFormat32bppRGB, &da) != Gdiplus::Ok) {
        return -1;
    }
    if (b.LockBits(&area, Gdiplus::ImageLockModeRead, PixelFormat32bppRGB, &db) != Gdiplus::Ok) {
        a.UnlockBits(&da);
        return -1;
    }
    int differing = 0;
    for (UINT y = 0; y < da.Height; ++y) {
        // Rows are reached through Stride, which may be larger than Width * 4.
        const auto* rowA = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(da.Scan0) + y * da.Stride);
        const auto* rowB = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(db.Scan0) + y * db.Stride);
        for (UINT x = 0; x < da.Width; ++x) {
            // Only the low 24 bits are compared, because the fourth byte in this format carries no
            // colour.
            differing += (rowA[x] & 0xFFFFFF) == (rowB[x] & 0xFFFFFF) ? 0 : 1;
        }
    }
    a.UnlockBits(&da);
    b.UnlockBits(&db);
    return differing;
}

// A progress bar moving over a stretched picture redraws only its own rectangle, from the picture's
// cache, and hands only that part to the system: the window must end up as a whole redraw shows it.
TEST_F(LayeredWindowTest, AMovingBarOverAStretchedPictureLooksAsAWholeRedraw)
{
    const auto backdrop = uitest::MakeImage(30, 30, [](int x, int y) -> uint32_t {
        const bool edge = x < 10 || x >= 20 || y < 10 || y >= 20;
        return edge ? 0x80FFA000 : 0xFF3060C0;
    });
    TestScreen screen(kLayeredScreenTraits);
    screen.backdrop = backdrop.get();
    Open(screen);
    // Nine steps (61, 64, up to 85), each waiting for its own frame, so every partial redraw
    // reaches the window before the next one starts.
    for (int position = 61; position <= 85; position += 3) {
        const int before = screen.frames;
        screen.bar->SetPos(position, 1);
        uitest::PumpMessages(2000, [&] { return screen.frames > before; });
    }
    uitest::PumpMessages(200);
    const std::wstring moved = uitest::ShotPath(L"layered-bar-moved");
    ASSERT_TRUE(uitest::TakeScreenshot(moved));
    // At 85 % of 360 the fill would reach 306 pixels. Sampling at 84 % puts the point at x 20 +
    // 302 = 322, just inside the fill's end.
    ExpectNear(uitest::ShotPixel(moved, kLeft + 20 + 360 * 84 / 100, kTop + 176), {0, 200, 80}, 3, "fill at 85 %");

    const int before = screen.frames;
    // A redraw given nullptr repaints the whole window. Its screenshot is the reference that the
    // moved one must match pixel for pixel.
    screen.GetHost().Redraw(nullptr, true);
    uitest::PumpMessages(2000, [&] { return screen.frames > before; });
    uitest::PumpMessages(200);
    const std::wstring whole = uitest::ShotPath(L"layered-bar-whole");
    ASSERT_TRUE(uitest::TakeScreenshot(whole));
    EXPECT_EQ(DifferingPixels(moved, whole, {kLeft, kTop, kLeft + kWidth, kTop + kHeight}), 0);
    DestroyWindow(screen.GetHwnd());
}

TEST_F(LayeredWindowTest, ControlsThatRefuseDraggingAreClientTheRestIsCaption)
{
    TestScreen screen(kLayeredScreenTraits);
    Open(screen);
    const auto hit = [&](int x, int y) {
        // WM_NCHITTEST takes screen coordinates, so kLeft and kTop are added to the
        // window-relative point.
        return SendMessageW(screen.GetHwnd(), WM_NCHITTEST, 0, MAKELPARAM(kLeft + x, kTop + y));
    };
    EXPECT_EQ(hit(60, 130), HTCLIENT);   // the button
    EXPECT_EQ(hit(350, 100), HTCAPTION);  // no control
    EXPECT_EQ(hit(40, 40), HTCAPTION);   // the title label lets dragging through
    screen.SetDragEnabled(0);
    // With dragging disabled, an empty area answers HTCLIENT as well.
    EXPECT_EQ(hit(350, 100), HTCLIENT);
    DestroyWindow(screen.GetHwnd());
}

TEST_F(LayeredWindowTest, TimersKeepTheirFirstIntervalAndReachTheirControl)
{
    TestScreen screen(kLayeredScreenTraits);
    Open(screen);
    auto* counter = new TickCounter();
    counter->Create(screen.GetHwnd(), &screen.GetHost(), 77, 0, 0, 1, 1, 0);
    screen.GetRootView()->AddChild(counter);
    // The control's own timer runs every 20 ms and reaches its OnTimer through the host.
    counter->StartTimer(77, 20);
    EXPECT_TRUE(screen.GetHost().SetTimer(88, 60000));
    // A second SetTimer for id 88 with another interval also returns true. The host's table then
    // holds 2 for that id.
    EXPECT_TRUE(screen.GetHost().SetTimer(88, 10));
    EXPECT_EQ(screen.GetHost().Timers().at(88), 2);
    uitest::PumpMessages(2000, [&] { return counter->ticks >= 3; });
    EXPECT_GE(counter->ticks, 3);
    // KillTimer removes the entry and returns true once. A second kill of the same id returns
    // false.
    EXPECT_TRUE(screen.GetHost().KillTimer(88));
    EXPECT_EQ(screen.GetHost().Timers().count(88), 0u);
    EXPECT_FALSE(screen.GetHost().KillTimer(88));
    counter->StopTimer(77);
    const int ticks = counter->ticks;
    // After StopTimer, 200 ms without a new tick shows the control's timer has ended.
    uitest::PumpMessages(200);
    EXPECT_EQ(counter->ticks, ticks);
    DestroyWindow(screen.GetHwnd());
    // Destroying the window empties the timer table, and no timer can be set on it afterwards.
    EXPECT_TRUE(screen.GetHost().Timers().empty());
    EXPECT_FALSE(screen.GetHost().SetTimer(5, 10));
}

TEST_F(LayeredWindowTest, TheSameTooltipTextIsNotRegisteredAgain)
{
    TestScreen screen(kLayeredScreenTraits);
    Open(screen);
    screen.GetHost().ShowTooltip(true, L"卸载");
    HWND tooltip = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr);
    // Tooltip windows are top-level, so the screen's tooltip is found by walking them all until
    // one is owned by the screen.
    while (tooltip != nullptr && GetWindow(tooltip, GW_OWNER) != screen.GetHwnd()) {
        tooltip = FindWindowExW(nullptr, tooltip, TOOLTIPS_CLASSW, nullptr);
    }
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
    screen.GetHost().ShowTooltip(true, L"卸载");
    // Showing the same text again leaves the tool count at one.
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(screen.GetHost().GetTooltipText(), L"卸载");
    screen.GetHost().ShowTooltip(false, L"");
    // Hiding the tooltip removes its tool and clears the stored text.
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 0);
    EXPECT_EQ(screen.GetHost().GetTooltipText(), L"");
    DestroyWindow(screen.GetHwnd());
    // The tooltip window is destroyed together with its owner.
    EXPECT_FALSE(IsWindow(tooltip));
}

TEST_F(LayeredWindowTest, AnOrdinaryWindowPaintsItsFrameWithTheDefaultBackground)
{
    TestScreen screen(kOpaqueScreenTraits);
    screen.customBackground = false;
    ASSERT_NE(screen.CreateScreen(), nullptr);
    EXPECT_EQ(GetWindowLongW(screen.GetHwnd(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    // Opaque traits leave out WS_EX_LAYERED, yet every bit of kScreenStyle is still set.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(screen.GetHwnd(), GWL_STYLE)) & kScreenStyle, kScreenStyle);
    uitest::PumpMessages(200);
    uitest::PixelCanvas canvas(kWidth, kHeight);
    // WM_PRINTCLIENT paints the client area straight into the canvas, so this test needs no
    // screenshot.
    SendMessageW(screen.GetHwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
    // The point (350, 100) is outside every control, so it shows the default background. The point
    // (25, 115) is the button's frame, fully opaque.
    EXPECT_EQ(canvas.At(350, 100), (uitest::Pixel{0, 254, 0, 254}));
    EXPECT_EQ(canvas.At(25, 115), (uitest::Pixel{225, 125, 47, 255}));
    DestroyWindow(screen.GetHwnd());
}

}  // namespace
