#include "ui/screens/BaseTipWnd.h"

#include "engine/RunProgram.h"
#include "net/Statistic.h"
#include "ui/controls/LayerImageCtrl.h"
#include "ui/pictures/ResourceRegistry.h"
#include "ui/screens/ScreenBuilder.h"
#include "ui/screens/ScreenImages.h"
#include "ui/screens/ScreenMessages.h"

namespace {

constexpr int kDefaultWidth = 542;
constexpr int kDefaultHeight = 360;
constexpr wchar_t kShownAction[] = L"uninst_cancel_set";
// Rows of the frame's picture that are plain body, the same from top to bottom: a window taller than the
// picture stretches them instead of showing white bars above and below a centred picture.
constexpr RECT kTallNineGrid = {0, 166, 542, 300};

}  // namespace

CBaseTipWnd::CBaseTipWnd() : CBaseTipWnd(kDefaultWidth, kDefaultHeight) {}

CBaseTipWnd::CBaseTipWnd(int width, int height)
    : CLayerWindowBase(kOpaqueScreenTraits), width_(width), height_(height)
{
}

CBaseTipWnd::~CBaseTipWnd()
{
    Destroy();
}

void CBaseTipWnd::Show()
{
    ShowScreen();
    CStatistic::Instance()->Report(kShownAction, nullptr, false);
}

void CBaseTipWnd::Hide() { HideScreen(); }

void CBaseTipWnd::Destroy() { DestroyScreen(); }

void CBaseTipWnd::OnCreate()
{
    screens::PlaceAtPeer(GetHWND(), peerWindow_, width_, height_);
    screens::CScreenBuilder build(*this);
    BuildFrame(build);
    BuildContent(build);
    screens::SetScreenTitle(GetHWND(), L"问题解决");
    CFocusManager& focus = GetFocusManager();
    focus.SetEscapeControl(kCloseId);
    focus.SetDefaultControl(kMainButtonId);
    focus.SetInitialControl(kMainButtonId);
}

void CBaseTipWnd::BuildFrame(screens::CScreenBuilder& build)
{
    CLayerControlRootView& root = *GetRootView();
    const screens::Bounds whole = {0, 0, width_, height_};
    build.AddGroup(root, build.NextDecorativeId(), whole, screens::kWhite);
    background_ = build.AddImage(root, kBackgroundId, whole, screens::img::kTipBackground);
    const CImage* picture = CResourceRegistry::Instance()->GetImage(screens::img::kTipBackground);
    if (picture != nullptr && height_ > picture->GetHeight()) {
        background_->SetNineGrid(&kTallNineGrid);
    }
    build.AddPictureButton(root, kCloseId, {width_ - 28, 16, 18, 18}, screens::img::kClose);
    build.AddPictureButton(root, kMinimiseId, {width_ - 60, 22, 20, 6}, screens::img::kMinimise);
}

bool CBaseTipWnd::ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Alt+F4 and every other request to close end the program the way the close button does, instead of
    // destroying the tip and leaving the hidden main window running.
    if (message == WM_CLOSE) {
        CloseTip();
        return true;
    }
    if (message != WM_COMMAND) {
        return false;
    }
    switch (LOWORD(wParam)) {
    case kCloseId:
        CloseTip();
        return true;
    case kMinimiseId:
        ShowWindow(GetHWND(), SW_MINIMIZE);
        return true;
    default:
        return false;
    }
}

void CBaseTipWnd::CloseTip()
{
    Hide();
    ::PostMessageW(notifyWindow_, screen_msg::kNotify, screen_msg::kTipClosed, 0);
}

void CBaseTipWnd::StartMainProgram(const wchar_t* parameters)
{
    RunProgram(mainProgram_.c_str(), parameters, SW_SHOWNORMAL, true, false, nullptr, 0);
}
