#include "ui/screens/ProgressWnd.h"

#include "base/Registry.h"
#include "base/StringUtil.h"
#include "base/WebAddress.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "engine/UninstallTask.h"
#include "net/Statistic.h"
#include "net/UninstallConfig.h"
#include "startup/CommandParser.h"
#include "ui/framework/Drawing.h"
#include "ui/framework/LayerButtonCtrl.h"
#include "ui/framework/LayerControlGroup.h"
#include "ui/framework/LayerImageCtrl.h"
#include "ui/framework/LayerLabelCtrl.h"
#include "ui/framework/LayerProgress.h"
#include "ui/framework/ResourceIds.h"
#include "ui/framework/ResourceRegistry.h"
#include "ui/screens/ScreenBuilder.h"
#include "ui/screens/ScreenDecisions.h"
#include "ui/screens/ScreenImages.h"
#include "ui/screens/ScreenMessages.h"


namespace {

constexpr RECT kBackgroundCentre = {0, 100, 542, 300};

constexpr int kProgressBarId = 1001;
constexpr int kRunningLabelId = 1002;
constexpr int kGoodbyeId = 1003;
constexpr int kFarewellLabelId = 1004;
constexpr int kDeclineId = 1005;
constexpr int kAcceptId = 1006;

constexpr COLORREF kInvitationColor = 0x666666;
constexpr int kInstallDateChars = MAX_PATH;

bool IsSilent() { return CCommandParser::Instance()->IsSilent(); }

}  // namespace

CProgressWnd::CProgressWnd() : CLayerWindowBase(kLayeredScreenTraits) {}

CProgressWnd::~CProgressWnd() { Destroy(); }

void CProgressWnd::Show()
{
    if (!IsSilent()) {
        ShowScreen();
    }
    UninstallTask().StartUninstall(this);
}

void CProgressWnd::Hide() { HideScreen(); }

void CProgressWnd::Destroy() { DestroyScreen(); }

void CProgressWnd::OnCreate()
{
    screens::PlaceAtPeer(GetHWND(), peerWindow_, kWidth, kHeight);
    BuildControls();
    screens::SetScreenTitle(GetHWND(), L"正在卸载");
}

void CProgressWnd::BuildControls()
{
    screens::CScreenBuilder build(*this);
    CLayerControlGroup& root = *GetRootView();
    const screens::Bounds client = build.ClientBounds();
    const int width = client.width;
    const int height = client.height;

    build.AddImage(root, build.NextDecorativeId(), client,
                   screens::SkinImageOr(product::kUninstallTopBgKey, screens::img::kTipBackground))
        ->SetNineGrid(&kBackgroundCentre);
    build.AddLabel(root, kRunningLabelId, {0, 165, width, 30}, L"正在卸载中，请稍后...",
                   {screens::kWhite, res::kFont22, layer::text::kHCenter | layer::text::kVCenter});

    CResourceRegistry& registry = *CResourceRegistry::Instance();
    auto* bar = new CLayerProgress();
    build.Place(root, bar, kProgressBarId, {61, 227, 420, 10});
    bar->SetRange(100, 0);
    bar->SetBackground(registry.GetImage(screens::img::kProgressTrack), 0, 0);
    bar->SetFill(registry.GetImage(screens::img::kProgressFill), 0, 0);
    bar->SetDirection(CLayerProgress::kLeftToRight, 0);

    build.AddLabel(root, kFarewellLabelId, {0, 165, width, 30}, L"卸载完成，期待与您再次相见！",
                   {screens::kWhite, res::kFont22, layer::text::kHCenter})
        ->SetVisible(0, 0);
    build.AddButton(root, kGoodbyeId, {186, 219, 170, 44}, screens::img::kLargeButton, L"再见", screens::kWhite,
                    res::kFont17)
        ->SetVisible(0, 0);

    // The invitation's grey text sits on a white panel below the window's header.
    completionGroup_ = build.AddGroup(root, build.NextDecorativeId(), {0, 50, width, height - 50}, screens::kWhite);
    CLayerControlGroup& group = *completionGroup_;
    build.AddImage(group, build.NextDecorativeId(), {22, 45, 60, 60}, screens::img::kQuestionnaireIcon);
    const screens::TextStyle invitation = {kInvitationColor, res::kFont17, layer::text::kVCenter};
    build.AddLabel(group, build.NextDecorativeId(), {90, 50, 450, 20}, L"卸载完成，是否愿意填写卸载问卷，帮助我们改进产品？",
                   invitation);
    build.AddLabel(group, build.NextDecorativeId(), {90, 76, 441, 20}, L"前1000名参与调研的用户，即可分享大额红包！",
                   invitation);
    build.AddButton(group, kDeclineId, {292, 134, 96, 32}, screens::img::kLightButton, L"不愿意", screens::kWhite,
                    res::kFont12);
    build.AddButton(group, kAcceptId, {418, 134, 96, 32}, screens::img::kPrimaryButton, L"好呀好呀",
                    screens::kWhite, res::kFont12);
    group.SetVisible(0, 0);
}

