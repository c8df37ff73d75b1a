/*
 * Draws a label's caption: with an outline colour it draws outlined text, otherwise plain text
 * through DrawCaption. A release posts the command only when the label is clickable.
 */
#include "ui/controls/LayerLabelCtrl.h"

#include "ui/drawing/Drawing.h"

void CLayerLabelCtrl::Draw(HDC dc)
{
    if (outlineColor_ == layer::kNoColor) {
        DrawCaption(dc, TextRect(), textColor_, true);
        return;
    }
    if (text_.empty() || font_ == nullptr) {
        return;
    }
    draw::DrawOutlinedText(dc, text_.c_str(), TextRect(), font_, textColor_, outlineColor_, textFormat_,
                           layer::kAlpha);
}

void CLayerLabelCtrl::OnLButtonUp(UINT flags, int x, int y)
{
    if (clickable_) {
        NotifyCommand();
    }
}
