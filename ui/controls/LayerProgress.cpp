/*
 * Draws a progress bar in up to three layers: the background, a fill sized by position over range,
 * and the percentage text. When the background is set on top, it is drawn last instead of first.
 * The fill rectangle is the inset area cut along the direction by the fraction, and the derived
 * bar reuses it through FillRect. The colour, range and position setters invalidate only on a real
 * change and only when redraw is set. The image and cap setters repaint nothing themselves.
 */
#include "ui/controls/LayerProgress.h"

#include "base/StringUtil.h"
#include "ui/drawing/Drawing.h"
#include "ui/pictures/Image.h"
#include "ui/pictures/ImageCuts.h"

namespace {

// The smallest fill drawn for any nonzero position, one per cent, so that a bar that has just
// started still shows some fill.
constexpr double kMinimumFraction = 0.01;

}  // namespace

void CLayerProgress::SetDirection(int direction, bool backgroundOnTop)
{
    direction_ = direction;
    backgroundOnTop_ = backgroundOnTop;
}

void CLayerProgress::SetBackground(CImage* image, int cap1, int cap2)
{
    backgroundImage_ = image;
    backgroundCaps_[0] = cap1;
    backgroundCaps_[1] = cap2;
}

void CLayerProgress::SetBackgroundColor(COLORREF color, bool redraw)
{
    if (color == backgroundColor_) {
        return;
    }
    backgroundColor_ = color;
    if (redraw) {
        Invalidate(nullptr);
    }
}

void CLayerProgress::SetFill(CImage* image, int cap1, int cap2)
{
    fillImage_ = image;
    fillCaps_[0] = cap1;
    fillCaps_[1] = cap2;
}

void CLayerProgress::SetFillColor(COLORREF color, bool redraw)
{
    if (color == fillColor_) {
        return;
    }
    fillColor_ = color;
    if (redraw) {
        Invalidate(nullptr);
    }
}

void CLayerProgress::SetTiledFill(CImage* image, int gap)
{
    fillImage_ = image;
    tileGap_ = gap;
    // DrawFill checks tileFill_ before the caps, so once it is set the image is tiled, and SetFill
    // does not clear it.
    tileFill_ = true;
}

void CLayerProgress::SetRange(uint64_t range, bool redraw)
{
    if (range == range_) {
        return;
    }
    range_ = range;
    if (redraw) {
        Invalidate(nullptr);
    }
}

void CLayerProgress::SetPos(uint64_t position, bool redraw)
{
    if (position == position_) {
        return;
    }
    position_ = position;
    if (redraw) {
        Invalidate(nullptr);
    }
}

std::wstring CLayerProgress::GetAccessibleValue()
{
    // A zero range counts as 1. Whole per cent are truncated, e.g. 2 of 3 gives 66%.
    const uint64_t range = range_ != 0 ? range_ : 1;
    return FormatString(L"%I64u%%", position_ * 100 / range);
}

void CLayerProgress::DrawBackground(HDC dc) const
{
    if (backgroundImage_ == nullptr) {
        draw::FillRect(dc, rect_, backgroundColor_, layer::kAlpha);
    } else if (IsHorizontal()) {
        draw::DrawThreePartH(dc, backgroundImage_, rect_, backgroundCaps_[0], backgroundCaps_[1]);
    } else {
        draw::DrawThreePartV(dc, backgroundImage_, rect_, backgroundCaps_[0], backgroundCaps_[1]);
    }
}

RECT CLayerProgress::FillRect(double fraction) const
{
    RECT fill = {rect_.left + fillInsets_.left, rect_.top + fillInsets_.top, rect_.right - fillInsets_.right,
                 rect_.bottom - fillInsets_.bottom};
    const int inner = IsHorizontal() ? fill.right - fill.left : fill.bottom - fill.top;
    // The length truncates toward zero, e.g. 200 inner pixels at 0.255 give 51. Insets larger than
    // the bar make inner negative, and the length is then clamped to 0.
    int length = static_cast<int>(inner * fraction);
    if (length < 0) {
        length = 0;
    }
    switch (direction_) {
    case kLeftToRight:
        fill.right = fill.left + length;
        break;
    case kRightToLeft:
        fill.left = fill.right - length;
        break;
    case kTopToBottom:
        fill.bottom = fill.top + length;
        break;
    // The default covers kBottomToTop and any unknown direction, and fills upward from the bottom
    // edge.
    default:
        fill.top = fill.bottom - length;
        break;
    }
    return fill;
}

void CLayerProgress::DrawFill(HDC dc, double fraction) const
{
    const RECT fill = FillRect(fraction);
    // A tiled image comes first, then a three-part image with its caps, then the colour. When none
    // of these is set, no fill is drawn.
    if (fillImage_ != nullptr && tileFill_) {
        if (IsHorizontal()) {
            draw::DrawTiledH(dc, fillImage_, fill, tileGap_);
        } else {
            draw::DrawTiledV(dc, fillImage_, fill, tileGap_);
        }
    } else if (fillImage_ != nullptr) {
        if (IsHorizontal()) {
            draw::DrawThreePartH(dc, fillImage_, fill, fillCaps_[0], fillCaps_[1]);
        } else {
            draw::DrawThreePartV(dc, fillImage_, fill, fillCaps_[0], fillCaps_[1]);
        }
    } else if (fillColor_ != layer::kNoColor) {
        draw::FillRect(dc, fill, fillColor_, layer::kAlpha);
    }
}

void CLayerProgress::DrawPercentage(HDC dc, double fraction) const
{
    if (!showPercentage_ || font_ == nullptr) {
        return;
    }
    // percentageFormat_ receives the per cent as a double, e.g. 0.4567 shows as "45.7%".
    const std::wstring text = FormatString(percentageFormat_.c_str(), fraction * 100.0);
    draw::DrawText(dc, text.c_str(), TextRect(), font_, textColor_, textFormat_, layer::kAlpha);
}

void CLayerProgress::Draw(HDC dc)
{
    if (!backgroundOnTop_) {
        DrawBackground(dc);
    }
    // With a zero range or a zero position, neither the fill nor the text is drawn.
    if (range_ != 0 && position_ != 0) {
        // A position above the range is clamped to the range. The fill gets the one per cent
        // minimum, but the text gets the exact fraction: e.g. 1 of 1000 fills 1% yet shows "0.1%".
        const uint64_t value = position_ > range_ ? range_ : position_;
        const double exact = static_cast<double>(value) / static_cast<double>(range_);
        DrawFill(dc, exact < kMinimumFraction ? kMinimumFraction : exact);
        DrawPercentage(dc, exact);
    }
    if (backgroundOnTop_) {
        DrawBackground(dc);
    }
}
