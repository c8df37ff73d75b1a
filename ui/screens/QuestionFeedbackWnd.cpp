/*
 * Provides a tip window whose first page is a separate contact-form window, the form, which is
 * kept glued over the tip. The tip moves the form whenever its own position changes, and the form
 * moves the tip when the user drags the form. When the form's post is accepted, the form notifies
 * the tip with kContactDone, and the tip then shrinks to its success page and hides the form for
 * good. Destroying the tip first releases the form's post and then destroys the form window.
 */
#include "ui/screens/QuestionFeedbackWnd.h"

#include "ui/controls/LayerConstants.h"
#include "ui/controls/LayerControlGroup.h"
#include "ui/controls/LayerImageCtrl.h"
#include "ui/pictures/ResourceIds.h"
#include "ui/screens/ScreenBuilder.h"
#include "ui/screens/ScreenImages.h"
#include "ui/screens/ScreenMessages.h"
#include "ui/window/WindowImpl.h"

namespace {

constexpr int kWidth = 538;
constexpr int kHeight = 468;
constexpr int kFormWidth = 542;
constexpr int kFormHeight = 468;
constexpr int kSuccessWidth = 542;
constexpr int kSuccessHeight = 300;
// The part of the frame's picture that the success page's height squeezes out.
constexpr RECT kSuccessNineGrid = {60, 100, 100, 150};
constexpr COLORREF kGrey = 0x888888;

}  // namespace

QuestionFeedbackWnd::QuestionFeedbackWnd() : CBaseTipWnd(kWidth, kHeight) {}

QuestionFeedbackWnd::~QuestionFeedbackWnd()
{
    Destroy();
}

void QuestionFeedbackWnd::BuildContent(screens::CScreenBuilder& build)
{
    // The tip owns the form and names the message the form sends once the service accepts the
    // details.
    form_.CreateOwned(GetHWND(), screen_msg::kContactDone, kFormWidth, kFormHeight);
    // The form lies over the tip: the keyboard works in the form while it is shown.
    SetFocusPart(&form_);
    // The success content fills the tip below its 40-unit header, with a one-unit margin on each
    // side.
    content_ = build.AddGroup(*GetRootView(), kContentId, {1, 40, width_ - 2, height_ - 42}, layer::kNoColor);
    build.AddPictureButton(*content_, build.NextDecorativeId(), {232, 20, 85, 80}, screens::img::kContactDoneMark);
    build.AddLabel(*content_, build.NextDecorativeId(), {0, 120, width_, 50},
                   L"提交成功！稍后会有客服专员联系您，请注意查收消息。", {kGrey, res::kFont17, layer::text::kHCenter});
    build.AddButton(*content_, kOkId, {186, 180, 170, 41}, screens::img::kLargeButton, L"好的", screens::kWhite,
                    res::kFont17);
    // The success content stays hidden until kContactDone arrives.
    content_->SetVisible(0, 0);
}

bool QuestionFeedbackWnd::ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_WINDOWPOSCHANGED:
        // Each move, resize, show or hide of the tip moves or hides the form along with it.
        GlueForm();
        // Default processing still has to send WM_MOVE and WM_SIZE.
        return false;
    case screen_msg::kContactDone:
        ShowSuccessPage();
        return true;
    case WM_COMMAND:
        if (LOWORD(wParam) == kOkId) {
            CloseTip();
            return true;
        }
        break;
    default:
        break;
    }
    // Everything not handled here, the tip's other buttons included, goes to the base tip window.
    return CBaseTipWnd::ProcessScreenMessage(message, wParam, lParam, result);
}

void QuestionFeedbackWnd::GlueForm()
{
    if (!form_.IsWindow()) {
        return;
    }
    HWND tip = GetHWND();
    // Once the success page is visible, the form stays hidden through every later move of the tip.
    const bool successShown = content_ != nullptr && content_->IsVisible();
    if (!IsWindowVisible(tip) || IsIconic(tip) || successShown) {
        ShowWindow(form_.GetHWND(), SW_HIDE);
        return;
    }
    RECT window = {};
    GetWindowRect(tip, &window);
    // The zero size together with SWP_NOSIZE keeps the form's own size, and SWP_SHOWWINDOW shows
    // the form again after the tip comes back from being hidden or minimised.
    SetWindowPos(form_.GetHWND(), nullptr, window.left + QuestionInputWnd::kGlueOffset,
                 window.top + QuestionInputWnd::kGlueOffset, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // On a tip at the bottom of the work area the form moves up by its offset rather than reach out of it.
    KeepInsideWorkArea(form_.GetHWND());
}

void QuestionFeedbackWnd::ShowSuccessPage()
{
    if (content_ == nullptr) {
        return;
    }
    // The tip shrinks from 538 x 468 to 542 x 300, and the background is fitted to the new client
    // area with its nine-grid.
    SetScreenSize(kSuccessWidth, kSuccessHeight);
    background_->SetRect(ClientUnits(), 1);
    background_->SetNineGrid(&kSuccessNineGrid);
    content_->SetVisible(1, 1);
    ShowWindow(form_.GetHWND(), SW_HIDE);
}

void QuestionFeedbackWnd::OnDestroy()
{
    // The post goes before the form window, so no late answer reaches a form that is being
    // destroyed.
    form_.ReleaseTasks();
    if (form_.IsWindow()) {
        DestroyWindow(form_.GetHWND());
    }
}
