// Benchmark of the "delete all files" step: removes a generated tree of 10,000 files in 500
// directories with DeleteInstallDir, with a whole engine run (its per-file progress sent through the
// UI-thread dispatcher to this thread, which pumps messages), and with a plain recursive DeleteFileW
// and RemoveDirectoryW, and prints files per second for each. Run by `make bench`, not by the tests.
#include "engine/EngineTestSupport.h"

#include "base/PathUtil.h"
#include "engine/InstallDirRemoval.h"
#include "engine/UninstallTask.h"
#include "startup/SmartLogger.h"
#include "support/WineTestSupport.h"
#include "ui/framework/UIThreadWindow.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kDirectories = 500;
constexpr int kFilesPerDirectory = 20;
constexpr int kFiles = kDirectories * kFilesPerDirectory;

// The tree below a listed top-level directory of installDir, so that the step removes all of it.
void MakeTree(const std::wstring& installDir)
{
    for (int d = 0; d < kDirectories; ++d) {
        const std::wstring dir = PathJoin(installDir, L"data\\d" + std::to_wstring(d));
        CreateDirectoryTree(dir);
        for (int f = 0; f < kFilesPerDirectory; ++f) {
            const std::wstring path = PathJoin(dir, L"f" + std::to_wstring(f) + L".dat");
            HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD written = 0;
            WriteFile(file, "kelvo", 5, &written, nullptr);
            CloseHandle(file);
        }
    }
}

void PlainDelete(const std::wstring& dir)
{
    ForEachDirectoryEntry(dir, [&](const std::wstring& name, DWORD attributes) {
        const std::wstring path = PathJoin(dir, name);
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            PlainDelete(path);
        } else {
            DeleteFileW(path.c_str());
        }
    });
    RemoveDirectoryW(dir.c_str());
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

template <class F>
double Measure(F run)
{
    const LARGE_INTEGER from = Now();
    run();
    return Seconds(from, Now());
}

// The progress window's part: notes when each value after 9 arrives, the per-file values and the
// closing 97, 98, 99.
class TimingCallback : public IUninstallCallback {
public:
    TimingCallback() : realEnd_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

    void OnUninstallStart() override {}
    void OnProgress(int percent) override
    {
        if (sawNine_) {
            afterNine_.push_back(Now());
        } else if (percent == 9) {
            nine_ = Now();
            sawNine_ = true;
        }
    }
    void OnUninstallEnd() override {}
    void OnRealInstallEnd() override { SetEvent(realEnd_.Get()); }

    HANDLE RealEnd() const { return realEnd_.Get(); }
    int FileValues() const { return afterNine_.size() > kClosingValues ? static_cast<int>(afterNine_.size() - kClosingValues) : 0; }
    // From 9 to the last per-file value.
    double FilePhaseSeconds() const { return FileValues() > 0 ? Seconds(nine_, afterNine_[FileValues() - 1]) : 0.0; }

private:
    static constexpr size_t kClosingValues = 3;

    UniqueHandle realEnd_;
    bool sawNine_ = false;
    LARGE_INTEGER nine_ = {};
    std::vector<LARGE_INTEGER> afterNine_;
};

// Runs the whole engine over installDir with this thread as the UI thread; false when it did not end.
bool RunWholeEngine(const std::wstring& installDir, TimingCallback& callback)
{
    constexpr DWORD kRunTimeoutMs = 600000;
    IUninstallTask& task = UninstallTask();
    task.SetInstallDir(installDir.c_str());
    task.StartUninstall(&callback);
    const HANDLE realEnd = callback.RealEnd();
    const DWORD start = GetTickCount();
    while (WaitForSingleObject(realEnd, 0) != WAIT_OBJECT_0) {
        if (GetTickCount() - start > kRunTimeoutMs) {
            return false;
        }
        MsgWaitForMultipleObjects(1, &realEnd, FALSE, kRunTimeoutMs, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }
    task.DetachCallback();
    return true;
}

void PrintRate(const char* what, double seconds, bool removedAll)
{
    std::printf("  %-36s %8.3f s  %8.0f files/s%s\n", what, seconds, kFiles / seconds,
                removedAll ? "" : "  (did not remove everything)");
}

}  // namespace

int main()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Logger().SetPath(wintest::LogPath());
    auto config = enginetest::LoadShippedConfig();
    if (!config || !enginetest::LoadShippedConfig(UninstallTask().SetupConfig()) || !CreateUIThreadWindow()) {
        std::fprintf(stderr, "cannot load the shipped configuration\n");
        return 1;
    }
    const std::wstring installDir = L"C:\\Program Files\\Kelvo Bench";

    MakeTree(installDir);
    LeftoverList leftovers;
    int total = 0;
    int progress = 0;
    const double chain = Measure([&] { DeleteInstallDir(installDir, *config, leftovers, total, [&] { ++progress; }); });
    const bool chainRemovedAll = !PathExists(installDir) && progress == kFiles && leftovers.empty();

    MakeTree(installDir);
    TimingCallback callback;
    bool ended = false;
    const double whole = Measure([&] { ended = RunWholeEngine(installDir, callback); });
    // The autorun step writes its switch into the product's settings file first: one file more.
    const bool wholeRemovedAll = ended && !PathExists(installDir) && callback.FileValues() == kFiles + 1;

    MakeTree(installDir);
    const double plain = Measure([&] { PlainDelete(installDir); });
    const bool plainRemovedAll = !PathExists(installDir);

    std::printf("removal of %d files in %d directories\n", kFiles, kDirectories);
    PrintRate("DeleteInstallDir:", chain, chainRemovedAll);
    PrintRate("whole engine run:", whole, wholeRemovedAll);
    PrintRate("  of it 9 to the last per-file value:", callback.FilePhaseSeconds(), wholeRemovedAll);
    PrintRate("plain DeleteFileW/RemoveDirectoryW:", plain, plainRemovedAll);
    std::printf("  per-file values delivered on the UI thread: %d\n", callback.FileValues());
    DestroyUIThreadWindow();
    CoUninitialize();
    return chainRemovedAll && wholeRemovedAll && plainRemovedAll ? 0 : 1;
}
