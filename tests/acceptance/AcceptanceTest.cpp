// Acceptance scenarios of the whole program on a freshly installed demo product: the uninstaller is
// started the way Windows starts it, from the uninstall entry's "UninstallString", and each scenario
// checks what its user sees: what is left of the product (after a simulated restart where the run leaves
// work to it), which windows appeared, and what the log says where nothing else shows the outcome.
#include "acceptance/ProductTraces.h"

#include "autorun/AutorunTestSupport.h"
#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/ScopedHandle.h"
#include "base/StringUtil.h"
#include "config/InstanceNames.h"
#include "config/ProductConstants.h"
#include "engine/EngineTestSupport.h"
#include "engine/Shortcuts.h"
#include "net/TestService.h"
#include "screens/ScreenDriver.h"
#include "support/WineTestSupport.h"
#include "sysinfo/OSVersionCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using acceptance::InDir;
using acceptance::InstallDir;
using acceptance::WorkDirectories;
using screentest::ClickAt;
using screentest::Shot;
using screentest::WaitUntil;

constexpr wchar_t kAuthorisedPid[] = L"vezorire";
constexpr wchar_t kCorrupted[] = L"卸载程序已被破坏，请重新下载安装后再进行卸载";
constexpr wchar_t kAlreadyRunning[] = L"安装或卸载程序已经在运行，点击“确定”退出";
constexpr DWORD kRunTimeoutMs = 120000;
constexpr char kOptionsPath[] = "/live/intf/getUninstallOptions";
// The version the demo product's main program carries.
constexpr char kMainProgramVersion[] = "1.2.1.8888";
// The product's 64-bit helper program, which runs from the installation on 64-bit Windows.
constexpr wchar_t kHelper64[] = L"Utils\\kelvohelper64.exe";

// Client sizes of the screens and the centres of the buttons a user clicks, in client coordinates.
constexpr int kRetentionHeight = 384;
constexpr int kSurveyWidth = 542, kSurveyHeight = 384;
constexpr int kProgressWidth = 542, kProgressHeight = 302;
constexpr POINT kContinue = {368, kRetentionHeight - 33};
constexpr POINT kRetentionClose = {523, 25};
constexpr POINT kSurveyUninstall = {467, 353};
constexpr POINT kGoodbye = {271, 241};

// The start to the retention window, however busy the machine; nothing on the way waits for the network.
constexpr DWORD kRetentionWindowMs = 6000;
// The retention window follows the remote options request by the checks and the configuration (0.1-0.3 s):
// well inside the 2 s for which its creation used to wait for the answer.
constexpr int kShownAfterOptionsRequestMs = 1000;

void Click(HWND window, POINT at) { ClickAt(window, at.x, at.y); }

bool WaitForUninstallersToEnd()
{
    return WaitUntil([] { return enginetest::UninstallerProcesses().empty(); }, kRunTimeoutMs);
}

// Records the class of every window any uninstaller process shows while it exists.
class UninstallerWindowWatch {
public:
    UninstallerWindowWatch() : thread_([this] { Run(); }) {}
    ~UninstallerWindowWatch()
    {
        stop_ = true;
        thread_.join();
    }
    std::vector<std::wstring> Seen()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return seen_;
    }

private:
    void Run()
    {
        while (!stop_) {
            for (DWORD id : enginetest::UninstallerProcesses()) {
                for (const screentest::SeenWindow& window : screentest::VisibleWindowsOf(id)) {
                    std::lock_guard<std::mutex> hold(lock_);
                    seen_.push_back(window.className);
                }
            }
            Sleep(10);
        }
    }

    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::vector<std::wstring> seen_;
    std::thread thread_;
};

// Records every top-level window any uninstaller process makes, shown or not: its class, and whether it is a
// layered window (as every screen is).
class UninstallerWindowCensus {
public:
    using Entry = std::pair<std::wstring, bool>;

    UninstallerWindowCensus() : thread_([this] { Run(); }) {}
    ~UninstallerWindowCensus()
    {
        stop_ = true;
        thread_.join();
    }
    std::set<Entry> Seen()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return seen_;
    }

