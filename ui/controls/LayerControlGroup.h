// An inner node of the control tree: owns its children, draws them in insertion order over an optional
// background, finds the topmost child under a point, filters children by page and routes timer ticks.
#pragma once

#include "ui/controls/LayerControlBase.h"

#include <map>
#include <vector>

class CImage;
class CLayerControlRootView;

class CLayerControlGroup : public CLayerControlBase {
public:
    CLayerControlGroup() : CLayerControlBase(layer::type::kGroup) {}
    ~CLayerControlGroup() override;

    void SetPage(int page, bool redraw) override;
    void SetVisible(bool visible, bool redraw) override;
    void OnDestroy() override { RemoveAll(false); }
    void OnSize(int left, int top, int right, int bottom) override;
    void OnTimer(UINT id) override;
    void Draw(HDC dc) override;
    void OnMouseMove(UINT flags, int x, int y) override {}
    void OnMouseHover(UINT flags, int x, int y) override {}
    void OnMouseLeave() override {}
    void OnLButtonDown(UINT flags, int x, int y) override {}
    void OnLButtonUp(UINT flags, int x, int y) override {}
    void OnLButtonDblClk(UINT flags, int x, int y) override {}
    CLayerControlGroup* AsGroup() override { return this; }

    // Appends a child (the group owns it); the id map keeps the first child of an id.
    virtual void AddChild(ILayerControl* child);
    virtual void RemoveChild(ILayerControl* child, bool destroy, bool redraw);
    virtual void RemoveChildById(int id, bool destroy, bool redraw);
    virtual void RemoveAll(bool redraw);
    // Direct children only.
    virtual ILayerControl* FindChild(int id);
    // The topmost visible child under a point in window coordinates that passes the page filter; a hit
    // group answers with its own children (or null).
    virtual ILayerControl* ChildAt(int x, int y);
    virtual ILayerControl* GetHoverControl() { return nullptr; }
    virtual void SetHoverControl(ILayerControl* control) {}
    virtual ILayerControl* GetPressedControl() { return nullptr; }
    virtual void SetPressedControl(ILayerControl* control) {}
    virtual void InvalidateAll() { Invalidate(nullptr); }
    virtual void DrawBackground(HDC dc);
    // The root of the tree this group is part of, or null when it is not attached to one.
    virtual CLayerControlGroup* GetRootView();

    void SetBackgroundColor(COLORREF color, bool redraw);
    void SetBackgroundImage(CImage* image, bool redraw);
    void MoveChild(int id, int x, int y, bool redraw);
    void EnableChild(int id, bool enabled, bool redraw);
    void ShowChild(int id, bool visible, bool redraw);
    // Sets a child's text; the colour (unless -1) first, without redraw.
    void SetChildText(int id, const std::wstring& text, COLORREF color, bool redraw);
    void StartChildAnimation(int id);
    void StopChildAnimation(int id);

    const std::vector<ILayerControl*>& Children() const { return children_; }
    // Whether a child is shown on the group's current page.
    bool PassesPageFilter(ILayerControl* child) const;

private:
    // Shows or hides the hosted native windows below this group to match visibility and pages.
    void UpdateNativeWindows(bool shown);
    void ForgetInRoot(ILayerControl* child);

    std::vector<ILayerControl*> children_;
    std::map<int, ILayerControl*> byId_;
    CImage* backgroundImage_ = nullptr;
    COLORREF backgroundColor_ = layer::kNoColor;
};
