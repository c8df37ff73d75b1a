// What an uninstall pass did with the installation's files, counted where it happens: the files it removed,
// the entries of the installation directory it kept as the user's, what it left to the next start of Windows
// (or to the batch file of the next log-on), and what it could neither remove nor leave to it. The engine
// starts the counts with its pass, logs them at its end and hands them to the progress window.
#pragma once

#include <string>

struct UninstallSummary {
    int filesRemoved = 0;
    int keptAsUsers = 0;
    int leftForRestart = 0;
    int failures = 0;
};

namespace summary {

// Starts the counts of a pass at zero.
void Reset();
// The counts so far.
UninstallSummary Current();

void CountFileRemoved();
void CountKeptAsUsers();
// An existing path left to the next start of Windows or log-on; a path that is already gone counts nothing.
void CountLeftForRestart(const std::wstring& path);
void CountFailure();

// The log's closing line of a pass.
std::wstring SummaryLine(const UninstallSummary& counts);

}  // namespace summary
