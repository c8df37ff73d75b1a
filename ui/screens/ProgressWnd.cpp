/*
 * Runs the progress screen and then the completion page while the uninstall engine works. The
 * engine calls the IUninstallCallback methods on its own thread, and each call is sent to this
 * window with SendMessageW, so the engine waits while ProcessScreenMessage hands it to ShowStart,
 * ShowProgress or ShowEnd on the window's thread. BuildControls creates every page control at the
 * start, with the end controls hidden. ShowEnd then swaps them in through ShowCompletionPage, and
 * AddNotes adds the note lines only at that point. Leave hides the window and reports
 * kProgressDone to the notify window, which is how each way out of the page ends.
 */
#include "ui/screens/ProgressWnd.h"

#include "base/DesktopShell.h"
#include "base/log/SmartLogger.h"
#include "base/PathUtil.h"
#include "base/StringUtil.h"
#include "base/WebAddress.h"
#include "config/ProductConstants.h"
#include "engine/UninstallSession.h"
#include "net/Statistic.h"
#include "net/UninstallConfig.h"
#include "ui/controls/LayerButtonCtrl.h"
#include "ui/controls/LayerControlGroup.h"
#include "ui/controls/LayerImageCtrl.h"
#include "ui/controls/LayerLabelCtrl.h"
#include "ui/controls/LayerProgress.h"
#include "ui/drawing/Drawing.h"
#include "ui/pictures/ResourceIds.h"
#include "ui/pictures/ResourceRegistry.h"
#include "ui/screens/ScreenBuilder.h"
#include "ui/screens/ScreenDecisions.h"
#include "ui/screens/ScreenImages.h"
#include "ui/screens/ScreenMessages.h"
#include "ui/screens/UninstallEndReport.h"

#include <algorithm>

namespace {

constexpr RECT kBackgroundCentre = {0, 100, 542, 300};

constexpr int kProgressBarId = 1001;
constexpr int kRunningLabelId = 1002;
constexpr int kGoodbyeId = 1003;
constexpr int kFarewellLabelId = 1004;
constexpr int kDeclineId = 1005;
constexpr int kAcceptId = 1006;
constexpr int kKeptNoteId = 1007;
constexpr int kOpenFolderId = 1008;
constexpr int kRestartNoteId = 1009;

// The farewell moves up to make room for the notes under it; the invitation keeps them under its buttons.
constexpr int kFarewellTopWithNotes = 118;
constexpr int kFirstFarewellNoteTop = 158;
constexpr int kFirstInvitationNoteTop = 180;
constexpr int kNoteHeight = 20;
constexpr int kNoteSpacing = 26;
// Measured text may round a unit short of what the drawing takes at a larger scale.
constexpr int kTextSlack = 2;

constexpr wchar_t kKeptNote[] = L"安装目录中您自己的文件已保留，";
constexpr wchar_t kOpenFolderLink[] = L"打开文件夹";
constexpr wchar_t kRestartNote[] = L"部分文件将在下次启动 Windows 时删除。";

constexpr COLORREF kInvitationColor = 0x666666;

// The engine's notifications as they are sent to the window: wParam says which, lParam carries the percentage.
enum EngineNotice : WPARAM { kStartNotice, kProgressNotice, kEndNotice };

// The notes' text and link colours: light on the farewell's dark picture, grey and blue on the invitation's
// white panel; each at a contrast above 4.5:1 on its background.
struct NoteColors {
    COLORREF text;
    COLORREF link;
    COLORREF linkHot;
    COLORREF linkPressed;
};

// Light text with yellow links, for notes drawn straight on the farewell's background picture.
constexpr NoteColors kOnPicture = {0xF5E0D6, 0xFFD73E, 0xFFF0B4, 0xC8A02A};
// Grey text with blue links, for notes drawn on the invitation's white panel.
constexpr NoteColors kOnWhite = {0x666666, 0xD0741A, 0xE8962A, 0x9A5614};

// The notes' lines from top (in the parent's coordinates) downwards, in the colours of the page.
void AddNotes(CLayerWindowBase& window, CLayerControlGroup& parent, int top, const NoteColors& colors,
              const screens::CompletionNotes& notes)
{
    // Placements are in the parent's coordinates, so the same top value means different window
    // heights for the root and for the invitation group.
    screens::CScreenBuilder build(window);
    CResourceRegistry& registry = *CResourceRegistry::Instance();
    RECT area = {};
    parent.GetRect(&area);
    const int width = area.right - area.left;
    int y = top;
    // The first line takes the top position, and the restart line moves down one kNoteSpacing only
    // when this line is present.
    if (notes.userFilesKept) {
        // The sentence and its link centred together on one line.
        const int textWidth = draw::MeasureTextWidth(kKeptNote, registry.GetFont(res::kFont14)) + kTextSlack;
        const int linkWidth =
            draw::MeasureTextWidth(kOpenFolderLink, registry.GetFont(res::kFont14Underline)) + kTextSlack;
        // Worked example: a parent 542 wide, a sentence measured at 200 and a link at 70 give 202
        // and 72 with the slack, so left = (542 - 202 - 72) / 2 = 134 and the link starts at 336.
        const int left = (width - textWidth - linkWidth) / 2;
        build.AddLabel(parent, kKeptNoteId, {left, y, textWidth, kNoteHeight}, kKeptNote,
                       {colors.text, res::kFont14, layer::text::kLeftDefault});
        CLayerButtonCtrl* link = build.AddButton(parent, kOpenFolderId, {left + textWidth, y, linkWidth, kNoteHeight},
                                                 screens::kNoImage, kOpenFolderLink, colors.link,
                                                 res::kFont14Underline);
        // With the hand cursor and the state colours the button reads as a hyperlink rather than
        // as a button.
        link->SetCursor(screens::HandCursor());
        link->SetStateTextColors(colors.link, colors.linkHot, colors.linkPressed, colors.link);
        y += kNoteSpacing;
    }
    if (notes.restartPending) {
        // This line spans the whole parent width and takes its centring from the label's default
        // alignment.
        build.AddLabel(parent, kRestartNoteId, {0, y, width, kNoteHeight}, kRestartNote,
                       {colors.text, res::kFont14, layer::text::kDefault});
    }
}

}  // namespace

