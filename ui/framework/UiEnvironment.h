// What every screen and message box needs before it is drawn: the common controls, GDI+, the UI font face
// and the registrations of fonts, pictures and the hand cursor. Set up once per process on first need, so
// that a run that shows nothing (the first launch, a refused call) never loads the libraries behind them,
// which are delay-loaded.
#pragma once

#include <windows.h>

class CUiEnvironment {
public:
    static CUiEnvironment& Instance();

    // Sets everything up on the first call; later calls do nothing. Called on the UI thread.
    void Ensure();
    // Frees the registered fonts and pictures and shuts GDI+ down, when Ensure set them up.
    void Shutdown();

private:
    CUiEnvironment() = default;

    bool ready_ = false;
    ULONG_PTR gdiplusToken_ = 0;
};
