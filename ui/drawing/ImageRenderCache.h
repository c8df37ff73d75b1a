// A control's picture drawn once into a transparent bitmap of the pixels it covers, then blended from
// there: a redraw of part of a window (a progress bar moving over a stretched background) copies that
// part instead of scaling the whole picture again. The drawing is redone when the picture, the pixels it
// covers or the scale change, or when the owner says its way of drawing changed.
#pragma once

#include "ui/drawing/GdiHandles.h"

#include <windows.h>

#include <functional>

class CImageRenderCache {
public:
    using Paint = std::function<void(HDC)>;

    // Blends the part of the picture (covering pixels of dc) inside dc's clip box onto dc; paint draws the
    // picture, in dc's coordinates, into the cache first when what is cached is not that picture there.
    // A picture the cache cannot hold exactly or cheaply is painted onto dc directly.
    void Draw(HDC dc, const void* picture, const RECT& pixels, const Paint& paint);
    // The owner's way of drawing changed: the next draw paints again.
    void Invalidate() { picture_ = nullptr; }

private:
    bool Render(HDC dc, const RECT& area, const Paint& paint);

    const void* picture_ = nullptr;
    RECT area_ = {};
    int dpi_ = 0;
    UniqueBitmap bitmap_;
};
