/*
 * Brings up and tears down what the controls need: GDI+, the UI font and the registered resources,
 * plus the tooltip class and the picture preload. Ensure must run before PreloadPictures, which
 * does nothing otherwise.
 */
#include "ui/pictures/UiEnvironment.h"

#include "base/log/SmartLogger.h"
#include "ui/drawing/DpiScale.h"
#include "ui/drawing/UIFont.h"
#include "ui/pictures/ResInitializer.h"
#include "ui/pictures/ResourceRegistry.h"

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
    ready_ = true;
    Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&gdiplusToken_, &gdiplusInput, nullptr);
    // The face is chosen before registration, since Initialize reads it from CUIFont for every
    // font.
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

void CUiEnvironment::PreloadPictures(const std::vector<int>& ids)
{
    if (ready_) {
        preload_.Start(*CResourceRegistry::Instance(), ids, CDpiScale(CDpiScale::SystemDpi()).PictureScale());
    }
}

void CUiEnvironment::TakePreloadedPictures() { preload_.HandOver(*CResourceRegistry::Instance()); }

void CUiEnvironment::Shutdown()
{
    if (!ready_) {
        return;
    }
    ready_ = false;
    // The hand-over comes before Uninitialize so that adopted pictures are freed with the rest;
    // while the thread is still decoding, GDI+ stays started for it.
    const bool preloadEnded = preload_.HandOver(*CResourceRegistry::Instance());
    ResInitializer::Instance().Uninitialize();
    if (!preloadEnded) {
        Log(L"GDI+ left up for the pictures still being decoded");
        return;
    }
    Gdiplus::GdiplusShutdown(gdiplusToken_);
    gdiplusToken_ = 0;
}
