/*
 * Sets up the process-wide UI state on first need and takes it down in the reverse order. Ensure
 * starts GDI+ before it selects the font and initializes the resources, and Shutdown uninitializes
 * the resources before it shuts GDI+ down.
 */
#include "ui/framework/UiEnvironment.h"

#include "ui/framework/ResInitializer.h"
#include "ui/framework/UIFont.h"

#include <commctrl.h>
#include <gdiplus.h>

CUiEnvironment& CUiEnvironment::Instance()
{
    static CUiEnvironment environment;
    return environment;
}

void CUiEnvironment::Ensure()
{
    if (ready_) {
        return;
    }
    // Set before the work, so a call that reaches Ensure again during set-up returns at once.
    ready_ = true;
    Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&gdiplusToken_, &gdiplusInput, nullptr);
    CUIFont::Instance()->Select();
    ResInitializer::Instance().Initialize();
}

void CUiEnvironment::EnsureTooltipClass()
{
    if (tooltipClassReady_) {
        return;
    }
    tooltipClassReady_ = true;
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
}

void CUiEnvironment::Shutdown()
{
    if (!ready_) {
        return;
    }
    ready_ = false;
    ResInitializer::Instance().Uninitialize();
    Gdiplus::GdiplusShutdown(gdiplusToken_);
    gdiplusToken_ = 0;
}