CProgressWnd::CProgressWnd(const CUninstallSession& session)
    : CLayerWindowBase(kLayeredScreenTraits), session_(session)
{
}

CProgressWnd::~CProgressWnd() { Destroy(); }

void CProgressWnd::Show() { ShowScreen(); }

void CProgressWnd::Hide() { HideScreen(); }

void CProgressWnd::Destroy() { DestroyScreen(); }

void CProgressWnd::OnCreate()
{
    // Opens at the place of the peer screen, so replacing that screen does not make the window
    // jump.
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
    // The running label and the farewell label share the rect at top 165, and the completion page
    // shows only one of them.
    build.AddLabel(root, kRunningLabelId, {0, 165, width, 30}, L"正在卸载中，请稍候...",
                   {screens::kWhite, res::kFont22, layer::text::kHCenter | layer::text::kVCenter});

    CResourceRegistry& registry = *CResourceRegistry::Instance();
    auto* bar = new CLayerProgress();
    build.Place(root, bar, kProgressBarId, {61, 227, 420, 10});
    bar->SetAccessibleName(L"卸载进度");
    // The bar runs from 0 to 100, matching the percentage carried in the engine's progress notice.
    bar->SetRange(100, 0);
    bar->SetBackground(registry.GetImage(screens::img::kProgressTrack), 0, 0);
    bar->SetFill(registry.GetImage(screens::img::kProgressFill), 0, 0);
    bar->SetDirection(CLayerProgress::kLeftToRight, 0);

    build.AddLabel(root, kFarewellLabelId, {0, 165, width, 30}, L"卸载完成，期待与您再次相见！",
                   {screens::kWhite, res::kFont22, layer::text::kHCenter})
        ->SetVisible(0, 0);
    // The goodbye button starts hidden and appears only on the plain farewell page.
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
    // The whole invitation stays hidden until ShowEnd decides that a questionnaire address exists.
    group.SetVisible(0, 0);
}

void CProgressWnd::DrawBackground(HDC dc, const RECT& client)
{
    draw::FillRect(dc, client, screens::kWhite, layer::kAlpha);
}

// The engine waits for each notification until the window has handled it.
void CProgressWnd::OnUninstallStart() { ::SendMessageW(GetHWND(), screen_msg::kEngineNotice, kStartNotice, 0); }

void CProgressWnd::OnProgress(int percent)
{
    ::SendMessageW(GetHWND(), screen_msg::kEngineNotice, kProgressNotice, percent);
}

// Because this is a send and not a post, ShowEnd has created the end event and built the
// completion page before this call returns to the engine thread.
void CProgressWnd::OnUninstallEnd() { ::SendMessageW(GetHWND(), screen_msg::kEngineNotice, kEndNotice, 0); }

void CProgressWnd::OnRealInstallEnd()
{
    // If the event does not exist yet, nothing is signalled here.
    if (endEvent_) {
        SetEvent(endEvent_.Get());
    }
    Log(L"CInstallingModel::OnRealInstallEnd");
}

void CProgressWnd::ShowStart() { Log(L"OnUninstallStart callback..."); }

void CProgressWnd::ShowProgress(int percent)
{
    // Worked example: progress reports of 40 and then 35 leave shownProgress_ at 40, so the bar
    // never moves backwards.
    shownProgress_ = std::max(shownProgress_, percent);
    if (auto* bar = static_cast<CLayerProgress*>(GetRootView()->FindChild(kProgressBarId))) {
        bar->SetPos(static_cast<uint64_t>(shownProgress_), 1);
    }
    Log(L"Progress: %d", percent);
}

