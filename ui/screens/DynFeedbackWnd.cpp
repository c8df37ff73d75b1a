/*
 * Builds the paid-content tip: a gift picture, a line and a "继续使用" button on the shared frame. A
 * kContactDone message with a non-zero wParam sets logIn_, after which the button starts the
 * product's main program with the auto-login parameter before closing the tip. Without it the
 * button only reports and closes.
 */
#include "ui/screens/DynFeedbackWnd.h"

#include "net/Statistic.h"
#include "ui/controls/LayerConstants.h"
#include "ui/controls/LayerControlGroup.h"
#include "ui/pictures/ResourceIds.h"
#include "ui/screens/ScreenBuilder.h"
#include "ui/screens/ScreenImages.h"
#include "ui/screens/ScreenMessages.h"

namespace {

constexpr int kWidth = 542;
constexpr int kHeight = 387;
constexpr wchar_t kContinueAction[] = L"bean_continue_use";
constexpr wchar_t kAutoLogIn[] = L" --autologin";

}  // namespace

DynFeedbackWnd::DynFeedbackWnd() : CBaseTipWnd(kWidth, kHeight) {}

void DynFeedbackWnd::BuildContent(screens::CScreenBuilder& build)
{
    // Kept so the kContactDone handler can show the group again.
    content_ = build.AddGroup(*GetRootView(), kContentId, {1, 46, width_ - 2, height_ - 47}, layer::kNoColor);
    build.AddImage(*content_, build.NextDecorativeId(), {170, 14, 200, 140}, screens::img::kBeanGift);
    build.AddLabel(*content_, build.NextDecorativeId(), {0, 172, width_ - 2, 30},
                   L"恭喜您！已经免费领取200壁纸豆，可用于购买付费动态壁纸。",
                   {screens::kWhite, res::kFont17, layer::text::kHCenter});
    build.AddButton(*content_, kContinueId, {185, 222, 170, 44}, screens::img::kLargeButton, L"继续使用",
                    screens::kWhite, res::kFont17);
}

bool DynFeedbackWnd::ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // A zero wParam falls through to the base, which leaves it unhandled since it is neither
    // WM_COMMAND nor WM_CLOSE.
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
