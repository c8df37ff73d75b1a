#include "ui/window/MessageBox.h"

#include "base/StringUtil.h"
#include "config/ProductInfo.h"
#include "ui/access/LayerAccessible.h"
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

bool g_silent = false;
// Declared from Windows 8.1 on.
constexpr UINT kMsgDpiChanged = 0x02E0;

constexpr COLORREF kTitleColor = 0xFFFFFF;
constexpr COLORREF kMessageColor = 0x888888;
constexpr COLORREF kPrimaryTextColor = 0xFFFFFF;
constexpr COLORREF kSecondaryTextColor = 0x888888;

struct ButtonSet {
    int type;
    const wchar_t* primaryCaption;
    int primaryId;
    const wchar_t* secondaryCaption;
    int secondaryId;
};

constexpr ButtonSet kButtonSets[] = {
    {msgbox::kOk, L"确定", IDOK, nullptr, 0},
    {msgbox::kOkCancel, L"取消", IDCANCEL, L"确定", IDOK},
    {msgbox::kYesNo, L"是", IDYES, L"否", IDNO},
    {msgbox::kDownloadClose, L"重新下载", IDYES, L"关闭", IDNO},
};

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
    if (g_silent) {
        return msgbox::kNoAnswer;
    }
    CUiEnvironment::Instance().Ensure();
    CMessageBox box(text, type);
    return box.Run();
}

CMessageBox::CMessageBox(const wchar_t* text, int type) : type_(type), message_(text != nullptr ? text : L"") {}

int CMessageBox::Run()
{
    const INT_PTR code = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(msgbox::kDialogId),
                                         GetActiveWindow(), DialogProc, reinterpret_cast<LPARAM>(this));
    focus_.reset();
    root_.reset();
    backBuffer_.reset();
    return static_cast<int>(code);
}

INT_PTR CALLBACK CMessageBox::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        reinterpret_cast<CMessageBox*>(lParam)->hwnd_ = dialog;
    }
    auto* self = reinterpret_cast<CMessageBox*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (self == nullptr) {
        return FALSE;
    }
    LRESULT result = 0;
    if (!self->OnMessage(message, wParam, lParam, result)) {
        return FALSE;
    }
    if (message == WM_INITDIALOG) {
        return static_cast<INT_PTR>(result);
    }
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
    return TRUE;
}

bool CMessageBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    handled_ = 1;
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        result = TRUE;
        return true;
    case WM_PAINT:
        OnPaint();
        return true;
    case WM_NCHITTEST:
        result = OnNcHitTest(lParam);
        return true;
    case kMsgDpiChanged:
        OnDpiChanged(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return true;
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam));
    case WM_CLOSE:
        EndDialog(hwnd_, msgbox::kClosed);
        return true;
    case WM_GETOBJECT:
        if (!root_ || !focus_) {
            return false;
        }
        result = CLayerAccessible::Answer(hwnd_, wParam, lParam, *root_, *focus_);
        return result != 0;
    case WM_DESTROY:
        CLayerAccessible::Disconnect(hwnd_);
        return false;
    case WM_GETDLGCODE:
        // The box has no child controls: its own keyboard handling takes every key.
        result = DLGC_WANTALLKEYS;
        return true;
    case WM_KEYDOWN:
        return focus_ && focus_->OnKeyDown(static_cast<UINT>(wParam), lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Redraw(nullptr, 0);
        return false;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
        OnMouse(message, wParam, lParam);
        return true;
    default:
        return false;
    }
}

void CMessageBox::OnInitDialog()
{
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    scale_ = CDpiScale::ForWindow(hwnd_);
    ApplyScale();
    // The box has no child windows: its window text carries the message for assistive tools.
    SetWindowTextW(hwnd_, message_.c_str());
    CenterTopLevelWindow(hwnd_);
    root_ = std::make_unique<CLayerControlRootView>();
    RECT client = {};
    GetClientRect(hwnd_, &client);
    root_->Create(hwnd_, this, -1, scale_.ToUnits(client), 0);
    BuildControls();
    Redraw(nullptr, 1);
}

