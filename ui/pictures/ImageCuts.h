// The cuts the controls draw their pictures with: nine-grid, three-part and tiled, in layout units at the drawing
// scale, each piece from the image's picture for that scale.
#pragma once

#include <windows.h>

class CImage;

namespace draw {

// Stretches the image over dest keeping its borders: centre is the stretching part in image coordinates.
void DrawNineGrid(HDC dc, const CImage* image, const RECT& dest, const RECT& centre);

// Left cap 0..left, tiled middle left..rightStart, right part rightStart..width at the right edge; without a
// middle the right part is stretched from the cap's end (with zero caps the whole image over the width).
void DrawThreePartH(HDC dc, const CImage* image, const RECT& dest, int left, int rightStart);
// The same downwards: top cap 0..top, tiled middle top..bottomStart, bottom cap.
void DrawThreePartV(HDC dc, const CImage* image, const RECT& dest, int top, int bottomStart);

// Whole copies from the left edge rightward, one every width + gap, while a copy starts inside dest.
void DrawTiledH(HDC dc, const CImage* image, const RECT& dest, int gap);
// Whole copies from the bottom edge upward, one every height + gap, while a copy's top is inside dest.
void DrawTiledV(HDC dc, const CImage* image, const RECT& dest, int gap);

}  // namespace draw
