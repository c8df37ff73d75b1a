/*
 * Keyboard focus across a layered window's controls. Order collects the visible, enabled buttons,
 * check boxes and linked native windows from the control tree and sorts them in reading order.
 * Move steps through that list with wrap-around, giving system focus to a linked native window or
 * keeping its own focused_ for drawn controls. OnKeyDown maps Tab, the arrows, Space, Enter and
 * Esc onto these steps. DrawMark frames the focused drawn control once keyboard navigation has
 * shown the cues. focused_ is checked against a fresh Order before use, because controls can hide
 * or be disabled at any time.
 */
#include "ui/framework/FocusManager.h"

#include "ui/framework/Drawing.h"
#include "ui/framework/ILayerWindow.h"
#include "ui/framework/LayerControlGroup.h"

#include <algorithm>

namespace {

// The mark: a white line outside a dark one, so that it shows on light and dark pictures alike.
constexpr COLORREF kMarkOuter = 0xFFFFFF;
constexpr COLORREF kMarkInner = 0x4D3A1A;
constexpr int kMarkGap = 2;
// Bit 30 of a key message: the key was already down (auto-repeat).
constexpr LPARAM kRepeatBit = 1 << 30;

CLayerControlBase* AsBase(ILayerControl* control) { return static_cast<CLayerControlBase*>(control); }

// Only group and root-view types are treated as containers to recurse into.
CLayerControlGroup* AsGroup(ILayerControl* control)
{
    const int type = control->GetType();
    return type == layer::type::kGroup || type == layer::type::kRootView
               ? static_cast<CLayerControlGroup*>(AsBase(control))
               : nullptr;
}

RECT WindowRectOf(ILayerControl* control)
{
    RECT rect = {};
    control->GetWindowRect(&rect);
    return rect;
}

// Reading order: upper rows first, then from left to right.
bool ReadsBefore(ILayerControl* a, ILayerControl* b)
{
    const RECT first = WindowRectOf(a);
    const RECT second = WindowRectOf(b);
    // Controls on the same top edge read left to right; any tie is left to stable_sort, which
    // keeps tree order.
    if (first.top != second.top) {
        return first.top < second.top;
    }
    return first.left < second.left;
}

void Frame(HDC dc, const RECT& rect, COLORREF color)
{
    // The side strips skip the top and bottom rows, so no corner pixel is filled twice.
    draw::FillRect(dc, {rect.left, rect.top, rect.right, rect.top + 1}, color, layer::kAlpha);
    draw::FillRect(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, color, layer::kAlpha);
    draw::FillRect(dc, {rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1}, color, layer::kAlpha);
    draw::FillRect(dc, {rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1}, color, layer::kAlpha);
}

}  // namespace

bool CFocusManager::TakesFocus(ILayerControl* control) const
{
    // A linked native control needs only to be enabled; its type and tab-stop flag are not
    // consulted.
    if (natives_.count(control) != 0) {
        return control->IsEnabled() != 0;
    }
    const int type = control->GetType();
    return (type == layer::type::kButton || type == layer::type::kCheckbox) && control->IsEnabled() &&
           AsBase(control)->IsTabStop();
}

void CFocusManager::Collect(CLayerControlGroup& group, std::vector<ILayerControl*>& order)
{
    for (ILayerControl* child : group.Children()) {
        if (!child->IsVisible() || !group.PassesPageFilter(child)) {
            continue;
        }
        // Groups are recursed into but never focused themselves.
        if (CLayerControlGroup* inner = AsGroup(child)) {
            Collect(*inner, order);
        } else if (TakesFocus(child)) {
            order.push_back(child);
        }
    }
}

std::vector<ILayerControl*> CFocusManager::Order()
{
    std::vector<ILayerControl*> order;
    Collect(root_, order);
    std::stable_sort(order.begin(), order.end(), ReadsBefore);
    return order;
}

ILayerControl* CFocusManager::Focused()
{
    if (focused_ == nullptr) {
        return nullptr;
    }
    const std::vector<ILayerControl*> order = Order();
    if (std::find(order.begin(), order.end(), focused_) == order.end()) {
        // Clears a focus that has become hidden, disabled or filtered out, so later calls see null
        // instead.
        focused_ = nullptr;
    }
    return focused_;
}

ILayerControl* CFocusManager::Current()
{
    const HWND focus = ::GetFocus();
    for (const auto& link : natives_) {
        // A native window holding system focus wins over focused_.
        if (link.second == focus && focus != nullptr) {
            return link.first;
        }
    }
    return Focused();
}

bool CFocusManager::MarkShown()
{
    // The mark needs keyboard navigation to have happened, the layered window itself to hold
    // system focus, and a drawn (non-native) control to be focused.
    return cuesShown_ && ::GetFocus() == window_.GetHWND() && Focused() != nullptr && natives_.count(focused_) == 0;
}

void CFocusManager::LinkNative(ILayerControl* control, HWND native)
{
    if (control != nullptr && native != nullptr) {
        // Linking again replaces the earlier native window; null arguments are ignored.
        natives_[control] = native;
    }
}

HWND CFocusManager::LinkedNative(ILayerControl* control) const
{
    const auto found = natives_.find(control);
    return found != natives_.end() ? found->second : nullptr;
}

