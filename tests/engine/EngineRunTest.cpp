// One whole engine run against the installed demo product, made the way the program makes it: a host
// process (this executable started with a host switch) prepares the uninstall session as start-up does and
// starts it with an observer that records every notification and its thread. The tests check the
// notifications, the log, the product's journal, and what is left of the product before and after a restart.
#include "EngineTestSupport.h"

#include "autorun/AutorunTestSupport.h"
#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "config/InstallLocation.h"
#include "config/ProductConstants.h"
#include "engine/BatchWriter.h"
#include "engine/MoveToTemp.h"
#include "engine/ProcessKiller.h"
#include "config/Installation.h"
#include "engine/PreInitCheck.h"
#include "engine/UninstallSession.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kInstallDir[] = L"C:\\Program Files\\Kelvo Papyr";
constexpr char kHostSwitch[] = "--engine-host=";
constexpr char kHoldSwitch[] = "--hold-module";
// How the host hands the callback to the engine.
constexpr char kWithWindow[] = "window";
constexpr char kNullCallback[] = "null";
constexpr char kDetachOnFileProgress[] = "detach";
// The host detaches at the first per-file value of at least this.
constexpr int kDetachAtPercent = 50;
constexpr DWORD kRunTimeoutMs = 180000;
constexpr wchar_t kUIThread[] = L"ui";
constexpr wchar_t kWorkerThread[] = L"worker";
// A separately installed plug-in that asked to be told of the uninstall.
constexpr wchar_t kPluginLauncher[] = L"C:\\Program Files\\DocShift\\DocShiftLauncher.exe";
constexpr wchar_t kPluginParam[] = L"--uninstalled=papyr";
constexpr wchar_t kRunOnceKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

std::wstring InDir(const std::wstring& relative) { return PathJoin(kInstallDir, relative); }

std::wstring RecordsPath() { return PathJoin(GetTempDirectory(), L"engine-host-records.txt"); }

std::wstring Widen(const char* text) { return std::wstring(text, text + strlen(text)); }

// ---- The host: the UI thread of one engine run ----

// Records each notification with the thread it arrived on (the host's main thread or another); in the
// detaching mode it detaches from inside the first per-file progress value of kDetachAtPercent or more, as a
// window closed then would.
class RecordingCallback : public IUninstallCallback {
public:
    RecordingCallback(IUninstallTask& task, bool detachOnFileProgress)
        : task_(task), detach_(detachOnFileProgress), uiThread_(GetCurrentThreadId()),
          realEnd_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }

    void OnUninstallStart() override { Record(L"start"); }
    void OnProgress(int percent) override
    {
        Record(std::to_wstring(percent));
        filePhase_ = filePhase_ || percent == 9;
        if (detach_ && filePhase_ && percent >= kDetachAtPercent && percent < 97) {
            task_.DetachCallback();
            detach_ = false;
        }
    }
    void OnUninstallEnd() override { Record(L"end"); }
    void OnRealInstallEnd() override
    {
        Record(L"real end");
        SetEvent(realEnd_.Get());
    }

    HANDLE RealEnd() const { return realEnd_.Get(); }

    // One line per notification: the event, a tab, the thread.
    std::string Lines()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return lines_;
    }

private:
    void Record(const std::wstring& event)
    {
        std::lock_guard<std::mutex> guard(lock_);
        lines_ += ToUtf8(event + L"\t" + (GetCurrentThreadId() == uiThread_ ? kUIThread : kWorkerThread) + L"\r\n");
    }

    IUninstallTask& task_;
    bool detach_;
    bool filePhase_ = false;
    const DWORD uiThread_;
    UniqueHandle realEnd_;
    std::mutex lock_;
    std::string lines_;
};

// Serves the sent calls of the worker until done() holds; false after the time-out.
template <class Done>
bool PumpUntil(HANDLE event, Done done)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > kRunTimeoutMs) {
            return false;
        }
        MsgWaitForMultipleObjects(event != nullptr ? 1 : 0, &event, FALSE, 20, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }
    return true;
}

bool LogShowsTheUninstallInfoReport()
{
    return wintest::ReadLogText().find(L"re unistinfo ret=1\r\n") != std::wstring::npos;
}

// Exit codes of the host.
enum HostResult { kHostDone = 0, kHostNoInstallation = 10, kHostPreInitFailed, kHostNoConfig, kHostTimedOut };

