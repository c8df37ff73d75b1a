#include "ui/screens/MainWnd.h"

#include "base/log/SmartLogger.h"
#include "base/Registry.h"
#include "config/InstanceNames.h"
#include "config/ProductConstants.h"
#include "config/ProductInfo.h"
#include "engine/UninstallSession.h"
#include "net/HttpModule.h"
#include "net/Statistic.h"
#include "net/UninstallConfig.h"
#include "net/UninstallFeedbackConfig.h"
#include "ui/controls/LayerButtonCtrl.h"
#include "ui/controls/LayerCheckboxCtrl.h"
#include "ui/pictures/ResourceIds.h"
#include "ui/screens/AdvFeedbackWnd.h"
#include "ui/screens/DynFeedbackWnd.h"
#include "ui/screens/LostFeedbackWnd.h"
#include "ui/screens/QuestionFeedbackWnd.h"
#include "ui/screens/ScreenBuilder.h"
#include "ui/screens/ScreenDecisions.h"
#include "ui/screens/ScreenImages.h"
#include "ui/screens/ScreenMessages.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kSolveId = 1001;
constexpr int kContinueId = 1003;
constexpr int kCloseId = 1004;
constexpr int kMinimiseId = 1007;
constexpr int kFirstProblemId = 1008;
constexpr int kLastProblemId = 1011;

// The "继续卸载" caption: its colour, lighter under the pointer, darker while pressed.
constexpr COLORREF kContinueColor = 0xFFD73E;
constexpr COLORREF kContinueHotColor = 0xFFF0B4;
constexpr COLORREF kContinuePressedColor = 0xC8A02A;

// The problems the window offers, whatever the remote options say.
const std::vector<int> kShownOptions = {1, 4};
constexpr DWORD kCloseWaitMs = 20 * 60 * 1000;

constexpr wchar_t kQuestion[] = L"您在使用的过程中遇到了什么问题吗？\n        给我们个机会帮您解决";

// The product's news pop-up, switched off when the ads problem is solved.
constexpr wchar_t kPopFeedKey[] = L"SOFTWARE\\Varrow Inc.\\popfeed_papyr";
constexpr wchar_t kPopFeedShowValue[] = L"show";

// Per problem (option id − 1): the click report, the solve report and the tip window.
struct Problem {
    const wchar_t* clickAction;
    const wchar_t* solveAction;
    std::unique_ptr<CBaseTipWnd> (*makeTip)();
};

template <class Tip>
std::unique_ptr<CBaseTipWnd> MakeTip()
{
    return std::make_unique<Tip>();
}

const Problem kProblems[] = {
    {L"ads_overmuch_click", L"ads_select_solve", &MakeTip<AdvFeedbackWnd>},
    {L"paper_bean_lose", L"paper_bean_solve", &MakeTip<LostFeedbackWnd>},
    {L"need_pay_click", L"pay_selset_solve", &MakeTip<DynFeedbackWnd>},
    {L"get_vip_click", L"get_vip_success", &MakeTip<QuestionFeedbackWnd>},
};

void Report(const wchar_t* action) { CStatistic::Instance()->Report(action, nullptr, false); }

// The time of the ads feedback, and the product's news pop-up switched off.
void RecordAdsFeedback()
{
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    RegWriteString(HKEY_CURRENT_USER, product::kFeedbackKey, product::kFeedbackDateValue, screens::FormatDateTime(now));
    RegWriteDword(HKEY_CURRENT_USER, kPopFeedKey, kPopFeedShowValue, 0);
}

}  // namespace

CMainWnd::CMainWnd(CUninstallSession& session, UniqueFunction<void()> releasing)
    : CLayerWindowBase(kLayeredScreenTraits, instance::kMainWindowClass), session_(session),
      releasing_(std::move(releasing)), survey_(session), progress_(session)
{
}

// Those of BuildControls: the background (the product's skin picture where it names one), the title bar's
// buttons, the solve button and the shown problems' options. The background is chosen from the skin's id
// alone: SkinImageOr, which BuildControls uses, decodes the skin picture to check it, the very work this list
// hands to the preload thread.
std::vector<int> CMainWnd::FirstFramePictures()
{
    const int skin = GetSkinImageId(product::kUninstallBgKey);
    std::vector<int> pictures = {skin != 0 ? skin : screens::img::kRetentionBackground, screens::img::kClose,
                                 screens::img::kMinimise, screens::img::kPrimaryButton};
    for (int option : kShownOptions) {
        pictures.push_back(screens::img::kFirstProblemOption + option - 1);
    }
    return pictures;
}

