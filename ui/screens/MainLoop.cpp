#include "ui/screens/MainLoop.h"

#include "base/log/SmartLogger.h"
#include "engine/UninstallTask.h"
#include "startup/CommandParser.h"
#include "ui/framework/MessageLoop.h"
#include "ui/framework/UiEnvironment.h"
#include "ui/framework/WindowModule.h"
#include "ui/screens/MainWnd.h"
#include "ui/screens/ProgressWnd.h"

#include <memory>

namespace {

// How long a windowless uninstall may run, as long as the main window waits for the engine when it closes.
constexpr DWORD kWindowlessLimitMs = 20 * 60 * 1000;
constexpr DWORD kPumpSliceMs = 100;

// The engine runs its notifications on this thread through its messages: they are pumped until the
// engine reports its last clean-up done or the limit passes.
void PumpUntilEnded(const CProgressWnd& progress)
{
    const DWORD started = GetTickCount();
    while (GetTickCount() - started < kWindowlessLimitMs) {
        const HANDLE ended = progress.EndEvent();
        if (ended != nullptr && WaitForSingleObject(ended, 0) == WAIT_OBJECT_0) {
            return;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPumpSliceMs, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    Log(L"windowless uninstall not ended within %u ms", static_cast<unsigned>(kWindowlessLimitMs));
}

// A silent run whose main window cannot be created: the engine runs with the progress window as its
// callback, whose window a silent run never creates, so its notifications go nowhere.
void RunWindowlessUninstall()
{
    Log(L"silent run goes on without the main window");
    CProgressWnd progress;
    progress.Show();
    PumpUntilEnded(progress);
    UninstallTask().DetachCallback();
}

}  // namespace

void PrepareFirstScreen()
{
    CUiEnvironment::Instance().Ensure();
    CUiEnvironment::Instance().PreloadPictures(CMainWnd::FirstFramePictures());
}

bool RunMainLoop()
{
    CMessageLoop loop;
    WindowModule().AddMessageLoop(&loop);
    auto mainWindow = std::make_unique<CMainWnd>();
    const bool created = mainWindow->CreateScreen() != nullptr;
    if (created) {
        loop.Run();
    } else {
        Log(L"main window not created, error=%d", static_cast<int>(GetLastError()));
    }
    WindowModule().RemoveMessageLoop();
    mainWindow.reset();
    if (created) {
        return true;
    }
    if (!CCommandParser::Instance()->IsSilent()) {
        return false;
    }
    RunWindowlessUninstall();
    return true;
}
