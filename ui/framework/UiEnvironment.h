// What every screen and message box needs before it is drawn: GDI+, the UI font face and the registrations
// of fonts, pictures and the hand cursor. Set up once per process on first need, so that a run that shows
// nothing (the first launch, a refused call) never loads the libraries behind them, which are delay-loaded.
// The common controls' tooltip class is registered apart, when the first tooltip is due: loading its
// library is a good part of the set-up, and no screen needs it for its first frame.
#pragma once

#include <windows.h>

class CUiEnvironment {
public:
    static CUiEnvironment& Instance();

    // Sets everything up on the first call; later calls do nothing. Called on the UI thread.
    void Ensure();
    // Registers the common controls' tooltip class on the first call; later calls do nothing.
    void EnsureTooltipClass();
    // Frees the registered fonts and pictures and shuts GDI+ down, when Ensure set them up.
    void Shutdown();

private:
    CUiEnvironment() = default;

    bool ready_ = false;
    bool tooltipClassReady_ = false;
    ULONG_PTR gdiplusToken_ = 0;
};
