// The removal benchmark: a generated tree of 10,000 files in 500 directories removed by the "delete all
// files" step alone, by a whole engine run reporting to the real progress window, and by a plain recursive
// deletion, the three interleaved run by run.
#pragma once

#include <vector>

namespace bench {

constexpr int kRemovalFiles = 10000;

struct RemovalTimes {
    std::vector<double> step;   // seconds of each run
    std::vector<double> whole;
    std::vector<double> plain;
    std::vector<double> emptyWhole;  // a whole engine run over an installation without files: the other steps
    bool removedAll = true;     // every run removed the whole tree
    int valuesDelivered = 0;    // progress values the window received in the last whole run
};

RemovalTimes RunRemovalBench(int runs);

}  // namespace bench
