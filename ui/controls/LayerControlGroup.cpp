/*
 * Implements the container node. Children are kept in insertion order for drawing and hit testing,
 * with an id map for lookup. They are released when the group is destroyed, or when they are
 * removed with destroy set. Drawing shifts the viewport to the group's corner so each child paints
 * at its own group-relative rectangle, skipping children that are hidden, off the current page or
 * outside the clip. Page and visibility changes are pushed down to hosted native windows, and
 * removals clear the root view's hover and pressed pointers.
 */
#include "ui/controls/LayerControlGroup.h"

#include "ui/controls/LayerAnimateCtrl.h"
#include "ui/controls/LayerCtrl.h"
#include "ui/drawing/Drawing.h"
#include "ui/pictures/Image.h"

#include <algorithm>

namespace {

CLayerAnimateCtrl* AsAnimation(ILayerControl* control)
{
    // Any control whose type code is kAnimate is taken to be a CLayerAnimateCtrl, and every other
    // type gives null.
    return control != nullptr && control->GetType() == layer::type::kAnimate
               ? static_cast<CLayerAnimateCtrl*>(static_cast<CLayerControlBase*>(control))
               : nullptr;
}

}  // namespace

CLayerControlGroup::~CLayerControlGroup()
{
    // Children are released here without OnDestroy, which only the removal paths call.
    for (ILayerControl* child : children_) {
        child->Release();
    }
}

bool CLayerControlGroup::PassesPageFilter(ILayerControl* child) const
{
    // A page of -1 on either side passes: a group on page 2 shows children of page 2 or -1 and
    // hides those of page 3.
    return page_ == -1 || child->GetPage() == -1 || child->GetPage() == page_;
}

void CLayerControlGroup::SetPage(int page, bool redraw)
{
    page_ = page;
    bool shown = true;
    // A native window below is shown only if this group and every ancestor are visible.
    for (ILayerControl* node = this; node != nullptr; node = node->GetParent()) {
        shown = shown && node->IsVisible();
    }
    UpdateNativeWindows(shown);
    if (redraw) {
        InvalidateAll();
    }
}

void CLayerControlGroup::SetVisible(bool visible, bool redraw)
{
    CLayerControlBase::SetVisible(visible, redraw);
    UpdateNativeWindows(visible && IsVisible());
}

void CLayerControlGroup::UpdateNativeWindows(bool shown)
{
    for (ILayerControl* child : children_) {
        const bool childShown = shown && PassesPageFilter(child) && child->IsVisible();
        // Nested groups recurse with the combined state; a native host is recognised by its type
        // code before the cast to CLayerCtrl.
        if (CLayerControlGroup* group = child->AsGroup()) {
            group->UpdateNativeWindows(childShown);
        } else if (child->GetType() == layer::type::kNativeHost) {
            HWND window = static_cast<CLayerCtrl*>(static_cast<CLayerControlBase*>(child))->GetChildWindow();
            // A host whose handle is not a live window is skipped.
            if (IsWindow(window)) {
                ShowWindow(window, childShown ? SW_SHOW : SW_HIDE);
            }
        }
    }
}

void CLayerControlGroup::OnSize(int left, int top, int right, int bottom) { rect_ = {left, top, right, bottom}; }

void CLayerControlGroup::OnTimer(UINT id)
{
    // Groups get every tick so they can pass it down; a leaf gets a tick only when its recorded
    // timer id matches, so hidden or off-page controls miss their ticks.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        ILayerControl* child = *it;
        if (!PassesPageFilter(child) || !child->IsVisible()) {
            continue;
        }
        if (child->AsGroup() != nullptr) {
            child->OnTimer(id);
        } else if (child->GetTimerID() == static_cast<int>(id)) {
            child->OnTimer(id);
        }
    }
}

void CLayerControlGroup::DrawBackground(HDC dc)
{
    if (backgroundColor_ != layer::kNoColor) {
        draw::FillRect(dc, rect_, backgroundColor_, layer::kAlpha);
    }
    if (backgroundImage_ != nullptr) {
        backgroundImage_->DrawFrame(dc, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top,
                                    0);
    }
}

void CLayerControlGroup::Draw(HDC dc)
{
    if (!IsVisible()) {
        return;
    }
    DrawBackground(dc);
    if (children_.empty()) {
        return;
    }
    // The viewport origin is in device pixels: the group's offset at the drawing scale.
    const CDpiScale& scale = draw::GetScale();
    POINT oldOrigin = {};
    OffsetViewportOrgEx(dc, scale.ToPixels(rect_.left), scale.ToPixels(rect_.top), &oldOrigin);
    const bool outline = owner_ != nullptr && owner_->GetOutlineMode();
    for (ILayerControl* child : children_) {
        if (!PassesPageFilter(child) || !child->IsVisible()) {
            continue;
        }
        RECT units = {};
        child->GetRect(&units);
        const RECT childRect = scale.ToCoveringPixels(units);
        // Children outside the clip region are skipped without drawing.
        if (!RectVisible(dc, &childRect)) {
            continue;
        }
        // SaveDC and RestoreDC keep one child's changes to the DC (objects, clip, colours) from
        // reaching the next child.
        const int saved = SaveDC(dc);
        child->Draw(dc);
        RestoreDC(dc, saved);
        // In outline mode each drawn child is framed with a focus rectangle.
        if (outline) {
            DrawFocusRect(dc, &childRect);
        }
    }
    SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
}

