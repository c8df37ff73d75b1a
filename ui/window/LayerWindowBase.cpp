/*
 * Runs a screen window that draws itself into an off-screen frame. Every message goes through
 * DispatchLayerMessage first, which feeds the control host and the On... hooks; only what is left
 * reaches ProcessScreenMessage. A control's redraw request travels from PresentFrame as a posted
 * kMsgRedraw carrying a heap RECT, and HandleRedraw takes ownership of it. Layered windows draw
 * the frame at once and hand it to the system through UpdateLayer; others invalidate and draw it
 * in HandlePaint. DrawFrame stacks a cached background, underlay, controls, overlay and focus
 * marks, and backgroundDirty_ decides when the cached background is drawn again.
 */
#include "ui/window/LayerWindowBase.h"

#include "ui/controls/LayerConstants.h"
#include "ui/drawing/Drawing.h"
#include "ui/drawing/MemoryDC.h"
#include "ui/drawing/User32Function.h"
#include "ui/pictures/UiEnvironment.h"

namespace {

// Class style of every screen class: CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS.
constexpr UINT kScreenClassStyle = 0xB;
constexpr COLORREF kDefaultBackground = 0x00FF00;
// Mouse messages 0x200 to 0x20D reach the tooltip.
constexpr UINT kLastRelayedMouseMessage = 0x20D;
// Declared from Windows 8.1 on.
constexpr UINT kMsgDpiChanged = 0x02E0;
// A redrawn area at a scale reaches one pixel further each way: edges of scaled drawing may spill over.
constexpr int kRedrawMargin = 1;

RECT ClientRect(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    return client;
}

// A failed GetObjectW counts as a mismatch, so the cached bitmap is made again.
bool SameSize(HBITMAP bitmap, const RECT& client)
{
    BITMAP info = {};
    return GetObjectW(bitmap, sizeof(info), &info) != 0 && info.bmWidth == client.right - client.left &&
           info.bmHeight == client.bottom - client.top;
}

// The pixels to redraw for an area in layout units.
RECT RedrawArea(const CDpiScale& scale, const RECT& units)
{
    // Example: if ToCoveringPixels gives {10, 10, 40, 20}, a non-identity scale grows it to {9, 9,
    // 41, 21}; at the identity scale it stays as it is.
    RECT area = scale.ToCoveringPixels(units);
    if (!scale.IsIdentity()) {
        InflateRect(&area, kRedrawMargin, kRedrawMargin);
    }
    return area;
}

}  // namespace

CLayerWindowBase::CLayerWindowBase(const CWinTraits& traits, const wchar_t* className)
    : traits_(traits), classInfo_{className, nullptr, kScreenClassStyle, 0, nullptr, {}}, host_(*this)
{
    host_.EnableTooltips();
}

CLayerWindowBase::~CLayerWindowBase()
{
    if (IsWindow()) {
        DestroyWindow(GetHwnd());
    }
}

HWND CLayerWindowBase::CreateScreen()
{
    // The environment is prepared before Create, because WM_CREATE arrives inside Create and
    // already runs OnCreate.
    CUiEnvironment::Instance().Ensure();
    CUiEnvironment::Instance().TakePreloadedPictures();
    return Create(nullptr, nullptr, nullptr, traits_.style, traits_.exStyle);
}

