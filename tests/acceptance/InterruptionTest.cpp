// An uninstall that is interrupted, as a crash, a power cut or the Task Manager ends it, on the freshly installed
// demo product: the tests' build of the uninstaller (uninstall_killable.exe, installed in place of Uninstall.exe)
// ends itself after a chosen step of the engine or a chosen file of the "delete all files" step. What the user
// then does, a second start from the list of installed programs (silent or through the screens) and a restart,
// must end where an uninterrupted uninstall ends: nothing of the product, the user's files kept, no work
// directory left. Screenshots go to build/screen-shots (names beginning with "interruption-").
#include "acceptance/ProductTraces.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/ScopedHandle.h"
#include "config/ProductConstants.h"
#include "engine/EngineTestSupport.h"
#include "engine/ResumeRecord.h"
#include "engine/Uninstaller.h"
#include "net/TestService.h"
#include "screens/ScreenDriver.h"
#include "support/WineTestSupport.h"
#include "sysinfo/OSVersionCheck.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using acceptance::InDir;
using acceptance::InstallDir;
using acceptance::WorkDirectories;
using screentest::WaitUntil;

constexpr wchar_t kAuthorisedPid[] = L"vezorire";
constexpr DWORD kRunTimeoutMs = 120000;
constexpr int kProgressWidth = 542, kProgressHeight = 302;
constexpr POINT kGoodbye = {271, 241};
// The "delete all files" step deletes some thirty files of the demo product: this one is half-way.
constexpr int kHalfWayFile = 15;

bool LogHas(const std::wstring& line) { return wintest::ReadLogText().find(line + L"\r\n") != std::wstring::npos; }

bool WaitForUninstallersToEnd()
{
    return WaitUntil([] { return enginetest::UninstallerProcesses().empty(); }, kRunTimeoutMs);
}

std::wstring RoamingFolder(const wchar_t* relative)
{
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
    return PathJoin(path, relative);
}

class Interruption : public enginetest::DemoInstallation {
protected:
    Interruption() : DemoInstallation(InstallDir()) {}

    void SetUp() override
    {
        testservice::Reset();
        DemoInstallation::SetUp();
        workDirsBefore_ = WorkDirectories();
        command_ = acceptance::UninstallCommand();
        ASSERT_FALSE(command_.empty());
        wintest::CopyOrFail(wintest::BinFile(L"uninstall_killable.exe"), InDir(product::kUninstallerName));
        ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue, kAuthorisedPid));
        for (const std::wstring& file : acceptance::UserFiles()) {
            userContents_.push_back(wintest::ReadFileBytes(InDir(file)));
        }
    }

    void TearDown() override
    {
        SetEnvironmentVariableW(L"UNINST_KILL_AT", nullptr);
        DemoInstallation::TearDown();
    }

    // A silent uninstall from an authorised caller whose copy ends itself at point.
    void RunSilentlyUntil(const std::wstring& point)
    {
        SetEnvironmentVariableW(L"UNINST_KILL_AT", point.c_str());
        const int exitCode = wintest::RunAndWait(command_ + L" /S");
        const bool ended = WaitForUninstallersToEnd();
        SetEnvironmentVariableW(L"UNINST_KILL_AT", nullptr);
        ASSERT_EQ(exitCode, 0);
        ASSERT_TRUE(ended);
        // Ended where it was asked to: before the end of the pass.
        ASSERT_TRUE(LogHas(L"start uninstall thread..."));
        ASSERT_FALSE(LogHas(L"re unistinfo ret=1")) << testing::PrintToString(point);
    }

    // The second start, the way the user starts it: from the uninstall entry, silently or through the screens.
    void FinishSilently()
    {
        ASSERT_EQ(wintest::RunAndWait(command_ + L" /S"), 0);
        ASSERT_TRUE(WaitForUninstallersToEnd());
    }

    void FinishThroughTheScreens(const std::wstring& shotName)
    {
        ASSERT_EQ(wintest::RunAndWait(command_), 0);
        // The copy's main window stays hidden: the progress window comes first.
        HWND main = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (main = screentest::FindMainWindow()) != nullptr; }));
        const DWORD process = screentest::ProcessOf(main);
        HWND progress = screentest::WaitForScreen(process, kProgressWidth, kProgressHeight);
        ASSERT_NE(progress, nullptr);
        EXPECT_FALSE(IsWindowVisible(main));
        if (!shotName.empty()) {
            EXPECT_TRUE(screentest::Shot(shotName + L"-1-progress"));
        }
        ASSERT_TRUE(WaitUntil([] { return LogHas(L"uninstall end callback"); }, kRunTimeoutMs));
        Sleep(300);
        if (!shotName.empty()) {
            EXPECT_TRUE(screentest::Shot(shotName + L"-2-completion"));
        }
        screentest::ClickAt(progress, kGoodbye.x, kGoodbye.y);
        ASSERT_TRUE(screentest::WaitForExit(process));
        ASSERT_TRUE(WaitForUninstallersToEnd());
    }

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

    // Where a silent uninstall that ran to its end leaves the machine after the restart.
    void ExpectWhatAnUninterruptedUninstallLeaves()
    {
        EXPECT_EQ(acceptance::ProductFilesLeft(), std::vector<std::wstring>{});
        EXPECT_EQ(acceptance::ProductRegistrationsLeft(), std::vector<std::wstring>{});
        EXPECT_EQ(WorkDirectoriesLeft(), std::vector<std::wstring>{});
        const std::vector<std::wstring> userFiles = acceptance::UserFiles();
        EXPECT_EQ(wintest::ListFilesBelow(InstallDir()), userFiles);
        for (size_t i = 0; i < userFiles.size(); ++i) {
            EXPECT_EQ(wintest::ReadFileBytes(InDir(userFiles[i])), userContents_[i]) << userFiles[i].c_str();
        }
        // The browser cache goes; the application data stay, as the silent uninstall does not ask.
        EXPECT_FALSE(PathExists(RoamingFolder(product::kBrowserCacheFolder)));
        EXPECT_TRUE(DirectoryExists(RoamingFolder(product::kAppDataFolder)));
        EXPECT_FALSE(ReadResumeRecord().has_value());
        EXPECT_FALSE(PathExists(HiddenTempFolder()));
    }

    static std::wstring HiddenTempFolder() { return std::wstring(1, InstallDir()[0]) + L":\\.temp"; }

    std::wstring command_;
    std::set<std::wstring> workDirsBefore_;
    std::vector<std::string> userContents_;
};