// The survey, the progress window and the current tip window are destroyed with their objects.
CMainWnd::~CMainWnd() = default;

void CMainWnd::OnCreate()
{
    // The window shows its own problems whatever the service offers, so it takes the remote options as
    // they stand and never waits for them: a service that accepts and never answers cannot hold it back.
    std::vector<int> remoteOptions;
    UninstallFeedbackConfig::Instance()->GetFeedback(remoteOptions);
    problemOptions_ = kShownOptions;

    height_ = problemOptions_.size() < 3 ? 384 : 468;
    SetScreenSize(width_, height_);
    BuildControls();
    screens::SetScreenTitle(GetHWND(), L"卸载");
    GetFocusManager().SetEscapeControl(kCloseId);
    // Enter continues the uninstall, what the user started the program for.
    GetFocusManager().SetDefaultControl(kContinueId);
    CenterWindow();

    survey_.SetNotifyWindow(GetHWND());
    progress_.SetNotifyWindow(GetHWND());
    if (session_.Resumes()) {
        // Finishing an interrupted uninstall: the user already answered this window and the survey.
        StartUninstall(GetHWND());
    } else {
        ShowWindow(GetHWND(), SW_SHOWNORMAL);
    }
    LoadHttpModule();
    CUninstallConfig::Instance()->RequestConfigForProduct(session_.GetInstallation());
}

void CMainWnd::BuildControls()
{
    screens::CScreenBuilder build(*this);
    CLayerControlGroup& root = *GetRootView();
    const screens::Bounds client = build.ClientBounds();
    const int width = client.width;
    const int height = client.height;

    build.AddImage(root, build.NextDecorativeId(), {0, 0, kWidth, height},
                   screens::SkinImageOr(product::kUninstallBgKey, screens::img::kRetentionBackground));
    build.AddLabel(root, build.NextDecorativeId(), {110, 80, kWidth, 50}, kQuestion,
                   {screens::kWhite, res::kFont18, 0});
    build.AddPictureButton(root, kCloseId, {width - 28, 16, 18, 18}, screens::img::kClose);
    build.AddPictureButton(root, kMinimiseId, {width - 60, 22, 20, 6}, screens::img::kMinimise);
    CLayerButtonCtrl* proceed = build.AddButton(root, kContinueId, {320, height - 50, 96, 35}, screens::kNoImage,
                                                L"继续卸载", kContinueColor, res::kFont15Bold);
    proceed->SetCursor(screens::HandCursor());
    // A caption without picture: its colour shows hover and press.
    proceed->SetStateTextColors(kContinueColor, kContinueHotColor, kContinuePressedColor, kContinueColor);
    build.AddButton(root, kSolveId, {420, height - 50, 96, 35}, screens::img::kPrimaryButton, L"解决问题",
                    screens::kWhite, res::kFont15Bold)
        ->SetCursor(screens::HandCursor());

    const int top = problemOptions_.size() < 3 ? 179 : 182;
    for (size_t i = 0; i < problemOptions_.size(); ++i) {
        const int option = problemOptions_[i];
        const screens::Bounds bounds = {51 + 229 * static_cast<int>(i % 2), top + 110 * static_cast<int>(i / 2), 216,
                                        106};
        CLayerCheckboxCtrl* box = build.AddCheckbox(root, kMinimiseId + option, bounds,
                                                    screens::img::kFirstProblemOption + option - 1, nullptr,
                                                    {0, res::kFont14, 0});
        if (i == 0) {
            box->SetCheck(1, 0);
            selectedProblem_ = option - 1;
        }
    }
}

void CMainWnd::DrawBackground(HDC dc, const RECT& client)
{
    PatBlt(dc, client.left, client.top, client.right - client.left, client.bottom - client.top, BLACKNESS);
}

bool CMainWnd::ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        return true;
    case screen_msg::kNotify:
        OnScreenResult(wParam, lParam);
        return true;
    case screen_msg::kBringForward:
        BringForward();
        return true;
    case WM_CLOSE:
        // While the engine runs, closing would end the process half-way through the removal; the
        // progress window reports the end, and the program closes then.
        if (!UninstallRunning()) {
            OnClose();
        }
        return true;
    default:
        return false;
    }
}

