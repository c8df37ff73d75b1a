// The restart-time clean-up of everything the file steps could not delete: moved aside and scheduled
// for deletion at the next start of Windows, or, where Windows refuses, deleted by a RunOnce batch file.
#pragma once

#include "engine/FileDelete.h"

#include <string>

// Schedules every leftover (files first, then directories; a directory moved aside with everything in it),
// the hidden ".temp" folders the uninstall made, and the batch file when one was written; empties leftovers.
// False for an empty install directory.
bool ScheduleLeftovers(LeftoverList& leftovers, const std::wstring& installDir);

// Schedules everything below dir, then dir itself, for deletion at the next start of Windows, each entry
// before the folder that holds it; links are scheduled as links, never entered. False when Windows refused one.
bool ScheduleTreeForRestart(const std::wstring& dir);
