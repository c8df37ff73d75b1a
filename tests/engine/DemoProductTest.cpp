// The engine's closing, termination, hook and removal steps against the demo product that
// demo_install.exe installs into the prefix, asserted on the components' journal and the log.
#include "EngineTestSupport.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "config/InstallLocation.h"
#include "config/ProductConstants.h"
#include "engine/InstallDirRemoval.h"
#include "engine/Leftovers.h"
#include "engine/ProcessCloser.h"
#include "engine/ProcessKiller.h"
#include "engine/ServiceControl.h"
#include "engine/UninstallHooks.h"
#include "support/WineTestSupport.h"
#include "sysinfo/OSVersionCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kInstallDir[] = L"C:\\Program Files\\Kelvo Papyr";
// A sibling directory whose name starts with the installation directory's.
constexpr wchar_t kSiblingDir[] = L"C:\\Program Files\\Kelvo PapyrTools";
constexpr char kSpawnKillerSwitch[] = "--spawn-killer";
constexpr char kKillHelperSwitch[] = "--kill-helper";
// Exit code of KillHelper; it reaches the test only if the killer and the spawner that started it
// both lived through the termination pass.
constexpr int kHelperSurvived = 7;

using enginetest::ReadJournal;
using enginetest::StartProgram;

std::wstring InDir(const std::wstring& relative) { return PathJoin(kInstallDir, relative); }

class DemoProduct : public enginetest::DemoInstallation {
protected:
    DemoProduct() : DemoInstallation(kInstallDir) {}

    void SetUp() override
    {
        // The base class sets up the installation first, so the shipped configuration loads from
        // an existing product.
        DemoInstallation::SetUp();
        config_ = enginetest::LoadShippedConfig();
        ASSERT_TRUE(config_);
    }

    bool LogHas(const std::wstring& line) const
    {
        // The line must be followed by CRLF, so text that is only the start of a longer line does
        // not match, though the tail of a longer line still does.
        return wintest::ReadLogText().find(line + L"\r\n") != std::wstring::npos;
    }

    std::unique_ptr<CSetupConfig> config_;
};

TEST_F(DemoProduct, HooksAreCalledInOrderWithTheirArgumentsAndUnsignedOnesAreRefused)
{
    const std::wstring dir = kInstallDir;
    EXPECT_TRUE(RunUninstallProgramEntries(*config_, dir));
    EXPECT_TRUE(RunRundllEntries(*config_, dir, Is64BitOS()));
    RunRunListHooks(dir);
    RunFilePeHooks(dir);
    RunHardwixHook(dir);
    RunHomepageGuard(dir);
    EXPECT_TRUE(RunGameCentreHook(dir, false));

    // Expected lines are joined in the order the hooks run: project entries, run list, file PE,
    // Hardwix, homepage guard, then the game centre entry written literally.
    const enginetest::HookJournal hooks = enginetest::ExpectedHookJournal(dir);
    std::vector<std::wstring> expected = hooks.projectEntries;
    expected.insert(expected.end(), hooks.runList.begin(), hooks.runList.end());
    expected.insert(expected.end(), hooks.filePe.begin(), hooks.filePe.end());
    expected.push_back(hooks.hardwix);
    expected.push_back(hooks.homepageGuard);
    expected.push_back(L"vtmgamecenter_papyr.dll\tStart4RunDll\t/S /PID=papyr /NOUNINSTALL");
    EXPECT_EQ(ReadJournal(), expected);

    // Each log check pins the outcome of one hook step: a signature check skipped, an unsigned
    // plug-in refused, a call's return value reported, and a filter refused.
    EXPECT_TRUE(LogHas(L"Regtest, no need to check sign."));
    EXPECT_TRUE(LogHas(L"file[" + InDir(L"plugins\\kelvorun_unsigned.dll") + L"] check sign fail"));
    EXPECT_TRUE(LogHas(L"CallDllInterfaceEx return value=done:run-tpi ret=57"));
    EXPECT_TRUE(LogHas(L"file[" + InDir(L"plugins\\kelvofilter.dll") + L"] check sign fail."));
}