void CLayerWindowBase::SetScreenSize(int width, int height)
{
    // width and height are layout units, turned into pixels at the window's current scale.
    SetWindowPos(GetHwnd(), nullptr, 0, 0, GetScale().ToPixels(width), GetScale().ToPixels(height),
                 SWP_NOMOVE | SWP_NOREDRAW | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CLayerWindowBase::ShowScreen()
{
    if (!IsWindow() && CreateScreen() == nullptr) {
        return false;
    }
    // A layered window shows only what UpdateLayer gave it, so its first frame is drawn before it
    // becomes visible; other windows paint at once through UpdateWindow.
    if (IsLayered()) {
        HandleRedraw(nullptr);
    }
    ShowWindow(GetHwnd(), SW_SHOWNORMAL);
    if (!IsLayered()) {
        UpdateWindow(GetHwnd());
    }
    return true;
}

void CLayerWindowBase::HideScreen()
{
    if (IsWindow()) {
        ShowWindow(GetHwnd(), SW_HIDE);
    }
}

void CLayerWindowBase::DestroyScreen()
{
    if (IsWindow()) {
        DestroyWindow(GetHwnd());
    }
}

bool CLayerWindowBase::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (DispatchLayerMessage(message, wParam, lParam, result)) {
        return true;
    }
    return ProcessScreenMessage(message, wParam, lParam, result);
}

bool CLayerWindowBase::DispatchLayerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // handled_ starts at 1 for each message; HandleMouseMessage clears it when the host routes
    // nothing, and the returned value decides whether ProcessScreenMessage sees the message.
    handled_ = 1;
    result = 0;
    const UINT flags = static_cast<UINT>(wParam);
    switch (message) {
    case WM_CREATE:
        HandleCreate();
        return handled_;
    case WM_DESTROY:
        HandleDestroy();
        return handled_;
    case WM_SIZE: {
        // The pixel client size from WM_SIZE becomes layout units before the root and the hook see
        // it.
        const int width = GetScale().ToUnits(XFromLParam(lParam));
        const int height = GetScale().ToUnits(YFromLParam(lParam));
        host_.Root().OnSize(0, 0, width, height);
        OnSize(0, 0, width, height);
        return handled_;
    }
    case kMsgDpiChanged:
        HandleDpiChanged(wParam, lParam);
        return true;
    case WM_TIMER:
        host_.Root().OnTimer(static_cast<UINT>(wParam));
        OnTimer(static_cast<UINT>(wParam));
        return handled_;
    case WM_MOUSEHOVER: {
        host_.RouteMouse(message, wParam, lParam);
        const POINT at = host_.UnitsAt(lParam);
        OnMouseHover(flags, at.x, at.y);
        return handled_;
    }
    case WM_MOUSELEAVE:
        // The hook runs only for a leave the host had not already handled.
        if (host_.LeaveMouse()) {
            OnMouseLeave();
        }
        return handled_;
    case WM_NCHITTEST:
        result = HandleNcHitTest(lParam);
        return handled_;
    case WM_SETCURSOR:
        // When the root sets no cursor, the default processing picks one.
        result = host_.Root().OnSetCursor() ? 1 : DefWindowProc();
        return handled_;
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        HandlePaint(reinterpret_cast<HDC>(wParam));
        return true;
    case layer::kMsgRedraw:
        HandleRedraw(reinterpret_cast<RECT*>(lParam));
        return true;
    case WM_GETOBJECT:
        result = host_.AnswerAccessibility(wParam, lParam);
        // A zero answer leaves WM_GETOBJECT to the default processing.
        return result != 0;
    case WM_KEYDOWN:
        // Keys the focus manager does not take go on to ProcessScreenMessage.
        return host_.Focus().OnKeyDown(static_cast<UINT>(wParam), lParam);
    case WM_SETFOCUS:
        ::PostMessageW(GetHwnd(), layer::kMsgPlaceFocus, 0, 0);
        host_.Redraw(nullptr, false);
        return false;
    case WM_KILLFOCUS:
        // The focus marks are drawn only while the window has the keyboard focus.
        host_.Redraw(nullptr, false);
        return false;
    case layer::kMsgPlaceFocus:
        PlaceFocus();
        return true;
    case WM_THEMECHANGED:
        // A theme change redraws the background too, through a posted redraw of the whole window.
        backgroundDirty_ = 1;
        ::PostMessageW(GetHwnd(), layer::kMsgRedraw, 0, 0);
        return false;
    default:
        break;
    }
    // The remaining mouse messages up to kLastRelayedMouseMessage go to the tooltip first, then to
    // the tree and the hooks.
    if (message >= WM_MOUSEFIRST && message <= kLastRelayedMouseMessage) {
        host_.RelayToTooltip(message, wParam, lParam);
        HandleMouseMessage(message, wParam, lParam);
        return handled_;
    }
    return false;
}

void CLayerWindowBase::HandleCreate()
{
    // The handle and the scale must be in the host before the root is placed over the client area
    // in layout units, and the root before OnCreate runs; the full redraw then gives the new
    // window its first frame.
    host_.SetWindow(GetHwnd());
    host_.SetScale(CDpiScale::ForWindow(GetHwnd()));
    host_.PlaceRoot();
    OnCreate();
    host_.Redraw(nullptr, true);
}

void CLayerWindowBase::HandleDestroy()
{
    // The host lets go of timers, tooltip and accessibility first; the hook and then the tree are
    // told afterwards.
    host_.Detach();
    OnDestroy();
    host_.Root().OnDestroy();
}

LRESULT CLayerWindowBase::HandleNcHitTest(LPARAM lParam)
{
    // The default answer is taken first; OnNcHitTest sees the point but cannot change the result.
    const LRESULT standard = DefWindowProc();
    OnNcHitTest(XFromLParam(lParam), YFromLParam(lParam));
    // Only client-area hits on a draggable window become HTCAPTION, which makes the system move
    // the window when a press lands on empty space or on a drag-through control.
    if (standard != HTCLIENT || !dragEnabled_) {
        return standard;
    }
    return host_.DragsAt(lParam) ? HTCAPTION : standard;
}

