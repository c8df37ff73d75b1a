/*
 * Adds leftover paths without duplicates, comparing them without regard to case. Asks Windows to
 * delete a path at its next start, and counts the path in the summary only when Windows accepts.
 */
#include "engine/LeftoverList.h"

#include "base/StringUtil.h"
#include "engine/UninstallSummary.h"

#include <windows.h>

#include <algorithm>

void AddLeftover(LeftoverList& leftovers, const std::wstring& path)
{
    const auto listed = [&](const std::wstring& entry) { return EqualsNoCase(entry, path); };
    if (std::none_of(leftovers.begin(), leftovers.end(), listed)) {
        leftovers.push_back(path);
    }
}

bool ScheduleDeleteAtRestart(const std::wstring& path)
{
    // With no destination, the delay-until-reboot flag asks for deletion at the next start; a
    // refusal counts nothing.
    if (!MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
        return false;
    }
    summary::CountLeftForRestart(path);
    return true;
}
