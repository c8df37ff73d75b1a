// The temporary work directory of the copy and its locked-down creation.
#pragma once

#include "base/ScopedHandle.h"

#include <string>

// The access rules of a work directory for the running user, in security descriptor text form:
// a protected DACL, inherited by everything created inside, that gives SYSTEM and Administrators
// full control and the user read and execute. Empty when the user's SID cannot be read.
std::wstring WorkDirSecurityText();

// Creates dir (with missing parents) so that SYSTEM and Administrators have full control and the
// user only read and execute; falls back to an ordinary directory, logged, when that cannot be applied,
// and logs when the file system did not keep the rules.
// True when the directory exists afterwards.
bool CreateSecuredWorkDirectory(const std::wstring& dir);

// True when dir is a work directory that a first launch made: named by a GUID ("{...}.tmp") and
// lying directly in the user's temporary directory.
bool IsFirstLaunchWorkDir(const std::wstring& dir);

// Writes the marker of a first launch's work directory into dir: the proof, for a later sweep, that the
// directory is the uninstaller's own. The marker stays open against deletion as long as the answered
// handle is held, so that no sweep takes the directory meanwhile; empty when it could not be written.
UniqueHandle MarkWorkDirectory(const std::wstring& dir);

// Removes the work directories that copies ended in any way left behind: only directories directly in the
// user's temporary directory, named as a first launch names them (not links), holding the marker of one,
// whose marker nobody holds and from which no process runs. Anything else in the temporary directory stays.
void SweepStaleWorkDirectories();
