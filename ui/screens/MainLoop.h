// The copy's main loop: the retention window and the message pump.
#pragma once

// Sets up what the screens need and starts decoding the retention window's first pictures on a thread of
// their own, so that they are ready when the window is created once the configuration has been read.
void PrepareFirstScreen();

// Creates the main window and pumps messages until the quit message. When the window cannot be created
// the reason is logged; a silent run then uninstalls all the same, without any window. False when the
// window could not be created and nothing was uninstalled (an interactive run).
bool RunMainLoop();
