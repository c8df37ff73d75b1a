#include "ui/screens/MainLoop.h"

#include "base/log/SmartLogger.h"
#include "engine/UninstallTask.h"
#include "startup/CommandParser.h"
#include "ui/pictures/UiEnvironment.h"
#include "ui/screens/MainWnd.h"
#include "ui/screens/ProgressWnd.h"
#include "ui/window/MessageLoop.h"
#include "ui/window/WindowModule.h"

#include <memory>

namespace {

// How long a windowless uninstall may run, as long as the main window waits for the engine when it closes.
constexpr DWORD kWindowlessLimitMs = 20 * 60 * 1000;

// The engine runs its notifications on this thread through its messages: they are pumped until the engine's
// pass has ended or the limit passes. The wait is for the engine itself, not for a notification: whichever
// object the notifications reach, or none, the program ends as soon as the pass has.
void PumpUntilEnded()
{
    const HANDLE ended = UninstallTask().Uninstaller().PassEndedEvent();
    const DWORD started = GetTickCount();
    for (DWORD elapsed = 0; ended != nullptr && elapsed < kWindowlessLimitMs; elapsed = GetTickCount() - started) {
        if (MsgWaitForMultipleObjects(1, &ended, FALSE, kWindowlessLimitMs - elapsed, QS_ALLINPUT) == WAIT_OBJECT_0) {
            return;
        }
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
    PumpUntilEnded();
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
