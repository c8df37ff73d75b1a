// Where the tests' build of the program may end itself, as a crash, a power cut or the Task Manager would end
// it, to show that a second start finishes an interrupted uninstall.
#pragma once

// They do nothing in the shipped program. The tests' build (compiled with UNINST_KILL_POINTS) ends the process
// at once when the environment variable UNINST_KILL_AT is "step:<name>" after the engine's step of that name,
// "file:<n>" after the n-th file of the "delete all files" step, or "uninstaller-file:<name>" after the
// uninstaller's own file of that name (as the installation directory names it).
void KillPointAfterStep(const wchar_t* step);
void KillPointAfterFile(int filesDone);
void KillPointAfterUninstallerFile(const wchar_t* file);
