/*
 * Runs the contact form as a window of its own, glued to the tip that owns it. Native edits sit
 * hidden over the click areas drawn on its picture, and clicking an area shows that edit and
 * focuses it. Submit checks the four texts, then either shows a red hint or hands them to a
 * CContactFeedbackPost. That post reports acceptance to the owner with the owner's message and
 * reports a refusal through QueueRefusal, which posts kMsgRefusal so the hint is set on the UI
 * thread. Closing, minimising and dragging all act on the owner, so the form and the tip behave as
 * one page.
 */
#include "ui/screens/QuestionInputWnd.h"

#include "config/ProductConstants.h"
#include "ui/controls/LayerConstants.h"
#include "ui/controls/LayerImageCtrl.h"
#include "ui/controls/LayerLabelCtrl.h"
#include "ui/drawing/DpiScale.h"
#include "ui/drawing/Drawing.h"
#include "ui/pictures/ResourceIds.h"
#include "ui/screens/ContactFormCheck.h"
#include "ui/screens/ScreenBuilder.h"
#include "ui/screens/ScreenImages.h"

#include <vector>

namespace {

// The form's own message: a refusal of the service waits in refusal_.
constexpr UINT kMsgRefusal = WM_APP + 0x244;
// WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | ES_AUTOHSCROLL, hidden until its box is clicked.
constexpr DWORD kEditStyle = 0x46000080;
constexpr int kLeftOffset = 6;
// The brand band at the top of the form's picture.
constexpr int kHeaderHeight = 50;
// The hint line below the boxes, and its height where it lies under one box (between two boxes).
constexpr RECT kHintRect = {130, 370, 430, 390};
constexpr int kHintUnderBoxHeight = 15;

}  // namespace

QuestionInputWnd::QuestionInputWnd() : CLayerWindowBase(kOpaqueScreenTraits) {}

QuestionInputWnd::~QuestionInputWnd()
{
    ReleaseTasks();
    if (IsWindow()) {
        DestroyWindow(GetHWND());
    }
}

void QuestionInputWnd::CreateOwned(HWND owner, UINT notifyMessage, int width, int height)
{
    notifyWindow_ = owner;
    notifyMessage_ = notifyMessage;
    // A new post object is made on every call, even when the window already exists, and it
    // replaces the earlier one together with its answer handler.
    post_ = std::make_unique<CContactFeedbackPost>(
        owner, notifyMessage, [this](const std::wstring& message) { QueueRefusal(message); });
    if (IsWindow()) {
        return;
    }
    // The rect is left, top, right, bottom, so the form starts kLeftOffset in and ends at width;
    // it is scaled with the owner's DPI.
    const RECT place = CDpiScale::ForWindow(owner).ToPixels(RECT{kLeftOffset, 0, width, height});
    Create(owner, &place, nullptr, GetTraits().style, GetTraits().exStyle);
}

void QuestionInputWnd::OnCreate()
{
    BuildControls();
    CreateEdits();
    screens::SetScreenTitle(GetHWND(), L"联系方式");
    // Escape acts as the close button and Enter as submit, both through the focus manager.
    GetFocusManager().SetEscapeControl(kCloseId);
    GetFocusManager().SetDefaultControl(kSubmitId);
    // The form is shown without being activated, so the owner keeps the activation.
    ShowWindow(GetHWND(), SW_SHOWNA);
}

