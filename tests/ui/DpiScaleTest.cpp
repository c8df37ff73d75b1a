// Drawing and hit-testing at a display scale: the conversions of the scale helper, the picture of the
// nearest carried scale drawn at the scaled size, and a real window that takes a new DPI, draws its
// frame at it and maps real mouse clicks back onto its controls.
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/LayerButtonCtrl.h"
#include "ui/controls/LayerConstants.h"
#include "ui/drawing/DpiScale.h"
#include "ui/drawing/Drawing.h"
#include "ui/pictures/ImageCuts.h"
#include "ui/pictures/ResourceIds.h"
#include "ui/pictures/ResourceRegistry.h"
#include "ui/window/LayerWindowBase.h"
#include "ui/window/MessageBox.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using uitest::Opaque;
using uitest::Pixel;
using uitest::PixelCanvas;

constexpr int kScaledImageId = 502;
constexpr UINT kMsgDpiChanged = 0x02E0;

struct ConversionCase {
    int dpi;
    int units;
    int pixels;
    int pictureScale;
};

TEST(DpiScaleTest, ConvertsLayoutUnitsAndChoosesTheNearestPictureScaleAtOrAbove)
{
    const ConversionCase cases[] = {
        {96, 542, 542, 100},  {120, 542, 678, 150},  {144, 542, 813, 150},
        {168, 384, 672, 200}, {192, 384, 768, 200},  {288, 100, 300, 200},
    };
    for (const ConversionCase& c : cases) {
        const CDpiScale scale(c.dpi);
        EXPECT_EQ(scale.ToPixels(c.units), c.pixels) << c.dpi;
        EXPECT_EQ(scale.ToUnits(c.pixels), c.units) << c.dpi;
        EXPECT_EQ(scale.PictureScale(), c.pictureScale) << c.dpi;
    }
}

TEST(DpiScaleTest, AMousePixelLandsInTheUnitUnderItsCentre)
{
    const CDpiScale scale(144);
    // Pixels 0..2 cover units 0 and 1 at 150 per cent: centres 0.33, 1.0 and 1.67 units.
    EXPECT_EQ(scale.PointToUnits(0, 0).x, 0);
    EXPECT_EQ(scale.PointToUnits(1, 0).x, 1);
    EXPECT_EQ(scale.PointToUnits(2, 0).x, 1);
    EXPECT_EQ(scale.PointToUnits(3, 0).x, 2);
    const RECT covering = scale.ToCoveringPixels({1, 1, 3, 3});
    EXPECT_EQ(covering.left, 1);
    EXPECT_EQ(covering.right, 5);
    EXPECT_EQ(CDpiScale(0).Dpi(), CDpiScale::kBaseDpi);
}

struct PictureCase {
    int dpi;
    Pixel frame1;
    bool wholePixels;  // the scaled rectangle's edges fall on whole pixels
};

// Frame 1 of a two-frame strip of 10 x 10 units drawn at (2, 2): the strip's picture comes from the
// carried scale nearest at or above the drawing scale and covers the scaled rectangle.
TEST(DpiScaleTest, AStripFrameIsDrawnFromTheNearestCarriedPictureAtTheScaledSize)
{
    const PictureCase cases[] = {
        {96, Opaque(255, 255, 0), true},   {120, Opaque(0, 255, 255), false}, {144, Opaque(0, 255, 255), false},
        {192, Opaque(255, 0, 255), true},  {240, Opaque(255, 0, 255), false},
    };
    CImage image;
    ASSERT_TRUE(image.LoadFromResource(kScaledImageId, nullptr, CResourceRegistry::kImageResourceType));
    image.SetFrameCount(2);
    ASSERT_EQ(image.GetWidth(), 10);
    ASSERT_EQ(image.GetFrameWidth(), 5);
    for (const PictureCase& c : cases) {
        PixelCanvas canvas(40, 40);
        {
            const draw::ScaleScope scaled{CDpiScale(c.dpi)};
            image.DrawFrame(canvas.Dc(), 2, 2, image.GetFrameWidth(), image.GetHeight(), 1);
        }
        const RECT area = CDpiScale(c.dpi).ToPixels(RECT{2, 2, 7, 12});
        EXPECT_EQ(canvas.At((area.left + area.right) / 2, (area.top + area.bottom) / 2), c.frame1) << c.dpi;
        const int areaPixels = (area.right - area.left) * (area.bottom - area.top);
        if (!c.wholePixels) {
            // A resized picture reaches at most one pixel further left and up, and its edges round either way.
            EXPECT_NEAR(canvas.InkIn({0, 0, 40, 40}), areaPixels, area.right - area.left + area.bottom - area.top + 1)
                << c.dpi;
            continue;
        }
        EXPECT_EQ(canvas.At(area.left, area.top), c.frame1) << c.dpi;
        EXPECT_EQ(canvas.At(area.right - 1, area.bottom - 1), c.frame1) << c.dpi;
        EXPECT_EQ(canvas.InkIn({0, 0, 40, 40}), areaPixels) << c.dpi;
    }
}