int RunHost(const std::string& mode)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Logger().SetPath(wintest::LogPath());
    const std::optional<std::wstring> installDir = ReadInstallDirValue();
    if (!installDir || !DirectoryExists(*installDir)) {
        return kHostNoInstallation;
    }
    CPreInitCheck checks;
    if (checks.Run() != PreInitResult::kReady) {
        return kHostPreInitFailed;
    }
    CUninstallSession session(ReadInstallation(*installDir));
    IUninstallTask& task = session;
    if (!task.InitConfig(GetModuleHandleW(nullptr), 209, L"SETUPCONFIG", L"papyr.vtmprj")) {
        return kHostNoConfig;
    }
    // The survey's choice to remove the application data too.
    task.SetRemoveAppData(1);
    RecordingCallback callback(task, mode == kDetachOnFileProgress);
    task.StartUninstall(mode == kNullCallback ? nullptr : &callback);
    const bool ended = mode == kWithWindow
                           ? PumpUntil(callback.RealEnd(), [&] { return WaitForSingleObject(callback.RealEnd(), 0) == WAIT_OBJECT_0; })
                           : PumpUntil(nullptr, LogShowsTheUninstallInfoReport);
    // As the main window does when it closes: afterwards nothing is running or will start.
    task.DetachCallback();
    std::ofstream(RecordsPath().c_str(), std::ios::binary | std::ios::trunc) << callback.Lines();
    return ended ? kHostDone : kHostTimedOut;
}

// A program outside the installation that has loaded one of the product's modules (as a shell
// extension loads into other programs); runs until it is terminated.
int HoldModule(const char* path)
{
    if (LoadLibraryA(path) == nullptr) {
        return 1;
    }
    Sleep(INFINITE);
    return 0;
}

// ---- The checks ----

struct Notification {
    std::wstring event;
    std::wstring thread;
};

std::vector<Notification> ReadRecords()
{
    std::vector<Notification> records;
    std::wstringstream stream(FromUtf8(wintest::ReadFileBytes(RecordsPath())));
    std::wstring line;
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == L'\r') {
            line.pop_back();
        }
        const size_t tab = line.find(L'\t');
        if (tab != std::wstring::npos) {
            records.push_back({line.substr(0, tab), line.substr(tab + 1)});
        }
    }
    return records;
}

std::vector<std::wstring> Events(const std::vector<Notification>& records)
{
    std::vector<std::wstring> events;
    for (const Notification& record : records) {
        events.push_back(record.event);
    }
    return events;
}

// Takes the per-file values out of events: the numbers after 9, without the closing 97, 98, 99.
std::vector<std::wstring> TakeFileProgress(std::vector<std::wstring> events, std::vector<int>& values)
{
    const auto nine = std::find(events.begin(), events.end(), L"9");
    if (nine == events.end()) {
        return events;
    }
    auto end = nine + 1;
    while (end != events.end() && !end->empty() && std::all_of(end->begin(), end->end(), iswdigit)) {
        values.push_back(std::stoi(*end));
        ++end;
    }
    if (values.size() >= 3 && std::vector<int>(values.end() - 3, values.end()) == std::vector<int>{97, 98, 99}) {
        values.resize(values.size() - 3);
        end -= 3;
    }
    events.erase(nine + 1, end);
    return events;
}

void ExpectRisingFileProgress(const std::vector<int>& values)
{
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_GT(values[i], 10) << i;
        EXPECT_LE(values[i], 98) << i;
        if (i > 0) {
            EXPECT_GT(values[i], values[i - 1]) << i;  // a repeated value is not handed to the window again
        }
    }
}

std::wstring SpecialFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

bool KeyExists(HKEY root, const std::wstring& key) { return OpenRegKey(root, key, KEY_READ).IsValid(); }

bool ValueExists(HKEY root, const std::wstring& key, const wchar_t* name)
{
    return RegReadString(root, key, name).has_value();
}

bool ServiceExists(const wchar_t* name)
{
    UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    return manager && UniqueServiceHandle(OpenServiceW(manager.Get(), name, SERVICE_QUERY_STATUS)).IsValid();
}

