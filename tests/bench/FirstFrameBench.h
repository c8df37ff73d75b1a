// The first-frame benchmark: the time from starting the installed Uninstall.exe to its retention window
// on screen, against a bare program that starts a copy of itself which shows a window of the same size,
// and the same start while the services accept every connection and never answer.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct FirstFrameTimes {
    std::vector<double> uninstaller;  // seconds of each run
    std::vector<double> floor;
    std::vector<double> stalled;      // the installed Uninstall.exe while the services never answer
    std::vector<double> earlier;      // an earlier build's Uninstall.exe, when one was given
    bool allShown = true;             // every run showed its window
};

// With earlierUninstaller set (a Windows or a Linux path), that Uninstall.exe is installed and timed in
// turn with the built one, so that two builds compare in one run.
FirstFrameTimes RunFirstFrameBench(int runs, const std::wstring& earlierUninstaller = std::wstring());

}  // namespace bench
