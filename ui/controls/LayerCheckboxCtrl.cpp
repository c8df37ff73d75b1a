/*
 * Draws a check box as one frame of its strip, centred vertically at the left edge, with the
 * caption after it; a release toggles the check when auto toggle is on, then posts the command.
 */
#include "ui/controls/LayerCheckboxCtrl.h"

#include "ui/drawing/Drawing.h"
#include "ui/pictures/Image.h"

CLayerCheckboxCtrl::CLayerCheckboxCtrl() : CLayerButtonCtrl(layer::type::kCheckbox)
{
    textFormat_ = layer::text::kLeftDefault;
}

void CLayerCheckboxCtrl::SetCheck(bool checked, bool redraw)
{
    if (checked_ == checked) {
        return;
    }
    checked_ = checked;
    if (redraw) {
        Invalidate(nullptr);
    }
}

void CLayerCheckboxCtrl::Draw(HDC dc)
{
    int boxWidth = 0;
    if (image_ != nullptr && image_->IsValid()) {
        boxWidth = image_->GetFrameWidth();
        const int height = image_->GetHeight();
        const int top = rect_.top + (rect_.bottom - rect_.top - height) / 2;
        // Being checked adds 4 to the visual state, so hot and checked gives 1 + 4 = 5.
        const int frame = VisualState() + (checked_ ? layer::state::kCheckedOffset : 0);
        image_->DrawFrame(dc, rect_.left, top, boxWidth, height, frame);
    }
    if (text_.empty() || font_ == nullptr) {
        return;
    }
    RECT textRect = rect_;
    // Without a valid strip the box width stays 0, so the text starts kTextGap past the left edge.
    textRect.left += boxWidth + kTextGap;
    draw::DrawText(dc, text_.c_str(), textRect, font_, textColor_, textFormat_, layer::kAlpha);
}

void CLayerCheckboxCtrl::OnLButtonUp(UINT flags, int x, int y)
{
    if (!enabled_) {
        return;
    }
    ChangePressed(false);
    if (autoToggle_) {
        // The check is toggled before the command is posted, so the command handler reads the new
        // state.
        SetCheck(!checked_, true);
    }
    NotifyCommand();
}
