/*
 * Draws a CImage into a rectangle of any size by cutting it into pieces: nine around a centre
 * rectangle, three across or down with the middle tiled, or the whole image repeated. Every piece
 * goes through CImage::DrawOn on one canvas, so rectangles stay in image units while the picture
 * comes from the current display scale. Each function draws nothing for a null device context, a
 * null image or an invalid image.
 */
#include "ui/pictures/ImageCuts.h"

#include "ui/drawing/Drawing.h"
#include "ui/pictures/Image.h"

#include <algorithm>

namespace draw {
namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
RECT Bounds(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

bool CanDrawImage(HDC dc, const CImage* image) { return dc != nullptr && image != nullptr && image->IsValid(); }

}  // namespace

void DrawNineGrid(HDC dc, const CImage* image, const RECT& dest, const RECT& centre)
{
    if (!CanDrawImage(dc, image)) {
        return;
    }
    const int w = image->GetWidth();
    const int h = image->GetHeight();
    const int L = centre.left;
    const int T = centre.top;
    const int R = centre.right;
    const int B = centre.bottom;
    // rw and bh are the right and bottom border sizes: a 30 by 30 image with centre (10, 10, 20,
    // 20) has borders of 10 on every side.
    const int rw = w - R;
    const int bh = h - B;
    const int W = Width(dest);
    const int H = Height(dest);
    // The middle takes what the borders leave: with those borders a 100 by 50 destination gets an
    // 80 by 30 middle.
    const int midW = W - L - rw;
    const int midH = H - T - bh;
    struct Piece {
        RECT source;
        RECT target;
    };
    // Corners keep their size; the top and bottom edges stretch across, the left and right edges
    // stretch down, and the centre stretches both ways.
    const Piece pieces[] = {
        {Bounds(0, 0, L, T), Bounds(dest.left, dest.top, L, T)},
        {Bounds(R, 0, rw, T), Bounds(dest.right - rw, dest.top, rw, T)},
        {Bounds(L, 0, R - L, T), Bounds(dest.left + L, dest.top, midW, T)},
        {Bounds(0, T, L, B - T), Bounds(dest.left, dest.top + T, L, midH)},
        {Bounds(R, T, rw, B - T), Bounds(dest.right - rw, dest.top + T, rw, midH)},
        {Bounds(0, B, L, bh), Bounds(dest.left, dest.bottom - bh, L, bh)},
        {Bounds(R, B, rw, bh), Bounds(dest.right - rw, dest.bottom - bh, rw, bh)},
        {Bounds(L, B, R - L, bh), Bounds(dest.left + L, dest.bottom - bh, midW, bh)},
        {Bounds(L, T, R - L, B - T), Bounds(dest.left + L, dest.top + T, midW, midH)},
    };
    CCanvas canvas(dc);
    for (const Piece& piece : pieces) {
        image->DrawOn(canvas, piece.target, piece.source);
    }
}

void DrawThreePartH(HDC dc, const CImage* image, const RECT& dest, int left, int rightStart)
{
    if (!CanDrawImage(dc, image)) {
        return;
    }
    const int w = image->GetWidth();
    const int h = image->GetHeight();
    CCanvas canvas(dc);
    image->DrawOn(canvas, Bounds(dest.left, dest.top, left, h), Bounds(0, 0, left, h));
    if (rightStart > left) {
        const int step = rightStart - left;
        // end is where the right cap begins. The middle slice repeats up to end, and the last copy
        // is cut to what remains: with caps of 10, a 15-wide middle and a 45-wide destination, the
        // copies are 15 and 10 wide.
        const int end = dest.right - (w - rightStart);
        for (int x = dest.left + left; x < end; x += step) {
            const int piece = std::min(step, end - x);
            image->DrawOn(canvas, Bounds(x, dest.top, piece, h), Bounds(left, 0, piece, h));
        }
    }
    // The right part ends at the destination's right edge: at its own width after a tiled middle,
    // stretched from the left cap's end when there is no middle (the whole image for zero caps).
    const int rightWidth = w - rightStart;
    const RECT rightDest = rightStart > left ? Bounds(dest.right - rightWidth, dest.top, rightWidth, h)
                                             : Bounds(dest.left + left, dest.top, Width(dest) - left, h);
    image->DrawOn(canvas, rightDest, Bounds(rightStart, 0, rightWidth, h));
}

void DrawThreePartV(HDC dc, const CImage* image, const RECT& dest, int top, int bottomStart)
{
    if (!CanDrawImage(dc, image)) {
        return;
    }
    const int w = image->GetWidth();
    const int h = image->GetHeight();
    const int bottomCap = h - bottomStart;
    CCanvas canvas(dc);
    image->DrawOn(canvas, Bounds(dest.left, dest.top, w, top), Bounds(0, 0, w, top));
    if (bottomStart > top) {
        const int step = bottomStart - top;
        // Here y counts from the destination's top, whereas the horizontal tiling uses absolute x.
        const int end = Height(dest) - bottomCap;
        for (int y = top; y < end; y += step) {
            const int piece = std::min(step, end - y);
            image->DrawOn(canvas, Bounds(dest.left, dest.top + y, w, piece), Bounds(0, top, w, piece));
        }
    }
    // The bottom cap sits at the destination's bottom but not above the top cap's end, so in a
    // destination shorter than both caps it runs below dest.bottom.
    const int capTop = dest.top + std::max(top, Height(dest) - bottomCap);
    image->DrawOn(canvas, Bounds(dest.left, capTop, w, bottomCap), Bounds(0, bottomStart, w, bottomCap));
}

void DrawTiledH(HDC dc, const CImage* image, const RECT& dest, int gap)
{
    if (!CanDrawImage(dc, image)) {
        return;
    }
    const int w = image->GetWidth();
    const int h = image->GetHeight();
    // max keeps the step at 1 or more, so a gap that cancels the width cannot stall or reverse the
    // loop.
    const int step = std::max(1, w + gap);
    CCanvas canvas(dc);
    // Copies are drawn whole at the image size; one that reaches past dest.right is not cut.
    for (int x = dest.left; x <= dest.right; x += step) {
        image->DrawOn(canvas, Bounds(x, dest.top, w, h), Bounds(0, 0, w, h));
    }
}

void DrawTiledV(HDC dc, const CImage* image, const RECT& dest, int gap)
{
    if (!CanDrawImage(dc, image)) {
        return;
    }
    const int w = image->GetWidth();
    const int h = image->GetHeight();
    const int step = std::max(1, h + gap);
    CCanvas canvas(dc);
    // Tiles start at the bottom edge and go up, so any leftover space falls at the top; a tile
    // that would start above dest.top is not drawn.
    for (int y = dest.bottom - h; y >= dest.top; y -= step) {
        image->DrawOn(canvas, Bounds(dest.left, y, w, h), Bounds(0, 0, w, h));
    }
}

}  // namespace draw