enum class Second { kSilent, kScreens };

struct KillCase {
    std::wstring point;
    Second second;
};

std::vector<KillCase> KillCases()
{
    std::vector<KillCase> cases;
    std::vector<std::wstring> points;
    for (const std::wstring& step : CUninstaller::StepNames()) {
        points.push_back(L"step:" + step);
    }
    points.push_back(L"file:" + std::to_wstring(kHalfWayFile));
    // Within the removal of the uninstaller's own files: a file a start can do without gone, and the program
    // gone before the archive library (no start can finish that: the next log-on does).
    points.push_back(L"uninstaller-file:product");
    points.push_back(std::wstring(L"uninstaller-file:") + product::kUninstallerName);
    for (const std::wstring& point : points) {
        cases.push_back({point, Second::kSilent});
        cases.push_back({point, Second::kScreens});
    }
    return cases;
}

std::string CaseName(const testing::TestParamInfo<KillCase>& info)
{
    std::string name;
    for (wchar_t c : info.param.point) {
        name += iswalnum(c) ? static_cast<char>(c) : '_';
    }
    return name + (info.param.second == Second::kSilent ? "_Silent" : "_Screens");
}

class AnInterruptedUninstall : public Interruption, public testing::WithParamInterface<KillCase> {};

TEST_P(AnInterruptedUninstall, IsFinishedByASecondStartAndEndsAsAnUninterruptedOne)
{
    const KillCase& c = GetParam();
    RunSilentlyUntil(c.point);
    if (c.point.rfind(L"file:", 0) == 0) {
        EXPECT_TRUE(LogHas(L"start delete all files in " + InstallDir()));
        EXPECT_FALSE(LogHas(L"end delete all files in " + InstallDir()));
    }
    // Until its own files go, the entry starts the uninstaller, which finds the record of the run.
    if (FileExists(InDir(product::kUninstallerName))) {
        EXPECT_EQ(acceptance::UninstallCommand(), command_);
        ASSERT_TRUE(ReadResumeRecord().has_value());
        wintest::DeleteLog();
        if (c.second == Second::kSilent) {
            FinishSilently();
        } else {
            // The run with the most left to do shows its progress window longest.
            const bool shoot = c.point == L"step:uninstall-programs";
            FinishThroughTheScreens(shoot ? L"interruption-resumed" + std::wstring(Is64BitOS() ? L"-win64" : L"")
                                          : L"");
        }
        EXPECT_TRUE(LogHas(L"re unistinfo ret=1"));
        EXPECT_NE(wintest::ReadLogText().find(L"resume uninstall of " + InstallDir() + L" after "), std::wstring::npos);
    }
    enginetest::SimulateRestart();
    ExpectWhatAnUninterruptedUninstallLeaves();
}

