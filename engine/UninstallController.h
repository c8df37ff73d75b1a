// Runs one uninstall on the engine's thread and tells an observer how it goes: that it starts, every new
// progress value, that the steps ended, and last, under the controller's lock, that the pass is over. The
// observer is called on the engine thread, one call at a time, and the pass goes on when the call returns: an
// observer that shows the values in a window sends them to its window's thread.
#pragma once

#include "base/Locker.h"
#include "base/ScopedHandle.h"
#include "engine/UninstallCallback.h"

#include <windows.h>

class CUninstaller;

class CUninstallController {
public:
    // How long the controller's end waits for an engine thread that still runs.
    static constexpr DWORD kShutdownWaitMs = 10000;

    explicit CUninstallController(CUninstaller& uninstaller);
    ~CUninstallController();
    CUninstallController(const CUninstallController&) = delete;
    CUninstallController& operator=(const CUninstallController&) = delete;

    // Starts the uninstall on the engine thread, reporting to observer (none when null). Once it has started,
    // a later call only hands the rest of the reports to the new observer.
    void Start(IUninstallCallback* observer);
    // After this returns no notification is running or will start. An observer may be sending to the calling
    // thread meanwhile: the sent calls are served while the notification ends.
    void Detach();
    // Set when the pass has run its last step and its last notification, whoever received them.
    HANDLE EndedEvent() const { return ended_.Get(); }
    // Whether the engine thread was started and has not returned yet.
    bool IsRunning() const;

private:
    void Run();
    void NotifyStart();
    void NotifyProgress(int percent);
    void NotifyEnd();
    void NotifyRealEnd();

    CUninstaller& uninstaller_;
    IUninstallCallback* observer_ = nullptr;
    _BaseModule::CCriticalSection lock_;
    UniqueHandle ended_;
    UniqueHandle thread_;
};