struct SeamCase {
    int dpi;
    SIZE picture;     // in units
    RECT destination;
    RECT centre;
};

// A picture cut in nine and stretched or squeezed covers every device row and column of its destination
// at every scale: no seam between the pieces (the progress window's background squeezed at 200 per cent
// once showed one).
TEST(DpiScaleTest, TheCutsOfAStretchedPictureMeetWithoutASeamAtEveryScale)
{
    const SeamCase cases[] = {
        {120, {10, 10}, {0, 0, 10, 8}, {0, 3, 10, 7}},          {144, {10, 10}, {0, 0, 10, 8}, {0, 3, 10, 7}},
        {192, {542, 360}, {0, 0, 542, 302}, {0, 100, 542, 300}}, {144, {542, 360}, {0, 0, 542, 302}, {0, 100, 542, 300}},
        {192, {40, 20}, {0, 0, 70, 20}, {10, 0, 30, 20}},
    };
    for (const SeamCase& c : cases) {
        auto image = uitest::MakeImage(c.picture.cx, c.picture.cy, [](int, int) -> uint32_t { return 0xFF0B1746; });
        const RECT area = CDpiScale(c.dpi).ToPixels(c.destination);
        PixelCanvas canvas(area.right, area.bottom);
        {
            const draw::ScaleScope scaled{CDpiScale(c.dpi)};
            draw::DrawNineGrid(canvas.Dc(), image.get(), c.destination, c.centre);
        }
        EXPECT_EQ(canvas.InkIn(area), area.right * area.bottom) << c.dpi << " dpi, picture " << c.picture.cx;
    }
}

constexpr int kScreenWidth = 300;
constexpr int kScreenHeight = 200;
constexpr int kButtonId = 7;
constexpr RECT kButton = {20, 110, 126, 150};
constexpr COLORREF kPanel = RGB(35, 64, 107);

// A 300 x 200 unit screen with a panel over its top 100 units and one button.
class ScaledScreen : public CLayerWindowBase {
public:
    ScaledScreen() : CLayerWindowBase(kOpaqueScreenTraits) {}

