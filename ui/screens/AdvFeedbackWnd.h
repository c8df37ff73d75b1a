// Answers the "too many ads" problem: the ads were switched off, and "继续使用" ends the program.
#pragma once

#include "ui/screens/BaseTipWnd.h"

class AdvFeedbackWnd : public CBaseTipWnd {
public:
    static constexpr int kContentId = 202;
    static constexpr int kContinueId = kMainButtonId;

    AdvFeedbackWnd();
    ~AdvFeedbackWnd() override = default;

protected:
    bool ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void BuildContent(screens::CScreenBuilder& build) override;
};
