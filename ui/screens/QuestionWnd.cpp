/*
 * Shows the reason survey and carries its answers to the main window. OnCreate places the window
 * at peerWindow_, builds the controls and then the native suggestion box inside its drawn frame.
 * Command ids arrive through ProcessScreenMessage: the uninstall button runs ConfirmUninstall,
 * which reads the ticked boxes and the typed suggestion, sends them and posts kStartUninstall with
 * flag 1. Cancel, close and WM_CLOSE run Leave instead, which hides the window and posts the same
 * request with flag 0. SetPeerWindow must come before creation to take effect, and SetNotifyWindow
 * before any command.
 */
#include "ui/screens/QuestionWnd.h"

#include "config/ProductConstants.h"
#include "engine/UninstallSession.h"
#include "net/NetConstants.h"
#include "net/Statistic.h"
#include "ui/controls/LayerCheckboxCtrl.h"
#include "ui/controls/LayerImageCtrl.h"
#include "ui/drawing/Drawing.h"
#include "ui/pictures/ResourceIds.h"
#include "ui/screens/ScreenBuilder.h"
#include "ui/screens/ScreenImages.h"
#include "ui/screens/ScreenMessages.h"

#include <vector>

namespace {

using screens::Bounds;
using screens::TextStyle;

constexpr RECT kBackgroundCentre = {120, 203, 120, 203};
constexpr RECT kFrameCentre = {3, 10, 7, 20};

// Command ids read back as LOWORD(wParam) in ProcessScreenMessage; the reason boxes use 1000 to
// 1005, so the two ranges never meet.
constexpr int kCancelId = 1009;
constexpr int kUninstallId = 1010;
constexpr int kCloseId = 1011;
constexpr int kMinimiseId = 1012;
constexpr UINT kSuggestionBoxId = 2000;
// Also sizes the read buffer in SuggestionText (261 with its terminator), so text the box accepts
// is never cut when read.
constexpr int kSuggestionLimit = 260;

constexpr Bounds kFrameBounds = {25, 202, 476, 95};
// The box lies inside its frame with a few pixels to spare, so that neither its text nor its cue touches
// the frame's line.
constexpr int kSuggestionPadding = 6;
// RECT is left, top, right, bottom, while Bounds is x, y, width, height: the frame {25, 202, 476,
// 95} gives a box from (31, 208) to (495, 291).
constexpr RECT kSuggestionRect = {kFrameBounds.x + kSuggestionPadding, kFrameBounds.y + kSuggestionPadding,
                                  kFrameBounds.x + kFrameBounds.width - kSuggestionPadding,
                                  kFrameBounds.y + kFrameBounds.height - kSuggestionPadding};

constexpr wchar_t kTitle[] = L"衷心希望你告诉我们离开的原因，让我们更好的改进产品";
constexpr wchar_t kCueText[] = L"如有其他建议，请在这里告诉我们";
// The title's colour as configured; drawing uses its low three bytes only.
constexpr COLORREF kTitleColor = static_cast<COLORREF>(-13421773) & 0xFFFFFF;

// A reason's place in kReasons is its place in the answers: TickedReasons pairs entry i with slot
// i.
struct Reason {
    int id;
    Bounds bounds;
    const wchar_t* text;
};

constexpr Reason kReasons[] = {
    {1000, {25, 115, 115, 20}, L"推送过多"},   {1001, {214, 115, 115, 20}, L"广告过多"},
    {1002, {389, 115, 140, 20}, L"有更好的选择"}, {1003, {25, 155, 115, 20}, L"内容欠丰富"},
    {1004, {214, 155, 115, 20}, L"不健康内容"}, {1005, {389, 155, 115, 20}, L"就是不喜欢"},
};
// Adding or removing a reason will not compile until net::kReasonBoxCount changes with it.
static_assert(std::size(kReasons) == net::kReasonBoxCount, "one box per reason number");

}  // namespace

