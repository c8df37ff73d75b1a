/*
 * Builds the ads tip's page on the shared tip frame: a done mark, a centred line and one button.
 * The button carries the frame's main id, so it gets the initial focus and Enter. Pressing it
 * closes the tip, and the main window answers that notification by closing the program.
 */
#include "ui/screens/AdvFeedbackWnd.h"

#include "ui/controls/LayerConstants.h"
#include "ui/controls/LayerControlGroup.h"
#include "ui/pictures/ResourceIds.h"
#include "ui/screens/ScreenBuilder.h"
#include "ui/screens/ScreenImages.h"

namespace {

constexpr int kWidth = 542;
constexpr int kHeight = 360;

}  // namespace

AdvFeedbackWnd::AdvFeedbackWnd() : CBaseTipWnd(kWidth, kHeight) {}

void AdvFeedbackWnd::BuildContent(screens::CScreenBuilder& build)
{
    // The group sits 1 pixel inside each side and leaves the top 46 pixels, where the frame's
    // close and minimise buttons lie.
    CLayerControlGroup& content =
        *build.AddGroup(*GetRootView(), kContentId, {1, 46, width_ - 2, height_ - 47}, layer::kNoColor);
    build.AddPictureButton(content, build.NextDecorativeId(), {234, 13, 79, 84}, screens::img::kAdsDoneMark);
    build.AddLabel(content, build.NextDecorativeId(), {0, 120, width_, 50}, L"问题已解决，您不会再看到任何广告！",
                   {screens::kWhite, res::kFont17, layer::text::kHCenter});
    build.AddButton(content, kContinueId, {186, 163, 170, 44}, screens::img::kLargeButton, L"继续使用",
                    screens::kWhite, res::kFont17);
}

bool AdvFeedbackWnd::ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kContinueId) {
        CloseTip();
        return true;
    }
    return CBaseTipWnd::ProcessScreenMessage(message, wParam, lParam, result);
}
