// What the program, running elevated, opens for its user: through the desktop shell's own dispatch object
// the desktop's process starts it, as the user and not elevated. Where there is no desktop shell to ask,
// the program opens it itself.
#pragma once

#include <string>

// Hands a file or address to the desktop shell's "open"; false where there is no desktop shell to ask or it
// refused.
bool ShellExecuteAsDesktopUser(const std::wstring& file);

// Opens a window of the file manager on a folder: only a real folder (not a link, not a file) is opened.
// True when the shell accepted it.
bool OpenFolderForUser(const std::wstring& folder);
