// Makes a smaller copy of a picture strip by area averaging: every target pixel is the coverage-weighted mean
// of the source pixels under it, with premultiplied alpha so that transparent pixels add no colour. Each frame
// of the strip is resampled on its own, so no frame takes colour from its neighbour.
#pragma once

#include <windows.h>
#include <gdiplus.h>

#include <memory>

// A strip of frameCount frames, each frameWidth x height pixels, resampled from the source strip (frameCount
// equally wide frames). Null when the sizes are not positive, the source width is not a multiple of the frame
// count, or GDI+ cannot read or make the pixels.
std::unique_ptr<Gdiplus::Bitmap> ShrinkStrip(Gdiplus::Bitmap& source, int frameCount, int frameWidth, int height);
