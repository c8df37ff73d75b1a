/*
 * Builds the focus order by walking the control tree, skipping hidden or page-filtered controls
 * and descending into groups, then sorting by reading position. Each query (Focused, Move,
 * EnterTarget, InitialControl) rebuilds the order, so a control that stops taking the focus drops
 * out on its own. focused_ holds the control-level focus, while natives_ maps controls to native
 * windows that can hold the real keyboard focus, which is why Current looks at the system focus
 * first. Key handling, mouse presses and focus placement end in a redraw, and DrawMark paints only
 * when cues are shown and the window holds the keyboard.
 */
#include "ui/access/FocusManager.h"

#include "ui/controls/ILayerWindow.h"
#include "ui/controls/LayerControlGroup.h"
#include "ui/drawing/Drawing.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The mark: a white line outside a dark one, so that it shows on light and dark pictures alike.
constexpr COLORREF kMarkOuter = 0xFFFFFF;
constexpr COLORREF kMarkInner = 0x4D3A1A;
// The outer line of the mark lies two pixels outside the control's rectangle and the inner line
// one pixel outside it.
constexpr int kMarkGap = 2;
// The button Enter presses while another control has the focus shows only the corners of the mark.
constexpr int kCornerLength = 6;
// Bit 30 of a key message: the key was already down (auto-repeat).
constexpr LPARAM kRepeatBit = 1 << 30;
// Sideways distance counts this much more than distance along the arrow's direction.
constexpr int kSidewaysWeight = 2;

// Whether the user's last input in the program was the keyboard: a window that opens then shows its
// marks at once (UI thread only).
bool g_keyboardLast = false;

RECT WindowRectOf(ILayerControl* control)
{
    RECT rect = {};
    control->GetWindowRect(&rect);
    return rect;
}

