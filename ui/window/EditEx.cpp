/*
 * Extends the system edit control through a superclass. ProcessWindowMessage takes over erasing,
 * cue painting, Tab, Esc and Enter, character notices, the parent's DPI change and focus loss; it
 * leaves everything else to the edit control's own procedure by returning false. unitsRect_ and
 * uiFont_ are set at creation and by SetUIFont, and ApplyScale reads them again, so the box keeps
 * its layout place and font across scale changes.
 */
#include "ui/window/EditEx.h"

#include "ui/controls/LayerConstants.h"
#include "ui/drawing/DpiScale.h"
#include "ui/drawing/UIFont.h"

namespace {

constexpr wchar_t kEnter = 13;
constexpr wchar_t kTab = 9;
constexpr wchar_t kEscape = 27;
// Sent to child windows after their top-level parent took a new DPI (Windows 10 1703 on).
constexpr UINT kMsgDpiChangedAfterParent = 0x02E3;

}  // namespace

CWndClassInfo& CEditEx::GetWndClassInfo()
{
    // Superclasses "EDIT" under kClassName, so the messages the box does not take reach the system
    // edit procedure.
    static CWndClassInfo info = {kClassName, L"EDIT", 0, 0, nullptr, {}};
    return info;
}

HWND CEditEx::Create(HWND parent, const RECT& rect, UINT id, DWORD extraStyle)
{
    return CreateWithStyle(parent, rect, id, kChildTraits.style | extraStyle);
}

HWND CEditEx::CreateWithStyle(HWND parent, const RECT& rect, UINT id, DWORD style)
{
    // The layout-unit rectangle is kept so that ApplyScale can turn it into pixels again at each
    // new DPI.
    unitsRect_ = rect;
    const RECT pixels = CDpiScale::ForWindow(parent).ToPixels(rect);
    return CWindowImplBase::Create(parent, &pixels, nullptr, style, kChildTraits.exStyle, id);
}

void CEditEx::SetUIFont()
{
    // Remembered so that ApplyScale sets the font again at the new scale.
    uiFont_ = true;
    const CDpiScale scale = CDpiScale::ForWindow(GetHwnd());
    ::SendMessageW(GetHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(CUIFont::Instance()->GetFont(scale.Dpi())), TRUE);
    // A new font resets the margins to the font's own.
    const int margin = scale.ToPixels(kTextMargin);
    ::SendMessageW(GetHwnd(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
}

void CEditEx::ApplyScale()
{
    const RECT pixels = CDpiScale::ForWindow(GetParent(GetHwnd())).ToPixels(unitsRect_);
    MoveWindow(GetHwnd(), pixels.left, pixels.top, pixels.right - pixels.left, pixels.bottom - pixels.top, TRUE);
    // A box whose font was never set through SetUIFont keeps the font it has.
    if (uiFont_) {
        SetUIFont();
    }
}

bool CEditEx::ShouldPaintCue() const
{
    // The cue needs empty text and a non-empty cue; the focus hides it unless alwaysShowCue_ is
    // non-zero.
    return GetWindowTextLengthW(GetHwnd()) == 0 && !cueText_.empty() &&
           (GetFocus() != GetHwnd() || alwaysShowCue_);
}

void CEditEx::PaintCue()
{
    PAINTSTRUCT paint = {};
    HDC dc = BeginPaint(GetHwnd(), &paint);
    RECT client = {};
    GetClientRect(GetHwnd(), &client);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(GetHwnd(), WM_GETFONT, 0, 0));
    if (font == nullptr) {
        font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    const int saved = SaveDC(dc);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    // The parent's WM_CTLCOLOREDIT answer gives the fill brush and may set colours on dc; a null
    // brush leaves the background unfilled.
    HBRUSH brush = reinterpret_cast<HBRUSH>(
        ::SendMessageW(GetParent(GetHwnd()), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(GetHwnd())));
    if (brush != nullptr) {
        ::FillRect(dc, &client, brush);
    }
    // Set after the parent's answer, so the cue colour wins over any text colour the parent chose.
    SetTextColor(dc, kCueColor);
    // The cue starts where the typed text will.
    client.left += LOWORD(::SendMessageW(GetHwnd(), EM_GETMARGINS, 0, 0));
    DrawTextW(dc, cueText_.c_str(), -1, &client, DT_VCENTER);
    RestoreDC(dc, saved);
    EndPaint(GetHwnd(), &paint);
}

bool CEditEx::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_ERASEBKGND:
        // Erasing is reported as done without drawing anything.
        result = 1;
        return true;
    case WM_PAINT:
        // When the box has text or the focus, the edit control paints itself.
        if (!ShouldPaintCue()) {
            return false;
        }
        PaintCue();
        result = 0;
        return true;
    case WM_KEYDOWN:
        // Tab, Esc and Enter belong to the window's keyboard handling (Enter presses its default button),
        // not to the text.
        if (wParam != VK_TAB && wParam != VK_ESCAPE && wParam != VK_RETURN) {
            return false;
        }
        ::SendMessageW(GetParent(GetHwnd()), WM_KEYDOWN, wParam, lParam);
        result = 0;
        return true;
    case WM_CHAR:
        // Tab and Esc are also swallowed as characters; WM_KEYDOWN has already handed them to the
        // parent.
        if (wParam == kTab || wParam == kEscape) {
            result = 0;
            return true;
        }
        ::PostMessageW(GetParent(GetHwnd()), layer::kMsgEditChar, reinterpret_cast<WPARAM>(GetHwnd()), 0);
        // Characters other than Enter go on to the edit control.
        if (wParam != kEnter) {
            return false;
        }
        if (onEnter_) {
            onEnter_();
        }
        result = 0;
        return true;
    case kMsgDpiChangedAfterParent:
        // Returning false lets the default handling run after the box has been moved.
        ApplyScale();
        return false;
    case WM_KILLFOCUS:
        if (GetWindowTextLengthW(GetHwnd()) == 0) {
            // An empty box hides when it loses the focus; the focus change itself still takes its
            // default course.
            ShowWindow(GetHwnd(), SW_HIDE);
        }
        return false;
    default:
        return false;
    }
}