TEST_F(DemoProduct, UnsignedOrForeignHookFilesAreNotCalled)
{
    // The launcher without the maker's signature silences every rundll entry; a project hook and
    // the Hardwix DLL signed by someone else are refused.
    wintest::CopyOrFail(enginetest::DemoFile(L"rundll_unsigned.exe"), InDir(L"Utils\\rundll.exe"));
    wintest::CopyOrFail(enginetest::DemoFile(L"kelvohook_foreign.dll"), InDir(L"lpi\\kelvolpi.dll"));
    wintest::CopyOrFail(enginetest::DemoFile(L"kelvohook_foreign.dll"), InDir(L"wallpaperhelper\\Hardwix12.dll"));
    wintest::CopyOrFail(enginetest::DemoFile(L"kelvoprog_unsigned.exe"), InDir(L"Utils\\pageward.exe"));
    // With the rundll launcher unsigned, the rundll step reports failure, while the program step
    // still returns true even though it journals nothing.
    EXPECT_FALSE(RunRundllEntries(*config_, kInstallDir, Is64BitOS()));
    EXPECT_TRUE(RunUninstallProgramEntries(*config_, kInstallDir));
    RunHardwixHook(kInstallDir);
    RunHomepageGuard(kInstallDir);
    EXPECT_EQ(ReadJournal(), std::vector<std::wstring>{});
    EXPECT_TRUE(LogHas(L"check sign fail, signType[], filepath[" + InDir(L"lpi\\kelvolpi.dll") + L"]"));
    EXPECT_TRUE(LogHas(L"file[" + InDir(L"wallpaperhelper\\Hardwix12.dll") + L"] check sign fail."));
}

