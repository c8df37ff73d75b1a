// Answers the VIP problem: the contact form glued over the window, then, once the form's details were
// accepted, a success page of 542 x 300.
#pragma once

#include "ui/screens/BaseTipWnd.h"
#include "ui/screens/QuestionInputWnd.h"

class CLayerControlGroup;

class QuestionFeedbackWnd : public CBaseTipWnd {
public:
    static constexpr int kContentId = 202;
    static constexpr int kOkId = kMainButtonId;

    QuestionFeedbackWnd();
    ~QuestionFeedbackWnd() override;

    QuestionInputWnd& Form() { return form_; }

protected:
    void OnDestroy() override;
    bool ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void BuildContent(screens::CScreenBuilder& build) override;

private:
    // Keeps the form at this window's top-left corner plus one pixel each way while the window shows the
    // form; hides it while the window is hidden, minimised or on its success page.
    void GlueForm();
    void ShowSuccessPage();

    CLayerControlGroup* content_ = nullptr;
    QuestionInputWnd form_;
};
