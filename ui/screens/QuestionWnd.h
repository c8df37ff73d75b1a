// The reason survey, the last screen before the uninstall starts.
#pragma once

#include "ui/framework/IBaseWnd.h"
#include "ui/framework/LayerWindowBase.h"

class CQuestionWnd : public CLayerWindowBase, public IBaseWnd {
public:
    CQuestionWnd();
    ~CQuestionWnd() override;

    // IBaseWnd
    void Show() override;
    void Hide() override;
    void SetNotifyWindow(HWND window) override { notifyWindow_ = window; }
    void SetPeerWindow(HWND window) override { peerWindow_ = window; }
    void Destroy() override;

private:
    HWND notifyWindow_ = nullptr;
    HWND peerWindow_ = nullptr;
};