TEST_F(DemoProduct, ClosingAsksTheWindowsFirstThenTerminatesWhatRunsFromTheInstallation)
{
    // Installs a running program in the sibling directory, which must survive the pass.
    wintest::CopyOrFail(enginetest::DemoFile(L"kelvoprog.exe"), PathJoin(kSiblingDir, L"tool.exe"));
    UniqueHandle& main = Start(InDir(L"dovirad.exe"), L"");
    // Waits up to 200 × 20 ms = 4 s for the widget window, so it exists and can receive the close
    // message.
    for (int i = 0; i < 200 && FindWindowW(L"DoviradDeskWidgetWnd", nullptr) == nullptr; ++i) {
        Sleep(20);
    }
    UniqueHandle& service = Start(InDir(L"kelvosrv.exe"), L"");
    UniqueHandle& helper = Start(InDir(L"Utils\\kelvoreg.exe"), L"--stay");
    UniqueHandle& ignored = Start(InDir(L"ZurIru\\ZurIru.exe"), L"--stay");
    UniqueHandle& sibling = Start(PathJoin(kSiblingDir, L"tool.exe"), L"--stay");

    // The pass under test: first asks the windows to close, then terminates what still runs from
    // the installation directory.
    KillProcessesInInstallPath(*config_, kInstallDir);

    // The main program ended by itself once both of its windows were closed.
    EXPECT_EQ(WaitForSingleObject(main.Get(), 5000), WAIT_OBJECT_0);
    std::vector<std::wstring> closes;
    for (const std::wstring& line : ReadJournal()) {
        // rfind at position 0 is a prefix test, so only close lines from dovirad.exe are kept.
        if (line.rfind(L"dovirad.exe\tclose\t", 0) == 0) {
            closes.push_back(line);
        }
    }
    // The message window is asked before the desk widget, each with the same wParam and lParam.
    EXPECT_EQ(closes, (std::vector<std::wstring>{L"dovirad.exe\tclose\tDoviradMessageWnd wParam=40011 lParam=102",
                                                 L"dovirad.exe\tclose\tDoviradDeskWidgetWnd wParam=40011 lParam=102"}));
    EXPECT_TRUE(LogHas(L"Send msg to DoviradMessageWnd wnd"));
    EXPECT_TRUE(LogHas(L"Send msg to DoviradDeskWidgetWnd wnd"));

    EXPECT_EQ(WaitForSingleObject(service.Get(), 5000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(helper.Get(), 5000), WAIT_OBJECT_0);
    // The log reports terminated and ignored paths in upper case.
    EXPECT_TRUE(LogHas(L"Kill process: " + ToUpper(InDir(L"Utils\\kelvoreg.exe"))));
    // ZurIru.exe lies inside the installation, yet the configuration makes the pass skip it.
    EXPECT_TRUE(enginetest::IsRunning(ignored));
    EXPECT_TRUE(LogHas(L"Ignore process : " + ToUpper(InDir(L"ZurIru\\ZurIru.exe"))));
    EXPECT_TRUE(enginetest::IsRunning(sibling));
    EXPECT_TRUE(LogHas(L"end KillProcessesInInstallPath"));
}

TEST_F(DemoProduct, TheUninstallerAndItsParentAreSparedEvenInsideTheInstallation)
{
    UniqueHandle& service = Start(InDir(L"kelvosrv.exe"), L"");
    const std::wstring parent = InDir(L"Utils\\spawner.exe");
    // This test executable is copied in twice; main dispatches on the switch, so the copies act as
    // spawner and killer.
    wintest::CopyOrFail(GetModulePath(), parent);
    wintest::CopyOrFail(GetModulePath(), InDir(L"Utils\\killer.exe"));
    // The parent starts the killer from the installation and answers its exit code: the killer
    // answers 7 after its termination pass, which a terminated parent could not pass on.
    EXPECT_EQ(wintest::RunAndWait(L"\"" + parent + L"\" " + std::wstring(kSpawnKillerSwitch, kSpawnKillerSwitch + strlen(kSpawnKillerSwitch))),
              kHelperSurvived);
    EXPECT_EQ(WaitForSingleObject(service.Get(), 5000), WAIT_OBJECT_0);
    // KillHelper writes the count that KillMultiProcesses reports: "1" means one process was
    // ended, which is the service, not the spawner or the killer.
    EXPECT_EQ(wintest::ReadFileBytes(InDir(L"Utils\\killed.txt")), "1");
}

TEST_F(DemoProduct, TheAssistPassEndsTheProcessesThatLoadedTheAssistModule)
{
    UniqueHandle& withAssist = Start(InDir(L"dovirad.exe"), L"--load-assist");
    UniqueHandle& without = Start(InDir(L"kelvosrv.exe"), L"");
    // Polls up to 4 s until Assist.dll shows up among the process's modules.
    for (int i = 0; i < 200 && !ProcessHasModule(GetProcessId(withAssist.Get()), InDir(L"Utils\\Assist.dll")); ++i) {
        Sleep(20);
    }
    ASSERT_TRUE(ProcessHasModule(GetProcessId(withAssist.Get()), InDir(L"Utils\\Assist.dll")));
    EXPECT_FALSE(ProcessHasModule(GetProcessId(without.Get()), InDir(L"Utils\\Assist.dll")));
    KillAssistProcesses(kInstallDir);
    ASSERT_EQ(WaitForSingleObject(withAssist.Get(), 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(withAssist.Get(), &code);
    // Both processes run from the installation, but only the one with the module loaded is ended,
    // and it ends with exit code -1 (0xFFFFFFFF).
    EXPECT_EQ(code, static_cast<DWORD>(-1));
    EXPECT_TRUE(enginetest::IsRunning(without));
}

TEST_F(DemoProduct, RemovalKeepsTheUsersFilesAndWhatLinksPointAtAndLeavesARunningProgramToTheRestart)
{
    const std::wstring outside = wintest::MakeScratchDir(L"outside-profile");
    wintest::WriteTextFile(PathJoin(outside, L"keep.txt"), "the user's file");
    // A directory link inside the installation points at a folder outside it, whose file must
    // survive the removal.
    ASSERT_TRUE(enginetest::MakeDirectoryLink(InDir(L"data\\profile-link"), outside));
    UniqueHandle& service = Start(InDir(L"kelvosrv.exe"), L"");
    // The engine stops and removes the driver service before it deletes the files.
    RemoveDriverService();

    LeftoverList leftovers;
    int total = 0;
    int progress = 0;
    // The callback runs once per file deleted; leftovers collects what could not be deleted now,
    // and total receives the file count.
    DeleteInstallDir(kInstallDir, *config_, leftovers, total, [&] { ++progress; });
    // Every file counts; the running program, which stays, is the one without progress.
    EXPECT_EQ(progress, total - 1);
    EXPECT_GT(total, 40);
    EXPECT_TRUE(FileExists(PathJoin(outside, L"keep.txt")));
    EXPECT_TRUE(LogHas(std::wstring(L"remove directory ") + kInstallDir + L" failed."));
    const std::wstring log = wintest::ReadLogText();
    // Each user item not named in the XML file list must be logged at least twice, which the
    // second find starting after the first match checks.
    for (const wchar_t* name : {L"my wallpapers", L"notes.txt", L"ZurIru"}) {
        const std::wstring line = std::wstring(L"File NOT exists in xml: ") + name + L"\r\n";
        const size_t first = log.find(line);
        ASSERT_NE(first, std::wstring::npos) << testing::PrintToString(line);
        EXPECT_NE(log.find(line, first + 1), std::wstring::npos) << testing::PrintToString(line);
    }
    // Leaves the collected leftovers to the next restart.
    ASSERT_TRUE(ScheduleLeftovers(leftovers, kInstallDir));

    std::vector<std::wstring> expected = {L"ZurIru\\ZurIru.exe", L"my wallpapers\\beach.jpg", L"notes.txt"};
    // A link the system cannot remove at once (Wine's are host links) stays where it stands, scheduled
    // with its folder after it; the folder is not moved aside with the link in it.
    const std::wstring link = InDir(L"data\\profile-link");
    if (PathExists(link)) {
        EXPECT_TRUE(wintest::IsScheduledForDeletion(link));
        EXPECT_TRUE(wintest::IsScheduledForDeletion(InDir(L"data")));
        // Position 1 puts the linked file between ZurIru and my wallpapers, matching the order of
        // the listing.
        expected.insert(expected.begin() + 1, L"data\\profile-link\\keep.txt");
    }
    EXPECT_EQ(wintest::ListFilesBelow(kInstallDir), expected);
    EXPECT_TRUE(FileExists(PathJoin(outside, L"keep.txt")));

    // The service has to end before the simulated restart, or its file could stay locked.
    TerminateProcess(service.Get(), 0);
    WaitForSingleObject(service.Get(), 5000);
    enginetest::SimulateRestart();
    // A copy of the service left anywhere under the temporary directory, where moved-aside files
    // go, means the restart left it behind.
    for (const std::wstring& file : wintest::ListFilesBelow(GetTempDirectory())) {
        EXPECT_NE(PathFileName(file), L"kelvosrv.exe") << testing::PrintToString(file);
    }
    EXPECT_TRUE(FileExists(PathJoin(outside, L"keep.txt")));
}

// Test helpers started as programs from inside the installation directory.
int SpawnKiller()
{
    return wintest::RunAndWait(L"\"" + InDir(L"Utils\\killer.exe") + L"\" " +
                               std::wstring(kKillHelperSwitch, kKillHelperSwitch + strlen(kKillHelperSwitch)));
}

int KillHelper()
{
    // A separate process, so it must point its logger at the shared log file itself.
    Logger().SetPath(wintest::LogPath());
    // Starts at -1, so the file reads -1 if KillMultiProcesses never sets the count.
    int count = -1;
    KillMultiProcesses(kInstallDir, &count);
    std::ofstream(InDir(L"Utils\\killed.txt").c_str(), std::ios::binary) << count;
    return kHelperSurvived;
}

}  // namespace

int main(int argc, char** argv)
{
    // The helper switches are checked before InitGoogleTest, so the helper copies run no tests.
    if (argc == 2 && strcmp(argv[1], kSpawnKillerSwitch) == 0) {
        return SpawnKiller();
    }
    if (argc == 2 && strcmp(argv[1], kKillHelperSwitch) == 0) {
        return KillHelper();
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