// Only a reference to the session is kept, so the session must outlive the window.
CQuestionWnd::CQuestionWnd(CUninstallSession& session) : CLayerWindowBase(kOpaqueScreenTraits), session_(session) {}

// The window and its report sender are torn down even when the owner never called Destroy.
CQuestionWnd::~CQuestionWnd() { Destroy(); }

void CQuestionWnd::Show() { ShowScreen(); }

void CQuestionWnd::Hide() { HideScreen(); }

void CQuestionWnd::Destroy()
{
    DestroyScreen();
    // Once released, the next ConfirmUninstall makes a new sender.
    reasonPost_.reset();
}

void CQuestionWnd::OnCreate()
{
    // With no peer set the window goes to the screen's origin.
    screens::PlaceAtPeer(GetHWND(), peerWindow_, kWidth, kHeight);
    // BuildControls must come first: CreateSuggestionBox links suggestionFrame_, which is still
    // null until the frame is built.
    BuildControls();
    CreateSuggestionBox();
    screens::SetScreenTitle(GetHWND(), L"卸载原因");
    // Esc is tied to the close button's id and Enter to the uninstall button's.
    GetFocusManager().SetEscapeControl(kCloseId);
    GetFocusManager().SetDefaultControl(kUninstallId);
}

void CQuestionWnd::BuildControls()
{
    // The builder's decorative ids follow the order of NextDecorativeId calls: the background gets
    // 2000, the title 2001 and the frame 2002.
    screens::CScreenBuilder build(*this);
    CLayerControlGroup& root = *GetRootView();
    const screens::Bounds client = build.ClientBounds();
    const int width = client.width;

    // When the skin key names no image, or one that does not decode, the survey's own background
    // is drawn.
    build.AddImage(root, build.NextDecorativeId(), client,
                   screens::SkinImageOr(product::kUninstallQuestionBgKey, screens::img::kSurveyBackground))
        ->SetNineGrid(&kBackgroundCentre);
    // The caption buttons are placed from the client's right edge; a client 542 wide puts the
    // close button at x 514.
    build.AddPictureButton(root, kCloseId, {width - 28, 10, 18, 18}, screens::img::kClose);
    build.AddPictureButton(root, kMinimiseId, {width - 60, 16, 20, 6}, screens::img::kMinimise);
    build.AddLabel(root, build.NextDecorativeId(), {24, 78, 450, 20}, kTitle, {kTitleColor, res::kFont17, 0});
    // The reason ids given here are the ones TickedReasons later looks up.
    for (const Reason& reason : kReasons) {
        build.AddCheckbox(root, reason.id, reason.bounds, screens::img::kSurveyCheck, reason.text,
                          {0x666666, res::kFont14, layer::text::kLeftDefault})
            ->SetAutoToggle(1);
    }
    CLayerImageCtrl* frame =
        build.AddImage(root, build.NextDecorativeId(), kFrameBounds, screens::img::kSuggestionFrame);
    frame->SetNineGrid(&kFrameCentre);
    // A click on the frame reaches the window, which brings back a box that hid itself while empty.
    frame->SetDragThrough(0);
    frame->SetAccessibleName(L"其他建议");
    suggestionFrame_ = frame;
    // Cancel is drawn by its picture alone; only the uninstall button carries a caption.
    build.AddPictureButton(root, kCancelId, {312, 337, 96, 32}, screens::img::kSurveyCancelButton);
    build.AddButton(root, kUninstallId, {419, 337, 96, 32}, screens::img::kPrimaryButton, L"卸载", screens::kWhite,
                    res::kFont14);
}

void CQuestionWnd::CreateSuggestionBox()
{
    suggestionBox_.SetCueText(kCueText);
    // If creation fails there is no box at all: clicks on the frame do nothing and SuggestionText
    // returns an empty text.
    if (suggestionBox_.Create(GetHWND(), kSuggestionRect, kSuggestionBoxId, ES_AUTOHSCROLL) == nullptr) {
        return;
    }
    // EM_LIMITTEXT then caps typing at kSuggestionLimit characters.
    suggestionBox_.SetUIFont();
    ::SendMessageW(suggestionBox_.GetHwnd(), EM_LIMITTEXT, kSuggestionLimit, 0);
    // Tab reaches the box where its frame is drawn.
    GetFocusManager().LinkNative(suggestionFrame_, suggestionBox_.GetHwnd());
}

