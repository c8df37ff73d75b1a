// The GDI+ drawing routines of the layered UI: rectangle fill, text, outlined text, and the canvas that draws
// pictures (the images cut them, ui/pictures/ImageCuts.h). Colours are COLORREF values with a separate alpha byte.
#pragma once

#include "ui/drawing/DpiScale.h"

#include <windows.h>
#include <gdiplus.h>

namespace draw {

// Process-wide text mode: while anti-aliased, the text routines ask GDI+ for anti-aliased text.
enum class TextMode { kNormal, kAntiAlias };
void SetTextMode(TextMode mode);
TextMode GetTextMode();

// Process-wide scale of the frame being drawn: every routine takes layout units and draws them, text and
// pictures included, at this scale (pictures from their carried scale nearest at or above it).
void SetScale(const CDpiScale& scale);
const CDpiScale& GetScale();

// Draws at a window's scale for its lifetime, then restores the previous one.
class ScaleScope {
public:
    explicit ScaleScope(const CDpiScale& scale) : previous_(GetScale()) { SetScale(scale); }
    ~ScaleScope() { SetScale(previous_); }
    ScaleScope(const ScaleScope&) = delete;
    ScaleScope& operator=(const ScaleScope&) = delete;

private:
    CDpiScale previous_;
};

// (alpha, COLORREF) as GDI+ ARGB.
Gdiplus::Color ToColor(COLORREF color, BYTE alpha);

// The string format that the text-format bits stand for.
void ApplyTextFormat(Gdiplus::StringFormat& format, UINT bits);

// One decoded picture of an image and its pixels per image unit across and down.
struct Picture {
    Gdiplus::Bitmap* bitmap;
    Gdiplus::REAL scaleX;
    Gdiplus::REAL scaleY;
};

// A GDI+ graphics object over a device context for one drawing call, in layout units at the drawing scale.
class CCanvas {
public:
    explicit CCanvas(HDC dc);
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    Gdiplus::Graphics& Graphics() { return graphics_; }
    // Stretches the source rectangle of a picture (in its image's units: pixels at 100 per cent) onto the
    // destination rectangle.
    void DrawPicture(const Picture& picture, const RECT& dest, const RECT& source);

private:
    // Draws in layout units from here on: the drawing scale as the world transform.
    void ApplyScale();

    Gdiplus::Graphics graphics_;
};

// Fills the rectangle with a solid colour; nothing for a null context.
void FillRect(HDC dc, const RECT& rect, COLORREF color, BYTE alpha);

// Draws text into the layout rectangle with the string format of the text-format bits; nothing at alpha 0.
void DrawText(HDC dc, const wchar_t* text, const RECT& rect, Gdiplus::Font* font, COLORREF color, UINT format,
              BYTE alpha);

// The width in layout units that DrawText takes for the text on one line; 0 without text or font.
int MeasureTextWidth(const wchar_t* text, Gdiplus::Font* font);

// Draws the text four times in the outline colour moved by one pixel left, up, right and down, then once
// in the text colour; without outline colour only the text.
void DrawOutlinedText(HDC dc, const wchar_t* text, const RECT& rect, Gdiplus::Font* font, COLORREF color,
                      COLORREF outline, UINT format, BYTE alpha);

}  // namespace draw
