// The common frame of the tip windows that answer a problem chosen in the main window.
#pragma once

#include "ui/framework/IBaseWnd.h"
#include "ui/framework/LayerWindowBase.h"

class CBaseTipWnd : public CLayerWindowBase, public IBaseWnd {
public:
    CBaseTipWnd();
    ~CBaseTipWnd() override;

    // IBaseWnd
    void Show() override;
    void Hide() override;
    void SetNotifyWindow(HWND window) override { notifyWindow_ = window; }
    void SetPeerWindow(HWND window) override { peerWindow_ = window; }
    void Destroy() override;

protected:
    HWND notifyWindow_ = nullptr;
    HWND peerWindow_ = nullptr;
};
