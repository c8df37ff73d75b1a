// A window-less control of the layered UI's control tree, as the tree, the window's host, the keyboard focus,
// screen readers and the screens see it; what a screen sets up on a control of its own making is on the
// control's class. Rectangles are relative to the parent unless "window" coordinates (client coordinates of the
// host window) are named. "redraw" arguments ask for an Invalidate of the control when the value changes.
#pragma once

#include <windows.h>

#include <string>

class CLayerControlGroup;

// What a control is to the user, for the keyboard and for screen readers; kNone for what is no control of its
// own (groups, hosts of native windows, animations).
enum class ControlRole { kNone, kPushButton, kCheckBox, kStaticText, kProgressBar, kPicture };

class ILayerControl {
public:
    // Deletes the object.
    virtual void Release() = 0;
    virtual int GetID() = 0;
    virtual int GetPage() = 0;
    virtual int GetTimerID() = 0;
    virtual int GetType() = 0;
    virtual bool IsVisible() = 0;
    virtual void SetVisible(bool visible, bool redraw) = 0;
    virtual bool IsEnabled() = 0;
    virtual void SetEnabled(bool enabled, bool redraw) = 0;
    virtual RECT* GetWindowRect(RECT* out) = 0;
    virtual RECT* GetRect(RECT* out) = 0;
    virtual void SetRect(const RECT& rect, bool redraw) = 0;
    virtual bool IsTooltipOn() = 0;
    virtual std::wstring GetTooltip() = 0;
    virtual void SetText(const std::wstring& text, bool redraw) = 0;
    virtual void SetTextColor(COLORREF color, bool redraw) = 0;
    virtual HCURSOR GetCursor() = 0;
    virtual ILayerControl* GetParent() = 0;
    virtual void SetParent(ILayerControl* parent) = 0;
    // Whether a point in window coordinates lies inside (right and bottom edges excluded).
    virtual bool HitTest(int x, int y) = 0;
    virtual void MoveTo(int x, int y, bool redraw) = 0;
    // Whether a press on it drags the window.
    virtual bool IsDragThrough() = 0;
    virtual POINT* PointFromWindow(POINT* out, const POINT& in) = 0;
    // Called before the control is released by its group and when the window is destroyed.
    virtual void OnDestroy() = 0;
    virtual void OnTimer(UINT id) = 0;
    // Draws with the context's viewport origin at the parent's top-left corner.
    virtual void Draw(HDC dc) = 0;
    // Mouse coordinates are local to the control. Hovering starts when the mouse enters the control.
    virtual void OnMouseMove(UINT flags, int x, int y) = 0;
    virtual void OnMouseHover(UINT flags, int x, int y) = 0;
    virtual void OnMouseLeave() = 0;
    virtual void OnLButtonDown(UINT flags, int x, int y) = 0;
    virtual void OnLButtonUp(UINT flags, int x, int y) = 0;
    virtual void OnLButtonDblClk(UINT flags, int x, int y) = 0;

    virtual ControlRole GetRole() = 0;
    // The name screen readers read: the one given for the control, else its caption, else the words of its
    // picture.
    virtual std::wstring GetAccessibleName() = 0;
    // What screen readers read as its value (a progress bar's percentage); empty for most controls.
    virtual std::wstring GetAccessibleValue() = 0;
    // Whether the Tab key stops at it: enabled push buttons and check boxes, unless the screen took them out.
    virtual bool TakesFocus() = 0;
    virtual bool IsChecked() = 0;
    // The mouse is over it; the left button went down on it and is not yet released.
    virtual bool IsHot() = 0;
    virtual bool IsPressed() = 0;
    // The control as the group it is, for walks of the tree; null for every other control.
    virtual CLayerControlGroup* AsGroup() = 0;

protected:
    ~ILayerControl() = default;
};
