/*
 * Implements the shared control behaviour. Geometry is kept in parent coordinates and converted to
 * window coordinates through the parent chain. Setters skip unchanged values and request a repaint
 * only when asked. The hot, pressed and enabled flags are folded into a frame index for state
 * strips. Repaints go to the owning window as heap rectangles, commands as posted WM_COMMAND
 * messages, and timers through the owner, with the id kept so a group can route ticks.
 */
#include "ui/controls/LayerControlBase.h"

#include "ui/drawing/Drawing.h"

#include <new>

namespace {

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// The window origin of a control: the window rectangle's top-left corner of its parent.
POINT ParentOrigin(ILayerControl* parent)
{
    // A parent's GetWindowRect is itself offset by its own parent, so for parents built on this
    // class the offsets add up along the chain; a control without a parent sits at the window
    // origin.
    if (parent == nullptr) {
        return {0, 0};
    }
    RECT window = {};
    parent->GetWindowRect(&window);
    return {window.left, window.top};
}

}  // namespace

void CLayerControlBase::SetVisible(bool visible, bool redraw)
{
    if (visible_ == visible) {
        return;
    }
    visible_ = visible;
    if (redraw) {
        Invalidate(nullptr);
    }
}

void CLayerControlBase::SetEnabled(bool enabled, bool redraw)
{
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (redraw) {
        Invalidate(nullptr);
    }
}

RECT* CLayerControlBase::GetRect(RECT* out)
{
    *out = rect_;
    return out;
}

void CLayerControlBase::SetRect(const RECT& rect, bool redraw)
{
    if (SameRect(rect, rect_)) {
        return;
    }
    RECT oldWindow = {};
    RECT newWindow = {};
    RectToWindow(&oldWindow, rect_);
    RectToWindow(&newWindow, rect);
    // The union covers both the area the control leaves and the area it enters: old {0,0,10,10}
    // and new {5,0,15,10} under a parent at (100,50) repaint {100,50,115,60}.
    RECT both = {};
    UnionRect(&both, &oldWindow, &newWindow);
    rect_ = rect;
    // OnSize runs after rect_ is updated and before the repaint request.
    OnSize(rect.left, rect.top, rect.right, rect.bottom);
    if (redraw) {
        Invalidate(&both);
    }
}

void CLayerControlBase::SetText(const std::wstring& text, bool redraw)
{
    if (text == text_) {
        return;
    }
    text_ = text;
    if (redraw) {
        Invalidate(nullptr);
    }
}

void CLayerControlBase::SetTextColor(COLORREF color, bool redraw)
{
    if (color == textColor_) {
        return;
    }
    textColor_ = color;
    if (redraw) {
        Invalidate(nullptr);
    }
}

void CLayerControlBase::SetShadowColor(COLORREF color, bool redraw)
{
    if (color == shadowColor_) {
        return;
    }
    shadowColor_ = color;
    if (redraw) {
        Invalidate(nullptr);
    }
}

std::wstring CLayerControlBase::GetAccessibleName() { return !accessibleName_.empty() ? accessibleName_ : text_; }

bool CLayerControlBase::HitTest(int x, int y)
{
    RECT window = {};
    GetWindowRect(&window);
    // The right and bottom edges are exclusive.
    return x >= window.left && x < window.right && y >= window.top && y < window.bottom;
}

void CLayerControlBase::Invalidate(const RECT* rect)
{
    // The rectangle is copied to the heap because the owner's Redraw takes it; without an owner
    // the copy is freed here, and if the allocation fails a null rectangle is passed.
    RECT* copy = new (std::nothrow) RECT;
    if (copy != nullptr) {
        if (rect != nullptr) {
            *copy = *rect;
        } else {
            GetWindowRect(copy);
        }
    }
    if (owner_ == nullptr) {
        delete copy;
        return;
    }
    owner_->Redraw(copy, false);
}

void CLayerControlBase::MoveTo(int x, int y, bool redraw)
{
    // Keeps the current width and height.
    SetRect({x, y, x + rect_.right - rect_.left, y + rect_.bottom - rect_.top}, redraw);
}

