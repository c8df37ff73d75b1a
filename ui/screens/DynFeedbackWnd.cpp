#include "ui/screens/DynFeedbackWnd.h"

#include "net/Statistic.h"
#include "ui/framework/LayerConstants.h"
#include "ui/framework/ResourceIds.h"
#include "ui/screens/ScreenControls.h"
#include "ui/screens/ScreenImages.h"
#include "ui/screens/ScreenMessages.h"

namespace {

constexpr int kWidth = 542;
constexpr int kHeight = 387;
constexpr wchar_t kContinueAction[] = L"bean_continue_use";
constexpr wchar_t kAutoLogIn[] = L" --autologin";

}  // namespace

DynFeedbackWnd::DynFeedbackWnd() : CBaseTipWnd(kWidth, kHeight) {}

void DynFeedbackWnd::BuildContent()
{
    content_ = screen::AddGroup(*this, *GetRootView(), kContentId, {1, 46, width_ - 2, height_ - 47}, layer::kNoColor);
    screen::AddImage(*this, *content_, screen::kDecorativeId, {170, 14, 200, 140}, screen_img::kBeanGift);
    screen::AddLabel(*this, *content_, screen::kDecorativeId, {0, 172, width_ - 2, 30},
                     {L"恭喜您！已经免费领取200壁纸豆，可用于购买付费动态壁纸。", res::kFont17, screen_img::kWhite,
                      layer::text::kHCenter});
    screen::AddButton(*this, *content_, kContinueId, {185, 222, 170, 44}, screen_img::kLargeButton,
                      {L"继续使用", res::kFont17, screen_img::kWhite, layer::text::kDefault});
}

bool DynFeedbackWnd::ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == screen_msg::kContactDone && wParam != 0) {
        logIn_ = 1;
        content_->SetVisible(1, 1);
        return true;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kContinueId) {
        Continue();
        return true;
    }
    return CBaseTipWnd::ProcessScreenMessage(message, wParam, lParam, result);
}

void DynFeedbackWnd::Continue()
{
    CStatistic::Instance()->Report(kContinueAction, nullptr, false);
    if (logIn_) {
        StartMainProgram(kAutoLogIn);
    }
    CloseTip();
}