void CLayerControlGroup::ForgetInRoot(ILayerControl* child)
{
    CLayerControlGroup* root = GetRootView();
    if (root == nullptr) {
        return;
    }
    // A null child clears both pointers, as RemoveAll uses it, so no removed control stays
    // recorded as hovered or pressed.
    if (child == nullptr || root->GetHoverControl() == child) {
        root->SetHoverControl(nullptr);
    }
    if (child == nullptr || root->GetPressedControl() == child) {
        root->SetPressedControl(nullptr);
    }
}

void CLayerControlGroup::AddChild(ILayerControl* child)
{
    if (child == nullptr) {
        return;
    }
    // The parent link routes the child's window coordinates and GetRootView through this group;
    // emplace leaves an existing entry for the same id untouched.
    child->SetParent(this);
    children_.push_back(child);
    byId_.emplace(child->GetID(), child);
}

void CLayerControlGroup::RemoveChild(ILayerControl* child, bool destroy, bool redraw)
{
    if (child == nullptr) {
        return;
    }
    ForgetInRoot(child);
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    byId_.erase(child->GetID());
    // Without destroy the child is only detached, and the caller owns it from then on.
    if (destroy) {
        child->OnDestroy();
        child->Release();
    }
    if (redraw) {
        InvalidateAll();
    }
}

void CLayerControlGroup::RemoveChildById(int id, bool destroy, bool redraw)
{
    if (ILayerControl* child = FindChild(id)) {
        RemoveChild(child, destroy, redraw);
    }
}

void CLayerControlGroup::RemoveAll(bool redraw)
{
    ForgetInRoot(nullptr);
    std::vector<ILayerControl*> children;
    // The list and map are emptied before any child is destroyed, so calls made during destruction
    // see an empty group.
    children.swap(children_);
    byId_.clear();
    for (ILayerControl* child : children) {
        child->OnDestroy();
        child->Release();
    }
    if (redraw) {
        InvalidateAll();
    }
}

ILayerControl* CLayerControlGroup::FindChild(int id)
{
    const auto found = byId_.find(id);
    return found != byId_.end() ? found->second : nullptr;
}

ILayerControl* CLayerControlGroup::ChildAt(int x, int y)
{
    // Reverse order: the last added child is drawn on top, so it is hit first; the group itself is
    // never returned.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        ILayerControl* child = *it;
        if (!PassesPageFilter(child) || !child->IsVisible() || !child->HitTest(x, y)) {
            continue;
        }
        if (CLayerControlGroup* group = child->AsGroup()) {
            return group->ChildAt(x, y);
        }
        return child;
    }
    return nullptr;
}

CLayerControlGroup* CLayerControlGroup::GetRootView()
{
    ILayerControl* node = this;
    // The walk stops at the first ancestor with the root view type code, or at the top of the
    // chain.
    while (node != nullptr && node->GetType() != layer::type::kRootView) {
        node = node->GetParent();
    }
    return node != nullptr ? node->AsGroup() : nullptr;
}

void CLayerControlGroup::SetBackgroundColor(COLORREF color, bool redraw)
{
    backgroundColor_ = color;
    if (redraw) {
        InvalidateAll();
    }
}

void CLayerControlGroup::SetBackgroundImage(CImage* image, bool redraw)
{
    backgroundImage_ = image;
    if (redraw) {
        InvalidateAll();
    }
}

void CLayerControlGroup::MoveChild(int id, int x, int y, bool redraw)
{
    if (ILayerControl* child = FindChild(id)) {
        child->MoveTo(x, y, redraw);
    }
}

void CLayerControlGroup::EnableChild(int id, bool enabled, bool redraw)
{
    if (ILayerControl* child = FindChild(id)) {
        child->SetEnabled(enabled, redraw);
    }
}

void CLayerControlGroup::ShowChild(int id, bool visible, bool redraw)
{
    if (ILayerControl* child = FindChild(id)) {
        child->SetVisible(visible, redraw);
    }
}

void CLayerControlGroup::SetChildText(int id, const std::wstring& text, COLORREF color, bool redraw)
{
    ILayerControl* child = FindChild(id);
    if (child == nullptr) {
        return;
    }
    // The colour is set without a redraw so that the single SetText request repaints both.
    if (color != layer::kNoColor) {
        child->SetTextColor(color, false);
    }
    child->SetText(text, redraw);
}

void CLayerControlGroup::StartChildAnimation(int id)
{
    // Ids that are missing, or that belong to controls that are not animations, are ignored.
    if (CLayerAnimateCtrl* animation = AsAnimation(FindChild(id))) {
        animation->Start();
    }
}

void CLayerControlGroup::StopChildAnimation(int id)
{
    if (CLayerAnimateCtrl* animation = AsAnimation(FindChild(id))) {
        animation->Stop();
    }
}
