// A check box: a box frame of an 8-frame strip (states 0 to 3, plus 4 when checked) at the left edge
// and the caption to its right; a completed click toggles it and posts WM_COMMAND.
#pragma once

#include "ui/controls/LayerButtonCtrl.h"

class CLayerCheckboxCtrl : public CLayerButtonCtrl {
public:
    CLayerCheckboxCtrl();

    void Draw(HDC dc) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    ControlRole GetRole() override { return ControlRole::kCheckBox; }
    bool IsChecked() override { return checked_; }

    bool GetCheck() const { return checked_; }
    void SetCheck(bool checked, bool redraw);
    bool GetAutoToggle() const { return autoToggle_; }
    void SetAutoToggle(bool autoToggle) { autoToggle_ = autoToggle; }

private:
    static constexpr int kTextGap = 5;

    bool checked_ = false;
    bool autoToggle_ = true;
};
