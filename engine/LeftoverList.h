// Paths that could not be deleted during the run, kept for the restart-time clean-up, and the request that
// Windows delete a path at its next start.
#pragma once

#include <string>
#include <vector>

using LeftoverList = std::vector<std::wstring>;

// Appends path to leftovers unless it is listed already (in any letter case): a path tried by two steps
// is moved aside once.
void AddLeftover(LeftoverList& leftovers, const std::wstring& path);

// Asks Windows to delete path at the next start; true when accepted (and counted as left for the restart).
bool ScheduleDeleteAtRestart(const std::wstring& path);
