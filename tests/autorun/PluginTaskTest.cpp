// The plug-in task: the parameter from "config.set", the launcher from the plug-in's App Paths key, and
// the one log line, with the probe program standing in for the plug-in's launcher.
#include "autorun/AutorunTestSupport.h"
#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "engine/PluginTask.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using autotest::kInstallDir;

const std::wstring kJournal = L"C:\\probe-journal.txt";

class PluginTaskTest : public testing::Test {
protected:
    void SetUp() override
    {
        Logger().SetPath(wintest::LogPath());
        wintest::DeleteLog();
        DeleteFileW(kJournal.c_str());
        autotest::InstallProduct();
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, product::kPluginAppPathsKey);
        launcher_ = L"C:\\DocShift\\launcher.exe";
        CreateDirectoryTree(PathDirectory(launcher_));
        wintest::CopyOrFail(wintest::BinFile(L"probe.exe"), launcher_);
    }

    static void SetParameter(const wchar_t* parameter)
    {
        WritePrivateProfileStringW(L"plugin_xd", L"uninstall_cmd_param", parameter,
                                   PathJoin(kInstallDir, L"config.set").c_str());
    }
    static void RegisterLauncher(const std::wstring& path)
    {
        autotest::WriteMachineString(product::kPluginAppPathsKey, L"Launcher", path);
    }
    static std::wstring LastLine()
    {
        const std::wstring log = wintest::ReadLogText();
        const size_t at = log.rfind(L"CPluginTask::StartTask");
        return at == std::wstring::npos ? log : log.substr(at, log.find(L'\r', at) - at);
    }
    static std::wstring Journal()
    {
        const std::string bytes = wintest::ReadFileBytes(kJournal);
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    }

    std::wstring launcher_;
};

TEST_F(PluginTaskTest, NothingStartsWithoutAParameterOrWithoutALauncher)
{
    RegisterLauncher(launcher_);
    CPluginTask().StartTask(kInstallDir);
    EXPECT_EQ(LastLine(), L"CPluginTask::StartTask result=0 code=-1");

    RegDeleteTreeW(HKEY_LOCAL_MACHINE, product::kPluginAppPathsKey);
    SetParameter(L"--exit=7");
    CPluginTask().StartTask(kInstallDir);
    EXPECT_EQ(LastLine(), L"CPluginTask::StartTask result=0 code=-1");
    EXPECT_FALSE(FileExists(kJournal));
}

TEST_F(PluginTaskTest, TheLauncherRunsWithTheParameterAndItsExitCodeIsLogged)
{
    SetParameter(L"--exit=7 /uninstall");
    RegisterLauncher(launcher_);
    CPluginTask().StartTask(kInstallDir);
    EXPECT_EQ(LastLine(), L"CPluginTask::StartTask result=1 code=7");
    EXPECT_NE(Journal().find(L"--exit=7 /uninstall"), std::wstring::npos) << Journal();
}

TEST_F(PluginTaskTest, ALauncherStillRunningAfterThreeSecondsIsLeftRunning)
{
    const std::wstring slow = L"C:\\DocShift\\slow\\launcher.exe";
    CreateDirectoryTree(PathDirectory(slow));
    wintest::CopyOrFail(wintest::BinFile(L"probe.exe"), slow);
    SetParameter(L"--sleep=6000");
    RegisterLauncher(slow);
    CPluginTask().StartTask(kInstallDir);
    EXPECT_EQ(LastLine(), L"CPluginTask::StartTask result=1 code=259");
}

// The launcher value is read into 260 bytes (129 characters). A longer path is not started, not even
// when its first 129 characters name another program.
TEST_F(PluginTaskTest, ALauncherPathLongerThanItsBufferIsNotStartedCutShort)
{
    const std::wstring cut = L"C:\\DocShift\\" + std::wstring(113, L'p') + L".exe";
    ASSERT_EQ(cut.size(), 129u);
    wintest::CopyOrFail(wintest::BinFile(L"probe.exe"), cut);
    const std::wstring registered = cut + L"s\\launcher.exe";
    CreateDirectoryTree(PathDirectory(registered));
    wintest::CopyOrFail(wintest::BinFile(L"probe.exe"), registered);
    SetParameter(L"--exit=7");
    RegisterLauncher(registered);
    CPluginTask().StartTask(kInstallDir);
    EXPECT_EQ(LastLine(), L"CPluginTask::StartTask result=0 code=-1");
    EXPECT_FALSE(FileExists(kJournal));
}

}  // namespace