void CQuestionWnd::OnLButtonDown(UINT flags, int x, int y)
{
    const POINT point = {x, y};
    const RECT frame = {kFrameBounds.x, kFrameBounds.y, kFrameBounds.x + kFrameBounds.width,
                        kFrameBounds.y + kFrameBounds.height};
    // PtInRect leaves out the right and bottom edges, so clicks there are ignored too.
    if (!PtInRect(&frame, point) || !suggestionBox_.IsWindow()) {
        return;
    }
    ShowWindow(suggestionBox_.GetHwnd(), SW_SHOW);
    SetFocus(suggestionBox_.GetHwnd());
}

void CQuestionWnd::DrawBackground(HDC dc, const RECT& client)
{
    draw::FillRect(dc, client, screens::kWhite, layer::kAlpha);
}

bool CQuestionWnd::ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // WM_CLOSE leaves without the cancel report; only the cancel and close buttons send it.
    if (message == WM_CLOSE) {
        Leave(false);
        return true;
    }
    if (message != WM_COMMAND) {
        return false;
    }
    // Other command ids, such as those of the reason boxes, return false and are left to the base
    // window.
    switch (LOWORD(wParam)) {
    case kUninstallId:
        ConfirmUninstall();
        return true;
    case kCancelId:
    case kCloseId:
        Leave(true);
        return true;
    case kMinimiseId:
        ShowWindow(GetHWND(), SW_MINIMIZE);
        return true;
    default:
        return false;
    }
}

void CQuestionWnd::ConfirmUninstall()
{
    // The answers are read and sent before the window is disabled, and the post comes last.
    session_.SetRemoveAppData(1);
    // The sender is made on the first confirm and reused after it.
    if (!reasonPost_) {
        reasonPost_ = std::make_unique<CUninstallReasonPost>();
    }
    reasonPost_->Send(TickedReasons(), SuggestionText(), session_.GetInstallation().mainProgram);
    // The main window hides the survey once the progress window is on screen; until then it takes no more
    // input, so that the answers go once.
    EnableWindow(GetHWND(), FALSE);
    // The message is posted, so this returns before the main window acts on flag 1.
    screen_msg::NotifyMainWindow(notifyWindow_, screen_msg::kStartUninstall, 1);
}

void CQuestionWnd::Leave(bool report)
{
    // Flag 0 asks the main window to close.
    Hide();
    screen_msg::NotifyMainWindow(notifyWindow_, screen_msg::kStartUninstall, 0);
    if (report) {
        CStatistic::Instance()->Report(L"uninst_cancel_question", nullptr, false);
    }
}

CUninstallReasonPost::TickedBoxes CQuestionWnd::TickedReasons()
{
    // Every slot starts false, so a reason box that cannot be found counts as not ticked.
    CUninstallReasonPost::TickedBoxes ticked = {};
    for (size_t i = 0; i < ticked.size(); ++i) {
        // The cast assumes each reason id belongs to a check box, which BuildControls ensures.
        auto* box = static_cast<CLayerCheckboxCtrl*>(GetRootView()->FindChild(kReasons[i].id));
        ticked[i] = box != nullptr && box->GetCheck() != 0;
    }
    return ticked;
}

std::wstring CQuestionWnd::SuggestionText() const
{
    if (!suggestionBox_.IsWindow()) {
        return std::wstring();
    }
    // The buffer starts zeroed and GetWindowTextW ends what it copies with a null, so a box that
    // reads nothing still yields an empty text.
    std::vector<wchar_t> text(kSuggestionLimit + 1, L'\0');
    GetWindowTextW(suggestionBox_.GetHwnd(), text.data(), static_cast<int>(text.size()));
    return text.data();
}