private:
    void Run()
    {
        while (!stop_) {
            processes_ = enginetest::UninstallerProcesses();
            EnumWindows(&UninstallerWindowCensus::Count, reinterpret_cast<LPARAM>(this));
            Sleep(10);
        }
    }

    static BOOL CALLBACK Count(HWND window, LPARAM self)
    {
        auto* census = reinterpret_cast<UninstallerWindowCensus*>(self);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (census->processes_.count(process) != 0) {
            wchar_t className[256] = {};
            GetClassNameW(window, className, 256);
            const bool layered = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
            std::lock_guard<std::mutex> hold(census->lock_);
            census->seen_.insert({className, layered});
        }
        return TRUE;
    }

    std::atomic<bool> stop_{false};
    std::set<DWORD> processes_;
    std::mutex lock_;
    std::set<Entry> seen_;
    std::thread thread_;
};

// Lets this thread's windows handle their messages for a while.
void PumpMessagesFor(DWORD ms)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

// How long a second start's "already running" box stays open before the test answers it.
constexpr DWORD kBoxShownMs = 3000;

// Whether upper lies above lower in the Z order of the top-level windows.
bool IsAbove(HWND upper, HWND lower)
{
    for (HWND window = GetWindow(lower, GW_HWNDPREV); window != nullptr; window = GetWindow(window, GW_HWNDPREV)) {
        if (window == upper) {
            return true;
        }
    }
    return false;
}

// Whether RemoveDirectoryW removes a link to a folder that holds files, as Windows removes a junction.
bool SystemRemovesDirectoryLinks()
{
    const std::wstring scratch = wintest::MakeScratchDir(L"acceptance-link-probe");
    const std::wstring target = PathJoin(scratch, L"target");
    const std::wstring link = PathJoin(scratch, L"link");
    wintest::WriteTextFile(PathJoin(target, L"file.txt"), "kept");
    return enginetest::MakeDirectoryLink(link, target) && RemoveDirectoryW(link.c_str()) && !PathExists(link);
}

class Acceptance : public enginetest::DemoInstallation {
protected:
    Acceptance() : DemoInstallation(InstallDir()) {}

    void SetUp() override
    {
        testservice::Reset();
        DemoInstallation::SetUp();
        workDirsBefore_ = WorkDirectories();
        command_ = acceptance::UninstallCommand();
        ASSERT_FALSE(command_.empty());
        StartThe64BitHelper();
    }

    // On 64-bit Windows the product's 64-bit helper runs from the installation, as while the product is
    // in use; an uninstall must end it.
    void StartThe64BitHelper()
    {
        if (!Is64BitOS()) {
            return;
        }
        // The product's installer is a 32-bit program: its Program Files folder is the 32-bit one.
        ASSERT_EQ(InstallDir(), L"C:\\Program Files (x86)\\Kelvo Papyr");
        helper_ = &Start(InDir(kHelper64), L"--stay");
    }

    // The uninstaller ended the 64-bit helper, and read every process's path without a failure.
    void ExpectThe64BitHelperEnded() const
    {
        if (helper_ == nullptr) {
            return;
        }
        EXPECT_EQ(WaitForSingleObject(helper_->Get(), 5000), static_cast<DWORD>(WAIT_OBJECT_0));
        EXPECT_TRUE(LogHas(L"Kill process: " + ToUpper(InDir(kHelper64))));
        EXPECT_EQ(wintest::ReadLogText().find(L"[kill]"), std::wstring::npos);
    }

    // The first launch's report of who started it.
    static testservice::Request LaunchOriginReport()
    {
        const std::vector<testservice::Request> reports =
            testservice::WaitForRequests("/dot", 1, 10000, "action=uninstall_from");
        return reports.empty() ? testservice::Request() : reports.front();
    }

