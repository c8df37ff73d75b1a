// The base of every screen: a borderless top-level window whose client area a control tree draws into
// a 32-bit frame bitmap, shown with per-pixel alpha (layered traits) or painted opaquely. Its control host
// (ui/window/ControlHost.h) keeps the tree, routes the mouse to it, lets the user drag the window by any point
// that is not a control, shows tooltips and keeps the controls' timers; the window hands its messages to the
// host and to overridable hooks, and composes the frames. The tree and the hooks work in layout units (pixels
// at 96 DPI); the window converts sizes, mouse positions and drawing to its display scale.
#pragma once

#include "ui/drawing/GdiHandles.h"
#include "ui/window/ControlHost.h"
#include "ui/window/WindowImpl.h"

class CLayerWindowBase : public CWindowImplBase, private IFramePresenter {
public:
    // traits fix the creation styles; WS_EX_LAYERED in them makes the window compose with
    // UpdateLayeredWindow, otherwise it paints in WM_PAINT. className null gives an automatic name.
    explicit CLayerWindowBase(const CWinTraits& traits, const wchar_t* className = nullptr);
    ~CLayerWindowBase() override;

    // Creates the window with the traits' styles: top-level, no owner, default position, no title.
    HWND CreateScreen();
    // Creates the window when it does not exist yet and shows it normally, with its first frame already drawn
    // (the window it replaces can go at once); false when it cannot be made.
    bool ShowScreen();
    // Hides or destroys the window when it exists.
    void HideScreen();
    void DestroyScreen();
    const CWinTraits& GetTraits() const { return traits_; }
    bool IsLayered() const { return (traits_.exStyle & WS_EX_LAYERED) != 0; }
    // The window's tree, what its controls are created with (as their ILayerWindow).
    CControlHost& GetHost() { return host_; }
    HWND GetHWND() const { return GetHwnd(); }
    CLayerControlRootView* GetRootView() { return &host_.Root(); }
    CFocusManager& GetFocusManager() { return host_.Focus(); }
    // The display scale the window draws and hit-tests at.
    const CDpiScale& GetScale() const { return host_.Scale(); }
    // Gives the window a client size in layout units at its scale, without moving or redrawing it.
    void SetScreenSize(int width, int height);
    // The client rectangle in layout units.
    RECT ClientUnits() const { return host_.ClientUnits(); }

    // A window lying over this one as part of its page (a form over its frame): while it is shown, the
    // keyboard focus this window gets goes on to it.
    void SetFocusPart(CLayerWindowBase* part) { focusPart_ = part; }
    void SetDragEnabled(int enabled) { dragEnabled_ = enabled; }
    void SetAntiAliasedText(int on) { antiAliasedText_ = on; }

protected:
    // Hooks, called after the tree got the message.
    virtual void OnCreate() {}
    virtual void OnDestroy() {}
    virtual void OnSize(int left, int top, int width, int height) {}
    virtual void OnTimer(UINT id) {}
    virtual void OnMouseMove(UINT flags, int x, int y) {}
    virtual void OnMouseHover(UINT flags, int x, int y) {}
    virtual void OnMouseLeave() {}
    virtual void OnLButtonDown(UINT flags, int x, int y) {}
    virtual void OnLButtonUp(UINT flags, int x, int y) {}
    virtual void OnLButtonDblClk(UINT flags, int x, int y) {}
    virtual void OnRButtonDown(UINT flags, int x, int y) {}
    virtual void OnRButtonUp(UINT flags, int x, int y) {}
    virtual void OnNcHitTest(int x, int y) {}
    // The cached background layer; by default a conspicuous green every screen replaces.
    virtual void DrawBackground(HDC dc, const RECT& client);
    virtual void DrawUnderlay(HDC dc, const RECT& client) {}
    virtual void DrawControls(HDC dc, const RECT& client);
    virtual void DrawOverlay(HDC dc, const RECT& client) {}
    // The screen's own messages (commands, private messages, WM_CLOSE), after the framework's.
    virtual bool ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) { return false; }

    // A hook clears this to let the message go on to the screen and to default processing.
    void SetHandled(int handled) { handled_ = handled; }
    int IsHandled() const { return handled_; }

    CWndClassInfo& GetWndClassInfo() override { return classInfo_; }
    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) final;
    void OnFinalMessage() override { host_.SetWindow(nullptr); }

private:
    // IFramePresenter: posts the redraw that composes the frame.
    void PresentFrame(RECT* rect, bool full) override;

    bool DispatchLayerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void HandleCreate();
    void HandleDestroy();
    LRESULT HandleNcHitTest(LPARAM lParam);
    // Takes the new scale and the suggested window rectangle of a move to a monitor of another DPI.
    void HandleDpiChanged(WPARAM wParam, LPARAM lParam);
    // Hands the keyboard focus the window has on to its part or to its focused control.
    void PlaceFocus();
    // The tree's part of a mouse message, then the hook's.
    void HandleMouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void HandlePaint(HDC target);
    void HandleRedraw(RECT* rect);
    // The frame bitmap of the client size, made anew (fresh set) when the size changed; null when it
    // cannot be made.
    HBITMAP FrameBitmap(HDC reference, bool* fresh);
    // Hands the frame to the system, only the redrawn part of it when given.
    void UpdateLayer(HDC screen, HDC frame, const RECT* redrawn);
    void DrawFrame(HDC dc);

    CWinTraits traits_;
    CWndClassInfo classInfo_;
    int handled_ = 0;
    UniqueBitmap frameBitmap_;
    UniqueBitmap backgroundBitmap_;
    int backgroundDirty_ = 1;
    int constantAlpha_ = 255;
    CControlHost host_;
    CLayerWindowBase* focusPart_ = nullptr;
    int dragEnabled_ = 1;
    int antiAliasedText_ = 0;
};
