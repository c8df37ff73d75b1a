#include "ui/screens/AdvFeedbackWnd.h"

#include "ui/framework/LayerConstants.h"
#include "ui/framework/ResourceIds.h"
#include "ui/screens/ScreenControls.h"
#include "ui/screens/ScreenImages.h"

namespace {

constexpr int kWidth = 542;
constexpr int kHeight = 360;

}  // namespace

AdvFeedbackWnd::AdvFeedbackWnd() : CBaseTipWnd(kWidth, kHeight) {}

void AdvFeedbackWnd::BuildContent()
{
    CLayerControlGroup& content =
        *screen::AddGroup(*this, *GetRootView(), kContentId, {1, 46, width_ - 2, height_ - 47}, layer::kNoColor);
    screen::AddButton(*this, content, screen::kDecorativeId, {234, 13, 79, 84}, screen_img::kAdsDoneMark, {});
    screen::AddLabel(*this, content, screen::kDecorativeId, {0, 120, width_, 50},
                     {L"问题已解决，您不会再看到任何广告！", res::kFont17, screen_img::kWhite, layer::text::kHCenter});
    screen::AddButton(*this, content, kContinueId, {186, 163, 170, 44}, screen_img::kLargeButton,
                      {L"继续使用", res::kFont17, screen_img::kWhite, layer::text::kDefault});
}

bool AdvFeedbackWnd::ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kContinueId) {
        CloseTip();
        return true;
    }
    return CBaseTipWnd::ProcessScreenMessage(message, wParam, lParam, result);
}
