// What the uninstall controller tells its observer (the progress window, or the silent run), in slot order.
// Every call comes on the engine thread, one at a time, and the uninstall goes on when it returns.
#pragma once

class IUninstallCallback {
public:
    virtual void OnUninstallStart() = 0;       // before the first step
    virtual void OnProgress(int percent) = 0;  // 1..99, never the value of the call before
    virtual void OnUninstallEnd() = 0;         // after the last step; the summary is complete
    virtual void OnRealInstallEnd() = 0;       // under the controller's lock, the very last action

protected:
    ~IUninstallCallback() = default;
};
