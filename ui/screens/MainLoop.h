// The copy's main loop: the retention window and the message pump.
#pragma once

#include "base/UniqueFunction.h"

class CUninstallSession;

// Sets up what the screens need and starts decoding the retention window's first pictures on a thread of
// their own, so that they are ready when the window is created once the configuration has been read.
void PrepareFirstScreen();

// Creates the main window over session and pumps messages until the quit message; releasing is called when
// the main window starts closing (it lets the product's installer run). When the window cannot be created the
// reason is logged and the answer is false: nothing was uninstalled.
bool RunMainLoop(CUninstallSession& session, UniqueFunction<void()> releasing);