void QuestionInputWnd::BuildControls()
{
    screens::CScreenBuilder build(*this);
    CLayerControlRootView& root = *GetRootView();
    const screens::Bounds client = build.ClientBounds();
    const int width = client.width;
    // Only the header band drags the form (with its tip): the body around the input boxes is client area.
    build.AddImage(root, build.NextDecorativeId(), client,
                   screens::SkinImageOr(product::kUninstallFeedbackBgKey, screens::img::kContactFormBackground))
        ->SetDragThrough(0);
    // An empty label that covers the header band.
    build.AddLabel(root, build.NextDecorativeId(), {0, 0, width, kHeaderHeight}, L"", {0, res::kFont12, 0});
    // The four click areas are placed 55 units apart from top 155, each as high as the box drawn
    // in the picture.
    build.AddPictureButton(root, kPhoneAreaId, {130, 155, 278, 40}, screens::kNoImage);
    build.AddPictureButton(root, kWeixinAreaId, {130, 210, 278, 40}, screens::kNoImage);
    build.AddPictureButton(root, kEmailAreaId, {130, 265, 278, 40}, screens::kNoImage);
    build.AddPictureButton(root, kQqAreaId, {130, 320, 278, 40}, screens::kNoImage);
    build.AddLabel(root, kHintId,
                   {kHintRect.left, kHintRect.top, kHintRect.right - kHintRect.left, kHintRect.bottom - kHintRect.top},
                   L"", {kHintColor, res::kFont12, 0})
        ->SetVisible(0, 0);
    build.AddButton(root, kSubmitId, {186, 401, 170, 44}, screens::img::kLargeButton, L"提交", screens::kWhite,
                    res::kFont17);
    // Close and minimise are placed from the right edge, so they follow the form's width; the
    // close box ends 10 units from the edge.
    build.AddPictureButton(root, kCloseId, {width - 28, 16, 18, 18}, screens::img::kClose);
    build.AddPictureButton(root, kMinimiseId, {width - 60, 22, 20, 6}, screens::img::kMinimise);
}

void QuestionInputWnd::CreateEdits()
{
    // Each edit sits in the middle of the box the picture draws inside its click area, so that the whole
    // box takes the click; Tab goes from box to box through the click areas the edits stand in for.
    struct EditPlace {
        CEditEx* edit;
        int areaId;
        const wchar_t* name;
        RECT rect;
        int limit;
    };
    // The rects are left, top, right, bottom. Worked example: the phone area spans 155 to 195 in
    // height, and its edit spans 165 to 185, 10 units inside the area at the top and at the
    // bottom.
    const std::vector<EditPlace> places = {
        {&phone_, kPhoneAreaId, L"手机号", {180, 165, 365, 185}, kPhoneLimit},
        {&weixin_, kWeixinAreaId, L"微信号", {180, 220, 365, 240}, kTextLimit},
        {&email_, kEmailAreaId, L"邮箱", {180, 275, 365, 295}, kTextLimit},
        {&qq_, kQqAreaId, L"QQ号", {180, 330, 365, 350}, kTextLimit},
    };
    for (const EditPlace& place : places) {
        HWND edit = place.edit->CreateWithStyle(GetHWND(), place.rect, kEditId, kEditStyle);
        // An edit that fails to be created is skipped, and its click area then has no input behind
        // it.
        if (edit == nullptr) {
            continue;
        }
        place.edit->SetUIFont();
        ::SendMessageW(edit, EM_LIMITTEXT, place.limit, 0);
        auto* area = static_cast<CLayerControlBase*>(GetRootView()->FindChild(place.areaId));
        if (area != nullptr) {
            area->SetAccessibleName(place.name);
            // Tabbing onto the click area moves the focus into its native edit.
            GetFocusManager().LinkNative(area, edit);
        }
    }
}

void QuestionInputWnd::OnDestroy()
{
    for (CEditEx* edit : {&phone_, &weixin_, &qq_, &email_}) {
        if (edit->IsWindow()) {
            DestroyWindow(edit->GetHwnd());
        }
    }
}

void QuestionInputWnd::DrawBackground(HDC dc, const RECT& client)
{
    draw::FillRect(dc, client, screens::kWhite, layer::kAlpha);
}

bool QuestionInputWnd::ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_MOVING) {
        // Returns false so default processing still finishes the drag of the form itself.
        MoveOwnerAlong(*reinterpret_cast<const RECT*>(lParam));
        return false;
    }
    if (message == kMsgRefusal) {
        ShowQueuedRefusal();
        return true;
    }
    if (message == WM_CLOSE) {
        // Closing the form is left to the owner, so the owner's close path also destroys this
        // window.
        CloseOwner();
        return true;
    }
    if (message != WM_COMMAND) {
        return false;
    }
    switch (LOWORD(wParam)) {
    case kPhoneAreaId:
        OpenEdit(phone_);
        return true;
    case kWeixinAreaId:
        OpenEdit(weixin_);
        return true;
    case kEmailAreaId:
        OpenEdit(email_);
        return true;
    case kQqAreaId:
        OpenEdit(qq_);
        return true;
    case kSubmitId:
        Submit();
        return true;
    case kCloseId:
        CloseOwner();
        return true;
    case kMinimiseId:
        // Minimises the owner, not the form; the owner's glue then hides the form.
        ShowWindow(notifyWindow_, SW_MINIMIZE);
        return true;
    default:
        return false;
    }
}

