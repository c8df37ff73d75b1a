#include "engine/UninstallSummary.h"

#include "base/PathUtil.h"
#include "base/StringUtil.h"

#include <atomic>

namespace summary {

namespace {

// Written by the engine's worker and read by it at its end; atomic because the removal helpers are also
// used by start-up's own clean-up on the UI thread.
std::atomic<int> g_filesRemoved{0};
std::atomic<int> g_keptAsUsers{0};
std::atomic<int> g_leftForRestart{0};
std::atomic<int> g_failures{0};

}  // namespace

void Reset()
{
    g_filesRemoved = 0;
    g_keptAsUsers = 0;
    g_leftForRestart = 0;
    g_failures = 0;
}

UninstallSummary Current() { return {g_filesRemoved, g_keptAsUsers, g_leftForRestart, g_failures}; }

void CountFileRemoved() { ++g_filesRemoved; }

void CountKeptAsUsers() { ++g_keptAsUsers; }

void CountLeftForRestart(const std::wstring& path)
{
    if (PathExists(path)) {
        ++g_leftForRestart;
    }
}

void CountFailure() { ++g_failures; }

std::wstring SummaryLine(const UninstallSummary& counts)
{
    return FormatString(L"uninstall summary: files removed %d, kept as the user's %d, left for the restart %d, "
                        L"failures %d",
                        counts.filesRemoved, counts.keptAsUsers, counts.leftForRestart, counts.failures);
}

}  // namespace summary
