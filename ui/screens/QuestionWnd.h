// The reason survey, the last screen before the uninstall starts: six reasons, a suggestion box,
// "卸载" (which sends the answers and asks the main window to start the uninstall) and cancel.
#pragma once

#include "net/UninstallReasonPost.h"
#include "ui/window/EditEx.h"
#include "ui/window/IBaseWnd.h"
#include "ui/window/LayerWindowBase.h"

#include <memory>
#include <string>

class CUninstallSession;

class CQuestionWnd : public CLayerWindowBase, public IBaseWnd {
public:
    static constexpr int kWidth = 542;
    static constexpr int kHeight = 384;

    explicit CQuestionWnd(CUninstallSession& session);
    ~CQuestionWnd() override;

    // IBaseWnd
    void Show() override;
    void Hide() override;
    void SetNotifyWindow(HWND window) override { notifyWindow_ = window; }
    void SetPeerWindow(HWND window) override { peerWindow_ = window; }
    void Destroy() override;

protected:
    void OnCreate() override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void DrawBackground(HDC dc, const RECT& client) override;
    bool ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void BuildControls();
    void CreateSuggestionBox();
    // "卸载": application data go too, the answers are sent, the main window starts the uninstall.
    void ConfirmUninstall();
    // Leaves the survey without uninstalling; the close and cancel buttons also report it.
    void Leave(bool report);
    CUninstallReasonPost::TickedBoxes TickedReasons();
    std::wstring SuggestionText() const;

    CUninstallSession& session_;
    CEditEx suggestionBox_;
    // The drawn frame of the suggestion box, which stands for the box in the Tab order.
    ILayerControl* suggestionFrame_ = nullptr;
    HWND notifyWindow_ = nullptr;
    HWND peerWindow_ = nullptr;
    std::unique_ptr<CUninstallReasonPost> reasonPost_;
};
