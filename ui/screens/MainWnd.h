// The retention window, first screen of an interactive uninstall and hub of the screen flow: it offers
// to solve a problem (through a tip window) or to go on to the survey and the uninstall, and every
// other screen reports back to it. Closing it ends the program.
#pragma once

#include "base/UniqueFunction.h"
#include "ui/screens/BaseTipWnd.h"
#include "ui/screens/ProgressWnd.h"
#include "ui/screens/QuestionWnd.h"
#include "ui/window/LayerWindowBase.h"

#include <memory>
#include <vector>

class CUninstallSession;

class CMainWnd : public CLayerWindowBase {
public:
    static constexpr int kWidth = 542;

    // Which screen is in front.
    enum ScreenState { kRetention = 1, kTip = 2, kSurvey = 3, kProgress = 4 };

    // The screens of session; releasing is called when the window starts closing.
    CMainWnd(CUninstallSession& session, UniqueFunction<void()> releasing);
    ~CMainWnd() override;

    // The pictures the retention window draws in its first frame, to be decoded ahead.
    static std::vector<int> FirstFramePictures();

protected:
    void OnCreate() override;
    // Where no picture paints, the window is transparent.
    void DrawBackground(HDC dc, const RECT& client) override;
    bool ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void BuildControls();
    void OnCommand(int id);
    void OnScreenResult(WPARAM request, LPARAM flag);
    void BringForward();
    void SelectProblem(int commandId);
    void SolveProblem();
    void ContinueUninstall();
    // Shows the progress window at peer's place and starts the engine with it as the observer.
    void StartUninstall(HWND peer);
    // The engine was started and has not reported its end yet.
    bool UninstallRunning() const;
    void OnClose();
    CUninstallSession& session_;
    UniqueFunction<void()> releasing_;
    CQuestionWnd survey_;
    CProgressWnd progress_;
    int screenState_ = kRetention;
    int selectedProblem_ = -1;
    std::vector<int> problemOptions_;
    int width_ = kWidth;
    int height_ = 0;
    std::unique_ptr<CBaseTipWnd> tipWindow_;
};
