// Answers the "paid content" problem: 200 free wallpaper beans. Its page shows as soon as the window
// does; message 1244 with a non-zero wParam also asks "继续使用" to log the user into the product.
#pragma once

#include "ui/screens/BaseTipWnd.h"

class CLayerControlGroup;

class DynFeedbackWnd : public CBaseTipWnd {
public:
    static constexpr int kContentId = 202;
    static constexpr int kContinueId = kMainButtonId;

    DynFeedbackWnd();
    ~DynFeedbackWnd() override = default;

protected:
    bool ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void BuildContent(screens::CScreenBuilder& build) override;

private:
    void Continue();

    CLayerControlGroup* content_ = nullptr;
    int logIn_ = 0;
};
