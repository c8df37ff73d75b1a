#include "ui/drawing/ImageRenderCache.h"

#include "ui/drawing/Drawing.h"
#include "ui/drawing/MemoryDC.h"

#include <cstring>

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// At scales other than 96 DPI, how many times its own pixels a picture's cache bitmap may hold at most.
constexpr long long kMostWaste = 4;

// The part of dc, in its logical coordinates, that the cache bitmap stands for; empty when the picture is
// better drawn directly. At 96 DPI every coordinate is whole and a picture draws the same wherever it
// lands, so the bitmap holds just its pixels. At other scales the sampling of a scaled picture meets exact
// halves, which round by the coordinates they are reached from: the bitmap then keeps dc's own device
// coordinates, from its origin on, and is only worth it for a picture that fills much of that.
RECT CachedArea(HDC dc, const RECT& pixels)
{
    if (draw::GetScale().IsIdentity()) {
        return pixels;
    }
    POINT origin = {};
    GetViewportOrgEx(dc, &origin);
    const RECT anchored = {-origin.x, -origin.y, pixels.right, pixels.bottom};
    const long long covered = static_cast<long long>(Width(pixels)) * Height(pixels);
    const long long whole = static_cast<long long>(Width(anchored)) * Height(anchored);
    if (origin.x < 0 || origin.y < 0 || pixels.left < anchored.left || pixels.top < anchored.top ||
        covered * kMostWaste < whole) {
        return RECT{};
    }
    return anchored;
}

}  // namespace

bool CImageRenderCache::Render(HDC dc, const RECT& area, const Paint& paint)
{
    void* bits = nullptr;
    bitmap_.Reset(CreateDib32(dc, Width(area), Height(area), &bits));
    if (!bitmap_ || bits == nullptr) {
        return false;
    }
    // Fully transparent to start with: what the picture leaves out stays see-through.
    std::memset(bits, 0, static_cast<size_t>(Width(area)) * static_cast<size_t>(Height(area)) * 4);
    UniqueMemoryDC memory(CreateCompatibleDC(dc));
    if (!memory) {
        return false;
    }
    SelectedObject selected(memory.Get(), bitmap_.Get());
    SetViewportOrgEx(memory.Get(), -area.left, -area.top, nullptr);
    paint(memory.Get());
    return true;
}

void CImageRenderCache::Draw(HDC dc, const void* picture, const RECT& pixels, const Paint& paint)
{
    const RECT area = CachedArea(dc, pixels);
    if (Width(area) <= 0 || Height(area) <= 0) {
        paint(dc);
        return;
    }
    const int dpi = draw::GetScale().Dpi();
    if (picture != picture_ || !EqualRect(&area, &area_) || dpi != dpi_ || !bitmap_) {
        picture_ = nullptr;
        if (!Render(dc, area, paint)) {
            bitmap_.Reset();
            paint(dc);
            return;
        }
        picture_ = picture;
        area_ = area;
        dpi_ = dpi;
    }
    RECT clip = {};
    RECT part = {};
    if (GetClipBox(dc, &clip) == ERROR) {
        clip = pixels;
    }
    if (!IntersectRect(&part, &clip, &pixels)) {
        return;
    }
    UniqueMemoryDC source(CreateCompatibleDC(dc));
    SelectedObject selected(source.Get(), bitmap_.Get());
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, part.left, part.top, Width(part), Height(part), source.Get(), part.left - area_.left,
                  part.top - area_.top, Width(part), Height(part), blend);
}
