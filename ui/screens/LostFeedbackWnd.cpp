#include "ui/screens/LostFeedbackWnd.h"

#include "ui/framework/LayerConstants.h"
#include "ui/framework/ResourceIds.h"
#include "ui/framework/ResourceRegistry.h"
#include "ui/screens/ScreenControls.h"
#include "ui/screens/ScreenImages.h"

namespace {

constexpr int kWidth = 542;
constexpr int kHeight = 415;
constexpr COLORREF kLinkColor = 0xFFAB19;
constexpr COLORREF kTitleColor = 0x333333;
constexpr COLORREF kTextColor = 0x555555;

}  // namespace

LostFeedbackWnd::LostFeedbackWnd() : CBaseTipWnd(kWidth, kHeight) {}

void LostFeedbackWnd::BuildContent()
{
    CLayerControlGroup& content =
        *screen::AddGroup(*this, *GetRootView(), kContentId, {1, 72, width_ - 2, height_ - 73}, screen_img::kWhite);
    screen::AddButton(*this, content, screen::kDecorativeId, {20, 0, 476, 223}, screen_img::kBeanRecoverySteps, {});
    // As wide as one frame of the button picture, centred where the wider button would be.
    screen::AddButton(*this, content, kBindId, {186, height_ - 150, 170, 41}, screen_img::kLargeButton,
                      {L"绑定手机号", res::kFont17, screen_img::kWhite, layer::text::kDefault});
    CLayerLabelCtrl* link = screen::AddLabel(*this, content, kLinkId, {170, 80, 70, 30},
                                             {L"", res::kFont12, kLinkColor, layer::text::kVCenter});
    link->SetClickable(1);
    link->SetCursor(CResourceRegistry::Instance()->GetCursor(res::kHandCursor));
    BuildDonePage();
}

// The page after a binding: a card over a dimmed window that sends the user to log in again.
void LostFeedbackWnd::BuildDonePage()
{
    donePage_ = screen::AddGroup(*this, *GetRootView(), kDonePageId, {0, 0, width_, height_}, layer::kNoColor);
    screen::AddImage(*this, *donePage_, screen::kDecorativeId, {0, 0, width_, height_}, screen_img::kDimBackdrop);
    screen::AddImage(*this, *donePage_, screen::kDecorativeId, {65, 60, 404, 264}, screen_img::kBindDoneCard);
    screen::AddButton(*this, *donePage_, kDoneCloseId, {430, 80, 23, 23}, screen_img::kCardClose, {});
    screen::AddLabel(*this, *donePage_, screen::kDecorativeId, {65, 150, 404, 34},
                     {L"绑定完成！", res::kFont22, kTitleColor, layer::text::kHCenter | layer::text::kVCenter});
    screen::AddLabel(*this, *donePage_, screen::kDecorativeId, {95, 194, 344, 50},
                     {L"请使用刚才绑定的手机号登陆,如果已经\n登录请您退出后重新登录。", res::kFont18, kTextColor,
                      layer::text::kHCenter});
    screen::AddButton(*this, *donePage_, kLogInId, {186, 262, 170, 41}, screen_img::kLargeButton,
                      {L"登录找回", res::kFont17, screen_img::kWhite, layer::text::kDefault});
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
    case kLogInId:
        StartMainProgram(nullptr);
        CloseTip();
        return true;
    default:
        return CBaseTipWnd::ProcessScreenMessage(message, wParam, lParam, result);
    }
}