    static void UsePid(const wchar_t* pid)
    {
        ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue, pid));
    }

    // A silent uninstall started by this signed program from an authorised channel, run to its end.
    void RunSilently(const std::wstring& commandLine)
    {
        UsePid(kAuthorisedPid);
        ASSERT_EQ(wintest::RunAndWait(commandLine + L" /S"), 0);
        ASSERT_TRUE(WaitForUninstallersToEnd());
    }

    // Starts the uninstaller as the list of installed programs does and waits for the retention window.
    HWND StartInteractive()
    {
        EXPECT_EQ(wintest::RunAndWait(command_), 0);
        HWND main = screentest::WaitForRetentionWindow();
        EXPECT_NE(main, nullptr);
        process_ = main != nullptr ? screentest::ProcessOf(main) : 0;
        return main;
    }

    // The same, with the time until the retention window showed recorded and bounded.
    HWND StartInteractiveTimed()
    {
        const DWORD started = GetTickCount();
        HWND main = StartInteractive();
        const DWORD shownAfterMs = GetTickCount() - started;
        RecordProperty("retention_window_ms", static_cast<int>(shownAfterMs));
        EXPECT_LT(shownAfterMs, kRetentionWindowMs);
        return main;
    }

    // "继续卸载", then "卸载" on the survey, then "再见" on the completion page once the uninstall has ended.
    void UninstallThroughTheScreens(HWND main, const std::wstring& shotName)
    {
        const std::wstring shotPrefix = shotName + (Is64BitOS() ? L"-win64" : L"");
        Sleep(300);
        EXPECT_TRUE(Shot(shotPrefix + L"-1-retention"));
        Click(main, kContinue);
        HWND survey = screentest::WaitForScreen(process_, kSurveyWidth, kSurveyHeight);
        ASSERT_NE(survey, nullptr);
        Sleep(300);
        EXPECT_TRUE(Shot(shotPrefix + L"-2-survey"));
        Click(survey, kSurveyUninstall);
        HWND progress = screentest::WaitForScreen(process_, kProgressWidth, kProgressHeight);
        ASSERT_NE(progress, nullptr);
        ASSERT_TRUE(WaitUntil([] { return LogHas(L"uninstall end callback"); }, kRunTimeoutMs));
        Sleep(300);
        EXPECT_TRUE(Shot(shotPrefix + L"-3-completion"));
        Click(progress, kGoodbye);
        ASSERT_TRUE(screentest::WaitForExit(process_));
        ASSERT_TRUE(WaitForUninstallersToEnd());
    }

    // The work directories this test's runs made that still exist.
    std::vector<std::wstring> WorkDirectoriesLeft() const
    {
        std::vector<std::wstring> left;
        for (const std::wstring& dir : WorkDirectories()) {
            if (workDirsBefore_.count(dir) == 0) {
                left.push_back(dir);
            }
        }
        return left;
    }

    static bool LogHas(const std::wstring& line)
    {
        return wintest::ReadLogText().find(line + L"\r\n") != std::wstring::npos;
    }

    // After the restart: nothing of the product, only the user's files in the installation directory.
    void ExpectNothingOfTheProductLeft() const
    {
        EXPECT_EQ(acceptance::ProductFilesLeft(), std::vector<std::wstring>{});
        EXPECT_EQ(acceptance::ProductRegistrationsLeft(), std::vector<std::wstring>{});
        EXPECT_EQ(WorkDirectoriesLeft(), std::vector<std::wstring>{});
    }

    std::wstring command_;
    std::set<std::wstring> workDirsBefore_;
    DWORD process_ = 0;
    UniqueHandle* helper_ = nullptr;
};

TEST_F(Acceptance, ASilentUninstallFromAnAuthorisedCallerShowsNothingAndLeavesNothingAfterTheRestart)
{
    UninstallerWindowWatch windows;
    wintest::DialogWatcher dialogs;
    RunSilently(command_);
    EXPECT_EQ(windows.Seen(), std::vector<std::wstring>{});
    EXPECT_EQ(dialogs.Texts(), std::vector<std::wstring>{});
    EXPECT_EQ(LaunchOriginReport().QueryValue("appver"), kMainProgramVersion);
    ExpectThe64BitHelperEnded();

    enginetest::SimulateRestart();
    ExpectNothingOfTheProductLeft();
    EXPECT_EQ(wintest::ListFilesBelow(InstallDir()), acceptance::UserFiles());
}

