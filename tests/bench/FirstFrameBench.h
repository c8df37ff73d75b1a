// The first-frame benchmark: the time from starting the installed Uninstall.exe to its retention window
// on screen, against a bare program that starts a copy of itself which shows a window of the same size.
#pragma once

#include <vector>

namespace bench {

struct FirstFrameTimes {
    std::vector<double> uninstaller;  // seconds of each run
    std::vector<double> floor;
    bool allShown = true;             // every run showed its window
};

FirstFrameTimes RunFirstFrameBench(int runs);

}  // namespace bench
