/*
 * Sets up the UI before the configuration is read, then runs the retention window's message pump
 * from creation to quit.
 */
#include "ui/screens/MainLoop.h"

#include "base/log/SmartLogger.h"
#include "ui/pictures/UiEnvironment.h"
#include "ui/screens/MainWnd.h"
#include "ui/window/MessageLoop.h"
#include "ui/window/WindowModule.h"

#include <memory>
#include <utility>

void PrepareFirstScreen()
{
    CUiEnvironment::Instance().Ensure();
    // Ensure must come first; the preload decodes the pictures the main window's first frame uses.
    CUiEnvironment::Instance().PreloadPictures(CMainWnd::FirstFramePictures());
}

bool RunMainLoop(CUninstallSession& session, UniqueFunction<void()> releasing)
{
    CMessageLoop loop;
    WindowModule().AddMessageLoop(&loop);
    auto mainWindow = std::make_unique<CMainWnd>(session, std::move(releasing));
    const bool created = mainWindow->CreateScreen() != nullptr;
    if (created) {
        loop.Run();
    } else {
        Log(L"main window not created, error=%d", static_cast<int>(GetLastError()));
    }
    // Runs whether or not the window was created, so the module holds no pointer to the loop, a
    // local, once this returns.
    WindowModule().RemoveMessageLoop();
    mainWindow.reset();
    return created;
}