// A silent run makes no screen, not even a hidden one: its only window of its own is the hidden one of the class
// the product's installer and a second start look for, and it is not a layered screen.
TEST_F(Acceptance, ASilentUninstallMakesNoScreenOnlyTheWindowTheInstallerLooksFor)
{
    UninstallerWindowCensus census;
    RunSilently(command_);
    const std::set<UninstallerWindowCensus::Entry> seen = census.Seen();
    EXPECT_EQ(seen.count({instance::kMainWindowClass, false}), 1u) << testing::PrintToString(seen);
    for (const UninstallerWindowCensus::Entry& entry : seen) {
        EXPECT_FALSE(entry.second) << testing::PrintToString(entry.first);
    }
    EXPECT_TRUE(LogHas(L"start delete all files in " + InstallDir()));
}

// A silent run closes as the main window of an uninstall through the screens does: once the steps have ended it
// lets go of the instance (another installer may start) before the product's information hook, and it ends only
// after the engine's pass has.
TEST_F(Acceptance, ASilentUninstallLetsGoOfTheInstanceWhenTheStepsEndAndEndsAfterThePass)
{
    RunSilently(command_);
    const std::wstring log = wintest::ReadLogText();
    const std::vector<std::wstring> inOrder = {
        L"uninstall summary: ",
        L"CMainWnd::OnClose\r\n",
        L"re unistinfo ret=",
        L"CInstallingModel::OnRealInstallEnd\r\n",
        L"CMainWnd::OnClose finish\r\n",
    };
    size_t previous = 0;
    for (const std::wstring& line : inOrder) {
        const size_t at = log.find(line, previous);
        ASSERT_NE(at, std::wstring::npos) << testing::PrintToString(line) << " after offset " << previous;
        EXPECT_EQ(log.find(line), at) << testing::PrintToString(line) << " also comes earlier";
        previous = at;
    }
}

TEST_F(Acceptance, AnInteractiveUninstallThroughTheScreensLeavesNothingAfterTheRestart)
{
    UsePid(L"acceptance-interactive");
    HWND main = StartInteractive();
    ASSERT_NE(main, nullptr);
    UninstallThroughTheScreens(main, L"acceptance-interactive");
    ExpectThe64BitHelperEnded();

    enginetest::SimulateRestart();
    ExpectNothingOfTheProductLeft();
}

TEST_F(Acceptance, ReRegistrationRebuildsShortcutsEntryAndAutorunWithoutAWindow)
{
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, product::kUninstallKey);
    RegDeleteValueOf(HKEY_LOCAL_MACHINE, product::kRunKey, product::kAutorunName);
    RegDeleteValueOf(HKEY_LOCAL_MACHINE, product::kRunKey, product::kMainRunValue);
    RegDeleteValueOf(HKEY_CURRENT_USER, product::kRunKey, product::kAutorunName);
    const std::wstring name = product::kDefaultProductName;
    const std::wstring desktopLink = PathJoin(CommonDesktopDir(), name + product::kLinkExtension);
    const std::wstring programsFolder = PathJoin(CommonProgramsDir(), name);
    DeleteFileW(desktopLink.c_str());
    wintest::RemoveTree(programsFolder);
    const std::vector<std::wstring> filesBefore = wintest::ListFilesBelow(InstallDir());

    UninstallerWindowWatch windows;
    wintest::DialogWatcher dialogs;
    ASSERT_EQ(wintest::RunAndWait(command_ + L" /K"), 0);
    ASSERT_TRUE(WaitForUninstallersToEnd());
    EXPECT_EQ(windows.Seen(), std::vector<std::wstring>{});
    EXPECT_EQ(dialogs.Texts(), std::vector<std::wstring>{});

    const std::wstring mainExe = InDir(product::kDefaultMainExe);
    const std::optional<autotest::LinkFields> desktop = autotest::ReadLink(desktopLink);
    ASSERT_TRUE(desktop.has_value());
    EXPECT_EQ(desktop->target, mainExe);
    EXPECT_EQ(wintest::ListFilesBelow(programsFolder),
              (std::vector<std::wstring>{name + product::kLinkExtension, L"卸载" + name + product::kLinkExtension}));
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, product::kUninstallKey, L"UninstallString"),
              L"\"" + InDir(product::kUninstallerName) + L"\"");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, product::kUninstallKey, L"InstallLocation"), InstallDir());
    // The entry's version is the main program's, its icon the product's icon file.
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, product::kUninstallKey, L"DisplayVersion"), L"1.2.1.8888");
    const std::wstring icon = InDir(product::kDisplayIconFile);
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, product::kUninstallKey, L"DisplayIcon"), L"\"" + icon + L"\"");
    EXPECT_GT(ExtractIconExW(icon.c_str(), -1, nullptr, nullptr, 0), 0u);
    EXPECT_GT(ExtractIconExW(mainExe.c_str(), -1, nullptr, nullptr, 0), 0u);
    // Under Wine the log-on task cannot get its trigger; the Run value stands in for it.
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, product::kRunKey, product::kAutorunName),
              L"\"" + InDir(product::kServiceProgram) + L"\" " + product::kAutorunArguments);
    // Nothing was uninstalled.
    std::vector<std::wstring> filesAfter = wintest::ListFilesBelow(InstallDir());
    EXPECT_EQ(filesAfter, filesBefore);
    EXPECT_FALSE(LogHas(L"start uninstall thread..."));
}

