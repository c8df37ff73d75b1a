// The program's modal message box: dialog resource 249 drawn entirely by a control tree (background,
// title "<product>卸载", message, up to two buttons and a close button). Silent runs show nothing.
#pragma once

#include "ui/drawing/MemoryDC.h"
#include "ui/window/ControlHost.h"

#include <memory>
#include <string>

class CLayerButtonCtrl;

namespace msgbox {
// Button sets (low 4 bits of the type): OK; OK and Cancel; Yes and No; "重新下载" (answering Yes) and "关闭"
// (answering No), for a box that offers the download of a new copy.
inline constexpr int kOk = 0;
inline constexpr int kOkCancel = 1;
inline constexpr int kYesNo = 4;
inline constexpr int kDownloadClose = 5;
// Answer in silent mode and when the box cannot be shown.
inline constexpr int kNoAnswer = -1;
// Answer of the close button and of WM_CLOSE.
inline constexpr int kClosed = 8;
// The dialog template and the box's client size.
inline constexpr int kDialogId = 249;
inline constexpr int kWidth = 542;
inline constexpr int kHeight = 255;
// Command id of the close button.
inline constexpr int kCloseId = 1000;
}  // namespace msgbox

class CMessageBox : private IFramePresenter {
public:
    // Set from "/S" at start-up: while set, Show answers -1 at once.
    static void SetSilent(bool silent);
    static bool IsSilent();
    // Shows text modally, owned by the active window, with the keyboard at the right-hand button, which
    // Enter presses; answers the clicked button's id (1, 2, 6 or 7),
    // 8 for the close button, or -1 when silent or when the dialog cannot be created.
    static int Show(const wchar_t* text, int type);

private:
    CMessageBox(const wchar_t* text, int type);
    ~CMessageBox() = default;

    // IFramePresenter: draws the whole tree into the back buffer and invalidates the dialog; frees rect.
    void PresentFrame(RECT* rect, bool full) override;

    int Run();
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void OnInitDialog();
    // Sizes the window and its back buffer for the current scale.
    void ApplyScale();
    // Takes the new scale and the suggested rectangle of a move to a monitor of another DPI.
    void OnDpiChanged(int dpi, const RECT* suggested);
    void BuildControls();
    CLayerButtonCtrl* AddButton(int id, const RECT& rect, const wchar_t* caption, int imageId, COLORREF color);
    void OnPaint();
    bool OnCommand(int id);

    HWND hwnd_ = nullptr;
    // The box's tree, laid out in layout units and drawn at its window's display scale.
    CControlHost host_;
    CLayerButtonCtrl* primary_ = nullptr;
    CLayerButtonCtrl* secondary_ = nullptr;
    CLayerButtonCtrl* close_ = nullptr;
    std::unique_ptr<CMemoryDCEx> backBuffer_;
    int type_;
    int primaryId_ = 0;
    int secondaryId_ = 0;
    std::wstring message_;
    int nextDecorativeId_ = 2000;
};
