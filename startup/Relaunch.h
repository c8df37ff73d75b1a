// The first launch: prepares the temporary work directory and starts the copy that does the work.
#pragma once

#include <optional>
#include <string>

// Copies the uninstaller and its libraries into a fresh work directory and starts the copy with
// the tail plus "/READYUNINSTALL", then waits for its own report of who started it before it returns.
// registeredDir: the installation directory the registry names, as start-up read it.
// True when the copy was started, false on any failure.
bool PrepareAndRelaunch(const wchar_t* tail, const std::optional<std::wstring>& registeredDir);

// The copy's side of the relaunch: when this process was started by a first launch from the installation
// directory installDir, that first launch may still be waiting for its report. It is held for the copy's
// reports, which go out after it has ended, and for the removal, which needs its program file free.
void HoldFirstLaunch(const std::wstring& installDir);

// The parent's name from its path: the file name cut before its last dot; empty when the path is
// empty, has no backslash, or the file name has no dot.
std::wstring ParentNameFromPath(const std::wstring& path);

// The copy's command line: the tail, two spaces, "/READYUNINSTALL", and in silent runs two more
// spaces and "/CHK=" with the call token. A tail that ends inside an open quote gets its closing quote
// first; the result always reads back with these switches (only they remain if nothing else would).
std::wstring BuildCopyCommandLine(const std::wstring& tail, bool silent, const std::wstring& token);
