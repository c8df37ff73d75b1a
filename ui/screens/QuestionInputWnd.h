// The contact form of the VIP offer: four native one-line inputs (phone, WeChat, e-mail, QQ) over a
// picture of their boxes, a "提交" button and a red hint line. It checks the input, posts it to the
// feedback service and tells its owner when the service accepted it.
#pragma once

#include "net/ContactFeedbackPost.h"
#include "ui/window/EditEx.h"
#include "ui/window/LayerWindowBase.h"

#include <memory>
#include <mutex>
#include <string>

class QuestionInputWnd : public CLayerWindowBase {
public:
    // Click areas over the four input boxes, from top to bottom: phone, WeChat, e-mail, QQ.
    static constexpr int kPhoneAreaId = 202;
    static constexpr int kWeixinAreaId = 203;
    static constexpr int kQqAreaId = 204;
    static constexpr int kEmailAreaId = 205;
    static constexpr int kSubmitId = 206;
    static constexpr int kHintId = 207;
    static constexpr int kCloseId = 208;
    static constexpr int kMinimiseId = 209;
    static constexpr int kEditId = 2000;
    // The form lies this many pixels right of and below its owner's top-left corner.
    static constexpr int kGlueOffset = 1;
    static constexpr int kPhoneLimit = 15;
    static constexpr int kTextLimit = 200;
    // The hint line's red, at a contrast above 4.5:1 on the form's white.
    static constexpr COLORREF kHintColor = 0x0000D0;

    QuestionInputWnd();
    ~QuestionInputWnd() override;

    // Stores where success is announced and creates the form, owned by owner, at (6, 0) with the size
    // (width - 6) x height, unless it exists.
    void CreateOwned(HWND owner, UINT notifyMessage, int width, int height);
    // Shows the hint line with text below the four boxes, or hides it.
    void ShowHint(int show, const std::wstring& text);
    // Shows the hint line with text right under the box of a click area (kPhoneAreaId, ...).
    void ShowHintUnder(int areaId, const std::wstring& text);
    // The whole text of an input; empty when it has no window.
    static std::wstring GetEditText(const CEditEx& edit);
    // Checks the input and posts it, or shows why not.
    void Submit();
    // Ends a running post; its answer is no longer awaited.
    void ReleaseTasks();

    const CEditEx& PhoneEdit() const { return phone_; }
    const CEditEx& WeixinEdit() const { return weixin_; }
    const CEditEx& QqEdit() const { return qq_; }
    const CEditEx& EmailEdit() const { return email_; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void DrawBackground(HDC dc, const RECT& client) override;
    bool ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void BuildControls();
    void CreateEdits();
    void OpenEdit(CEditEx& edit);
    // The form is part of its owner's page: closing it closes the owner, through the owner's own close.
    void CloseOwner();
    // Keeps the owner (the tip the form lies on) under the form while the user drags the form.
    void MoveOwnerAlong(const RECT& formRect);
    // Keeps the service's refusal for the UI thread and wakes it (called on the HTTP library's thread).
    void QueueRefusal(const std::wstring& message);
    void ShowQueuedRefusal();

    CEditEx phone_;
    CEditEx weixin_;
    CEditEx qq_;
    CEditEx email_;
    HWND notifyWindow_ = nullptr;
    UINT notifyMessage_ = 0;
    std::mutex refusalLock_;
    std::wstring refusal_;
    // Last, so that it is gone (and its answer handler with it) before the fields the handler uses.
    std::unique_ptr<CContactFeedbackPost> post_;
};