void CLayerControlBase::Resize(int width, int height, bool redraw)
{
    RECT resized = rect_;
    if (width != -1) {
        // For example, left 10 with width 40 gives right 50.
        resized.right = resized.left + width;
    }
    if (height != -1) {
        resized.bottom = resized.top + height;
    }
    SetRect(resized, redraw);
}

void CLayerControlBase::SetClickable(bool clickable)
{
    clickable_ = clickable;
    dragThrough_ = !clickable;
}

RECT* CLayerControlBase::RectToWindow(RECT* out, const RECT& in)
{
    const POINT origin = ParentOrigin(parent_);
    *out = in;
    OffsetRect(out, origin.x, origin.y);
    return out;
}

POINT* CLayerControlBase::PointFromWindow(POINT* out, const POINT& in)
{
    const POINT origin = ParentOrigin(parent_);
    *out = {in.x - origin.x, in.y - origin.y};
    return out;
}

void CLayerControlBase::Create(HWND host, ILayerWindow* owner, int id, int x, int y, int width, int height, int flags)
{
    Create(host, owner, id, RECT{x, y, x + width, y + height}, flags);
}

void CLayerControlBase::Create(HWND host, ILayerWindow* owner, int id, const RECT& rect, int flags)
{
    host_ = host;
    owner_ = owner;
    id_ = id;
    flags_ = flags;
    // Redraw is off while creating; a rectangle equal to the current one (all zeros on a new
    // control) makes SetRect return early without calling OnSize.
    SetRect(rect, false);
}

void CLayerControlBase::StartTimer(UINT id, UINT milliseconds)
{
    // The id is recorded so a group's OnTimer can match ticks to this control; StopTimer resets it
    // to -1.
    timerId_ = static_cast<int>(id);
    if (owner_ != nullptr) {
        owner_->SetTimer(id, milliseconds);
    }
}

void CLayerControlBase::StopTimer(UINT id)
{
    timerId_ = -1;
    if (owner_ != nullptr) {
        owner_->KillTimer(id);
    }
}

RECT CLayerControlBase::TextRect() const
{
    return {rect_.left + margins_.left, rect_.top + margins_.top, rect_.right - margins_.right,
            rect_.bottom - margins_.bottom};
}

void CLayerControlBase::DrawCaption(HDC dc, const RECT& rect, COLORREF color, bool withShadow) const
{
    if (text_.empty() || font_ == nullptr) {
        return;
    }
    if (withShadow && shadowColor_ != layer::kNoColor) {
        RECT lower = rect;
        // The shadow is drawn first so that the caption covers it.
        OffsetRect(&lower, 0, 1);
        draw::DrawText(dc, text_.c_str(), lower, font_, shadowColor_, textFormat_, layer::kAlpha);
    }
    draw::DrawText(dc, text_.c_str(), rect, font_, color, textFormat_, layer::kAlpha);
}

bool CLayerControlBase::ChangeHot(bool hot)
{
    if (hot_ == hot) {
        return false;
    }
    hot_ = hot;
    Invalidate(nullptr);
    return true;
}

bool CLayerControlBase::ChangePressed(bool pressed)
{
    if (pressed_ == pressed) {
        return false;
    }
    pressed_ = pressed;
    Invalidate(nullptr);
    return true;
}

void CLayerControlBase::NotifyCommand()
{
    if (owner_ != nullptr) {
        // Only the low 16 bits of the id fit in wParam; lParam carries the control pointer.
        owner_->PostMessage(WM_COMMAND, MAKEWPARAM(id_, 0), reinterpret_cast<LPARAM>(this));
    }
}

int CLayerControlBase::VisualState() const
{
    // Disabled wins over pressed, and pressed over hot: an enabled control that is both pressed
    // and hot gives 2.
    if (!enabled_) {
        return layer::state::kDisabled;
    }
    if (pressed_) {
        return layer::state::kPressed;
    }
    return hot_ ? layer::state::kHot : layer::state::kNormal;
}