void CProgressWnd::DrawBackground(HDC dc, const RECT& client)
{
    draw::FillRect(dc, client, screens::kWhite, layer::kAlpha);
}

void CProgressWnd::OnUninstallStart()
{
    Log(L"OnUninstallStart callback...");
    if (const std::optional<std::wstring> date =
            RegReadString(HKEY_LOCAL_MACHINE, product::kAppPathsKey, product::kInstallDateValue, kInstallDateChars)) {
        installDate_ = *date;
    }
}

void CProgressWnd::OnProgress(int percent)
{
    if (auto* bar = static_cast<CLayerProgress*>(GetRootView()->FindChild(kProgressBarId))) {
        bar->SetPos(static_cast<uint64_t>(percent), 1);
    }
    Log(L"Progress: %d", percent);
}

void CProgressWnd::OnUninstallEnd()
{
    if (!endEvent_) {
        endEvent_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    }
    ReportEnd();
    if (IsSilent()) {
        Leave();
        return;
    }
    ShowCompletionPage();
    Redraw(nullptr, 1);
    Log(L"uninstall end callback");
    finished_ = 1;
}

void CProgressWnd::OnRealInstallEnd()
{
    if (endEvent_) {
        SetEvent(endEvent_.Get());
    }
    Log(L"CInstallingModel::OnRealInstallEnd");
}

void CProgressWnd::ReportEnd()
{
    // One reading of the clock for the recorded date and the days installed.
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    RegWriteString(HKEY_CURRENT_USER, product::kProductEverKey, product::kUninstallDateValue,
                   screens::FormatDateTime(now));
    const int days = screens::DaysInstalled(installDate_, now);
    CStatistic::Instance()->Report(L"uninstall_2", screens::UninstallEndExtra(days, installDate_).c_str(), false);
}

void CProgressWnd::ShowCompletionPage()
{
    screens::SetScreenTitle(GetHWND(), L"卸载完成");
    CLayerControlGroup& root = *GetRootView();
    root.ShowChild(kProgressBarId, 0, 0);
    root.ShowChild(kRunningLabelId, 0, 0);
    if (QuestionnaireAddress().empty()) {
        root.ShowChild(kFarewellLabelId, 1, 0);
        root.ShowChild(kGoodbyeId, 1, 0);
        return;
    }
    completionGroup_->SetVisible(1, 0);
    CStatistic::Instance()->Report(L"question_show", nullptr, false);
}

bool CProgressWnd::ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_CLOSE) {
        // While the engine runs the window cannot be closed.
        if (finished_) {
            Leave();
        }
        return true;
    }
    if (message != WM_COMMAND) {
        return false;
    }
    switch (LOWORD(wParam)) {
    case kGoodbyeId:
    case kDeclineId:
        Leave();
        return true;
    case kAcceptId:
        OpenQuestionnaire();
        return true;
    default:
        return false;
    }
}

// The questionnaire's web address, empty when none was configured or the configured one is not a web
// address (a share, a file, another scheme): the completion page then only says farewell.
std::wstring CProgressWnd::QuestionnaireAddress()
{
    const std::wstring configured = CUninstallConfig::Instance()->GetQuestionnaireUrl();
    if (configured.empty()) {
        return std::wstring();
    }
    const std::wstring address = screens::CompleteWebAddress(configured);
    if (!IsWebAddress(address)) {
        Log(L"questionnaire address refused: %s", configured.c_str());
        return std::wstring();
    }
    return address;
}

void CProgressWnd::OpenQuestionnaire()
{
    OpenWebAddress(QuestionnaireAddress());
    CStatistic::Instance()->Report(L"question_yes", nullptr, false);
    Leave();
}

void CProgressWnd::Leave()
{
    Hide();
    screen_msg::NotifyMainWindow(notifyWindow_, screen_msg::kProgressDone, 0);
}
