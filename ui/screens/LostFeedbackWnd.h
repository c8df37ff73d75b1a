// Answers the "lost beans" problem: a picture of how to bind a phone number and recover the beans. Its
// second page ("binding done, log in again") is built hidden; nothing in this program leads to it.
#pragma once

#include "ui/screens/BaseTipWnd.h"

class CLayerControlGroup;

class LostFeedbackWnd : public CBaseTipWnd {
public:
    static constexpr int kContentId = 202;
    static constexpr int kBindId = kMainButtonId;
    static constexpr int kLinkId = 206;
    static constexpr int kDonePageId = 203;
    static constexpr int kDoneCloseId = 205;
    static constexpr int kLogInId = 207;

    LostFeedbackWnd();
    ~LostFeedbackWnd() override = default;

protected:
    bool ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void BuildContent(screens::CScreenBuilder& build) override;

private:
    void BuildDonePage(screens::CScreenBuilder& build);

    CLayerControlGroup* donePage_ = nullptr;
};