TEST_F(Acceptance, ASilentCallFromACallerSignedByAnotherIsRefusedAndRemovesNothing)
{
    UsePid(kAuthorisedPid);
    const std::vector<std::wstring> filesBefore = wintest::ListFilesBelow(InstallDir());
    const std::vector<std::wstring> registrationsBefore = acceptance::ProductRegistrationsLeft();
    const std::wstring caller = PathJoin(wintest::MakeScratchDir(L"foreign-caller"), L"launcher.exe");
    wintest::CopyOrFail(wintest::BinFile(L"probe_foreign.exe"), caller);
    SetEnvironmentVariableW(L"PROBE_RUN", (command_ + L" /S").c_str());
    SetEnvironmentVariableW(L"PROBE_JOURNAL", PathJoin(PathDirectory(caller), L"journal.txt").c_str());

    UninstallerWindowWatch windows;
    wintest::DialogWatcher dialogs;
    const int exitCode = wintest::RunAndWait(L"\"" + caller + L"\"");
    SetEnvironmentVariableW(L"PROBE_RUN", nullptr);
    ASSERT_EQ(exitCode, 0);
    ASSERT_TRUE(WaitForUninstallersToEnd());

    EXPECT_TRUE(LogHas(L"illegal call"));
    EXPECT_EQ(windows.Seen(), std::vector<std::wstring>{});
    EXPECT_EQ(dialogs.Texts(), std::vector<std::wstring>{});
    EXPECT_EQ(wintest::ListFilesBelow(InstallDir()), filesBefore);
    EXPECT_EQ(acceptance::ProductRegistrationsLeft(), registrationsBefore);
    EXPECT_EQ(WorkDirectoriesLeft(), std::vector<std::wstring>{});
}

TEST_F(Acceptance, ASilentCallFromTheProductsSigned64BitProgramIsAcceptedAndNamesItsCaller)
{
    if (!Is64BitOS()) {
        GTEST_SKIP() << "64-bit programs run on 64-bit Windows only";
    }
    UsePid(kAuthorisedPid);
    const std::wstring caller = InDir(kHelper64);
    // The caller runs from the installation, so the uninstall ends it too once it has started the copy.
    ASSERT_EQ(wintest::RunAndWait(L"\"" + caller + L"\" --run=" + command_ + L" /S"), 0);
    ASSERT_TRUE(WaitForUninstallersToEnd());

    EXPECT_FALSE(LogHas(L"illegal call"));
    EXPECT_TRUE(LogHas(L"parent process path= " + caller));
    const testservice::Request origin = LaunchOriginReport();
    EXPECT_EQ(origin.QueryValue("ex1"), "kelvohelper64");
    EXPECT_EQ(origin.QueryValue("appver"), kMainProgramVersion);
    ExpectThe64BitHelperEnded();

    enginetest::SimulateRestart();
    ExpectNothingOfTheProductLeft();
}