    std::vector<int> commands;
    int frames = 0;

protected:
    void OnCreate() override
    {
        SetWindowPos(GetHwnd(), nullptr, 50, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetScreenSize(kScreenWidth, kScreenHeight);
        auto* button = new CLayerButtonCtrl();
        button->Create(GetHwnd(), &GetHost(), kButtonId, kButton, 0);
        button->SetImage(CResourceRegistry::Instance()->GetImage(res::kMessageBoxPrimaryButton));
        GetRootView()->AddChild(button);
    }
    void DrawBackground(HDC dc, const RECT& client) override
    {
        draw::FillRect(dc, client, RGB(255, 255, 255), layer::kAlpha);
        draw::FillRect(dc, {0, 0, client.right, 100}, kPanel, layer::kAlpha);
    }
    void DrawOverlay(HDC, const RECT&) override { ++frames; }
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

RECT ClientOf(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    return client;
}

// A click at client pixel (x, y) as the window receives it (a real click outside every control would
// start the window's drag loop).
void ClickClient(HWND window, int x, int y)
{
    const LPARAM at = MAKELPARAM(x, y);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(window, WM_LBUTTONUP, 0, at);
    uitest::PumpMessages(300);
}

// Equal colours up to the rounding of the layer's alpha.
void ExpectColour(Pixel actual, Pixel expected, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, 2) << what;
    EXPECT_NEAR(actual.g, expected.g, 2) << what;
    EXPECT_NEAR(actual.b, expected.b, 2) << what;
}

TEST(DpiScaleWindowTest, AScreenMovedToA144DpiMonitorTakesTheSuggestedSizeDrawsAndHitTestsAtIt)
{
    ScaledScreen screen;
    ASSERT_NE(screen.CreateScreen(), nullptr);
    HWND window = screen.GetHwnd();
    ShowWindow(window, SW_SHOWNORMAL);
    uitest::PumpMessages(2000, [&] { return screen.frames > 0; });
    const int systemDpi = CDpiScale::SystemDpi();
    EXPECT_EQ(ClientOf(window).right, CDpiScale(systemDpi).ToPixels(kScreenWidth));

    // The move to a monitor of 1.5 times this one's DPI, as Windows announces it.
    const CDpiScale target(systemDpi * 3 / 2);
    RECT suggested = {50, 50, 50 + target.ToPixels(kScreenWidth), 50 + target.ToPixels(kScreenHeight)};
    SendMessageW(window, kMsgDpiChanged, MAKEWPARAM(target.Dpi(), target.Dpi()), reinterpret_cast<LPARAM>(&suggested));
    const int framesBefore = screen.frames;
    uitest::PumpMessages(2000, [&] { return screen.frames > framesBefore; });
    EXPECT_EQ(screen.GetScale(), target);
    EXPECT_EQ(ClientOf(window).right, target.ToPixels(kScreenWidth));
    EXPECT_EQ(ClientOf(window).bottom, target.ToPixels(kScreenHeight));
    EXPECT_EQ(screen.ClientUnits().right, kScreenWidth);

    // The frame: the panel ends 100 units down, whatever the scale.
    PixelCanvas frame(target.ToPixels(kScreenWidth), target.ToPixels(kScreenHeight));
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(frame.Dc()), PRF_CLIENT);
    const int panelEnd = target.ToPixels(100);
    ExpectColour(frame.At(frame.Width() - 2, panelEnd - 1), Opaque(35, 64, 107), "panel");
    ExpectColour(frame.At(frame.Width() - 2, panelEnd + 1), Opaque(255, 255, 255), "below the panel");

    // A click inside the button only as drawn before the change (its unit rectangle taken as pixels)
    // misses it; one inside it as drawn now hits.
    const RECT button = target.ToPixels(kButton);
    ClickClient(window, kButton.left + 5, kButton.top + 20);
    EXPECT_TRUE(screen.commands.empty());
    ClickClient(window, button.right - 4, button.bottom - 4);
    EXPECT_EQ(screen.commands, std::vector<int>{kButtonId});
    screen.DestroyScreen();
}

TEST(DpiScaleWindowTest, TheMessageBoxMovedToA144DpiMonitorGrowsAndItsButtonTakesTheScaledClick)
{
    const CDpiScale target(CDpiScale::SystemDpi() * 3 / 2);
    RECT grown = {};
    std::thread user([&] {
        HWND box = uitest::WaitForOwnDialog();
        if (box == nullptr) {
            return;
        }
        Sleep(300);
        RECT suggested = {60, 60, 60 + target.ToPixels(542), 60 + target.ToPixels(255)};
        SendMessageW(box, kMsgDpiChanged, MAKEWPARAM(target.Dpi(), target.Dpi()), reinterpret_cast<LPARAM>(&suggested));
        GetClientRect(box, &grown);
        // The centre of the confirm button (416, 195, 106 x 40): outside the box unless scaled.
        const LPARAM at = MAKELPARAM(target.ToPixels(469), target.ToPixels(215));
        PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(box, WM_LBUTTONUP, 0, at);
        for (int i = 0; i < 40 && IsWindow(box); ++i) {
            Sleep(50);
        }
        if (IsWindow(box)) {
            PostMessageW(box, WM_CLOSE, 0, 0);
        }
    });
    const int answer = CMessageBox::Show(L"安装或卸载程序已经在运行", msgbox::kOk);
    user.join();
    EXPECT_EQ(grown.right, target.ToPixels(542));
    EXPECT_EQ(grown.bottom, target.ToPixels(255));
    EXPECT_EQ(answer, IDOK);
}

}  // namespace