// The value data of HKLM RunOnce: the batch files left to the next log-on.
std::vector<std::wstring> RunOnceBatches()
{
    std::vector<std::wstring> batches;
    UniqueHKey key = OpenRegKey(HKEY_LOCAL_MACHINE, kRunOnceKey, KEY_READ);
    for (DWORD index = 0; key; ++index) {
        wchar_t name[MAX_PATH] = {};
        DWORD chars = MAX_PATH;
        if (RegEnumValueW(key.Get(), index, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        batches.push_back(RegReadString(HKEY_LOCAL_MACHINE, kRunOnceKey, name).value_or(L""));
    }
    return batches;
}

// Whether path is left to the restart: scheduled for deletion, or named by a RunOnce batch file.
bool IsLeftToTheRestart(const std::wstring& path)
{
    if (wintest::IsScheduledForDeletion(path)) {
        return true;
    }
    for (const std::wstring& batch : RunOnceBatches()) {
        if (FromAnsiPath(wintest::ReadFileBytes(batch)).find(L"\"" + path + L"\"") != std::wstring::npos) {
            return true;
        }
    }
    return false;
}

// Everything of the product outside its installation directory's files: registry keys and values,
// the log-on task, the driver service, shortcuts and folders. Each must be gone.
void ExpectNothingOfTheProductOutsideItsFiles()
{
    const std::wstring runKey = product::kRunKey;
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, product::kAppPathsKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, product::kUninstallKey));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, product::kProductKey));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, product::kVendorKey));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, product::kClassesKey));
    EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, runKey, product::kMainRunValue));
    EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, runKey, product::kAutorunName));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, runKey, product::kAutorunName));
    EXPECT_FALSE(autotest::TaskExists(product::kAutorunName));
    EXPECT_FALSE(ServiceExists(product::kDriverService));
    const std::wstring name = product::kDefaultProductName;
    EXPECT_FALSE(PathExists(PathJoin(SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY), name + L".lnk")));
    EXPECT_FALSE(PathExists(PathJoin(SpecialFolder(CSIDL_COMMON_PROGRAMS), name)));
    EXPECT_FALSE(PathExists(PathJoin(SpecialFolder(CSIDL_APPDATA), product::kAppDataFolder)));
}

// Every step's log line, once each and in the sequence's order; the driver service went.
void ExpectEveryStepLoggedOnceInOrder()
{
    const std::wstring dir = kInstallDir;
    const std::vector<std::wstring> steps = {
        L"start uninstall thread...",
        L"start call program",
        L"CPluginTask::StartTask result=1 code=0",
        L"start close all processes",
        L"end KillProcessesInInstallPath",
        L"remove desktop shortcuts",
        L"remove start menu shortcuts",
        L"remove cef cache",
        L"remove appdata",
        L"remove file by registry",
        L"remove registry",
        L"remove autorun",
        L"start delete all files in " + dir,
        L"end delete all files in " + dir,
        L"start uninstall VaruzorurodiTM.",
        L"start create runonce bat",
        L"start delete uninstaller files in " + dir,
        L"remove directory " + dir + L" failed.",
        L"Delete uninstall registry",
        L"re unistinfo ret=1",
    };
    const std::vector<std::wstring> lines = enginetest::LogLines();
    auto at = lines.begin();
    for (const std::wstring& step : steps) {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), step), 1) << testing::PrintToString(step);
        at = std::find(at, lines.end(), step);
        ASSERT_NE(at, lines.end()) << "missing or out of order: " << testing::PrintToString(step);
    }
    EXPECT_EQ(std::find(lines.begin(), lines.end(), L"delete kelvosvc fail"), lines.end());
}

// Where the log says path was moved aside to, or empty.
std::wstring MovedAsideTo(const std::wstring& path)
{
    const std::wstring prefix = L"cut " + path + L" to ";
    for (const std::wstring& line : enginetest::LogLines()) {
        const std::wstring suffix = L" success";
        if (line.rfind(prefix, 0) == 0 && line.size() > prefix.size() + suffix.size() &&
            line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
        }
    }
    return std::wstring();
}