void CMessageBox::ApplyScale()
{
    const RECT pixels = scale_.ToPixels(RECT{0, 0, msgbox::kWidth, msgbox::kHeight});
    SetWindowPos(hwnd_, nullptr, 0, 0, pixels.right, pixels.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    WindowDC dialogDC(hwnd_);
    backBuffer_ = std::make_unique<CMemoryDCEx>(dialogDC.Get(), pixels, false);
}

void CMessageBox::OnDpiChanged(int dpi, const RECT* suggested)
{
    scale_ = CDpiScale(dpi);
    ApplyScale();
    if (suggested != nullptr) {
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Redraw(nullptr, 1);
}

CLayerButtonCtrl* CMessageBox::AddButton(int id, const RECT& rect, const wchar_t* caption, int imageId,
                                         COLORREF color)
{
    CResourceRegistry& registry = *CResourceRegistry::Instance();
    auto* button = new CLayerButtonCtrl();
    button->Create(hwnd_, this, id, rect, 0);
    button->SetImage(registry.GetImage(imageId));
    if (caption != nullptr) {
        button->SetText(caption, 0);
        button->SetTextColor(color, 0);
        button->SetFont(registry.GetFont(res::kFont14));
    }
    root_->AddChild(button);
    return button;
}

void CMessageBox::BuildControls()
{
    CResourceRegistry& registry = *CResourceRegistry::Instance();
    auto* background = new CLayerImageCtrl();
    background->Create(hwnd_, this, nextDecorativeId_++, 0, 0, msgbox::kWidth, msgbox::kHeight, 0);
    background->SetImage(registry.GetImage(res::kMessageBoxBackground), 0);
    background->SetCentered();
    root_->AddChild(background);

    auto* title = new CLayerLabelCtrl();
    title->Create(hwnd_, this, nextDecorativeId_++, 50, 0, 200, 50, 0);
    title->SetText(FormatString(L"%s卸载", GetProductName().c_str()), 0);
    title->SetTextColor(kTitleColor, 0);
    title->SetFont(registry.GetFont(res::kFont17));
    title->SetTextFormat(layer::text::kVCenter);
    root_->AddChild(title);

    auto* text = new CLayerLabelCtrl();
    text->Create(hwnd_, this, nextDecorativeId_++, 0, 110, msgbox::kWidth, 32, 0);
    text->SetText(message_, 0);
    text->SetTextColor(kMessageColor, 0);
    text->SetFont(registry.GetFont(res::kFont17));
    text->SetTextFormat(layer::text::kHCenter);
    root_->AddChild(text);

    if (const ButtonSet* set = FindButtonSet(type_)) {
        primaryId_ = set->primaryId;
        primary_ = AddButton(set->primaryId, {416, 195, 416 + 106, 195 + 40}, set->primaryCaption,
                             res::kMessageBoxPrimaryButton, kPrimaryTextColor);
        if (set->secondaryCaption != nullptr) {
            secondaryId_ = set->secondaryId;
            secondary_ = AddButton(set->secondaryId, {290, 195, 290 + 106, 195 + 40}, set->secondaryCaption,
                                   res::kMessageBoxSecondaryButton, kSecondaryTextColor);
        }
    }
    close_ = AddButton(msgbox::kCloseId, {504, 16, 504 + 18, 16 + 18}, nullptr, res::kMessageBoxCloseButton, 0);
    close_->SetTabStop(0);
    focus_ = std::make_unique<CFocusManager>(*this, *root_);
    focus_->SetEscapeControl(msgbox::kCloseId);
    // The keyboard starts at the primary button, which Enter presses until the focus moves to the other one.
    focus_->SetDefaultControl(primaryId_);
    focus_->SetFocus(primary_);
}

void CMessageBox::OnPaint()
{
    PAINTSTRUCT paint = {};
    HDC dc = BeginPaint(hwnd_, &paint);
    if (backBuffer_) {
        BitBlt(dc, 0, 0, scale_.ToPixels(msgbox::kWidth), scale_.ToPixels(msgbox::kHeight), backBuffer_->Get(), 0, 0,
               SRCCOPY);
    }
    EndPaint(hwnd_, &paint);
}

LRESULT CMessageBox::OnNcHitTest(LPARAM lParam)
{
    POINT point = {XFromLParam(lParam), YFromLParam(lParam)};
    ScreenToClient(hwnd_, &point);
    const POINT at = scale_.PointToUnits(point.x, point.y);
    ILayerControl* control = root_ ? root_->ChildAt(at.x, at.y) : nullptr;
    return control != nullptr && !control->IsDragThrough() ? HTCLIENT : HTCAPTION;
}

bool CMessageBox::OnCommand(int id)
{
    if (id == msgbox::kCloseId) {
        EndDialog(hwnd_, msgbox::kClosed);
        return true;
    }
    if ((secondaryId_ >= 1 && id == secondaryId_) || (primaryId_ >= 1 && id == primaryId_)) {
        EndDialog(hwnd_, id);
        return true;
    }
    return false;
}

void CMessageBox::OnMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!root_) {
        return;
    }
    const UINT flags = static_cast<UINT>(wParam);
    const POINT at = scale_.PointToUnits(XFromLParam(lParam), YFromLParam(lParam));
    const int x = at.x;
    const int y = at.y;
    int pressHandled = 1;
    switch (message) {
    case WM_MOUSEMOVE:
        root_->OnMouseMove(flags, x, y);
        if (mouseOutside_) {
            TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER | TME_LEAVE, hwnd_, HOVER_DEFAULT};
            TrackMouseEvent(&track);
            mouseOutside_ = 0;
        }
        break;
    case WM_LBUTTONDOWN:
        SetCapture(hwnd_);
        root_->OnLButtonDown(flags, x, y, &pressHandled);
        if (focus_) {
            focus_->OnControlPressed(root_->GetPressedControl());
        }
        break;
    case WM_LBUTTONUP:
        root_->OnLButtonUp(flags, x, y, &pressHandled);
        ReleaseCapture();
        break;
    case WM_MOUSEHOVER:
        root_->OnMouseHover(flags, x, y);
        break;
    default:
        if (!mouseOutside_) {
            // A held button keeps its pressed control: the release still reaches it through the capture.
            ILayerControl* pressed = GetCapture() == hwnd_ ? root_->GetPressedControl() : nullptr;
            root_->OnMouseLeave();
            root_->SetPressedControl(pressed);
            mouseOutside_ = 1;
        }
        break;
    }
}

void CMessageBox::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    ::PostMessageW(hwnd_, message, wParam, lParam);
}

LRESULT CMessageBox::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(hwnd_, message, wParam, lParam);
}

void CMessageBox::Redraw(RECT* rect, int full)
{
    delete rect;
    if (!root_ || !backBuffer_) {
        return;
    }
    const draw::ScaleScope scaled(scale_);
    root_->Draw(backBuffer_->Get());
    if (focus_) {
        focus_->DrawMark(backBuffer_->Get());
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
}