TEST_F(Acceptance, ASecondStartWhileTheRetentionWindowShowsIsRefusedAndBringsTheWindowForward)
{
    UsePid(L"acceptance-second");
    HWND main = StartInteractive();
    ASSERT_NE(main, nullptr);
    // Another window takes the front, as when the user went on working elsewhere.
    HWND other = CreateWindowExW(0, L"STATIC", L"elsewhere", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    // The copy may still be settling its own window: raise the other one until it stays above. Whether
    // Wine also hands this process the foreground varies with timing; the z-order is what the user sees.
    ASSERT_TRUE(WaitUntil(
        [&] {
            SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            SetForegroundWindow(other);
            PumpMessagesFor(200);
            return IsAbove(other, main);
        },
        5000));

    // The second start asks the copy to come forward, then shows its own box. The copy's window must be in
    // front of the other window while the box shows: what Wine activates once the box has closed depends,
    // without a window manager, on where the X pointer rests, not on the program.
    bool inFront = false;
    {
        wintest::DialogWatcher dialogs(kBoxShownMs);
        int exitCode = -1;
        std::thread second([&] { exitCode = wintest::RunAndWait(command_); });
        inFront = WaitUntil([&] { return IsAbove(main, other); }, kBoxShownMs);
        PumpMessagesFor(300);
        EXPECT_TRUE(Shot(L"acceptance-second-instance-retention-in-front"));
        second.join();
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(dialogs.Texts(), std::vector<std::wstring>{kAlreadyRunning});
    }
    EXPECT_TRUE(inFront);
    EXPECT_TRUE(IsWindowVisible(main));
    DestroyWindow(other);

    // The first copy goes on as before: closing its window leaves the product installed.
    const std::vector<std::wstring> filesBefore = acceptance::ProductFilesLeft();
    Click(main, kRetentionClose);
    ASSERT_TRUE(screentest::WaitForExit(process_));
    EXPECT_EQ(acceptance::ProductFilesLeft(), filesBefore);
    EXPECT_FALSE(LogHas(L"start uninstall thread..."));
}

TEST_F(Acceptance, OfflineWithoutTheHttpLibraryTheScreensComeInTimeAndTheUninstallCompletes)
{
    UsePid(L"acceptance-offline");
    ASSERT_TRUE(DeleteFileW(InDir(product::kHttpLibrary).c_str()));
    // Every connection to the services ends at once without an answer, as on a machine without them.
    testservice::SetReplies("{\"*\": " + testservice::DroppedConnection() + "}");

    HWND main = StartInteractiveTimed();
    ASSERT_NE(main, nullptr);

    UninstallThroughTheScreens(main, L"acceptance-offline");
    EXPECT_EQ(acceptance::ProductFilesLeft(), std::vector<std::wstring>{});
    // Only the statistics reports, which do not use the HTTP library, tried to reach a service.
    for (const testservice::Request& request : testservice::Journal()) {
        EXPECT_EQ(request.path, "/dot") << request.path;
    }
}

TEST_F(Acceptance, AnOptionsServiceThatNeverAnswersDoesNotHoldTheRetentionWindowBack)
{
    UsePid(L"acceptance-silent-options");
    testservice::SetReplies(std::string("{\"") + kOptionsPath + "\": " + testservice::NoAnswer() + "}");

    // Timed from the program's start, not from its first launch's end, which follows its own report.
    const DWORD started = GetTickCount();
    UniqueHandle firstLaunch = enginetest::StartProgram(InDir(product::kUninstallerName), L"");
    ASSERT_TRUE(firstLaunch);
    HWND main = screentest::WaitForRetentionWindow();
    const double shownAt = testservice::UnixSeconds();
    RecordProperty("retention_window_ms", static_cast<int>(GetTickCount() - started));
    ASSERT_NE(main, nullptr);
    process_ = screentest::ProcessOf(main);

    // The request went out at start-up, and the window came well before the 2 s for which its creation
    // used to wait for the answer.
    const std::vector<testservice::Request> options = testservice::WaitForRequests(kOptionsPath, 1, 5000);
    ASSERT_EQ(options.size(), 1u);
    const int shownAfterRequestMs = static_cast<int>((shownAt - options[0].time) * 1000.0);
    RecordProperty("retention_window_after_options_request_ms", shownAfterRequestMs);
    EXPECT_LT(shownAfterRequestMs, kShownAfterOptionsRequestMs);

    // Leaving at once still ends the program, with the request unanswered, and uninstalls nothing.
    const DWORD closing = GetTickCount();
    Click(main, kRetentionClose);
    ASSERT_TRUE(screentest::WaitForExit(process_));
    RecordProperty("exit_after_close_ms", static_cast<int>(GetTickCount() - closing));
    EXPECT_EQ(WaitForSingleObject(firstLaunch.Get(), kRunTimeoutMs), WAIT_OBJECT_0);
    EXPECT_FALSE(acceptance::ProductFilesLeft().empty());
}

TEST_F(Acceptance, ADamagedConfigurationEndsInTheCorruptionPromptAndRemovesNothing)
{
    wintest::CopyOrFail(wintest::BinFile(L"uninstall_damaged_config.exe"), InDir(product::kUninstallerName));
    const std::vector<std::wstring> filesBefore = wintest::ListFilesBelow(InstallDir());
    const std::vector<std::wstring> registrationsBefore = acceptance::ProductRegistrationsLeft();

    wintest::DialogWatcher dialogs;
    ASSERT_EQ(wintest::RunAndWait(command_), 0);
    ASSERT_TRUE(WaitForUninstallersToEnd());

    EXPECT_EQ(dialogs.Texts(), std::vector<std::wstring>{kCorrupted});
    EXPECT_TRUE(LogHas(L"init config failed, exit"));
    EXPECT_EQ(wintest::ListFilesBelow(InstallDir()), filesBefore);
    EXPECT_EQ(acceptance::ProductRegistrationsLeft(), registrationsBefore);
    // The copy's work directory does not stay behind: what is left of it goes at the restart.
    for (const std::wstring& dir : WorkDirectoriesLeft()) {
        EXPECT_TRUE(wintest::IsScheduledForDeletion(dir)) << dir.c_str();
    }
    enginetest::SimulateRestart();
    EXPECT_EQ(WorkDirectoriesLeft(), std::vector<std::wstring>{});
}

// The installer's list with a name of 300 characters first (the registry enumerates names in alphabetical
// order) and names that climb back into the installation through "..", and a ".temp" folder of the user's on
// the Windows drive: the product's files listed after the long name go (the program below "ZurIru", outside the
// folders the product names, goes only by the list), the user's files and folder stay.
TEST_F(Acceptance, TheInstallersListGoesOnPastALongNameAndItsDotNamesAndTheUsersTempFolderStay)
{
    const std::wstring list = std::wstring(product::kAppPathsKey) + L"\\" + product::kFileListSubKey;
    for (const std::wstring& name : {std::wstring(300, L'a'), std::wstring(L"wallpaper\\..\\..\\Kelvo Papyr\\my wallpapers"),
                                     std::wstring(L"my wallpapers\\..\\notes.txt")}) {
        ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, list, name, L""));
    }
    ASSERT_TRUE(FileExists(InDir(L"ZurIru\\ZurIru.exe")));
    const std::wstring usersTemp = L"C:\\.temp";
    ASSERT_TRUE(CreateDirectoryW(usersTemp.c_str(), nullptr) || DirectoryExists(usersTemp));

    RunSilently(command_);
    EXPECT_TRUE(LogHas(L"skip registry file wallpaper\\..\\..\\Kelvo Papyr\\my wallpapers: it names a . or .. folder"));
    EXPECT_FALSE(wintest::IsScheduledForDeletion(usersTemp));
    enginetest::SimulateRestart();
    ExpectNothingOfTheProductLeft();
    EXPECT_EQ(wintest::ListFilesBelow(InstallDir()), acceptance::UserFiles());
    EXPECT_TRUE(DirectoryExists(usersTemp));
    RemoveDirectoryW(usersTemp.c_str());
}

