/*
 * Show runs one modal box per call on the caller's thread. It checks the silent flag, builds a
 * CMessageBox on the stack and runs DialogBoxParamW with that object's address. DialogProc stores
 * the address in DWLP_USER at WM_INITDIALOG and hands each later message to OnMessage.
 * OnInitDialog sizes the window and its back buffer for the display scale, centres the box, builds
 * the control tree and asks the host for a full redraw. The host answers through PresentFrame,
 * which draws the tree into the back buffer and invalidates the window; OnPaint then copies the
 * buffer to the screen. A button's WM_COMMAND ends the dialog, and its id becomes Show's answer.
 */
#include "ui/window/MessageBox.h"

#include "base/StringUtil.h"
#include "config/ProductInfo.h"
#include "ui/controls/LayerButtonCtrl.h"
#include "ui/controls/LayerImageCtrl.h"
#include "ui/controls/LayerLabelCtrl.h"
#include "ui/drawing/Drawing.h"
#include "ui/drawing/GdiHandles.h"
#include "ui/pictures/ResourceIds.h"
#include "ui/pictures/ResourceRegistry.h"
#include "ui/pictures/UiEnvironment.h"
#include "ui/window/WindowImpl.h"

namespace {

// Shared by every box in the process; Show reads it before anything is created.
bool g_silent = false;
// Declared from Windows 8.1 on.
constexpr UINT kMsgDpiChanged = 0x02E0;

constexpr COLORREF kTitleColor = 0xFFFFFF;
constexpr COLORREF kMessageColor = 0x888888;
constexpr COLORREF kPrimaryTextColor = 0xFFFFFF;
constexpr COLORREF kSecondaryTextColor = 0x888888;

// One type's buttons: the primary one is drawn on the right (x 416) and the secondary one on the
// left (x 290); a null secondary caption means the type has a single button.
struct ButtonSet {
    int type;
    const wchar_t* primaryCaption;
    int primaryId;
    const wchar_t* secondaryCaption;
    int secondaryId;
};

// Types whose low 4 bits match no entry (2 or 3, for example) get no primary or secondary button,
// only the close button.
constexpr ButtonSet kButtonSets[] = {
    {msgbox::kOk, L"确定", IDOK, nullptr, 0},
    {msgbox::kOkCancel, L"取消", IDCANCEL, L"确定", IDOK},
    {msgbox::kYesNo, L"是", IDYES, L"否", IDNO},
    {msgbox::kDownloadClose, L"重新下载", IDYES, L"关闭", IDNO},
};

// Only the low 4 bits select the set: a type of 0x14 gives 4, so it finds the kYesNo entry.
const ButtonSet* FindButtonSet(int type)
{
    for (const ButtonSet& set : kButtonSets) {
        if (set.type == (type & 0xF)) {
            return &set;
        }
    }
    return nullptr;
}

}  // namespace

void CMessageBox::SetSilent(bool silent) { g_silent = silent; }

bool CMessageBox::IsSilent() { return g_silent; }

int CMessageBox::Show(const wchar_t* text, int type)
{
    // A silent run never touches the UI environment or creates a window.
    if (g_silent) {
        return msgbox::kNoAnswer;
    }
    CUiEnvironment::Instance().Ensure();
    // The box lives on this stack frame, and DialogProc works through a pointer to it; Run does
    // not return until EndDialog has been called, so the object outlives the dialog.
    CMessageBox box(text, type);
    return box.Run();
}

// A null text becomes an empty string, so message_ and the window text are never null.
CMessageBox::CMessageBox(const wchar_t* text, int type)
    : host_(*this), type_(type), message_(text != nullptr ? text : L"")
{
}

int CMessageBox::Run()
{
    // DialogBoxParamW returns the value passed to EndDialog, or -1 when the dialog cannot be
    // created, which equals msgbox::kNoAnswer.
    const INT_PTR code = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(msgbox::kDialogId),
                                         GetActiveWindow(), DialogProc, reinterpret_cast<LPARAM>(this));
    // The back buffer is freed only after the window is gone, so OnPaint and PresentFrame never
    // see it freed while the dialog is open.
    backBuffer_.reset();
    return static_cast<int>(code);
}

INT_PTR CALLBACK CMessageBox::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // hwnd_ is set before OnMessage runs, because OnInitDialog needs it at once.
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        reinterpret_cast<CMessageBox*>(lParam)->hwnd_ = dialog;
    }
    auto* self = reinterpret_cast<CMessageBox*>(GetWindowLongPtrW(dialog, DWLP_USER));
    // Messages that come before WM_INITDIALOG find DWLP_USER still zero and get the dialog
    // manager's default processing.
    if (self == nullptr) {
        return FALSE;
    }
    LRESULT result = 0;
    if (!self->OnMessage(message, wParam, lParam, result)) {
        return FALSE;
    }
    // For WM_INITDIALOG the dialog manager reads the procedure's own return value (TRUE lets it
    // set the default focus); every other handled message passes its result through
    // DWLP_MSGRESULT.
    if (message == WM_INITDIALOG) {
        return static_cast<INT_PTR>(result);
    }
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
    return TRUE;
}

