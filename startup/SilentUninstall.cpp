#include "startup/SilentUninstall.h"

#include "base/log/SmartLogger.h"
#include "engine/UninstallSession.h"
#include "net/HttpModule.h"
#include "net/UninstallConfig.h"
#include "net/UninstallFeedbackConfig.h"
#include "startup/InstanceMutex.h"
#include "startup/InstanceWindow.h"
#include "ui/screens/UninstallEndReport.h"

#include <vector>

namespace {

// As long as the main window of an uninstall through the screens waits for the engine when it closes.
constexpr DWORD kEndWaitMs = 20 * 60 * 1000;

// What the main window does when it closes once the steps have ended, before it waits for the rest of the
// engine's pass (the product's information hook): it drops its request and lets go of the instance, so that
// another installer may start from here on.
void BeginClosingAsTheMainWindow()
{
    CUninstallConfig::Instance()->CancelRequest();
    InstanceMutex().ReleaseAll();
    Log(L"CMainWnd::OnClose");
}

// Told of the uninstall on the engine thread: it logs what the progress window logs, reports the end of the
// steps and then, with the instance window open, closes as the main window did at that point.
class CSilentObserver : public IUninstallCallback {
public:
    CSilentObserver(const Installation& installation, bool asMainWindow)
        : installation_(installation), asMainWindow_(asMainWindow)
    {
    }

    void OnUninstallStart() override { Log(L"OnUninstallStart callback..."); }
    void OnProgress(int percent) override { Log(L"Progress: %d", percent); }
    void OnUninstallEnd() override
    {
        screens::ReportUninstallEnd(installation_.installDate);
        if (asMainWindow_) {
            BeginClosingAsTheMainWindow();
        }
    }
    void OnRealInstallEnd() override { Log(L"CInstallingModel::OnRealInstallEnd"); }

private:
    const Installation& installation_;
    const bool asMainWindow_;
};

// Serves this thread's messages (those of the instance window) until the uninstall has ended; false when the
// limit passed first.
bool WaitForTheEnd(HANDLE ended)
{
    const DWORD started = GetTickCount();
    for (DWORD elapsed = 0; ended != nullptr && elapsed < kEndWaitMs; elapsed = GetTickCount() - started) {
        const DWORD result = MsgWaitForMultipleObjects(1, &ended, FALSE, kEndWaitMs - elapsed, QS_ALLINPUT);
        if (result == WAIT_OBJECT_0) {
            return true;
        }
        if (result == WAIT_FAILED) {
            return false;
        }
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return false;
}

// What the main window does when it opens: it takes the remote options as they stand and asks for the
// questionnaire's configuration.
void OpenAsTheMainWindow(const Installation& installation)
{
    std::vector<int> remoteOptions;
    UninstallFeedbackConfig::Instance()->GetFeedback(remoteOptions);
    LoadHttpModule();
    CUninstallConfig::Instance()->RequestConfigForProduct(installation);
}

}  // namespace

void RunSilentUninstall(CUninstallSession& session)
{
    CInstanceWindow window;
    const bool created = window.Create();
    if (created) {
        OpenAsTheMainWindow(session.GetInstallation());
    } else {
        Log(L"main window not created, error=%d", static_cast<int>(GetLastError()));
        Log(L"silent run goes on without the main window");
    }
    CSilentObserver observer(session.GetInstallation(), created);
    session.StartUninstall(&observer);
    const bool ended = WaitForTheEnd(session.EndedEvent());
    if (!ended) {
        Log(L"windowless uninstall not ended within %u ms", static_cast<unsigned>(kEndWaitMs));
    }
    if (created) {
        Log(L"CMainWnd::OnClose finish");
    }
    session.DetachCallback();
}