INSTANTIATE_TEST_SUITE_P(Points, AnInterruptedUninstall, testing::ValuesIn(KillCases()), CaseName);

// The steps that had ended before the interruption are not run again: the hooks are called once in all. The
// step the run was ended in, after its work but before its end was recorded, runs again.
TEST_F(Interruption, TheSecondStartRunsOnlyTheStepsThatHadNotEnded)
{
    RunSilentlyUntil(L"step:autorun");
    const std::vector<std::wstring> hooksBefore = enginetest::ReadJournal();
    ASSERT_FALSE(hooksBefore.empty());
    wintest::DeleteLog();
    FinishSilently();
    const std::vector<std::wstring> hooksAfter = enginetest::ReadJournal();
    for (const std::wstring& line : hooksBefore) {
        EXPECT_EQ(std::count(hooksAfter.begin(), hooksAfter.end(), line), 1) << testing::PrintToString(line);
    }
    EXPECT_TRUE(LogHas(L"resume uninstall of " + InstallDir() + L" after 13 steps"));
    for (const wchar_t* line : {L"start call program", L"remove desktop shortcuts", L"remove file by registry",
                                L"remove registry"}) {
        EXPECT_FALSE(LogHas(line)) << testing::PrintToString(std::wstring(line));
    }
    for (const wchar_t* line : {L"remove autorun", L"start create runonce bat", L"Delete uninstall registry"}) {
        EXPECT_TRUE(LogHas(line)) << testing::PrintToString(std::wstring(line));
    }
    enginetest::SimulateRestart();
    ExpectWhatAnUninterruptedUninstallLeaves();
}

// A first launch sweeps what copies that ended without their closing steps left in the temporary directory,
// and nothing else there.
TEST_F(Interruption, AFirstLaunchSweepsOnlyTheWorkDirectoriesOfCopiesThatNoLongerRun)
{
    const std::wstring temp = GetTempDirectory();
    const auto makeDir = [&](const wchar_t* name, bool marked) {
        const std::wstring dir = PathJoin(temp, name);
        wintest::WriteTextFile(PathJoin(dir, L"Uninstall.exe"), "a copy");
        if (marked) {
            wintest::WriteTextFile(PathJoin(dir, L"uninstaller.workdir"), "Kelvo uninstaller work directory\r\n");
        }
        return dir;
    };
    const std::wstring stale = makeDir(L"{0BADC0DE-0000-4000-8000-000000000001}.tmp", true);
    const std::wstring foreign = makeDir(L"{0BADC0DE-0000-4000-8000-000000000002}.tmp", false);
    const std::wstring otherName = makeDir(L"uninstall-copy.tmp", true);
    const std::wstring held = makeDir(L"{0BADC0DE-0000-4000-8000-000000000003}.tmp", true);
    UniqueHandle holder(CreateFileW(PathJoin(held, L"uninstaller.workdir").c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);

    ASSERT_EQ(wintest::RunAndWait(command_ + L" /S"), 0);
    ASSERT_TRUE(WaitForUninstallersToEnd());

    EXPECT_FALSE(PathExists(stale));
    EXPECT_TRUE(FileExists(PathJoin(foreign, L"Uninstall.exe")));
    EXPECT_TRUE(FileExists(PathJoin(otherName, L"uninstaller.workdir")));
    EXPECT_TRUE(FileExists(PathJoin(held, L"uninstaller.workdir")));
    EXPECT_TRUE(LogHas(L"remove work dir " + stale + L" of an earlier run"));
    holder.Reset();
    for (const std::wstring& dir : {foreign, otherName, held}) {
        wintest::RemoveTree(dir);
    }
}

}  // namespace
