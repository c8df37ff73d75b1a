/*
 * Keeps a native child window over the control: setting the window and each size change move it to
 * the control's rectangle, converted from units to pixels at the host window's DPI, and visibility
 * changes show or hide it. Draw paints only the optional image, in one of the four modes.
 */
#include "ui/controls/LayerCtrl.h"

#include "ui/drawing/DpiScale.h"
#include "ui/pictures/Image.h"
#include "ui/pictures/ImageCuts.h"

void CLayerCtrl::SetChildWindow(HWND window)
{
    child_ = window;
    PlaceChild();
}

void CLayerCtrl::SetImage(CImage* image, int mode, const RECT& cuts)
{
    image_ = image;
    mode_ = mode;
    cuts_ = cuts;
}

void CLayerCtrl::PlaceChild()
{
    if (!IsWindow(child_)) {
        return;
    }
    // The control's rectangle is held in units, while MoveWindow needs device pixels at the host
    // window's current DPI.
    RECT units = {};
    GetWindowRect(&units);
    const RECT window = CDpiScale::ForWindow(host_).ToPixels(units);
    MoveWindow(child_, window.left, window.top, window.right - window.left, window.bottom - window.top, TRUE);
}

void CLayerCtrl::OnSize(int left, int top, int right, int bottom) { PlaceChild(); }

void CLayerCtrl::SetVisible(bool visible, bool redraw)
{
    CLayerControlBase::SetVisible(visible, redraw);
    if (IsWindow(child_)) {
        ShowWindow(child_, visible ? SW_SHOW : SW_HIDE);
    }
}

void CLayerCtrl::Draw(HDC dc)
{
    if (image_ == nullptr || !image_->IsValid()) {
        return;
    }
    switch (mode_) {
    case kNineGrid:
        draw::DrawNineGrid(dc, image_, rect_, cuts_);
        break;
    case kThreePartV:
        draw::DrawThreePartV(dc, image_, rect_, cuts_.left, cuts_.right);
        break;
    case kThreePartH:
        draw::DrawThreePartH(dc, image_, rect_, cuts_.left, cuts_.right);
        break;
    default: {
        // Any other mode centres the picture at its natural size; e.g. a picture 60 wide in a
        // control 100 wide starts 20 to the right of rect_.left, and a larger picture spills
        // equally over both sides.
        const int x = rect_.left + (rect_.right - rect_.left - image_->GetWidth()) / 2;
        const int y = rect_.top + (rect_.bottom - rect_.top - image_->GetHeight()) / 2;
        image_->Draw(dc, x, y, image_->GetWidth(), image_->GetHeight(), 0, 0, image_->GetWidth(),
                     image_->GetHeight());
        break;
    }
    }
}
