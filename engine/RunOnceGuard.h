// Work left to the next log-on for the case that the uninstaller is gone by then: the uninstaller removes its
// own program before the last of what depends on it (the library its start needs, the uninstall entry), and an
// uninstall ended in between could finish neither. A command run once at the next log-on (RunOnce, in the
// system's own registry view) does it then, unless the installation's uninstaller is back (a new installation).
#pragma once

#include <string>

// Writes the RunOnce value name: the system's command processor runs command when installDir holds no
// uninstaller. False (logged) when it could not be written, would be longer than a RunOnce command may be, or holds a
// percent sign, which the command processor would expand.
bool WriteRunOnceGuard(const wchar_t* name, const std::wstring& installDir, const std::wstring& command);

// The full path, quoted, of a program of the system directory, for a guard's command.
std::wstring SystemProgram(const wchar_t* program);

// Removes the RunOnce value name: the work it guarded is done.
void RemoveRunOnceGuard(const wchar_t* name);
