// A button drawn from one icon per state (falling back to the normal icon) with its caption to the right.
#pragma once

#include "ui/controls/LayerControlBase.h"

class CLayerIconButtonCtrl : public CLayerControlBase {
public:
    CLayerIconButtonCtrl() : CLayerControlBase(layer::type::kButton) { dragThrough_ = 0; }

    void Draw(HDC dc) override;
    void OnMouseMove(UINT flags, int x, int y) override { ChangeHot(true); }
    void OnMouseHover(UINT flags, int x, int y) override { ChangeHot(true); }
    void OnMouseLeave() override { ChangeHot(false); }
    void OnLButtonDown(UINT flags, int x, int y) override { ChangePressed(true); }
    void OnLButtonUp(UINT flags, int x, int y) override;
    ControlRole GetRole() override { return ControlRole::kPushButton; }
    bool TakesFocus() override { return enabled_ && tabStop_; }

    // Icons per state (normal, hot, pressed, disabled); the control does not own them.
    void SetIcons(HICON normal, HICON hot, HICON pressed, HICON disabled);
    void SetIconOffset(int x, int y);
    void SetStateTextColors(COLORREF normal, COLORREF hot, COLORREF pressed, COLORREF disabled);

private:
    static constexpr int kTextGap = 3;

    HICON icons_[4] = {};
    POINT iconOffset_ = {};
    COLORREF textColors_[4] = {0, 0, 0, 0};
};
