// The copy's main loop: the retention window and the message pump.
#pragma once

// Creates the main window and pumps messages until the quit message. When the window cannot be created
// the reason is logged; a silent run then uninstalls all the same, without any window. False when the
// window could not be created and nothing was uninstalled (an interactive run).
bool RunMainLoop();
