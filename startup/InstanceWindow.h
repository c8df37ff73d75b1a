// The window the product's installer and a second start look for, by its class, while an uninstall runs. A
// silent run shows no screen: this hidden window stands in for the main window; a second start's request to
// come forward changes nothing, since a silent run shows nothing, and neither does a request to close it.
#pragma once

#include <windows.h>

class CInstanceWindow {
public:
    CInstanceWindow() = default;
    ~CInstanceWindow();
    CInstanceWindow(const CInstanceWindow&) = delete;
    CInstanceWindow& operator=(const CInstanceWindow&) = delete;

    // Creates the hidden window; false, with the thread's last error, when it cannot be created.
    bool Create();

private:
    HWND window_ = nullptr;
    bool registered_ = false;
};
