// The progress window while the uninstall engine runs, and the completion page afterwards: a plain
// farewell or the invitation to the questionnaire, with a line each for the user's files the installation
// directory kept and for files left to the next start of Windows. It observes the uninstall: the engine
// thread's notifications are sent to its window and handled there.
#pragma once

#include "base/ScopedHandle.h"
#include "engine/UninstallCallback.h"
#include "ui/screens/ScreenDecisions.h"
#include "ui/window/IBaseWnd.h"
#include "ui/window/LayerWindowBase.h"

#include <string>

class CLayerControlGroup;
class CUninstallSession;

class CProgressWnd : public CLayerWindowBase, public IBaseWnd, public IUninstallCallback {
public:
    static constexpr int kWidth = 542;
    static constexpr int kHeight = 302;

    explicit CProgressWnd(const CUninstallSession& session);
    ~CProgressWnd() override;

    // IBaseWnd
    void Show() override;
    void Hide() override;
    void SetNotifyWindow(HWND window) override { notifyWindow_ = window; }
    void SetPeerWindow(HWND window) override { peerWindow_ = window; }
    void Destroy() override;

    // IUninstallCallback, on the engine thread
    void OnUninstallStart() override;
    void OnProgress(int percent) override;
    void OnUninstallEnd() override;
    void OnRealInstallEnd() override;

    // The event set when the product's last clean-up is done; null until the uninstall steps ended.
    HANDLE EndEvent() const { return endEvent_.Get(); }

protected:
    void OnCreate() override;
    void DrawBackground(HDC dc, const RECT& client) override;
    bool ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void BuildControls();
    // The notifications on the window's thread.
    void ShowStart();
    void ShowProgress(int percent);
    void ShowEnd();
    // Swaps the progress bar for the farewell or the questionnaire invitation, with the notes the uninstall
    // earned, and puts the focus on the page's button.
    void ShowCompletionPage(const screens::CompletionNotes& notes);
    // Opens the installation directory, which kept the user's files, in the user's own file manager.
    void OpenInstallFolder();
    static std::wstring QuestionnaireAddress();
    void OpenQuestionnaire();
    // Hides the window and lets the main window close the program.
    void Leave();

    const CUninstallSession& session_;
    HWND peerWindow_ = nullptr;
    HWND notifyWindow_ = nullptr;
    int finished_ = 0;
    CLayerControlGroup* completionGroup_ = nullptr;
    UniqueHandle endEvent_;
    // The bar shows the highest value the engine reached: a value below it leaves the bar where it is.
    int shownProgress_ = 0;
};