POINT CentreOf(ILayerControl* control)
{
    const RECT rect = WindowRectOf(control);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

void Line(HDC dc, const RECT& rect, COLORREF color) { draw::FillRect(dc, rect, color, layer::kAlpha); }

// Four one-pixel lines; the side lines leave out the top and bottom rows, so no corner pixel is
// drawn twice.
void Frame(HDC dc, const RECT& rect, COLORREF color)
{
    Line(dc, {rect.left, rect.top, rect.right, rect.top + 1}, color);
    Line(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
    Line(dc, {rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1}, color);
    Line(dc, {rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1}, color);
}

// The four corners of a frame, each two strokes of kCornerLength.
void Corners(HDC dc, const RECT& rect, COLORREF color)
{
    // Clamped to half the shorter side so strokes from opposite corners never overlap; a 20x8
    // rectangle gives min(6, 8/2) = 4.
    const int length = std::min<int>(kCornerLength, std::min(rect.right - rect.left, rect.bottom - rect.top) / 2);
    // Horizontal strokes start at the left edge and end at the right edge, on both the top and the
    // bottom row.
    for (const int x : {static_cast<int>(rect.left), static_cast<int>(rect.right) - length}) {
        Line(dc, {x, rect.top, x + length, rect.top + 1}, color);
        Line(dc, {x, rect.bottom - 1, x + length, rect.bottom}, color);
    }
    // Vertical strokes start at the top and end at the bottom, in both the left and the right
    // column.
    for (const int y : {static_cast<int>(rect.top), static_cast<int>(rect.bottom) - length}) {
        Line(dc, {rect.left, y, rect.left + 1, y + length}, color);
        Line(dc, {rect.right - 1, y, rect.right, y + length}, color);
    }
}

// The mark's two lines around a control, whole or only at the corners.
void Mark(HDC dc, ILayerControl* control, void (*stroke)(HDC, const RECT&, COLORREF))
{
    RECT rect = WindowRectOf(control);
    // After inflating by 2 the outer frame is two pixels out; shrinking by 1 puts the inner frame
    // directly inside it, one pixel from the control.
    InflateRect(&rect, kMarkGap, kMarkGap);
    stroke(dc, rect, kMarkOuter);
    InflateRect(&rect, -1, -1);
    stroke(dc, rect, kMarkInner);
}

}  // namespace

CFocusManager::CFocusManager(ILayerWindow& window, CLayerControlGroup& root)
    : window_(window), root_(root), cuesShown_(g_keyboardLast)
{
}

// Tops are compared exactly, so controls in one row whose tops differ by a pixel sort top first.
// Equal top and left compare false both ways, so stable_sort keeps their tree order.
bool CFocusManager::ReadsBefore(ILayerControl* a, ILayerControl* b)
{
    const RECT first = WindowRectOf(a);
    const RECT second = WindowRectOf(b);
    if (first.top != second.top) {
        return first.top < second.top;
    }
    return first.left < second.left;
}

// A control linked to a native window counts while it is enabled, whatever its own TakesFocus
// says.
bool CFocusManager::TakesFocus(ILayerControl* control) const
{
    if (natives_.count(control) != 0) {
        return control->IsEnabled();
    }
    return control->TakesFocus();
}

// Groups are never entries themselves: their children are flattened in, and a hidden or filtered
// group drops its whole subtree.
void CFocusManager::Collect(CLayerControlGroup& group, std::vector<ILayerControl*>& order)
{
    for (ILayerControl* child : group.Children()) {
        if (!child->IsVisible() || !group.PassesPageFilter(child)) {
            continue;
        }
        if (CLayerControlGroup* inner = child->AsGroup()) {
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
    // The order is rebuilt from the tree on every call, so it follows visibility and page changes.
    std::stable_sort(order.begin(), order.end(), ReadsBefore);
    return order;
}

// Clears focused_ as a side effect once the control has left the order; each call costs a full
// tree walk and sort.
ILayerControl* CFocusManager::Focused()
{
    if (focused_ == nullptr) {
        return nullptr;
    }
    const std::vector<ILayerControl*> order = Order();
    if (std::find(order.begin(), order.end(), focused_) == order.end()) {
        focused_ = nullptr;
    }
    return focused_;
}

// While a linked native window has the system focus, its control counts as current even when
// focused_ points elsewhere.
ILayerControl* CFocusManager::Current()
{
    const HWND focus = ::GetFocus();
    for (const auto& link : natives_) {
        if (link.second == focus && focus != nullptr) {
            return link.first;
        }
    }
    return Focused();
}

bool CFocusManager::HasKeyboard() const
{
    const HWND window = window_.GetHWND();
    const HWND focus = ::GetFocus();
    return window != nullptr && focus != nullptr && (focus == window || IsChild(window, focus));
}

// The global flag is set even when cues already show, so later windows start with marks; the
// redraw happens only on the first change.
void CFocusManager::ShowCues()
{
    g_keyboardLast = true;
    if (!cuesShown_) {
        cuesShown_ = true;
        window_.Redraw(nullptr, 0);
    }
}

// A later link for the same control replaces the earlier one, and null arguments are ignored, so
// natives_ never holds a null window.
void CFocusManager::LinkNative(ILayerControl* control, HWND native)
{
    if (control != nullptr && native != nullptr) {
        natives_[control] = native;
    }
}

HWND CFocusManager::LinkedNative(ILayerControl* control) const
{
    const auto found = natives_.find(control);
    return found != natives_.end() ? found->second : nullptr;
}

// Only the control-level focus changes here; native windows are focused by MoveFocusTo.
void CFocusManager::SetFocus(ILayerControl* control)
{
    if (control == focused_) {
        return;
    }
    focused_ = control;
    window_.Redraw(nullptr, 0);
}

// g_keyboardLast is cleared even for a press on no control. A control outside the order does not
// take the focus, so the previous focus stays.
void CFocusManager::OnControlPressed(ILayerControl* control)
{
    g_keyboardLast = false;
    if (control == nullptr) {
        return;
    }
    const std::vector<ILayerControl*> order = Order();
    if (std::find(order.begin(), order.end(), control) != order.end()) {
        SetFocus(control);
    }
}

// The configured initial control wins only while it is shown, enabled and in the order. Otherwise
// the first control in reading order is used, or null when the order is empty.
ILayerControl* CFocusManager::InitialControl()
{
    const std::vector<ILayerControl*> order = Order();
    if (initialId_ != 0) {
        ILayerControl* initial = ShownControl(initialId_);
        if (initial != nullptr && std::find(order.begin(), order.end(), initial) != order.end()) {
            return initial;
        }
    }
    return order.empty() ? nullptr : order.front();
}

void CFocusManager::PlaceFocus()
{
    // Cues can only switch on here, never off.
    cuesShown_ = cuesShown_ || g_keyboardLast;
    ILayerControl* control = Focused();
    if (control == nullptr) {
        control = InitialControl();
    }
    focused_ = control;
    const HWND native = LinkedNative(control);
    // The linked native window is shown and focused only when it still exists and does not already
    // have the focus.
    if (native != nullptr && IsWindow(native) && ::GetFocus() != native) {
        ShowWindow(native, SW_SHOW);
        ::SetFocus(native);
    }
    window_.Redraw(nullptr, 0);
}

// Clearing focused_ first keeps the old page's control from surviving into Focused. Without the
// keyboard only focused_ moves, ready for the next PlaceFocus.
void CFocusManager::FocusInitial()
{
    focused_ = nullptr;
    if (HasKeyboard()) {
        MoveFocusTo(InitialControl());
        return;
    }
    focused_ = InitialControl();
    window_.Redraw(nullptr, 0);
}

void CFocusManager::MoveFocusTo(ILayerControl* control)
{
    const auto native = natives_.find(control);
    if (native != natives_.end() && IsWindow(native->second)) {
        focused_ = control;
        ShowWindow(native->second, SW_SHOW);
        ::SetFocus(native->second);
        window_.Redraw(nullptr, 0);
        return;
    }
    // For a plain control the window itself takes the keyboard, pulling it out of any native edit.
    // focused_ is cleared so SetFocus always redraws, even for the already focused control.
    if (::GetFocus() != window_.GetHWND()) {
        ::SetFocus(window_.GetHWND());
    }
    focused_ = nullptr;
    SetFocus(control);
}

void CFocusManager::Move(int step)
{
    const std::vector<ILayerControl*> order = Order();
    if (order.empty()) {
        return;
    }
    const auto found = std::find(order.begin(), order.end(), Current());
    const int count = static_cast<int>(order.size());
    int next = 0;
    // When the current control is outside the order, Tab starts at the first control and Shift+Tab
    // at the last.
    if (found == order.end()) {
        next = step > 0 ? 0 : count - 1;
    } else {
        // Adding count keeps the sum non-negative for step -1: index 0 of 5 gives (0 - 1 + 5) % 5
        // = 4, the last control.
        next = (static_cast<int>(found - order.begin()) + step + count) % count;
    }
    MoveFocusTo(order[static_cast<size_t>(next)]);
}

void CFocusManager::MoveAmongCheckBoxes(int dx, int dy)
{
    ILayerControl* current = Current();
    // Does nothing unless a check box is current, yet OnKeyDown still reports the arrow key as
    // used.
    if (current == nullptr || current->GetRole() != ControlRole::kCheckBox) {
        return;
    }
    const POINT from = CentreOf(current);
    ILayerControl* nearest = nullptr;
    int nearestScore = 0;
    for (ILayerControl* candidate : Order()) {
        if (candidate == current || candidate->GetRole() != ControlRole::kCheckBox) {
            continue;
        }
        const POINT to = CentreOf(candidate);
        // With dx=1, dy=0, a box 30 right and 10 down scores 30 + 2*10 = 50 and beats one 15 right
        // and 20 up (15 + 40 = 55).
        const int along = (to.x - from.x) * dx + (to.y - from.y) * dy;
        const int sideways = std::abs((to.x - from.x) * dy) + std::abs((to.y - from.y) * dx);
        const int score = along + kSidewaysWeight * sideways;
        // Only boxes strictly ahead count; on equal scores the earlier box in reading order is
        // kept.
        if (along > 0 && (nearest == nullptr || score < nearestScore)) {
            nearest = candidate;
            nearestScore = score;
        }
    }
    if (nearest != nullptr) {
        MoveFocusTo(nearest);
    }
}

void CFocusManager::Press(ILayerControl* control)
{
    RECT rect = {};
    control->GetRect(&rect);
    // The point is half the width and half the height, not offset by rect.left or rect.top; the
    // flags passed are 0.
    const int x = (rect.right - rect.left) / 2;
    const int y = (rect.bottom - rect.top) / 2;
    control->OnLButtonDown(0, x, y);
    control->OnLButtonUp(0, x, y);
}

// Depth-first in tree order, with a group's own id checked before its children. Hidden or filtered
// subtrees are skipped, so an id shown only on another page is not found.
ILayerControl* CFocusManager::FindById(CLayerControlGroup& group, int id)
{
    for (ILayerControl* child : group.Children()) {
        if (!child->IsVisible() || !group.PassesPageFilter(child)) {
            continue;
        }
        if (child->GetID() == id) {
            return child;
        }
        if (CLayerControlGroup* inner = child->AsGroup()) {
            if (ILayerControl* found = FindById(*inner, id)) {
                return found;
            }
        }
    }
    return nullptr;
}

ILayerControl* CFocusManager::ShownControl(int id)
{
    if (id == 0) {
        return nullptr;
    }
    ILayerControl* control = FindById(root_, id);
    // A disabled first match gives null; the search does not go on to a later control with the
    // same id.
    return control != nullptr && control->IsEnabled() ? control : nullptr;
}

// A control linked to a native window is never the target itself, so Enter in an edit presses only
// the default button. A focused check box is pressed when no default button is shown.
ILayerControl* CFocusManager::EnterTarget()
{
    ILayerControl* current = Current();
    const bool onNative = current != nullptr && natives_.count(current) != 0;
    if (current != nullptr && !onNative && current->GetRole() == ControlRole::kPushButton) {
        return current;
    }
    if (ILayerControl* preset = ShownControl(defaultId_)) {
        return preset;
    }
    return onNative ? nullptr : current;
}

bool CFocusManager::PressEscape()
{
    if (escapeId_ == 0) {
        window_.PostMessage(WM_CLOSE, 0, 0);
        return true;
    }
    // With an escape id whose control is hidden or disabled, Esc is reported as unused, so the
    // caller may handle it.
    ILayerControl* close = ShownControl(escapeId_);
    if (close == nullptr) {
        return false;
    }
    Press(close);
    return true;
}

bool CFocusManager::OnKeyDown(UINT key, LPARAM flags)
{
    // Held-down keys keep moving the focus with Tab and the arrows, but Space and Enter press
    // nothing twice.
    const bool repeated = (flags & kRepeatBit) != 0;
    switch (key) {
    case VK_TAB:
        ShowCues();
        Move(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
        return true;
    case VK_LEFT:
        ShowCues();
        MoveAmongCheckBoxes(-1, 0);
        return true;
    case VK_RIGHT:
        ShowCues();
        MoveAmongCheckBoxes(1, 0);
        return true;
    case VK_UP:
        ShowCues();
        MoveAmongCheckBoxes(0, -1);
        return true;
    case VK_DOWN:
        ShowCues();
        MoveAmongCheckBoxes(0, 1);
        return true;
    case VK_SPACE:
        ShowCues();
        // Focused() drops a stale focused_ before it is pressed; Space never presses a control
        // linked to a native window.
        if (!repeated && Focused() != nullptr && natives_.count(focused_) == 0) {
            Press(focused_);
        }
        return true;
    case VK_RETURN:
        ShowCues();
        if (!repeated) {
            if (ILayerControl* target = EnterTarget()) {
                Press(target);
            }
        }
        return true;
    case VK_ESCAPE:
        // Esc records keyboard use for later windows but does not turn on this window's marks; a
        // repeated Esc counts as used without pressing again.
        g_keyboardLast = true;
        return repeated || PressEscape();
    default:
        // Unused keys return false so the caller can handle them.
        return false;
    }
}

void CFocusManager::DrawMark(HDC dc)
{
    if (!cuesShown_ || !HasKeyboard()) {
        return;
    }
    // The frame is drawn only while the window itself has the system focus; while a native edit
    // has it, at most the Enter target's corners show.
    ILayerControl* focused = ::GetFocus() == window_.GetHWND() ? Focused() : nullptr;
    if (focused != nullptr && natives_.count(focused) == 0) {
        Mark(dc, focused, Frame);
    }
    ILayerControl* target = EnterTarget();
    // Corners are drawn only on a push button other than the framed control, so a focused check
    // box gets the frame and the default button its corners.
    if (target != nullptr && target != focused && target->GetRole() == ControlRole::kPushButton) {
        Mark(dc, target, Corners);
    }
}
