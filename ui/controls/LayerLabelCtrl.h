// A text label, optionally outlined or with a shadow; it posts WM_COMMAND on release only when clickable.
#pragma once

#include "ui/controls/LayerControlBase.h"

class CLayerLabelCtrl : public CLayerControlBase {
public:
    CLayerLabelCtrl() : CLayerControlBase(layer::type::kLabel) { textFormat_ = layer::text::kLeftDefault; }

    void Draw(HDC dc) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    ControlRole GetRole() override { return ControlRole::kStaticText; }

    void SetOutlineColor(COLORREF color) { outlineColor_ = color; }

private:
    COLORREF outlineColor_ = layer::kNoColor;
};