bool CMessageBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        result = TRUE;
        return true;
    case WM_PAINT:
        OnPaint();
        return true;
    case WM_NCHITTEST:
        // The box is dragged by its background and labels.
        result = host_.DragsAt(lParam) ? HTCAPTION : HTCLIENT;
        return true;
    case kMsgDpiChanged:
        OnDpiChanged(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return true;
    case WM_COMMAND:
        // Ids that OnCommand does not know return false, so the dialog manager goes on to process
        // them.
        return OnCommand(LOWORD(wParam));
    case WM_CLOSE:
        // Closing the window answers the same msgbox::kClosed (8) as the close button.
        EndDialog(hwnd_, msgbox::kClosed);
        return true;
    case WM_GETOBJECT:
        result = host_.AnswerAccessibility(wParam, lParam);
        // A zero answer from the host counts as unhandled, so default processing supplies the
        // object.
        return result != 0;
    case WM_DESTROY:
        // The host lets go of the window here, but the message still goes on to default
        // processing.
        host_.Detach();
        return false;
    case WM_GETDLGCODE:
        // The box has no child controls: its own keyboard handling takes every key.
        result = DLGC_WANTALLKEYS;
        return true;
    case WM_KEYDOWN:
        // The focus manager's answer decides whether the dialog manager also processes the key.
        return host_.Focus().OnKeyDown(static_cast<UINT>(wParam), lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // A full redraw shows or removes the focus marks when the box gains or loses the focus.
        host_.Redraw(nullptr, false);
        return false;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEHOVER:
        host_.RouteMouse(message, wParam, lParam);
        return true;
    case WM_MOUSELEAVE:
        host_.LeaveMouse();
        return true;
    default:
        return false;
    }
}

void CMessageBox::OnInitDialog()
{
    // A tool window gets no taskbar button.
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    host_.SetWindow(hwnd_);
    // Scale is set before ApplyScale, which sizes the window from it; centring follows, so it uses
    // the final pixel size.
    host_.SetScale(CDpiScale::ForWindow(hwnd_));
    ApplyScale();
    // The box has no child windows: its window text carries the message for assistive tools.
    SetWindowTextW(hwnd_, message_.c_str());
    CenterTopLevelWindow(hwnd_);
    // The root must be placed before BuildControls adds children to it, and the closing full
    // redraw fills the back buffer through PresentFrame.
    host_.PlaceRoot();
    BuildControls();
    host_.Redraw(nullptr, true);
}

