#include "ui/screens/BaseTipWnd.h"

#include "ui/screens/ScreenMessages.h"

CBaseTipWnd::CBaseTipWnd() : CLayerWindowBase(kLayeredScreenTraits) {}

CBaseTipWnd::~CBaseTipWnd()
{
    Destroy();
}

// Until the tip windows have their controls, showing one ends the program.
void CBaseTipWnd::Show()
{
    ::PostMessageW(notifyWindow_, screen_msg::kNotify, 0, 0);
}

void CBaseTipWnd::Hide()
{
    if (IsWindow()) {
        ShowWindow(GetHWND(), SW_HIDE);
    }
}

void CBaseTipWnd::Destroy()
{
    if (IsWindow()) {
        DestroyWindow(GetHWND());
    }
}