std::vector<std::wstring> TopLevelEntries(const std::wstring& dir)
{
    std::vector<std::wstring> names;
    ForEachDirectoryEntry(dir, [&](const std::wstring& name, DWORD) { names.push_back(name); });
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::wstring> UserFiles() { return {L"my wallpapers\\beach.jpg", L"notes.txt"}; }

// After a run: outside the installation nothing of the product; inside only the user's files and
// what is left to the restart.
void ExpectOnlyWhatMustStay()
{
    ExpectNothingOfTheProductOutsideItsFiles();
    const std::vector<std::wstring> users = UserFiles();
    for (const std::wstring& file : wintest::ListFilesBelow(kInstallDir)) {
        if (std::find(users.begin(), users.end(), file) == users.end()) {
            EXPECT_TRUE(IsLeftToTheRestart(InDir(file))) << testing::PrintToString(file);
        }
    }
    for (const std::wstring& file : users) {
        EXPECT_TRUE(FileExists(InDir(file))) << testing::PrintToString(file);
    }
    const std::wstring aside = HiddenTempFolderOf(kInstallDir);
    for (const std::wstring& file : wintest::ListFilesBelow(aside)) {
        EXPECT_TRUE(IsLeftToTheRestart(PathJoin(aside, file))) << testing::PrintToString(file);
    }
}

class EngineRun : public enginetest::DemoInstallation {
protected:
    EngineRun() : DemoInstallation(kInstallDir) {}

    void SetUp() override
    {
        DemoInstallation::SetUp();
        DeleteFileW(RecordsPath().c_str());
        InstallPlugin();
        // The installer's log-on task, where Windows has one (the prefix's Task Scheduler takes no log-on trigger).
        ASSERT_TRUE(autotest::RegisterPlainTask(product::kAutorunName, InDir(L"kelvosrv.exe"), true));
        Start(InDir(L"dovirad.exe"), L"");
        Start(InDir(L"kelvosrv.exe"), L"");
        StartModuleHolder();
    }

    // A plug-in installed beside the product, which asked in the product's settings to be told.
    static void InstallPlugin()
    {
        wintest::CopyOrFail(enginetest::DemoFile(L"kelvoprog.exe"), kPluginLauncher);
        autotest::WriteMachineString(product::kPluginAppPathsKey, product::kPluginLauncherValue, kPluginLauncher);
        WritePrivateProfileStringW(product::kPluginSection, product::kPluginParamKey, kPluginParam,
                                   InDir(product::kSettingsFile).c_str());
    }

    // Loads the product's Assist module into a program outside the installation.
    void StartModuleHolder()
    {
        const std::wstring assist = InDir(L"Utils\\Assist.dll");
        started_.push_back(enginetest::StartProgram(GetModulePath(), Widen(kHoldSwitch) + L" \"" + assist + L"\""));
        holder_ = &started_.back();
        for (int i = 0; i < 250 && !ProcessHasModule(GetProcessId(holder_->Get()), assist); ++i) {
            Sleep(20);
        }
        ASSERT_TRUE(ProcessHasModule(GetProcessId(holder_->Get()), assist));
    }

    // Runs the host in mode; its records afterwards.
    static std::vector<Notification> RunEngine(const char* mode)
    {
        EXPECT_EQ(wintest::RunAndWait(L"\"" + GetModulePath() + L"\" " + Widen(kHostSwitch) + Widen(mode), kRunTimeoutMs),
                  kHostDone);
        return ReadRecords();
    }

    UniqueHandle* holder_ = nullptr;
};

TEST_F(EngineRun, NotifiesOnTheEngineThreadInOrderCallsEveryHookAndLeavesNothingAfterARestart)
{
    const std::wstring dir = kInstallDir;
    // Read before the run removes the hook lists.
    const enginetest::HookJournal hooks = enginetest::ExpectedHookJournal(dir);
    const std::vector<Notification> records = RunEngine(kWithWindow);

    // Notifications: all on the engine thread, the observer's to pass on to its window.
    ASSERT_FALSE(records.empty());
    for (const Notification& record : records) {
        EXPECT_EQ(record.thread, kWorkerThread) << testing::PrintToString(record.event);
    }
    std::vector<int> fileProgress;
    EXPECT_EQ(TakeFileProgress(Events(records), fileProgress),
              (std::vector<std::wstring>{L"start", L"1", L"4", L"5", L"6", L"7", L"8", L"9", L"97", L"98", L"99", L"end",
                                         L"real end"}));
    EXPECT_GE(fileProgress.size(), 10u);
    ExpectRisingFileProgress(fileProgress);

    ExpectEveryStepLoggedOnceInOrder();

    // The journal: the product's programs started before the run, then every hook in the order of
    // the steps; the game centre's hook is not one of them.
    std::vector<std::wstring> expected = {L"dovirad.exe\tmain\t", L"kelvosrv.exe\tmain\t"};
    expected.insert(expected.end(), hooks.projectEntries.begin(), hooks.projectEntries.end());
    expected.push_back(PathFileName(kPluginLauncher) + L"\tmain\t" + kPluginParam);
    expected.insert(expected.end(), hooks.runList.begin(), hooks.runList.end());
    expected.insert(expected.end(), hooks.filePe.begin(), hooks.filePe.end());
    // Closing: the quit broadcast reaches both windows, then each is asked to close.
    expected.push_back(L"dovirad.exe\tbroadcast\tDoviradDeskWidgetWnd");
    expected.push_back(L"dovirad.exe\tbroadcast\tDoviradMessageWnd");
    expected.push_back(L"dovirad.exe\tclose\tDoviradMessageWnd wParam=40011 lParam=102");
    expected.push_back(L"dovirad.exe\tclose\tDoviradDeskWidgetWnd wParam=40011 lParam=102");
    expected.push_back(hooks.hardwix);
    expected.push_back(hooks.homepageGuard);
    EXPECT_EQ(enginetest::ReadJournal(), expected);

    // What stays: the user's files, and the module a program outside held, moved aside once (both
    // the file list and the directory step tried it) and left to the restart.
    ExpectOnlyWhatMustStay();
    const std::wstring assist = InDir(L"Utils\\Assist.dll");
    const std::wstring moved = MovedAsideTo(assist);
    ASSERT_FALSE(moved.empty());
    EXPECT_TRUE(FileExists(moved));
    EXPECT_TRUE(IsLeftToTheRestart(moved));
    EXPECT_EQ(wintest::ReadLogText().find(L"cut " + assist + L" to temp failed"), std::wstring::npos);
    ASSERT_EQ(WaitForSingleObject(holder_->Get(), 5000), WAIT_OBJECT_0);
    for (const UniqueHandle& process : started_) {
        EXPECT_FALSE(enginetest::IsRunning(process));
    }

    enginetest::SimulateRestart();
    ExpectNothingOfTheProductOutsideItsFiles();
    EXPECT_EQ(wintest::ListFilesBelow(kInstallDir), UserFiles());
    // The folder of a program the product's root list does not name goes with the program the file list named.
    EXPECT_EQ(TopLevelEntries(kInstallDir), (std::vector<std::wstring>{L"my wallpapers", L"notes.txt"}));
    EXPECT_FALSE(PathExists(moved));
    EXPECT_FALSE(PathExists(HiddenTempFolderOf(kInstallDir)));
    EXPECT_EQ(RunOnceBatches(), std::vector<std::wstring>{});
    for (const std::wstring& pending : wintest::PendingDeletions()) {
        ADD_FAILURE() << "still pending after the restart: " << testing::PrintToString(pending);
    }
}

TEST_F(EngineRun, WithoutACallbackEveryStepRuns)
{
    RunEngine(kNullCallback);
    ExpectEveryStepLoggedOnceInOrder();
    ExpectOnlyWhatMustStay();
}

TEST_F(EngineRun, DetachedDuringTheFileProgressEveryStepRunsAndNothingMoreIsDelivered)
{
    const std::vector<std::wstring> events = Events(RunEngine(kDetachOnFileProgress));
    std::vector<int> fileProgress;
    const std::vector<std::wstring> rest = TakeFileProgress(events, fileProgress);
    EXPECT_EQ(rest, (std::vector<std::wstring>{L"start", L"1", L"4", L"5", L"6", L"7", L"8", L"9"}));
    ASSERT_FALSE(fileProgress.empty());
    ExpectRisingFileProgress(fileProgress);
    // The last value delivered is the one the window detached in.
    EXPECT_GE(fileProgress.back(), kDetachAtPercent);
    EXPECT_EQ(std::count_if(fileProgress.begin(), fileProgress.end(), [](int v) { return v >= kDetachAtPercent; }), 1);
    ExpectEveryStepLoggedOnceInOrder();
    ExpectOnlyWhatMustStay();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && strncmp(argv[1], kHostSwitch, strlen(kHostSwitch)) == 0) {
        return RunHost(argv[1] + strlen(kHostSwitch));
    }
    if (argc == 3 && strcmp(argv[1], kHoldSwitch) == 0) {
        return HoldModule(argv[2]);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
