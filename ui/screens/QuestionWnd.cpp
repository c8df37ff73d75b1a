#include "ui/screens/QuestionWnd.h"

#include "ui/screens/ScreenMessages.h"

CQuestionWnd::CQuestionWnd() : CLayerWindowBase(kOpaqueScreenTraits) {}

CQuestionWnd::~CQuestionWnd()
{
    Destroy();
}

// Until the survey has its controls, it goes straight on to the uninstall.
void CQuestionWnd::Show()
{
    ::PostMessageW(notifyWindow_, screen_msg::kNotify, screen_msg::kStartUninstall, 1);
}

void CQuestionWnd::Hide()
{
    if (IsWindow()) {
        ShowWindow(GetHWND(), SW_HIDE);
    }
}

void CQuestionWnd::Destroy()
{
    if (IsWindow()) {
        DestroyWindow(GetHWND());
    }
}