void CMessageBox::ApplyScale()
{
    // Example: at 192 DPI, twice 96, the 542 by 255 box becomes 1084 by 510 pixels.
    const RECT pixels = host_.Scale().ToPixels(RECT{0, 0, msgbox::kWidth, msgbox::kHeight});
    SetWindowPos(hwnd_, nullptr, 0, 0, pixels.right, pixels.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    WindowDC dialogDC(hwnd_);
    // The back buffer is replaced on each scale change, so it always matches the window's pixel
    // size.
    backBuffer_ = std::make_unique<CMemoryDCEx>(dialogDC.Get(), pixels, false);
}

void CMessageBox::OnDpiChanged(int dpi, const RECT* suggested)
{
    // Window and buffer take the new scale first. Only the suggested top-left corner is used after
    // that, because ApplyScale has already set the size.
    host_.SetScale(CDpiScale(dpi));
    ApplyScale();
    if (suggested != nullptr) {
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    host_.Redraw(nullptr, true);
}

// rect is in layout units. A null caption makes an image-only button with no text, colour or font,
// as the close button is.
CLayerButtonCtrl* CMessageBox::AddButton(int id, const RECT& rect, const wchar_t* caption, int imageId,
                                         COLORREF color)
{
    CResourceRegistry& registry = *CResourceRegistry::Instance();
    auto* button = new CLayerButtonCtrl();
    button->Create(hwnd_, &host_, id, rect, 0);
    button->SetImage(registry.GetImage(imageId));
    if (caption != nullptr) {
        button->SetText(caption, 0);
        button->SetTextColor(color, 0);
        button->SetFont(registry.GetFont(res::kFont14));
    }
    host_.Root().AddChild(button);
    return button;
}

void CMessageBox::BuildControls()
{
    CResourceRegistry& registry = *CResourceRegistry::Instance();
    auto* background = new CLayerImageCtrl();
    // Decorative ids count up from 2000, keeping them clear of the button ids (1, 2, 6, 7) and
    // msgbox::kCloseId (1000).
    background->Create(hwnd_, &host_, nextDecorativeId_++, 0, 0, msgbox::kWidth, msgbox::kHeight, 0);
    background->SetImage(registry.GetImage(res::kMessageBoxBackground), 0);
    background->SetCentered();
    host_.Root().AddChild(background);

    auto* title = new CLayerLabelCtrl();
    title->Create(hwnd_, &host_, nextDecorativeId_++, 50, 0, 200, 50, 0);
    title->SetText(FormatString(L"%s卸载", GetProductName().c_str()), 0);
    title->SetTextColor(kTitleColor, 0);
    title->SetFont(registry.GetFont(res::kFont17));
    title->SetTextFormat(layer::text::kVCenter);
    host_.Root().AddChild(title);

    auto* text = new CLayerLabelCtrl();
    // The message spans the full width at y 110, is 32 units high and is centred horizontally.
    text->Create(hwnd_, &host_, nextDecorativeId_++, 0, 110, msgbox::kWidth, 32, 0);
    text->SetText(message_, 0);
    text->SetTextColor(kMessageColor, 0);
    text->SetFont(registry.GetFont(res::kFont17));
    text->SetTextFormat(layer::text::kHCenter);
    host_.Root().AddChild(text);

    if (const ButtonSet* set = FindButtonSet(type_)) {
        primaryId_ = set->primaryId;
        // Both buttons are 106 by 40 units at y 195; the primary one fills x 416 to 522 and the
        // secondary one x 290 to 396.
        primary_ = AddButton(set->primaryId, {416, 195, 416 + 106, 195 + 40}, set->primaryCaption,
                             res::kMessageBoxPrimaryButton, kPrimaryTextColor);
        if (set->secondaryCaption != nullptr) {
            secondaryId_ = set->secondaryId;
            secondary_ = AddButton(set->secondaryId, {290, 195, 290 + 106, 195 + 40}, set->secondaryCaption,
                                   res::kMessageBoxSecondaryButton, kSecondaryTextColor);
        }
    }
    close_ = AddButton(msgbox::kCloseId, {504, 16, 504 + 18, 16 + 18}, nullptr, res::kMessageBoxCloseButton, 0);
    // The close button takes no tab stop; the keyboard reaches it through Escape, which
    // SetEscapeControl routes to it.
    close_->SetTabStop(0);
    CFocusManager& focus = host_.Focus();
    focus.SetEscapeControl(msgbox::kCloseId);
    // The keyboard starts at the primary button, which Enter presses until the focus moves to the other one.
    focus.SetDefaultControl(primaryId_);
    focus.SetFocus(primary_);
}

void CMessageBox::OnPaint()
{
    PAINTSTRUCT paint = {};
    HDC dc = BeginPaint(hwnd_, &paint);
    // Before ApplyScale has made a buffer, paint only validates the window and draws nothing.
    if (backBuffer_) {
        const CDpiScale& scale = host_.Scale();
        BitBlt(dc, 0, 0, scale.ToPixels(msgbox::kWidth), scale.ToPixels(msgbox::kHeight), backBuffer_->Get(), 0, 0,
               SRCCOPY);
    }
    EndPaint(hwnd_, &paint);
}

bool CMessageBox::OnCommand(int id)
{
    if (id == msgbox::kCloseId) {
        EndDialog(hwnd_, msgbox::kClosed);
        return true;
    }
    // The checks against 1 keep an id left at 0 (no secondary button) from ever matching. Yes on a
    // kYesNo box ends with IDYES, 6.
    if ((secondaryId_ >= 1 && id == secondaryId_) || (primaryId_ >= 1 && id == primaryId_)) {
        EndDialog(hwnd_, id);
        return true;
    }
    return false;
}

void CMessageBox::PresentFrame(RECT* rect, bool full)
{
    // The host hands over ownership of rect, and it is freed before anything else; rect and full
    // are ignored, because the whole tree is always redrawn.
    delete rect;
    if (!backBuffer_) {
        return;
    }
    // The scale scope holds the drawing scale for as long as both draw calls run.
    const draw::ScaleScope scaled(host_.Scale());
    host_.DrawControls(backBuffer_->Get());
    // Focus marks are drawn after the controls, so they lie on top of them.
    host_.DrawFocusMarks(backBuffer_->Get());
    // Invalidating the window makes the system send WM_PAINT, and OnPaint copies the new frame to
    // the screen.
    InvalidateRect(hwnd_, nullptr, TRUE);
}