void QuestionInputWnd::CloseOwner() { ::PostMessageW(notifyWindow_, WM_CLOSE, 0, 0); }

void QuestionInputWnd::MoveOwnerAlong(const RECT& formRect)
{
    RECT owner = {};
    GetWindowRect(notifyWindow_, &owner);
    const int x = formRect.left - kGlueOffset;
    const int y = formRect.top - kGlueOffset;
    // Skips a move when the owner is already in place. Moving the owner makes it re-glue the form,
    // so this check keeps the two windows from moving each other without need.
    if (owner.left != x || owner.top != y) {
        SetWindowPos(notifyWindow_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void QuestionInputWnd::OpenEdit(CEditEx& edit)
{
    // Edits are created hidden and become visible only once their box is clicked, without
    // activating the window.
    ShowWindow(edit.GetHwnd(), SW_SHOWNA);
    SetFocus(edit.GetHwnd());
}

void QuestionInputWnd::ShowHint(int show, const std::wstring& text)
{
    ILayerControl* hint = GetRootView()->FindChild(kHintId);
    if (hint == nullptr) {
        return;
    }
    // Showing always puts the hint back at its own rect, undoing a placement made by
    // ShowHintUnder. Hiding leaves the text as it was.
    if (show) {
        hint->SetRect(kHintRect, 1);
        hint->SetText(text, 1);
    }
    hint->SetVisible(show, 1);
}

void QuestionInputWnd::ShowHintUnder(int areaId, const std::wstring& text)
{
    ILayerControl* hint = GetRootView()->FindChild(kHintId);
    ILayerControl* area = GetRootView()->FindChild(areaId);
    if (hint == nullptr || area == nullptr) {
        return;
    }
    RECT box = {};
    area->GetRect(&box);
    // Worked example: under the phone box, whose bottom is 195, the hint spans 130 to 430 in width
    // and 195 to 210 in height.
    hint->SetRect({box.left, box.bottom, kHintRect.right, box.bottom + kHintUnderBoxHeight}, 1);
    hint->SetText(text, 1);
    hint->SetVisible(1, 1);
}

std::wstring QuestionInputWnd::GetEditText(const CEditEx& edit)
{
    if (!edit.IsWindow()) {
        return std::wstring();
    }
    const int length = GetWindowTextLengthW(edit.GetHwnd());
    // The buffer holds one extra character for the terminator, and the resize keeps only the
    // characters actually copied. An empty edit gives a buffer of 1 that is resized to 0.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(edit.GetHwnd(), &text[0], length + 1)));
    return text;
}

void QuestionInputWnd::Submit()
{
    const std::wstring phone = GetEditText(phone_);
    const std::wstring weixin = GetEditText(weixin_);
    const std::wstring qq = GetEditText(qq_);
    const std::wstring email = GetEditText(email_);
    const ContactVerdict verdict = CheckContact(phone, weixin, qq, email);
    // Only a bad phone number puts the hint under its own box; every other refusal shows it in the
    // shared hint line.
    if (verdict == ContactVerdict::kBadPhone) {
        ShowHintUnder(kPhoneAreaId, ContactHintText(verdict));
        return;
    }
    if (verdict != ContactVerdict::kSend) {
        ShowHint(1, ContactHintText(verdict));
        return;
    }
    // Nothing is sent when no post object exists, that is before CreateOwned or after
    // ReleaseTasks.
    if (post_) {
        post_->Send(phone, weixin, qq, email);
    }
}

void QuestionInputWnd::ReleaseTasks() { post_.reset(); }

void QuestionInputWnd::QueueRefusal(const std::wstring& message)
{
    {
        std::lock_guard<std::mutex> guard(refusalLock_);
        // Only the latest refusal is kept; a second refusal that arrives before the first is shown
        // replaces it.
        refusal_ = message;
    }
    ::PostMessageW(GetHwnd(), kMsgRefusal, 0, 0);
}

void QuestionInputWnd::ShowQueuedRefusal()
{
    std::wstring message;
    {
        std::lock_guard<std::mutex> guard(refusalLock_);
        // The message is copied under the lock and shown after the lock is released, so the UI
        // work runs without holding it.
        message = refusal_;
    }
    ShowHint(1, message);
}