void CLayerWindowBase::HandleDpiChanged(WPARAM wParam, LPARAM lParam)
{
    // The new DPI comes in the low word of wParam, and the background is drawn again at it.
    host_.SetScale(CDpiScale(LOWORD(wParam)));
    backgroundDirty_ = 1;
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    // The system's suggested rectangle, in pixels, places and sizes the window for the new DPI.
    if (suggested != nullptr) {
        SetWindowPos(GetHwnd(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    host_.Redraw(nullptr, true);
}

void CLayerWindowBase::PlaceFocus()
{
    // Nothing happens if the focus moved elsewhere before the posted message arrived.
    if (::GetFocus() != GetHwnd()) {
        return;
    }
    // A visible child window part takes the focus ahead of the tree's own controls.
    if (focusPart_ != nullptr && focusPart_->IsWindow() && IsWindowVisible(focusPart_->GetHwnd())) {
        ::SetFocus(focusPart_->GetHwnd());
        return;
    }
    host_.Focus().PlaceFocus();
}

void CLayerWindowBase::HandleMouseMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages the host does not route leave handled_ at 0, so they go on to ProcessScreenMessage.
    if (!host_.RouteMouse(message, wParam, lParam)) {
        handled_ = 0;
        return;
    }
    const UINT flags = static_cast<UINT>(wParam);
    const POINT at = host_.UnitsAt(lParam);
    switch (message) {
    case WM_MOUSEMOVE:
        OnMouseMove(flags, at.x, at.y);
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(flags, at.x, at.y);
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(flags, at.x, at.y);
        break;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(flags, at.x, at.y);
        break;
    case WM_RBUTTONDOWN:
        OnRButtonDown(flags, at.x, at.y);
        break;
    case WM_RBUTTONUP:
        OnRButtonUp(flags, at.x, at.y);
        break;
    default:
        break;
    }
}

HBITMAP CLayerWindowBase::FrameBitmap(HDC reference, bool* fresh)
{
    const RECT client = ClientRect(GetHwnd());
    // The frame bitmap is kept between redraws and made again only when the client size changes;
    // fresh reports that a new one was made.
    if (frameBitmap_ && !SameSize(frameBitmap_.Get(), client)) {
        frameBitmap_.Reset();
    }
    if (!frameBitmap_) {
        frameBitmap_.Reset(CreateDib32(reference, client.right - client.left, client.bottom - client.top));
        if (fresh != nullptr) {
            *fresh = true;
        }
    }
    return frameBitmap_.Get();
}

void CLayerWindowBase::DrawFrame(HDC dc)
{
    const RECT pixels = ClientRect(GetHwnd());
    if (backgroundBitmap_ && !SameSize(backgroundBitmap_.Get(), pixels)) {
        backgroundBitmap_.Reset();
    }
    // A new background bitmap holds nothing yet, so it is marked dirty and drawn below.
    if (!backgroundBitmap_) {
        backgroundBitmap_.Reset(CreateCompatibleBitmap(dc, pixels.right - pixels.left, pixels.bottom - pixels.top));
        backgroundDirty_ = 1;
    }
    // Everything below is drawn in layout units at the window's scale until scaled leaves scope.
    const draw::ScaleScope scaled(GetScale());
    const RECT client = ClientUnits();
    {
        CBitmapDC background(backgroundBitmap_.Get(), dc);
        if (backgroundDirty_) {
            // Drawn afresh from clear pixels: a half-transparent background drawn over its last frame
            // would grow more opaque with every redraw.
            PatBlt(background.Get(), 0, 0, background.Width(), background.Height(), BLACKNESS);
            const int saved = SaveDC(background.Get());
            DrawBackground(background.Get(), client);
            RestoreDC(background.Get(), saved);
            backgroundDirty_ = 0;
        }
        // The cached background is copied under each frame; underlay, controls, overlay and focus
        // marks follow in that order, each painting over the ones before.
        background.BlitTo(dc, 0, 0);
    }
    DrawUnderlay(dc, client);
    DrawControls(dc, client);
    DrawOverlay(dc, client);
    host_.DrawFocusMarks(dc);
}

void CLayerWindowBase::HandleRedraw(RECT* rect)
{
    // rect is a heap RECT from PresentFrame, or null for the whole window; it is freed on every
    // path out.
    const std::unique_ptr<RECT> owned(rect);
    if (!IsLayered()) {
        // A non-layered window only invalidates the area; HandlePaint draws the frame when
        // WM_PAINT arrives.
        draw::SetTextMode(draw::TextMode::kNormal);
        const RECT area = rect != nullptr ? RedrawArea(GetScale(), *rect) : RECT{};
        InvalidateRect(GetHwnd(), rect != nullptr ? &area : nullptr, FALSE);
        return;
    }
    if (antiAliasedText_) {
        draw::SetTextMode(draw::TextMode::kAntiAlias);
    }
    WindowDC screen(nullptr);
    bool fresh = false;
    HBITMAP frame = FrameBitmap(screen.Get(), &fresh);
    // If no frame bitmap can be made, the window stays as it was.
    if (frame == nullptr) {
        return;
    }
    // A new frame holds nothing yet: it is drawn whole, and the window gets all of it.
    const RECT* part = fresh ? nullptr : rect;
    UniqueMemoryDC memory(CreateCompatibleDC(screen.Get()));
    SelectedObject selected(memory.Get(), frame);
    const RECT area = part != nullptr ? RedrawArea(GetScale(), *part) : RECT{};
    // Drawing is clipped to the redrawn pixels, so the rest of the kept frame keeps its earlier
    // content.
    UniqueRegion clip(part != nullptr ? CreateRectRgnIndirect(&area) : nullptr);
    if (clip) {
        SelectClipRgn(memory.Get(), clip.Get());
    }
    DrawFrame(memory.Get());
    SelectClipRgn(memory.Get(), nullptr);
    UpdateLayer(screen.Get(), memory.Get(), part != nullptr ? &area : nullptr);
}

void CLayerWindowBase::UpdateLayer(HDC screen, HDC frame, const RECT* redrawn)
{
    RECT window = {};
    GetWindowRect(GetHwnd(), &window);
    POINT destination = {window.left, window.top};
    SIZE size = {window.right - window.left, window.bottom - window.top};
    POINT source = {0, 0};
    // Uses the frame's per-pixel alpha, scaled by constantAlpha_ for the whole window.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(constantAlpha_), AC_SRC_ALPHA};
    // Only the redrawn part goes to the system where it can take a part: a moving progress bar then costs
    // its own pixels, not the whole window's. Should it refuse the part, the whole frame goes.
    using UpdateIndirectFn = BOOL(WINAPI*)(HWND, const UPDATELAYEREDWINDOWINFO*);
    static const auto updateIndirect = User32Function<UpdateIndirectFn>("UpdateLayeredWindowIndirect");
    // UpdateLayeredWindowIndirect is looked up once at run time; where it is missing, or for a
    // full redraw, UpdateLayeredWindow sends the whole frame.
    if (redrawn != nullptr && updateIndirect != nullptr) {
        const UPDATELAYEREDWINDOWINFO info = {sizeof(info), screen, &destination, &size, frame, &source, 0, &blend,
                                              ULW_ALPHA, redrawn};
        if (updateIndirect(GetHwnd(), &info)) {
            return;
        }
    }
    UpdateLayeredWindow(GetHwnd(), screen, &destination, &size, frame, &source, 0, &blend, ULW_ALPHA);
}

void CLayerWindowBase::HandlePaint(HDC target)
{
    draw::SetTextMode(antiAliasedText_ ? draw::TextMode::kAntiAlias : draw::TextMode::kNormal);
    PAINTSTRUCT paint = {};
    HDC dc = target;
    // WM_PRINTCLIENT brings its own DC in wParam; WM_PAINT normally carries none, so BeginPaint
    // supplies one.
    if (dc == nullptr) {
        dc = BeginPaint(GetHwnd(), &paint);
    }
    {
        WindowDC screen(nullptr);
        HBITMAP frame = FrameBitmap(screen.Get(), nullptr);
        if (frame != nullptr) {
            UniqueMemoryDC memory(CreateCompatibleDC(screen.Get()));
            SelectedObject selected(memory.Get(), frame);
            DrawFrame(memory.Get());
            const RECT client = ClientRect(GetHwnd());
            // The whole frame is drawn and copied on each paint, whatever area was invalidated.
            BitBlt(dc, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
        }
    }
    if (target == nullptr) {
        EndPaint(GetHwnd(), &paint);
    }
}

void CLayerWindowBase::DrawBackground(HDC dc, const RECT& client)
{
    // The fill used by screens that do not draw their own background.
    draw::FillRect(dc, client, kDefaultBackground, layer::kAlpha);
}

void CLayerWindowBase::DrawControls(HDC dc, const RECT& client) { host_.DrawControls(dc); }

void CLayerWindowBase::PresentFrame(RECT* rect, bool full)
{
    // A partial request never cancels a full one that is still waiting for its frame.
    backgroundDirty_ = backgroundDirty_ || full;
    // The heap rect travels with the posted message and HandleRedraw frees it; if posting fails it
    // is freed here instead, so each rect is freed once.
    if (!::PostMessageW(GetHwnd(), layer::kMsgRedraw, 0, reinterpret_cast<LPARAM>(rect))) {
        delete rect;
    }
}
