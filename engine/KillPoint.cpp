/*
 * Ends the process on the spot when the tests' build reaches a point whose name matches
 * UNINST_KILL_AT. Otherwise every point does nothing.
 */
#include "engine/KillPoint.h"

#ifdef UNINST_KILL_POINTS

#include <windows.h>

#include <string>

namespace {

void KillAt(const std::wstring& point)
{
    wchar_t wanted[128] = {};
    // The buffer takes at most 127 characters. A longer value is not copied, and the call returns
    // the size it needs instead, so only lengths 1 to 127 are compared. An unset variable gives 0.
    const DWORD length = GetEnvironmentVariableW(L"UNINST_KILL_AT", wanted, 128);
    if (length > 0 && length < 128 && point == wanted) {
        // The exit code is 9. The process ends without unwinding or flushing anything, as a crash
        // would.
        TerminateProcess(GetCurrentProcess(), 9);
    }
}

}  // namespace

void KillPointAfterStep(const wchar_t* step) { KillAt(std::wstring(L"step:") + step); }

void KillPointAfterFile(int filesDone) { KillAt(L"file:" + std::to_wstring(filesDone)); }

void KillPointAfterUninstallerFile(const wchar_t* file) { KillAt(std::wstring(L"uninstaller-file:") + file); }

#else

void KillPointAfterStep(const wchar_t*) {}

void KillPointAfterFile(int) {}

void KillPointAfterUninstallerFile(const wchar_t*) {}

#endif
