// A window's control tree and everything between the tree and the window, once for every window that has one
// (the screens' layered window base and the message box): the root of the tree and the keyboard focus over it,
// the display scale the tree's layout units are drawn at, the routing of the mouse to the control under the
// pointer, the hit test that lets the window be dragged by any point that is not a control, the controls'
// timers and tooltip, the accessibility object, and the drawing of the tree with its focus marks. The controls
// reach their window through it (ILayerWindow); how a frame reaches the screen is the window's own.
#pragma once

#include "ui/access/FocusManager.h"
#include "ui/controls/ILayerWindow.h"
#include "ui/controls/LayerControlRootView.h"
#include "ui/drawing/DpiScale.h"

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>

// What a control host asks of the window it serves: the frames its tree needs.
class IFramePresenter {
public:
    // rect is a heap RECT in layout units that the presenter frees (null: the whole window); full asks for the
    // background layer to be drawn again as well.
    virtual void PresentFrame(RECT* rect, bool full) = 0;

protected:
    ~IFramePresenter() = default;
};

class CControlHost : public ILayerWindow {
public:
    explicit CControlHost(IFramePresenter& presenter);
    CControlHost(const CControlHost&) = delete;
    CControlHost& operator=(const CControlHost&) = delete;

    // The window the tree lives in, from its creation to its last message (null before and after); a new
    // window has the mouse outside it until the first move.
    void SetWindow(HWND window);
    // Initialises the root as a control of the window over its whole client area.
    void PlaceRoot();
    // The window is being destroyed: stops the timers, removes the tooltip and disconnects the accessibility
    // objects handed out for it.
    void Detach();
    // Windows that show tooltips get a tooltip control on the first request (the message box does not).
    void EnableTooltips() { tooltipsEnabled_ = true; }

    CLayerControlRootView& Root() { return root_; }
    CFocusManager& Focus() { return focus_; }
    const CDpiScale& Scale() const { return scale_; }
    void SetScale(const CDpiScale& scale) { scale_ = scale; }
    // The client rectangle in layout units.
    RECT ClientUnits() const;
    // The client position of a mouse message in layout units.
    POINT UnitsAt(LPARAM lParam) const;

    // Hands a mouse message (moves, left presses, releases and double clicks, hover) to the tree: the pointer is
    // tracked from the first move, a press captures the mouse until its release and moves the keyboard focus to
    // the pressed control. Right clicks reach no control. False for messages that are none of these.
    bool RouteMouse(UINT message, WPARAM wParam, LPARAM lParam);
    // Shows a mouse message to the tooltip control, when there is one.
    void RelayToTooltip(UINT message, WPARAM wParam, LPARAM lParam);
    // The mouse left the window: the tree forgets the hovered control and, unless the button is still held,
    // the pressed one. False when the mouse was outside already.
    bool LeaveMouse();
    // Whether a press at a point of the screen (a WM_NCHITTEST lParam) drags the window: no control is there,
    // or one that lets dragging through.
    bool DragsAt(LPARAM screenPoint);
    // The answer to WM_GETOBJECT: the accessibility object of the client area, or 0.
    LRESULT AnswerAccessibility(WPARAM wParam, LPARAM lParam);
    // Draws the tree, then the focus marks, in layout units at the drawing scale.
    void DrawControls(HDC dc);
    void DrawFocusMarks(HDC dc);

    // How often each running timer id was started (for inspection).
    const std::map<UINT, int>& Timers() const { return timers_; }
    const std::wstring& GetTooltipText() const { return tooltipText_; }

    // ILayerWindow
    bool GetOutlineMode() override { return outlineMode_; }
    void SetOutlineMode(bool mode) override { outlineMode_ = mode; }
    HWND GetHWND() override { return window_; }
    void ShowTooltip(bool show, const std::wstring& text) override;
    bool SetTimer(UINT id, UINT milliseconds) override;
    bool KillTimer(UINT id) override;
    void PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Redraw(RECT* rect, bool full) override { presenter_.PresentFrame(rect, full); }

private:
    bool IsWindow() const { return window_ != nullptr && ::IsWindow(window_); }
    TOOLINFOW ToolInfo() const;

    IFramePresenter& presenter_;
    HWND window_ = nullptr;
    CDpiScale scale_;
    CLayerControlRootView root_;
    CFocusManager focus_;
    bool outlineMode_ = false;
    bool mouseOutside_ = true;
    std::map<UINT, int> timers_;
    bool tooltipsEnabled_ = false;
    HWND tooltip_ = nullptr;
    std::wstring tooltipText_;
};
