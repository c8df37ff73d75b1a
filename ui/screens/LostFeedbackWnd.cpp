/*
 * Builds the lost-beans tip: a white content group with the recovery-steps picture, a bind button
 * and a clickable label, plus a done page over the whole window that starts hidden. The done
 * page's close button hides it again, and its login button starts the product's main program with
 * no parameters and closes the tip. Other commands and messages go to the shared frame's handler.
 */
#include "ui/screens/LostFeedbackWnd.h"

#include "ui/controls/LayerConstants.h"
#include "ui/controls/LayerControlGroup.h"
#include "ui/controls/LayerLabelCtrl.h"
#include "ui/pictures/ResourceIds.h"
#include "ui/screens/ScreenBuilder.h"
#include "ui/screens/ScreenImages.h"

namespace {

constexpr int kWidth = 542;
constexpr int kHeight = 415;
constexpr COLORREF kLinkColor = 0xFFAB19;
constexpr COLORREF kTitleColor = 0x333333;
constexpr COLORREF kTextColor = 0x555555;

}  // namespace

LostFeedbackWnd::LostFeedbackWnd() : CBaseTipWnd(kWidth, kHeight) {}

void LostFeedbackWnd::BuildContent(screens::CScreenBuilder& build)
{
    // This group starts 72 pixels down and is filled white, unlike the transparent groups of the
    // other tips.
    CLayerControlGroup& content =
        *build.AddGroup(*GetRootView(), kContentId, {1, 72, width_ - 2, height_ - 73}, screens::kWhite);
    build.AddPictureButton(content, build.NextDecorativeId(), {20, 0, 476, 223}, screens::img::kBeanRecoverySteps);
    // As wide as one frame of the button picture, centred where the wider button would be.
    build.AddButton(content, kBindId, {186, height_ - 150, 170, 41}, screens::img::kLargeButton, L"绑定手机号",
                    screens::kWhite, res::kFont17);
    // The label has no text; it takes clicks and shows the hand cursor over its 70 by 30 area.
    CLayerLabelCtrl* link =
        build.AddLabel(content, kLinkId, {170, 80, 70, 30}, L"", {kLinkColor, res::kFont12, layer::text::kVCenter});
    link->SetClickable(1);
    link->SetCursor(screens::HandCursor());
    BuildDonePage(build);
}

// The page after a binding: a card over a dimmed window that sends the user to log in again.
void LostFeedbackWnd::BuildDonePage(screens::CScreenBuilder& build)
{
    // Covers the full window, width_ by height_, on the root rather than inside the content group.
    donePage_ = build.AddGroup(*GetRootView(), kDonePageId, {0, 0, width_, height_}, layer::kNoColor);
    build.AddImage(*donePage_, build.NextDecorativeId(), {0, 0, width_, height_}, screens::img::kDimBackdrop);
    build.AddImage(*donePage_, build.NextDecorativeId(), {65, 60, 404, 264}, screens::img::kBindDoneCard);
    build.AddPictureButton(*donePage_, kDoneCloseId, {430, 80, 23, 23}, screens::img::kCardClose);
    build.AddLabel(*donePage_, build.NextDecorativeId(), {65, 150, 404, 34}, L"绑定完成！",
                   {kTitleColor, res::kFont22, layer::text::kHCenter | layer::text::kVCenter});
    build.AddLabel(*donePage_, build.NextDecorativeId(), {95, 194, 344, 50},
                   L"请使用刚才绑定的手机号登录，如果已经\n登录请您退出后重新登录。",
                   {kTextColor, res::kFont18, layer::text::kHCenter});
    build.AddButton(*donePage_, kLogInId, {186, 262, 170, 41}, screens::img::kLargeButton, L"登录找回",
                    screens::kWhite, res::kFont17);
    // Built hidden, so the window first shows only the content page.
    donePage_->SetVisible(0, 0);
}

bool LostFeedbackWnd::ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message != WM_COMMAND) {
        return CBaseTipWnd::ProcessScreenMessage(message, wParam, lParam, result);
    }
    switch (LOWORD(wParam)) {
    case kBindId:
    case kLinkId:
        return true;
    case kDoneCloseId:
        donePage_->SetVisible(0, 1);
        return true;
    // Starts the program first, then hides the tip and notifies the main window, which closes the
    // program in response.
    case kLogInId:
        StartMainProgram(nullptr);
        CloseTip();
        return true;
    default:
        return CBaseTipWnd::ProcessScreenMessage(message, wParam, lParam, result);
    }
}
