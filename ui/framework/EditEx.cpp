/*
 * An EDIT-based window class for the layered UI. It paints cue text while the box is empty, and
 * shows it while focused only when alwaysShowCue_ is set. It hands Tab and Esc to the parent,
 * posts kMsgEditChar to the parent for every other character, and runs onEnter_ for Enter. It
 * hides itself when it loses focus while empty.
 */
#include "ui/framework/EditEx.h"

#include "ui/framework/LayerConstants.h"

namespace {

constexpr wchar_t kEnter = 13;
constexpr wchar_t kTab = 9;
constexpr wchar_t kEscape = 27;

}  // namespace

CWndClassInfo& CEditEx::GetWndClassInfo()
{
    static CWndClassInfo info = {kClassName, L"EDIT", 0, 0, nullptr, {}};
    return info;
}

HWND CEditEx::Create(HWND parent, const RECT& rect, UINT id, DWORD extraStyle)
{
    return CreateWithStyle(parent, rect, id, kChildTraits.style | extraStyle);
}

HWND CEditEx::CreateWithStyle(HWND parent, const RECT& rect, UINT id, DWORD style)
{
    return CWindowImplBase::Create(parent, &rect, nullptr, style, kChildTraits.exStyle, id);
}

bool CEditEx::ShouldPaintCue() const
{
    // With focus, the cue shows only when alwaysShowCue_ is set; otherwise typing starts on an
    // empty box.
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
    // The parent's WM_CTLCOLOREDIT brush gives the cue the same background the edit would paint;
    // without a brush, the background is left as it is.
    HBRUSH brush = reinterpret_cast<HBRUSH>(
        ::SendMessageW(GetParent(GetHwnd()), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(GetHwnd())));
    if (brush != nullptr) {
        ::FillRect(dc, &client, brush);
    }
    SetTextColor(dc, kCueColor);
    DrawTextW(dc, cueText_.c_str(), -1, &client, DT_VCENTER);
    // RestoreDC undoes the font, background mode and text colour set above.
    RestoreDC(dc, saved);
    EndPaint(GetHwnd(), &paint);
}

bool CEditEx::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_PAINT:
        // Returning false lets the EDIT class paint normally whenever the cue is not due.
        if (!ShouldPaintCue()) {
            return false;
        }
        PaintCue();
        result = 0;
        return true;
    case WM_KEYDOWN:
        // Tab and Esc belong to the window's keyboard handling, not to the text.
        if (wParam != VK_TAB && wParam != VK_ESCAPE) {
            return false;
        }
        ::SendMessageW(GetParent(GetHwnd()), WM_KEYDOWN, wParam, lParam);
        result = 0;
        return true;
    case WM_CHAR:
        // Tab and Esc characters are swallowed so that they never reach the text.
        if (wParam == kTab || wParam == kEscape) {
            result = 0;
            return true;
        }
        ::PostMessageW(GetParent(GetHwnd()), layer::kMsgEditChar, reinterpret_cast<WPARAM>(GetHwnd()), 0);
        if (wParam != kEnter) {
            return false;
        }
        // Enter is kept from the EDIT class whether or not a handler is set.
        if (onEnter_) {
            onEnter_();
        }
        result = 0;
        return true;
    case WM_KILLFOCUS:
        if (GetWindowTextLengthW(GetHwnd()) == 0) {
            ShowWindow(GetHwnd(), SW_HIDE);
        }
        return false;
    default:
        return false;
    }
}
