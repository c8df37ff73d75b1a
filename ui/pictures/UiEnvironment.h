// What every screen and message box needs before it is drawn: GDI+, the UI font face and the registrations
// of fonts, pictures and the hand cursor. Set up once per process on first need, so that a run that shows
// nothing (the first launch, a refused call) never loads the libraries behind them, which are delay-loaded.
// The common controls' tooltip class is registered apart, when the first tooltip is due: loading its
// library is a good part of the set-up, and no screen needs it for its first frame.
#pragma once

#include "ui/pictures/PicturePreload.h"

#include <windows.h>

#include <vector>

class CUiEnvironment {
public:
    static CUiEnvironment& Instance();

    // Sets everything up on the first call; later calls do nothing. Called on the UI thread.
    void Ensure();
    // Registers the common controls' tooltip class on the first call; later calls do nothing.
    void EnsureTooltipClass();
    // Starts decoding these registered pictures, at the system's display scale, on a thread of their own
    // (CPicturePreload); called after Ensure. The next screen created takes them over.
    void PreloadPictures(const std::vector<int>& ids);
    // Gives the registry the preloaded pictures, once their thread has ended; nothing when none are pending.
    void TakePreloadedPictures();
    // Frees the registered fonts and pictures and shuts GDI+ down, when Ensure set them up; GDI+ stays up
    // while a preload thread still decodes.
    void Shutdown();

private:
    CUiEnvironment() = default;

    bool ready_ = false;
    bool tooltipClassReady_ = false;
    ULONG_PTR gdiplusToken_ = 0;
    CPicturePreload preload_;
};