void CProgressWnd::ShowEnd()
{
    if (!endEvent_) {
        // A manual-reset event that starts unsignalled, so once OnRealInstallEnd sets it, it stays
        // set for every later wait on EndEvent.
        endEvent_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    }
    screens::ReportUninstallEnd(session_.GetInstallation().installDate);
    const std::wstring& dir = session_.GetInstallation().dir;
    // An empty directory path counts as "not left", so DirectoryExists is never asked about an
    // empty path.
    const bool dirLeft = !dir.empty() && DirectoryExists(dir);
    ShowCompletionPage(screens::NotesFor(session_.Summary(), dirLeft));
    GetHost().Redraw(nullptr, true);
    Log(L"uninstall end callback");
    // Set last, so WM_CLOSE is ignored until the completion page is fully in place.
    finished_ = 1;
}

void CProgressWnd::ShowCompletionPage(const screens::CompletionNotes& notes)
{
    screens::SetScreenTitle(GetHWND(), L"卸载完成");
    CLayerControlGroup& root = *GetRootView();
    root.ShowChild(kProgressBarId, 0, 0);
    root.ShowChild(kRunningLabelId, 0, 0);
    // The invitation page focuses the decline button, and the farewell page changes this to the
    // goodbye button.
    int button = kDeclineId;
    // The questionnaire address is read again here, so a missing or refused address gives the
    // farewell page instead of the invitation.
    if (QuestionnaireAddress().empty()) {
        ILayerControl* farewell = root.FindChild(kFarewellLabelId);
        if (notes.userFilesKept || notes.restartPending) {
            RECT place = {};
            farewell->GetRect(&place);
            // Worked example: a farewell label at top 165 moves up by 47 to 118. The first note
            // then sits at 158 and a second one at 184.
            OffsetRect(&place, 0, kFarewellTopWithNotes - place.top);
            farewell->SetRect(place, 0);
            AddNotes(*this, root, kFirstFarewellNoteTop, kOnPicture, notes);
        }
        farewell->SetVisible(1, 0);
        root.ShowChild(kGoodbyeId, 1, 0);
        button = kGoodbyeId;
    } else {
        completionGroup_->SetVisible(1, 0);
        // Top 180 is in the group's coordinates; with the group starting at 50, the notes begin at
        // window height 230, below the buttons that end at 166.
        AddNotes(*this, *completionGroup_, kFirstInvitationNoteTop, kOnWhite, notes);
        // Counted only when the invitation is actually shown.
        CStatistic::Instance()->Report(L"question_show", nullptr, false);
    }
    CFocusManager& focus = GetFocusManager();
    // Sets the same button as both default and initial control, so Enter presses it and it holds
    // the focus from the start.
    focus.SetDefaultControl(button);
    focus.SetInitialControl(button);
    focus.FocusInitial();
}

void CProgressWnd::OpenInstallFolder()
{
    const std::wstring& dir = session_.GetInstallation().dir;
    if (!OpenFolderForUser(dir)) {
        Log(L"install folder not opened: %s", dir.c_str());
    }
}

bool CProgressWnd::ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == screen_msg::kEngineNotice) {
        // Any wParam other than start or progress, kEndNotice included, is treated as the end.
        switch (wParam) {
        case kStartNotice:
            ShowStart();
            break;
        case kProgressNotice:
            ShowProgress(static_cast<int>(lParam));
            break;
        default:
            ShowEnd();
            break;
        }
        return true;
    }
    if (message == WM_CLOSE) {
        // While the engine runs the window cannot be closed.
        if (finished_) {
            Leave();
        }
        // WM_CLOSE is always consumed, so default processing never destroys the window. Once the
        // engine has finished, a close works like the decline or goodbye button.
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
    case kOpenFolderId:
        OpenInstallFolder();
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
    // The configured text is completed first, and the check is made on the completed form, while
    // the log shows the original text.
    const std::wstring address = screens::CompleteWebAddress(configured);
    if (!IsWebAddress(address)) {
        Log(L"questionnaire address refused: %s", configured.c_str());
        return std::wstring();
    }
    return address;
}

void CProgressWnd::OpenQuestionnaire()
{
    // Leave runs after the report, so the window hides whether or not opening the address worked.
    OpenWebAddress(QuestionnaireAddress());
    CStatistic::Instance()->Report(L"question_yes", nullptr, false);
    Leave();
}

void CProgressWnd::Leave()
{
    Hide();
    // The main window gets the progress-done notice with a zero flag on every exit, whichever
    // button led here.
    screen_msg::NotifyMainWindow(notifyWindow_, screen_msg::kProgressDone, 0);
}