bool CMainWnd::UninstallRunning() const
{
    return screenState_ == kProgress && progress_.EndEvent() == nullptr;
}

void CMainWnd::OnCommand(int id)
{
    if (id >= kFirstProblemId && id <= kLastProblemId) {
        SelectProblem(id);
        return;
    }
    switch (id) {
    case kSolveId:
        SolveProblem();
        break;
    case kContinueId:
        ContinueUninstall();
        break;
    case kCloseId:
        Report(L"uninst_cancel_start");
        OnClose();
        break;
    case kMinimiseId:
        ShowWindow(GetHWND(), SW_MINIMIZE);
        break;
    default:
        break;
    }
}

void CMainWnd::OnScreenResult(WPARAM request, LPARAM flag)
{
    if (flag == 0 || request != screen_msg::kStartUninstall) {
        OnClose();
        return;
    }
    StartUninstall(survey_.GetHWND());
}

void CMainWnd::StartUninstall(HWND peer)
{
    // The engine starts once; a second confirmation that was on its way changes nothing.
    if (screenState_ == kProgress) {
        return;
    }
    progress_.SetPeerWindow(peer);
    progress_.Show();
    session_.StartUninstall(&progress_);
    // The survey leaves once the progress window is on screen over it.
    survey_.Hide();
    screenState_ = kProgress;
}

void CMainWnd::BringForward()
{
    HWND front = GetHWND();
    switch (screenState_) {
    case kTip:
        if (tipWindow_) {
            front = tipWindow_->GetHWND();
        }
        break;
    case kSurvey:
        front = survey_.GetHWND();
        break;
    case kProgress:
        front = progress_.GetHWND();
        break;
    default:
        break;
    }
    // A screen that is already gone leaves the retention window as the one to show.
    if (!::IsWindow(front)) {
        front = GetHWND();
    }
    if (IsIconic(front)) {
        ShowWindow(front, SW_RESTORE);
    }
    if (!IsWindowVisible(front)) {
        ShowWindow(front, SW_SHOW);
    }
    SetForegroundWindow(front);
}

void CMainWnd::SelectProblem(int commandId)
{
    selectedProblem_ = commandId - kFirstProblemId;
    for (int id = kFirstProblemId; id <= kLastProblemId; ++id) {
        auto* box = static_cast<CLayerCheckboxCtrl*>(GetRootView()->FindChild(id));
        if (box != nullptr && box->IsVisible()) {
            box->SetCheck(id == commandId ? 1 : 0, 1);
        }
    }
    Report(kProblems[selectedProblem_].clickAction);
}

void CMainWnd::SolveProblem()
{
    if (tipWindow_ && tipWindow_->IsWindow()) {
        tipWindow_->Destroy();
    }
    if (selectedProblem_ < 0 || selectedProblem_ >= static_cast<int>(std::size(kProblems))) {
        return;
    }
    const Problem& problem = kProblems[selectedProblem_];
    tipWindow_ = problem.makeTip();
    tipWindow_->SetMainProgram(session_.GetInstallation().mainProgram);
    if (selectedProblem_ == 0) {
        RecordAdsFeedback();
    }
    Report(problem.solveAction);

    tipWindow_->SetNotifyWindow(GetHWND());
    tipWindow_->SetPeerWindow(GetHWND());
    tipWindow_->Show();
    HideScreen();
    screenState_ = kTip;
}

void CMainWnd::ContinueUninstall()
{
    Report(L"continue_uninstall");
    survey_.SetPeerWindow(GetHWND());
    survey_.Show();
    HideScreen();
    screenState_ = kSurvey;
}

void CMainWnd::OnClose()
{
    HideScreen();
    CUninstallConfig::Instance()->CancelRequest();
    if (releasing_) {
        releasing_();
    }
    Log(L"CMainWnd::OnClose");
    if (HANDLE ended = progress_.EndEvent()) {
        WaitForSingleObject(ended, kCloseWaitMs);
    }
    Log(L"CMainWnd::OnClose finish");
    session_.DetachCallback();
    DestroyWindow(GetHWND());
    PostQuitMessage(0);
}
