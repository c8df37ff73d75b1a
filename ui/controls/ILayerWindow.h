// The window side of the control tree: what a control may ask of the window it lives in.
#pragma once

#include <windows.h>

#include <string>

// The controls hold a pointer to their window through it; each window's control host implements it.
class ILayerWindow {
public:
    virtual bool GetOutlineMode() = 0;
    virtual void SetOutlineMode(bool mode) = 0;
    virtual HWND GetHWND() = 0;
    virtual void ShowTooltip(bool show, const std::wstring& text) = 0;
    // Starts the window timer id, or counts one more start of a running one (its interval stays); false when
    // the window does not exist or the system refuses the timer.
    virtual bool SetTimer(UINT id, UINT milliseconds) = 0;
    // Stops the timer id however often it was started; false when it is not running.
    virtual bool KillTimer(UINT id) = 0;
    virtual void PostMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Asks for a new frame; rect is a heap RECT in client coordinates (or null for all) that the window frees.
    // full sets whether the background layer is drawn again.
    virtual void Redraw(RECT* rect, bool full) = 0;

protected:
    ~ILayerWindow() = default;
};
