/*
 * Sits between one window and its control tree. Mouse messages arrive through RouteMouse and
 * LeaveMouse in client pixels, are turned into layout units through scale_ and handed to root_,
 * and focus_ follows the pressed control. SetWindow must come before PlaceRoot and before any
 * timer or tooltip call, and Detach must run before the window goes, because timers and the
 * tooltip are tied to window_. Controls call back through the ILayerWindow methods. Redraw passes
 * straight to the presenter, which draws its frame with DrawControls and DrawFocusMarks.
 */
#include "ui/window/ControlHost.h"

#include "ui/access/LayerAccessible.h"
#include "ui/pictures/UiEnvironment.h"
#include "ui/window/WindowImpl.h"

namespace {

constexpr int kTooltipMaxWidth = 300;
constexpr UINT kToolInfoSizeV6 = 48;
constexpr UINT kToolInfoSizeOld = 44;

// Reads the system's major version on each call; ToolInfo uses it to pick the structure size it
// hands the tooltip control.
DWORD MajorVersion()
{
    OSVERSIONINFOW info = {sizeof(info)};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(&info);
#pragma GCC diagnostic pop
    return info.dwMajorVersion;
}

}  // namespace

// focus_ is given the host and root_; root_ is declared before focus_, so it is already built.
CControlHost::CControlHost(IFramePresenter& presenter) : presenter_(presenter), focus_(*this, root_) {}

void CControlHost::SetWindow(HWND window)
{
    window_ = window;
    // Each new window starts with the mouse outside, so its first WM_MOUSEMOVE arms leave and
    // hover tracking; SetWindow(nullptr) leaves the flag as it is.
    if (window != nullptr) {
        mouseOutside_ = true;
    }
}

void CControlHost::PlaceRoot() { root_.Create(window_, this, -1, ClientUnits(), 0); }

void CControlHost::Detach()
{
    // The map is cleared whether or not the window still exists, but ::KillTimer is called only on
    // a live window.
    if (!timers_.empty() && IsWindow()) {
        for (const auto& timer : timers_) {
            ::KillTimer(window_, timer.first);
        }
    }
    timers_.clear();
    if (tooltip_ != nullptr) {
        DestroyWindow(tooltip_);
        tooltip_ = nullptr;
    }
    tooltipText_.clear();
    CLayerAccessible::Disconnect(window_);
}

RECT CControlHost::ClientUnits() const
{
    RECT client = {};
    GetClientRect(window_, &client);
    return scale_.ToUnits(client);
}

POINT CControlHost::UnitsAt(LPARAM lParam) const
{
    return scale_.PointToUnits(XFromLParam(lParam), YFromLParam(lParam));
}

bool CControlHost::RouteMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    const UINT flags = static_cast<UINT>(wParam);
    const POINT at = UnitsAt(lParam);
    switch (message) {
    case WM_MOUSEMOVE:
        root_.OnMouseMove(flags, at.x, at.y);
        // Tracking is armed once per entry: LeaveMouse sets mouseOutside_ again on WM_MOUSELEAVE,
        // so the next move arms it anew.
        if (mouseOutside_) {
            TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER | TME_LEAVE, window_, HOVER_DEFAULT};
            TrackMouseEvent(&track);
            mouseOutside_ = false;
        }
        return true;
    case WM_LBUTTONDOWN:
        // Capture keeps the matching WM_LBUTTONUP coming to this window even when the button is
        // released outside it.
        SetCapture(window_);
        root_.OnLButtonDown(flags, at.x, at.y);
        // The focus moves only after the tree has picked its pressed control for this press.
        focus_.OnControlPressed(root_.GetPressedControl());
        return true;
    case WM_LBUTTONUP:
        root_.OnLButtonUp(flags, at.x, at.y);
        ReleaseCapture();
        return true;
    case WM_LBUTTONDBLCLK:
        root_.OnLButtonDblClk(flags, at.x, at.y);
        return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        // Right clicks reach no control, only the window's hooks.
        return true;
    case WM_MOUSEHOVER:
        root_.OnMouseHover(flags, at.x, at.y);
        return true;
    // Middle, wheel and extra-button messages end here; the layered window then treats them as
    // unhandled.
    default:
        return false;
    }
}

