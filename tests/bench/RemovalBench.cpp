#include "bench/RemovalBench.h"

#include "base/PathUtil.h"
#include "bench/BenchClock.h"
#include "engine/EngineTestSupport.h"
#include "engine/InstallDirRemoval.h"
#include "config/Installation.h"
#include "engine/UninstallSession.h"
#include "ui/screens/ProgressWnd.h"

#include <windows.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace bench {
namespace {

constexpr int kDirectories = 500;
constexpr int kFilesPerDirectory = kRemovalFiles / kDirectories;
constexpr DWORD kRunTimeoutMs = 600000;
constexpr DWORD kSettleMs = 1000;
const wchar_t kInstallDir[] = L"C:\\Program Files\\Kelvo Bench";

// The tree below a listed top-level directory of the installation, so that the step removes all of it.
void MakeTree()
{
    for (int d = 0; d < kDirectories; ++d) {
        const std::wstring dir = PathJoin(kInstallDir, L"data\\d" + std::to_wstring(d));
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

// Lets the disk take in what the previous removal and the new tree left pending, so that no measurement
// pays for the one before it: flushing one file commits the file system's journal, and the pause lets
// the rest of the write-back pass.
void Settle()
{
    const std::wstring marker = PathJoin(PathDirectory(kInstallDir), L"kelvo-bench-settle.tmp");
    HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE,
                              nullptr);
    DWORD written = 0;
    WriteFile(file, "kelvo", 5, &written, nullptr);
    FlushFileBuffers(file);
    CloseHandle(file);
    Sleep(kSettleMs);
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

// The progress window as the program has it, counting the values it is handed on top of its own work.
class CountingProgressWnd : public CProgressWnd {
public:
    using CProgressWnd::CProgressWnd;
    void OnProgress(int percent) override
    {
        ++values_;
        CProgressWnd::OnProgress(percent);
    }
    int Values() const { return values_; }

private:
    int values_ = 0;
};

// Pumps this thread's messages as the program's message loop does, sleeping until one comes, until the
// window's end event is set (the end arrives as a message on this thread); false on time-out.
bool PumpUntilEnd(const CProgressWnd& window)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const HANDLE end = window.EndEvent();
        if (end != nullptr && WaitForSingleObject(end, 0) == WAIT_OBJECT_0) {
            return true;
        }
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed > kRunTimeoutMs) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kRunTimeoutMs - elapsed, QS_ALLINPUT);
    }
}

// A session over the installation with the shipped configuration, as start-up makes it.
std::unique_ptr<CUninstallSession> MakeSession()
{
    auto session = std::make_unique<CUninstallSession>(ReadInstallation(kInstallDir));
    enginetest::LoadShippedConfig(*session);
    return session;
}

// One engine pass of session with this thread as the UI thread and the real progress window shown; answers
// the values the window received, -1 when the pass did not end.
int RunWholeEngine(CUninstallSession& session)
{
    CountingProgressWnd window(session);
    window.ShowScreen();
    session.StartUninstall(&window);
    const bool ended = PumpUntilEnd(window);
    session.DetachCallback();
    window.Destroy();
    return ended ? window.Values() : -1;
}

}  // namespace

RemovalTimes RunRemovalBench(int runs)
{
    RemovalTimes times;
    const std::unique_ptr<CSetupConfig> shipped = enginetest::LoadShippedConfig();
    ISetupConfig& config = *shipped;
    // The session of the next engine run, made with the installation before the disk settles.
    std::unique_ptr<CUninstallSession> session;
    struct Way {
        bool withFiles;  // the tree is made before it; else only the empty installation directory
        std::function<void()> measure;
    };
    const Way ways[] = {
        {true,
         [&] {
             LeftoverList leftovers;
             int total = 0;
             int files = 0;
             times.step.push_back(
                 Measure([&] { DeleteInstallDir(kInstallDir, config, leftovers, total, [&] { ++files; }); }));
             times.removedAll = times.removedAll && !PathExists(kInstallDir) && files == kRemovalFiles && leftovers.empty();
         }},
        {true,
         [&] {
             times.whole.push_back(Measure([&] { times.valuesDelivered = RunWholeEngine(*session); }));
             times.removedAll = times.removedAll && times.valuesDelivered > 0 && !PathExists(kInstallDir);
         }},
        {true,
         [&] {
             times.plain.push_back(Measure([] { PlainDelete(kInstallDir); }));
             times.removedAll = times.removedAll && !PathExists(kInstallDir);
         }},
        {false, [&] { times.emptyWhole.push_back(Measure([&] { RunWholeEngine(*session); })); }},
    };
    const int count = static_cast<int>(std::size(ways));
    // One unmeasured engine run first, over an empty installation: the first run in a fresh prefix loads the
    // libraries the steps use, and its first use of the Task Scheduler has Wine start that service (0.7-1.4 s
    // in all), which a machine running Windows has done long before; it always fell on the first whole run.
    CreateDirectoryTree(kInstallDir);
    RunWholeEngine(*MakeSession());
    // Each run starts with another way, so that none always follows the same one.
    for (int run = 0; run < runs; ++run) {
        for (int way = 0; way < count; ++way) {
            const Way& next = ways[(run + way) % count];
            if (next.withFiles) {
                MakeTree();
            } else {
                CreateDirectoryTree(kInstallDir);
            }
            session = MakeSession();
            Settle();
            next.measure();
        }
    }
    return times;
}

}  // namespace bench
