// The common part of every control: fields, geometry, text, state flags and the window link.
#pragma once

#include "ui/controls/ILayerControl.h"
#include "ui/controls/ILayerWindow.h"
#include "ui/controls/LayerConstants.h"

#include <gdiplus.h>

class CLayerControlBase : public ILayerControl {
public:
    explicit CLayerControlBase(int type) : type_(type) {}
    virtual ~CLayerControlBase() = default;
    CLayerControlBase(const CLayerControlBase&) = delete;
    CLayerControlBase& operator=(const CLayerControlBase&) = delete;

    void Release() override { delete this; }
    int GetID() override { return id_; }
    int GetPage() override { return page_; }
    int GetTimerID() override { return timerId_; }
    int GetType() override { return type_; }
    bool IsVisible() override { return visible_; }
    void SetVisible(bool visible, bool redraw) override;
    bool IsEnabled() override { return enabled_; }
    void SetEnabled(bool enabled, bool redraw) override;
    RECT* GetWindowRect(RECT* out) override { return RectToWindow(out, rect_); }
    RECT* GetRect(RECT* out) override;
    void SetRect(const RECT& rect, bool redraw) override;
    bool IsTooltipOn() override { return tooltipOn_; }
    std::wstring GetTooltip() override { return tooltip_; }
    void SetText(const std::wstring& text, bool redraw) override;
    void SetTextColor(COLORREF color, bool redraw) override;
    HCURSOR GetCursor() override { return cursor_; }
    ILayerControl* GetParent() override { return parent_; }
    void SetParent(ILayerControl* parent) override { parent_ = parent; }
    bool HitTest(int x, int y) override;
    void MoveTo(int x, int y, bool redraw) override;
    bool IsDragThrough() override { return dragThrough_; }
    POINT* PointFromWindow(POINT* out, const POINT& in) override;
    void OnDestroy() override {}
    void OnTimer(UINT id) override {}
    void Draw(HDC dc) override {}
    void OnMouseMove(UINT flags, int x, int y) override {}
    void OnMouseHover(UINT flags, int x, int y) override {}
    void OnMouseLeave() override {}
    void OnLButtonDown(UINT flags, int x, int y) override {}
    void OnLButtonUp(UINT flags, int x, int y) override {}
    void OnLButtonDblClk(UINT flags, int x, int y) override { OnLButtonDown(flags, x, y); }
    ControlRole GetRole() override { return ControlRole::kNone; }
    std::wstring GetAccessibleName() override;
    std::wstring GetAccessibleValue() override { return std::wstring(); }
    bool TakesFocus() override { return false; }
    bool IsChecked() override { return false; }
    bool IsHot() override { return hot_; }
    bool IsPressed() override { return pressed_; }
    CLayerControlGroup* AsGroup() override { return nullptr; }

    // The page the control is shown on (-1: every page); a group shows the children of its page.
    virtual void SetPage(int page, bool redraw) { page_ = page; }
    // Called by SetRect with the new rectangle.
    virtual void OnSize(int left, int top, int right, int bottom) {}
    // Asks the window to redraw a rectangle in window coordinates, or the whole control for null.
    void Invalidate(const RECT* rect);
    // -1 keeps that dimension.
    void Resize(int width, int height, bool redraw);
    void SetTooltipOn(bool on) { tooltipOn_ = on; }
    void SetTooltip(const std::wstring& text) { tooltip_ = text; }
    void SetCursor(HCURSOR cursor) { cursor_ = cursor; }
    void SetDragThrough(bool dragThrough) { dragThrough_ = dragThrough; }
    // Clickable labels and images post WM_COMMAND on release, and a press on them does not drag the window.
    void SetClickable(bool clickable);

    // Links the control to its window, sets id and flags, then the rectangle (parent coordinates).
    void Create(HWND host, ILayerWindow* owner, int id, int x, int y, int width, int height, int flags);
    void Create(HWND host, ILayerWindow* owner, int id, const RECT& rect, int flags);

    void SetFont(Gdiplus::Font* font) { font_ = font; }
    Gdiplus::Font* GetFont() const { return font_; }
    void SetTextFormat(UINT format) { textFormat_ = format; }
    UINT GetTextFormat() const { return textFormat_; }
    void SetTextMargins(const RECT& margins) { margins_ = margins; }
    void SetShadowColor(COLORREF color, bool redraw);
    void SetFlags(int flags) { flags_ = flags; }
    ILayerWindow* GetOwnerWindow() const { return owner_; }
    HWND GetHostWindow() const { return host_; }
    // Whether a push button or check box takes the keyboard focus (caption buttons do not).
    void SetTabStop(bool tabStop) { tabStop_ = tabStop; }
    // The name screen readers get for a control whose words are drawn elsewhere (a click area over a picture).
    void SetAccessibleName(const std::wstring& name) { accessibleName_ = name; }

    // The control's timer through its window; the controls pass their own id.
    void StartTimer(UINT id, UINT milliseconds);
    void StopTimer(UINT id);

protected:
    // A rectangle in parent coordinates in window coordinates.
    RECT* RectToWindow(RECT* out, const RECT& in);
    // The control rectangle shrunk by the text margins.
    RECT TextRect() const;
    // Text in the colour given (and the shadow one pixel lower first, when set) at the layer alpha.
    void DrawCaption(HDC dc, const RECT& rect, COLORREF color, bool withShadow) const;
    // Sets or clears hot or pressed; true when the value changed (the control has been invalidated).
    bool ChangeHot(bool hot);
    bool ChangePressed(bool pressed);
    // Posts WM_COMMAND with the control's id to its window.
    void NotifyCommand();
    // 3 disabled, 2 pressed, 1 hot, else 0.
    int VisualState() const;

    int type_;
    int id_ = 0;
    int page_ = -1;
    std::wstring tooltip_;
    bool tooltipOn_ = false;
    std::wstring text_;
    HWND host_ = nullptr;
    RECT rect_ = {};
    int flags_ = 0;
    bool visible_ = true;
    bool hot_ = false;
    bool pressed_ = false;
    bool enabled_ = true;
    Gdiplus::Font* font_ = nullptr;
    COLORREF textColor_ = 0;
    COLORREF shadowColor_ = layer::kNoColor;
    UINT textFormat_ = layer::text::kDefault;
    RECT margins_ = {};
    ILayerControl* parent_ = nullptr;
    ILayerWindow* owner_ = nullptr;
    int timerId_ = -1;
    bool dragThrough_ = true;
    bool clickable_ = false;
    HCURSOR cursor_ = nullptr;
    bool tabStop_ = true;
    std::wstring accessibleName_;
};
