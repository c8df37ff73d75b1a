// An image control draws through its render cache exactly what the drawing routines draw directly, over
// what is already there and at every scale, and a redraw of part of it changes only that part.
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/LayerImageCtrl.h"
#include "ui/drawing/Drawing.h"
#include "ui/pictures/ImageCuts.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using uitest::PixelCanvas;

constexpr int kCanvasWidth = 240;
constexpr int kCanvasHeight = 200;
constexpr RECT kPlace = {20, 15, 150, 110};
constexpr RECT kCentre = {10, 10, 20, 20};

// 30 x 30: opaque red corners, half-transparent green edges, opaque blue centre.
std::unique_ptr<CImage> Grid()
{
    return uitest::MakeImage(30, 30, [](int x, int y) -> uint32_t {
        const bool edgeX = x < 10 || x >= 20;
        const bool edgeY = y < 10 || y >= 20;
        return edgeX && edgeY ? 0xFFFF0000 : edgeX || edgeY ? 0x8000FF00 : 0xFF0000FF;
    });
}

// What is on the canvas before the control draws: a grey panel over part of it, the rest clear.
void Underlay(HDC dc) { draw::FillRect(dc, {0, 0, 170, 90}, RGB(90, 90, 90), 255); }

struct CacheCase {
    const char* name;
    int dpi;
    std::function<void(CLayerImageCtrl&)> setUp;
    std::function<void(HDC, const CImage&)> direct;
};

class ImageRenderCacheTest : public testing::TestWithParam<CacheCase> {};

int Differing(const PixelCanvas& actual, const PixelCanvas& expected, const RECT& inside)
{
    int differing = 0;
    for (int y = inside.top; y < inside.bottom; ++y) {
        for (int x = inside.left; x < inside.right; ++x) {
            differing += actual.At(x, y) == expected.At(x, y) ? 0 : 1;
        }
    }
    return differing;
}

TEST_P(ImageRenderCacheTest, TheCachedDrawingIsTheDirectOneAndAPartialRedrawOnlyItsPart)
{
    const CacheCase& c = GetParam();
    const draw::ScaleScope scaled{CDpiScale(c.dpi)};
    const auto image = Grid();
    uitest::FakeWindow window;
    CLayerImageCtrl control;
    control.Create(nullptr, &window, 1, kPlace, 0);
    control.SetImage(image.get(), 0);
    c.setUp(control);

    PixelCanvas direct(kCanvasWidth, kCanvasHeight);
    Underlay(direct.Dc());
    c.direct(direct.Dc(), *image);
    PixelCanvas cached(kCanvasWidth, kCanvasHeight);
    Underlay(cached.Dc());
    control.Draw(cached.Dc());
    const RECT all = {0, 0, kCanvasWidth, kCanvasHeight};
    ASSERT_GT(cached.InkIn(all), 0);
    EXPECT_EQ(Differing(cached, direct, all), 0);

    // The second drawing comes from the cache; under a clip only the clipped part changes, and it changes
    // to what the whole drawing showed there.
    PixelCanvas partial(kCanvasWidth, kCanvasHeight);
    Underlay(partial.Dc());
    const RECT part = {60, 40, 130, 70};
    IntersectClipRect(partial.Dc(), part.left, part.top, part.right, part.bottom);
    control.Draw(partial.Dc());
    SelectClipRgn(partial.Dc(), nullptr);
    EXPECT_EQ(Differing(partial, cached, part), 0);
    PixelCanvas untouched(kCanvasWidth, kCanvasHeight);
    Underlay(untouched.Dc());
    EXPECT_EQ(Differing(partial, untouched, {0, 0, kCanvasWidth, part.top}), 0);
    EXPECT_EQ(Differing(partial, untouched, {0, part.bottom, kCanvasWidth, kCanvasHeight}), 0);
    EXPECT_EQ(Differing(partial, untouched, {0, part.top, part.left, part.bottom}), 0);
    EXPECT_EQ(Differing(partial, untouched, {part.right, part.top, kCanvasWidth, part.bottom}), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ImageRenderCacheTest,
    testing::Values(
        CacheCase{"NineGrid96", 96, [](CLayerImageCtrl& c) { c.SetNineGrid(&kCentre); },
                  [](HDC dc, const CImage& image) { draw::DrawNineGrid(dc, &image, kPlace, kCentre); }},
        CacheCase{"NineGrid144", 144, [](CLayerImageCtrl& c) { c.SetNineGrid(&kCentre); },
                  [](HDC dc, const CImage& image) { draw::DrawNineGrid(dc, &image, kPlace, kCentre); }},
        CacheCase{"ThreePartH96", 96, [](CLayerImageCtrl& c) { c.SetThreePartH(10, 20); },
                  [](HDC dc, const CImage& image) { draw::DrawThreePartH(dc, &image, kPlace, 10, 20); }},
        CacheCase{"ThreePartH192", 192, [](CLayerImageCtrl& c) { c.SetThreePartH(10, 20); },
                  [](HDC dc, const CImage& image) { draw::DrawThreePartH(dc, &image, kPlace, 10, 20); }},
        CacheCase{"Stretched144", 144, [](CLayerImageCtrl& c) { c.SetStretched(); },
                  [](HDC dc, const CImage& image) {
                      image.Draw(dc, kPlace.left, kPlace.top, kPlace.right - kPlace.left,
                                 kPlace.bottom - kPlace.top, 0, 0, image.GetWidth(), image.GetHeight());
                  }},
        // A centred picture larger than its control reaches beyond the control's rectangle.
        CacheCase{"CentredLargerThanItsPlace96", 96,
                  [](CLayerImageCtrl& c) {
                      c.SetRect({60, 50, 70, 60}, 0);
                      c.SetCentered();
                  },
                  [](HDC dc, const CImage& image) { image.Draw(dc, 50, 40, 30, 30, 0, 0, 30, 30); }},
        CacheCase{"CentredLargerThanItsPlace144", 144,
                  [](CLayerImageCtrl& c) {
                      c.SetRect({60, 50, 70, 60}, 0);
                      c.SetCentered();
                  },
                  [](HDC dc, const CImage& image) { image.Draw(dc, 50, 40, 30, 30, 0, 0, 30, 30); }}),
    [](const testing::TestParamInfo<CacheCase>& info) { return std::string(info.param.name); });

}  // namespace
