// The product's desktop shortcuts and start-menu folder: removed by the uninstall, rebuilt by the
// re-registration run together with the uninstall entry.
#pragma once

#include <string>

// The name of the shortcut files (with ".lnk") and of the start-menu folder: the product's display name
// when that is a usable single file name, otherwise the default name. An empty name, a path separator,
// "." or ".." or a character Windows refuses in file names would make the folder operations reach
// outside the product's own folder.
std::wstring ShortcutName(const std::wstring& productName);
bool IsUsableFileName(const std::wstring& name);

// Deletes the product's shortcut from all users' and the current user's desktop (at restart when in use).
void RemoveDesktopShortcuts();

// Deletes the product's folder in all users' start-menu programs.
void RemoveStartMenuFolder();

// With an existing installDir: removes the old desktop shortcuts and start-menu folders (the product's
// name and the default name), creates the desktop shortcut and the start-menu folder with the program
// and uninstall shortcuts, and when all three were made writes the uninstall entry. True when it did.
bool RestoreShortcuts(const std::wstring& installDir);

// Saves a shell link at linkPath to an existing target (arguments optional, working directory the
// target's folder, icon iconPath at iconIndex when the index is 0 or more). With notify set, tells the
// windows and the shell that settings and associations changed. False when the target is missing or
// the link cannot be made or saved.
bool CreateShortcut(const std::wstring& target, const wchar_t* arguments, const std::wstring& linkPath,
                    const std::wstring& iconPath, int iconIndex, bool notify);

// The folders the shortcuts live in (created when missing); empty when the system cannot name one.
std::wstring CommonDesktopDir();
std::wstring UserDesktopDir();
std::wstring CommonProgramsDir();
std::wstring UserProgramsDir();