void CControlHost::RelayToTooltip(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (tooltip_ == nullptr) {
        return;
    }
    // TTM_RELAYEVENT takes the message packed into a MSG; time and point are left zero.
    MSG relayed = {window_, message, wParam, lParam, 0, {0, 0}};
    ::SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

bool CControlHost::LeaveMouse()
{
    // A second leave, or a leave before any move armed tracking, does nothing.
    if (mouseOutside_) {
        return false;
    }
    // While the button is held the window keeps the capture: the pressed control still gets its release,
    // wherever the pointer went.
    ILayerControl* pressed = GetCapture() == window_ ? root_.GetPressedControl() : nullptr;
    root_.OnMouseLeave();
    // The pressed control is set explicitly after OnMouseLeave: the kept control while the capture
    // is held, otherwise null.
    root_.SetPressedControl(pressed);
    mouseOutside_ = true;
    return true;
}

bool CControlHost::DragsAt(LPARAM screenPoint)
{
    // screenPoint holds screen coordinates, so it goes to client pixels first and then to layout
    // units for the hit test.
    POINT point = {XFromLParam(screenPoint), YFromLParam(screenPoint)};
    ScreenToClient(window_, &point);
    const POINT at = scale_.PointToUnits(point.x, point.y);
    ILayerControl* control = root_.ChildAt(at.x, at.y);
    // Empty space drags: with no control at the point, the answer is true.
    return control == nullptr || control->IsDragThrough();
}

LRESULT CControlHost::AnswerAccessibility(WPARAM wParam, LPARAM lParam)
{
    return CLayerAccessible::Answer(window_, wParam, lParam, root_, focus_);
}

void CControlHost::DrawControls(HDC dc) { root_.Draw(dc); }

void CControlHost::DrawFocusMarks(HDC dc) { focus_.DrawMark(dc); }

TOOLINFOW CControlHost::ToolInfo() const
{
    TOOLINFOW tool = {};
    // Major version 6 and up gets kToolInfoSizeV6; older systems get kToolInfoSizeOld.
    tool.cbSize = MajorVersion() >= 6 ? kToolInfoSizeV6 : kToolInfoSizeOld;
    // The tool is the whole host window, identified by its handle rather than by a rectangle.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = ::GetParent(window_);
    tool.uId = reinterpret_cast<UINT_PTR>(window_);
    tool.hinst = GetModuleHandleW(nullptr);
    return tool;
}

void CControlHost::ShowTooltip(bool show, const std::wstring& text)
{
    if (!tooltipsEnabled_) {
        return;
    }
    if (tooltip_ == nullptr) {
        // The tooltip control is made on the first request; if creation fails, the next request
        // tries again.
        CUiEnvironment::Instance().EnsureTooltipClass();
        tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        if (tooltip_ == nullptr) {
            return;
        }
        ::SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, kTooltipMaxWidth);
        ::SendMessageW(tooltip_, TTM_ACTIVATE, TRUE, 0);
    }
    TOOLINFOW tool = ToolInfo();
    // Hiding removes the tool and forgets the text, so showing the same text later adds the tool
    // again.
    if (!show) {
        ::SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        tooltipText_.clear();
        return;
    }
    // Repeated requests with unchanged text leave the shown tooltip alone.
    if (text == tooltipText_) {
        return;
    }
    // The text is stored in the member first, and lpszText below points into it; the tool is
    // removed and added again because its text changes.
    tooltipText_ = text;
    ::SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    tool.lpszText = const_cast<wchar_t*>(tooltipText_.c_str());
    ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

bool CControlHost::SetTimer(UINT id, UINT milliseconds)
{
    // Starting an id that is already running only counts up: the system timer is not restarted and
    // keeps its interval. KillTimer drops the id whatever its count, so SetTimer(5, 100) twice
    // followed by one KillTimer(5) leaves no timer.
    const auto found = timers_.find(id);
    if (found != timers_.end()) {
        ++found->second;
        return true;
    }
    // With no live window, or when the system refuses the timer, nothing is recorded and false is
    // returned.
    if (!IsWindow() || ::SetTimer(window_, id, milliseconds, nullptr) == 0) {
        return false;
    }
    timers_.emplace(id, 1);
    return true;
}

bool CControlHost::KillTimer(UINT id)
{
    const auto found = timers_.find(id);
    if (found == timers_.end()) {
        return false;
    }
    // The id leaves the map even when the window is already gone.
    if (IsWindow()) {
        ::KillTimer(window_, id);
    }
    timers_.erase(found);
    return true;
}

void CControlHost::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    ::PostMessageW(window_, message, wParam, lParam);
}

LRESULT CControlHost::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(window_, message, wParam, lParam);
}
