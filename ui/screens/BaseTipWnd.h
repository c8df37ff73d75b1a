// The common frame of the tip windows that answer a problem chosen in the main window: placed over the
// main window, a picture with the product logo, close and minimise buttons; closing it ends the retention
// path with message 1124 (2, 0) to the main window.
#pragma once

#include "ui/window/IBaseWnd.h"
#include "ui/window/LayerWindowBase.h"

#include <string>

class CLayerImageCtrl;

namespace screens {
class CScreenBuilder;
}

class CBaseTipWnd : public CLayerWindowBase, public IBaseWnd {
public:
    // Ids of the common frame's controls.
    static constexpr int kBackgroundId = 121;
    static constexpr int kCloseId = 122;
    static constexpr int kMinimiseId = 123;
    // Each tip's own button ("继续使用", "好的", ...): where the focus starts and what Enter presses.
    static constexpr int kMainButtonId = 201;

    CBaseTipWnd();
    ~CBaseTipWnd() override;

    // IBaseWnd
    void Show() override;
    void Hide() override;
    void SetNotifyWindow(HWND window) override { notifyWindow_ = window; }
    void SetPeerWindow(HWND window) override { peerWindow_ = window; }
    void Destroy() override;

    // The product's main program of the installation, which some tips start.
    void SetMainProgram(const std::wstring& path) { mainProgram_ = path; }

    int Width() const { return width_; }
    int Height() const { return height_; }

protected:
    CBaseTipWnd(int width, int height);

    void OnCreate() override;
    // The frame's picture covers the window.
    void DrawBackground(HDC dc, const RECT& client) override {}
    // The commands of the frame, close and minimise, and WM_CLOSE, which closes like the close button.
    bool ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // The subclass's page over the frame, built with the frame's builder.
    virtual void BuildContent(screens::CScreenBuilder& build) {}

    // Hides the window and tells the notify window that the tip was closed.
    void CloseTip();
    // Starts the product's main program, checked for the maker's signature.
    void StartMainProgram(const wchar_t* parameters);

    std::wstring mainProgram_;
    HWND notifyWindow_ = nullptr;
    HWND peerWindow_ = nullptr;
    int width_;
    int height_;
    // The frame's picture (control 121).
    CLayerImageCtrl* background_ = nullptr;

private:
    void BuildFrame(screens::CScreenBuilder& build);
};
