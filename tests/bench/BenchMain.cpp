// `make bench`: the removal of a generated tree three ways and the start of the installed uninstaller to
// its first window against a bare two-process program, each as the median of several runs in this one
// process, printed with the ratios against their baselines.
#include "base/log/SmartLogger.h"
#include "bench/BenchClock.h"
#include "bench/FirstFrameBench.h"
#include "bench/RemovalBench.h"
#include "engine/EngineTestSupport.h"
#include "support/WineTestSupport.h"
#include "ui/pictures/UiEnvironment.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kRuns = 7;

void PrintRuns(const char* what, const std::vector<double>& seconds, double baseline, double goal)
{
    const double median = bench::Median(seconds);
    std::printf("  %-34s median %7.3f s", what, median);
    if (baseline > 0.0) {
        std::printf("  %5.2fx", median / baseline);
        if (goal > 0.0) {
            std::printf(" (goal at most %.2fx: %s)", goal, median / baseline <= goal ? "met" : "NOT met");
        }
    }
    std::printf("  runs:");
    for (const double s : seconds) {
        std::printf(" %.3f", s);
    }
    std::printf("\n");
}

bool RemovalPart()
{
    const bench::RemovalTimes times = bench::RunRemovalBench(kRuns);
    const double plain = bench::Median(times.plain);
    std::printf("removal of %d files in 500 directories (%d runs each, interleaved)\n", bench::kRemovalFiles, kRuns);
    PrintRuns("plain DeleteFileW/RemoveDirectoryW", times.plain, 0.0, 0.0);
    PrintRuns("\"delete all files\" step alone", times.step, plain, 1.15);
    PrintRuns("whole engine run, progress window", times.whole, plain, 1.3);
    PrintRuns("  the same without files", times.emptyWhole, plain, 0.0);
    std::printf("  plain deletion: %.0f files/s; progress values the window received in a whole run: %d\n",
                plain > 0.0 ? bench::kRemovalFiles / plain : 0.0, times.valuesDelivered);
    if (!times.removedAll) {
        std::printf("  a run did not remove the whole tree\n");
    }
    return times.removedAll;
}

bool FirstFramePart()
{
    wchar_t earlier[MAX_PATH] = {};
    GetEnvironmentVariableW(L"UNINST_BENCH_EARLIER", earlier, MAX_PATH);
    const bench::FirstFrameTimes times = bench::RunFirstFrameBench(kRuns, earlier);
    std::printf("start to the first window on screen (%d runs each, interleaved)\n", kRuns);
    PrintRuns("bare program and its copy", times.floor, 0.0, 0.0);
    PrintRuns("installed Uninstall.exe", times.uninstaller, bench::Median(times.floor), 1.5);
    PrintRuns("  the same, services never answer", times.stalled, bench::Median(times.uninstaller), 1.15);
    if (!times.earlier.empty()) {
        PrintRuns("the earlier Uninstall.exe", times.earlier, bench::Median(times.floor), 0.0);
    }
    if (!times.allShown) {
        std::printf("  a run showed no window\n");
    }
    return times.allShown;
}

}  // namespace

// With the argument "first-frame" only the start to the first window is measured.
int main(int argc, char** argv)
{
    const bool firstFrameOnly = argc > 1 && std::strcmp(argv[1], "first-frame") == 0;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CUiEnvironment::Instance().Ensure();
    Logger().SetPath(wintest::LogPath());
    if (!enginetest::LoadShippedConfig()) {
        std::fprintf(stderr, "cannot load the shipped configuration\n");
        return 1;
    }
    const bool removed = firstFrameOnly || RemovalPart();
    const bool shown = FirstFramePart();
    std::fflush(stdout);
    CUiEnvironment::Instance().Shutdown();
    CoUninitialize();
    return removed && shown ? 0 : 1;
}
