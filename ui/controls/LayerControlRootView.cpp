/*
 * Dispatches mouse input from the window to the control tree. Each event is hit tested in window
 * coordinates, converted to the target's parent coordinates and delivered. The view tracks the
 * hovered control, for leave notices, tooltips and the cursor, and the pressed control, which
 * receives the matching release.
 */
#include "ui/controls/LayerControlRootView.h"

namespace {

POINT LocalPoint(ILayerControl* control, int x, int y)
{
    POINT local = {};
    control->PointFromWindow(&local, POINT{x, y});
    return local;
}

}  // namespace

bool CLayerControlRootView::OnSetCursor()
{
    // The result is true only when the hovered control supplies a cursor; false leaves the cursor
    // to the caller.
    HCURSOR cursor = hovered_ != nullptr ? hovered_->GetCursor() : nullptr;
    if (cursor != nullptr) {
        ::SetCursor(cursor);
    }
    return cursor != nullptr;
}

void CLayerControlRootView::HideTooltip()
{
    if (owner_ != nullptr) {
        owner_->ShowTooltip(false, std::wstring());
    }
}

void CLayerControlRootView::UpdateTooltip(ILayerControl* control)
{
    if (owner_ == nullptr) {
        return;
    }
    if (!control->IsTooltipOn()) {
        HideTooltip();
        return;
    }
    const std::wstring text = control->GetTooltip();
    owner_->ShowTooltip(!text.empty(), text);
}

void CLayerControlRootView::OnMouseMove(UINT flags, int x, int y)
{
    ILayerControl* current = ChildAt(x, y);
    if (current != hovered_) {
        if (hovered_ != nullptr) {
            hovered_->OnMouseLeave();
            HideTooltip();
        }
        // The move that enters a control is delivered as OnMouseHover, not as OnMouseMove.
        if (current != nullptr) {
            const POINT local = LocalPoint(current, x, y);
            current->OnMouseHover(flags, local.x, local.y);
            UpdateTooltip(current);
        }
        hovered_ = current;
        return;
    }
    if (current != nullptr) {
        const POINT local = LocalPoint(current, x, y);
        current->OnMouseMove(flags, local.x, local.y);
        UpdateTooltip(current);
    }
}

void CLayerControlRootView::OnMouseLeave()
{
    if (hovered_ != nullptr) {
        hovered_->OnMouseLeave();
    }
    // The pressed control gets its own leave when it is not the hovered one; clearing pressed_
    // means a later release reaches no control.
    if (pressed_ != nullptr && pressed_ != hovered_) {
        pressed_->OnMouseLeave();
    }
    hovered_ = nullptr;
    pressed_ = nullptr;
    HideTooltip();
}

void CLayerControlRootView::Press(UINT flags, int x, int y, bool doubleClick)
{
    ILayerControl* current = ChildAt(x, y);
    // A press on empty space or on a disabled control leaves pressed_ as it was.
    if (current == nullptr || !current->IsEnabled()) {
        return;
    }
    const POINT local = LocalPoint(current, x, y);
    if (doubleClick) {
        current->OnLButtonDblClk(flags, local.x, local.y);
    } else {
        current->OnLButtonDown(flags, local.x, local.y);
    }
    pressed_ = current;
}

void CLayerControlRootView::OnLButtonDown(UINT flags, int x, int y) { Press(flags, x, y, false); }

void CLayerControlRootView::OnLButtonDblClk(UINT flags, int x, int y) { Press(flags, x, y, true); }

void CLayerControlRootView::OnLButtonUp(UINT flags, int x, int y)
{
    if (pressed_ == nullptr) {
        return;
    }
    // The release goes to the pressed control wherever the pointer now is, and pressed_ is cleared
    // before the call.
    ILayerControl* pressed = pressed_;
    pressed_ = nullptr;
    const POINT local = LocalPoint(pressed, x, y);
    pressed->OnLButtonUp(flags, local.x, local.y);
}