void CFocusManager::SetFocus(ILayerControl* control)
{
    // Redraws only when the focus actually changes.
    if (control == focused_) {
        return;
    }
    focused_ = control;
    window_.Redraw(nullptr, 0);
}

void CFocusManager::OnControlPressed(ILayerControl* control)
{
    if (control == nullptr) {
        return;
    }
    const std::vector<ILayerControl*> order = Order();
    if (std::find(order.begin(), order.end(), control) != order.end()) {
        SetFocus(control);
    }
}

void CFocusManager::MoveFocusTo(ILayerControl* control)
{
    const auto native = natives_.find(control);
    if (native != natives_.end() && IsWindow(native->second)) {
        // focused_ is set directly, so the native control's mark is left out of the redraw by
        // MarkShown.
        focused_ = control;
        ShowWindow(native->second, SW_SHOW);
        ::SetFocus(native->second);
        window_.Redraw(nullptr, 0);
        return;
    }
    if (::GetFocus() != window_.GetHWND()) {
        ::SetFocus(window_.GetHWND());
    }
    // Clearing first makes SetFocus redraw even when control was already focused_.
    focused_ = nullptr;
    SetFocus(control);
}

void CFocusManager::Move(int step, bool checkBoxesOnly)
{
    std::vector<ILayerControl*> order = Order();
    ILayerControl* current = Current();
    if (checkBoxesOnly) {
        // Arrows move only while a check box holds focus, and only among check boxes.
        if (current == nullptr || current->GetType() != layer::type::kCheckbox) {
            return;
        }
        order.erase(std::remove_if(order.begin(), order.end(),
                                   [](ILayerControl* c) { return c->GetType() != layer::type::kCheckbox; }),
                    order.end());
    }
    if (order.empty()) {
        return;
    }
    const auto found = std::find(order.begin(), order.end(), current);
    const int count = static_cast<int>(order.size());
    int next = 0;
    if (found == order.end()) {
        next = step > 0 ? 0 : count - 1;
    } else {
        // Wraps both ways: with 4 entries, index 0 and step -1 give (0 - 1 + 4) % 4 = 3. Without a
        // current entry, the first or last entry is chosen by direction.
        next = (static_cast<int>(found - order.begin()) + step + count) % count;
    }
    cuesShown_ = true;
    MoveFocusTo(order[static_cast<size_t>(next)]);
}

void CFocusManager::Press(ILayerControl* control)
{
    RECT rect = {};
    control->GetRect(&rect);
    // Clicks at half the control's width and height, as a mouse press and release would.
    const int x = (rect.right - rect.left) / 2;
    const int y = (rect.bottom - rect.top) / 2;
    int handled = 1;
    control->OnLButtonDown(0, x, y, &handled);
    control->OnLButtonUp(0, x, y, &handled);
}

ILayerControl* CFocusManager::FindById(CLayerControlGroup& group, int id)
{
    for (ILayerControl* child : group.Children()) {
        if (!child->IsVisible() || !group.PassesPageFilter(child)) {
            continue;
        }
        if (child->GetID() == id) {
            return child;
        }
        if (CLayerControlGroup* inner = AsGroup(child)) {
            if (ILayerControl* found = FindById(*inner, id)) {
                return found;
            }
        }
    }
    return nullptr;
}

bool CFocusManager::PressEscape()
{
    if (escapeId_ == 0) {
        // Without an escape control, Esc closes the window.
        window_.PostMessage(WM_CLOSE, 0, 0);
        return true;
    }
    ILayerControl* close = FindById(root_, escapeId_);
    if (close == nullptr || !close->IsEnabled()) {
        return false;
    }
    Press(close);
    return true;
}

bool CFocusManager::OnKeyDown(UINT key, LPARAM flags)
{
    const bool repeated = (flags & kRepeatBit) != 0;
    switch (key) {
    case VK_TAB:
        Move(GetKeyState(VK_SHIFT) < 0 ? -1 : 1, false);
        return true;
    case VK_LEFT:
    case VK_UP:
        Move(-1, true);
        return true;
    case VK_RIGHT:
    case VK_DOWN:
        Move(1, true);
        return true;
    case VK_SPACE:
    case VK_RETURN:
        // Held-down keys press only once, and native controls get no synthesised click.
        if (!repeated && Focused() != nullptr && natives_.count(focused_) == 0) {
            Press(focused_);
        }
        return true;
    case VK_ESCAPE:
        // Auto-repeated Esc is reported as handled without acting again.
        return repeated || PressEscape();
    default:
        return false;
    }
}

void CFocusManager::DrawMark(HDC dc)
{
    if (!MarkShown()) {
        return;
    }
    RECT rect = WindowRectOf(focused_);
    // The outer frame sits kMarkGap pixels outside the control and the inner one a pixel within
    // it: a control at {10, 10, 50, 30} gets {8, 8, 52, 32} and {9, 9, 51, 31}.
    InflateRect(&rect, kMarkGap, kMarkGap);
    Frame(dc, rect, kMarkOuter);
    InflateRect(&rect, -1, -1);
    Frame(dc, rect, kMarkInner);
}
