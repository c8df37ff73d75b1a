/*
 * Draws a push button from one frame of its state strip or, without a strip, a state background
 * colour, then its caption with shadow; hot and pressed follow the mouse, and a release posts the
 * command.
 */
#include "ui/controls/LayerButtonCtrl.h"

#include "ui/drawing/Drawing.h"
#include "ui/pictures/Image.h"
#include "ui/pictures/PictureWords.h"

void CLayerButtonCtrl::SetStateTextColors(COLORREF normal, COLORREF hot, COLORREF pressed, COLORREF disabled)
{
    textColors_[0] = normal;
    textColors_[1] = hot;
    textColors_[2] = pressed;
    textColors_[3] = disabled;
    // Once this flag is set, StateTextColor indexes this array by VisualState and the base text
    // colour is no longer used.
    stateTextColorsOn_ = true;
}

void CLayerButtonCtrl::SetStateBackColors(COLORREF normal, COLORREF hot, COLORREF pressed, COLORREF disabled)
{
    backColors_[0] = normal;
    backColors_[1] = hot;
    backColors_[2] = pressed;
    backColors_[3] = disabled;
}

std::wstring CLayerButtonCtrl::GetAccessibleName()
{
    const std::wstring name = CLayerControlBase::GetAccessibleName();
    return !name.empty() ? name : WordsOfPicture(image_);
}

COLORREF CLayerButtonCtrl::StateTextColor() const
{
    return stateTextColorsOn_ ? textColors_[VisualState()] : textColor_;
}

void CLayerButtonCtrl::Draw(HDC dc)
{
    const int state = VisualState();
    if (image_ != nullptr) {
        // The frame index equals the visual state, so a pressed button draws frame 2.
        image_->DrawFrame(dc, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top, state);
    } else if (backColors_[state] != layer::kNoColor) {
        draw::FillRect(dc, rect_, backColors_[state], layer::kAlpha);
    }
    DrawCaption(dc, TextRect(), StateTextColor(), true);
}

void CLayerButtonCtrl::OnLButtonUp(UINT flags, int x, int y)
{
    // This handler posts the command on every release; the root view only routes a release here
    // after a press it accepted on an enabled control.
    ChangePressed(false);
    NotifyCommand();
}
