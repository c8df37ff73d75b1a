#include "ui/screens/MainLoop.h"

#include "ui/framework/MessageLoop.h"
#include "ui/framework/WindowModule.h"
#include "ui/screens/MainWnd.h"

#include <memory>

void RunMainLoop()
{
    CMessageLoop loop;
    WindowModule().AddMessageLoop(&loop);
    auto mainWindow = std::make_unique<CMainWnd>();
    if (mainWindow->CreateScreen() != nullptr) {
        loop.Run();
    }
    WindowModule().RemoveMessageLoop();
    mainWindow.reset();
}