TEST_F(Acceptance, WithOnlyTheLegacyUninstallerNameTheUninstallRunsFromIt)
{
    const std::wstring legacy = InDir(product::kLegacyUninstallerName);
    ASSERT_TRUE(MoveFileExW(InDir(product::kUninstallerName).c_str(), legacy.c_str(), MOVEFILE_REPLACE_EXISTING));
    RunSilently(L"\"" + legacy + L"\"");

    enginetest::SimulateRestart();
    ExpectNothingOfTheProductLeft();
}

TEST_F(Acceptance, AMissingInstallationPathIsRecreatedFromTheMainProgramBesideTheUninstaller)
{
    ASSERT_TRUE(RegDeleteValueOf(HKEY_LOCAL_MACHINE, product::kAppPathsKey, product::kInstallDirValue));
    RunSilently(command_);

    // The copy in its work directory learns the installation directory only from the recreated value.
    EXPECT_TRUE(LogHas(L"start delete all files in " + InstallDir()));
    enginetest::SimulateRestart();
    ExpectNothingOfTheProductLeft();
}

TEST_F(Acceptance, ASilentUninstallKeepsTheUsersFilesAndLinkTargetsAndLeavesALockedFileToTheRestart)
{
    const bool linksRemovable = SystemRemovesDirectoryLinks();
    // A link in a product folder to a folder of the user's elsewhere.
    const std::wstring linkTarget = wintest::MakeScratchDir(L"acceptance-link-target");
    const std::wstring linkedFile = PathJoin(linkTarget, L"keep.txt");
    wintest::WriteTextFile(linkedFile, "linked file of the user");
    const std::wstring link = InDir(L"data\\profile-link");
    ASSERT_TRUE(enginetest::MakeDirectoryLink(link, linkTarget));
    // A file of a product folder that a program outside the installation (this one) keeps open.
    const std::wstring locked = InDir(L"wallpaper\\demo.dat");
    UniqueHandle holder(CreateFileW(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    const std::vector<std::wstring> userFiles = acceptance::UserFiles();
    std::vector<std::string> userContents;
    for (const std::wstring& file : userFiles) {
        userContents.push_back(wintest::ReadFileBytes(InDir(file)));
    }

    RunSilently(command_);

    // The held file waits where it stands for the restart; the link goes at once or is scheduled where
    // it stands; neither takes its folder elsewhere.
    EXPECT_TRUE(wintest::IsScheduledForDeletion(locked));
    // Silent, the run shows nothing and its log says what stayed: the user's two entries and the folder of the
    // program the product only knows of kept, the held file (and what it keeps) left for the restart.
    int removed = -1, kept = -1, forRestart = -1, failures = -1;
    const std::wstring log = wintest::ReadLogText();
    const size_t summary = log.rfind(L"uninstall summary: ");
    ASSERT_NE(summary, std::wstring::npos);
    ASSERT_EQ(swscanf(log.c_str() + summary,
                      L"uninstall summary: files removed %d, kept as the user's %d, left for the restart %d, "
                      L"failures %d",
                      &removed, &kept, &forRestart, &failures),
              4);
    EXPECT_GT(removed, 100);
    // "my wallpapers" and "notes.txt"; the other program's folder went with the program the file list names.
    EXPECT_EQ(kept, 2);
    EXPECT_GE(forRestart, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(!PathExists(link) || wintest::IsScheduledForDeletion(link));
    EXPECT_EQ(wintest::ReadFileBytes(linkedFile), "linked file of the user");
    holder.Reset();

    enginetest::SimulateRestart();
    EXPECT_FALSE(PathExists(locked));
    // Wine's directory links are host links that no Windows call removes; on Windows the link goes too.
    const std::vector<std::wstring> linkLeft =
        linksRemovable ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"data\\profile-link"};
    EXPECT_EQ(acceptance::ProductFilesLeft(), linkLeft);
    EXPECT_EQ(acceptance::ProductRegistrationsLeft(), std::vector<std::wstring>{});
    EXPECT_EQ(WorkDirectoriesLeft(), std::vector<std::wstring>{});
    EXPECT_EQ(wintest::ReadFileBytes(linkedFile), "linked file of the user");
    for (size_t i = 0; i < userFiles.size(); ++i) {
        EXPECT_EQ(wintest::ReadFileBytes(InDir(userFiles[i])), userContents[i]) << testing::PrintToString(userFiles[i]);
    }
}

}  // namespace
