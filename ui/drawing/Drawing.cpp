#include "ui/drawing/Drawing.h"

#include "ui/drawing/DrawStyle.h"
#include "ui/drawing/GdiHandles.h"

#include <cmath>

namespace draw {
namespace {

TextMode g_textMode = TextMode::kNormal;
CDpiScale g_scale;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

void DrawTextOnce(Gdiplus::Graphics& graphics, const wchar_t* text, const RECT& rect, Gdiplus::Font* font,
                  COLORREF color, UINT format, BYTE alpha)
{
    Gdiplus::StringFormat stringFormat;
    ApplyTextFormat(stringFormat, format);
    Gdiplus::SolidBrush brush(ToColor(color, alpha));
    const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                                static_cast<Gdiplus::REAL>(Width(rect)), static_cast<Gdiplus::REAL>(Height(rect)));
    graphics.DrawString(text, -1, font, layout, &stringFormat, &brush);
}

bool CanDrawText(HDC dc, const wchar_t* text, Gdiplus::Font* font, BYTE alpha)
{
    return dc != nullptr && text != nullptr && *text != L'\0' && font != nullptr && alpha != 0;
}

void PrepareText(Gdiplus::Graphics& graphics)
{
    if (g_textMode == TextMode::kAntiAlias) {
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    }
}

}  // namespace

void SetScale(const CDpiScale& scale) { g_scale = scale; }
const CDpiScale& GetScale() { return g_scale; }

void SetTextMode(TextMode mode) { g_textMode = mode; }
TextMode GetTextMode() { return g_textMode; }

Gdiplus::Color ToColor(COLORREF color, BYTE alpha)
{
    return Gdiplus::Color(alpha, GetRValue(color), GetGValue(color), GetBValue(color));
}

void ApplyTextFormat(Gdiplus::StringFormat& format, UINT bits)
{
    using namespace layer::text;
    format.SetLineAlignment((bits & kVCenter)  ? Gdiplus::StringAlignmentCenter
                            : (bits & kBottom) ? Gdiplus::StringAlignmentFar
                                               : Gdiplus::StringAlignmentNear);
    format.SetAlignment((bits & kHCenter) ? Gdiplus::StringAlignmentCenter
                        : (bits & kRight) ? Gdiplus::StringAlignmentFar
                                          : Gdiplus::StringAlignmentNear);
    if (bits & kEllipsisChar) {
        format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    } else if (bits & kEllipsisWord) {
        format.SetTrimming(Gdiplus::StringTrimmingEllipsisWord);
    }
    INT flags = 0;
    if (bits & kSingleLine) {
        flags |= Gdiplus::StringFormatFlagsNoWrap;
    }
    if (bits & kNoClip) {
        flags |= Gdiplus::StringFormatFlagsNoClip;
    }
    format.SetFormatFlags(flags);
}

CCanvas::CCanvas(HDC dc) : graphics_(dc) { ApplyScale(); }

void CCanvas::ApplyScale()
{
    if (!g_scale.IsIdentity()) {
        graphics_.ScaleTransform(g_scale.Factor(), g_scale.Factor());
    }
}

void CCanvas::DrawPicture(const Picture& picture, const RECT& dest, const RECT& source)
{
    // Pixel-exact sampling: a stretched cut never blends with the pixels beyond its source rectangle.
    graphics_.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    graphics_.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    // Edge pixels are mirrored instead of blended with transparency when a cut is stretched.
    // At a scale the destination is rounded to whole device pixels and drawn untransformed: the pieces of a
    // cut image share their edges exactly. A cut's edges fall on whole pixels of a larger picture too: the
    // pieces never sample beyond their cut.
    RECT device = g_scale.ToPixels(dest);
    const auto pixelX = [&](int x) { return static_cast<Gdiplus::REAL>(std::lround(x * picture.scaleX)); };
    const auto pixelY = [&](int y) { return static_cast<Gdiplus::REAL>(std::lround(y * picture.scaleY)); };
    // The system's nearest-neighbour stretch may leave the first row or column of a resized piece empty; a
    // scaled piece therefore reaches one pixel back over the piece before it.
    if (!g_scale.IsIdentity()) {
        if (Width(device) != pixelX(source.right) - pixelX(source.left)) {
            --device.left;
        }
        if (Height(device) != pixelY(source.bottom) - pixelY(source.top)) {
            --device.top;
        }
    }
    const Gdiplus::RectF target(static_cast<Gdiplus::REAL>(device.left), static_cast<Gdiplus::REAL>(device.top),
                                static_cast<Gdiplus::REAL>(Width(device)), static_cast<Gdiplus::REAL>(Height(device)));
    graphics_.ResetTransform();
    graphics_.DrawImage(picture.bitmap, target, pixelX(source.left), pixelY(source.top),
                        pixelX(source.right) - pixelX(source.left), pixelY(source.bottom) - pixelY(source.top),
                        Gdiplus::UnitPixel);
    ApplyScale();
}

void FillRect(HDC dc, const RECT& rect, COLORREF color, BYTE alpha)
{
    if (dc == nullptr) {
        return;
    }
    CCanvas canvas(dc);
    Gdiplus::SolidBrush brush(ToColor(color, alpha));
    canvas.Graphics().FillRectangle(&brush, static_cast<INT>(rect.left), static_cast<INT>(rect.top),
                                    static_cast<INT>(Width(rect)), static_cast<INT>(Height(rect)));
}

void DrawText(HDC dc, const wchar_t* text, const RECT& rect, Gdiplus::Font* font, COLORREF color, UINT format,
              BYTE alpha)
{
    if (!CanDrawText(dc, text, font, alpha)) {
        return;
    }
    CCanvas canvas(dc);
    PrepareText(canvas.Graphics());
    DrawTextOnce(canvas.Graphics(), text, rect, font, color, format, alpha);
}

int MeasureTextWidth(const wchar_t* text, Gdiplus::Font* font)
{
    if (text == nullptr || *text == L'\0' || font == nullptr) {
        return 0;
    }
    // The fonts are sized in layout units: measured without a scale, the width is in layout units too.
    WindowDC screen(nullptr);
    Gdiplus::Graphics graphics(screen.Get());
    Gdiplus::RectF bounds;
    graphics.MeasureString(text, -1, font, Gdiplus::PointF(0.0f, 0.0f), &bounds);
    return static_cast<int>(std::ceil(bounds.Width));
}

void DrawOutlinedText(HDC dc, const wchar_t* text, const RECT& rect, Gdiplus::Font* font, COLORREF color,
                      COLORREF outline, UINT format, BYTE alpha)
{
    if (!CanDrawText(dc, text, font, alpha)) {
        return;
    }
    CCanvas canvas(dc);
    PrepareText(canvas.Graphics());
    if (outline != layer::kNoColor) {
        static constexpr POINT kOffsets[] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
        for (const POINT& offset : kOffsets) {
            RECT moved = rect;
            OffsetRect(&moved, offset.x, offset.y);
            DrawTextOnce(canvas.Graphics(), text, moved, font, outline, format, alpha);
        }
    }
    DrawTextOnce(canvas.Graphics(), text, rect, font, color, format, alpha);
}

}  // namespace draw
