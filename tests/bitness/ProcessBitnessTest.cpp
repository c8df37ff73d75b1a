// The process path queries, the termination of the product's processes and the rundll entries on 64-bit
// Windows, where this 32-bit code meets the product's 64-bit programs: run in a 64-bit prefix on the
// installed demo product.
#include "base/PathUtil.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "engine/EngineTestSupport.h"
#include "engine/ProcessKiller.h"
#include "engine/UninstallHooks.h"
#include "support/WineTestSupport.h"
#include "sysinfo/OSVersionCheck.h"
#include "sysinfo/ProcessImagePath.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr DWORD kPathChars = 1024;
constexpr wchar_t kHelper64[] = L"Utils\\kelvohelper64.exe";
constexpr wchar_t kProgram32[] = L"Utils\\pageward.exe";

std::wstring InstallDir()
{
    wchar_t programFiles[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, programFiles);
    return PathJoin(programFiles, L"Kelvo Papyr");
}

std::wstring InDir(const std::wstring& relative) { return PathJoin(InstallDir(), relative); }

class ProcessBitness : public enginetest::DemoInstallation {
protected:
    ProcessBitness() : DemoInstallation(InstallDir()) {}

    void SetUp() override
    {
        ASSERT_TRUE(Is64BitOS()) << "these tests need a 64-bit prefix (UNINST_WINEARCH=win64)";
        DemoInstallation::SetUp();
        Logger().SetPath(wintest::LogPath());
    }

    static DWORD StartedId(const UniqueHandle& process) { return GetProcessId(process.Get()); }

    static bool Ended(const UniqueHandle& process) { return WaitForSingleObject(process.Get(), 5000) == WAIT_OBJECT_0; }

    // The log lines of path queries that failed.
    static std::vector<std::wstring> FailureLines()
    {
        std::vector<std::wstring> failures;
        for (const std::wstring& line : enginetest::LogLines()) {
            if (line.rfind(L"[kill]", 0) == 0) {
                failures.push_back(line);
            }
        }
        return failures;
    }
};

// The image path of the product's 64-bit helper and of a 32-bit program, read both ways: the main
// module's file name fails across bitness, which is why the image name query is the one used.
TEST_F(ProcessBitness, TheImagePathOfA64BitProcessIsReadWhereTheModuleNameIsNot)
{
    const struct {
        const wchar_t* program;
        bool moduleNameReadable;
    } cases[] = {{kHelper64, false}, {kProgram32, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.program)));
        const std::wstring path = InDir(c.program);
        const DWORD pid = StartedId(Start(path, L"--stay"));

        const ProcessImagePath best = QueryProcessImagePath(pid, kPathChars);
        EXPECT_EQ(best.failure, ProcessImagePath::Failure::kNone);
        EXPECT_FALSE(best.moduleQuery);
        EXPECT_TRUE(EqualsNoCase(best.path, path)) << testing::PrintToString(best.path);

        const ProcessImagePath byModule = QueryProcessImagePath(pid, kPathChars, ImagePathQuery::kModuleName);
        EXPECT_EQ(!byModule.path.empty(), c.moduleNameReadable);

        wchar_t buffer[kPathChars] = {};
        EXPECT_EQ(GetProcessImagePath(pid, buffer, kPathChars), static_cast<int>(path.size()));
        EXPECT_TRUE(EqualsNoCase(buffer, path));
    }
    EXPECT_EQ(FailureLines(), std::vector<std::wstring>{});
}

// Both passes over the installation end the 64-bit helper with the product's 32-bit programs, and the
// scans over every process of the system (most of them 64-bit) log no failed path query.
TEST_F(ProcessBitness, TheInstallationPassesEndThe64BitHelperWithoutAFailureLine)
{
    UniqueHandle& helper = Start(InDir(kHelper64), L"--stay");
    UniqueHandle& program = Start(InDir(kProgram32), L"--stay");
    int count = -1;
    KillMultiProcesses(InstallDir().c_str(), &count);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(Ended(helper));
    EXPECT_TRUE(Ended(program));

    UniqueHandle& again = Start(InDir(kHelper64), L"--stay");
    KillProcessByPath(InDir(kHelper64).c_str());
    EXPECT_TRUE(Ended(again));

    const std::vector<std::wstring> lines = enginetest::LogLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L"Kill process: " + ToUpper(InDir(kHelper64))), 2);
    EXPECT_EQ(FailureLines(), std::vector<std::wstring>{});
}

// The Assist pass on 64-bit Windows: the 32-bit program that loaded the product's 32-bit Assist module is
// ended; the 64-bit helper, which cannot load that module and whose modules a 32-bit program cannot
// list, is left to the installation passes, and nothing is logged for it.
TEST_F(ProcessBitness, TheAssistPassEndsThe32BitHolderOfTheModuleAndLeavesThe64BitHelper)
{
    const std::wstring assist = InDir(L"Utils\\Assist.dll");
    UniqueHandle& holder = Start(InDir(L"dovirad.exe"), L"--load-assist");
    UniqueHandle& helper = Start(InDir(kHelper64), L"--stay");
    const DWORD start = GetTickCount();
    while (!ProcessHasModule(StartedId(holder), assist) && GetTickCount() - start < 5000) {
        Sleep(20);
    }
    ASSERT_TRUE(ProcessHasModule(StartedId(holder), assist));

    KillAssistProcesses(InstallDir());
    EXPECT_TRUE(Ended(holder));
    EXPECT_TRUE(enginetest::IsRunning(helper));
    EXPECT_EQ(FailureLines(), std::vector<std::wstring>{});
}

// On 64-bit Windows the project's rundll entries go through the 64-bit launcher, which loads the
// 64-bit shell extension; the 32-bit one is not called.
TEST_F(ProcessBitness, RundllEntriesRunThe64BitLauncherWithThe64BitShellExtension)
{
    const std::unique_ptr<CSetupConfig> config = enginetest::LoadShippedConfig();
    ASSERT_TRUE(config);
    EXPECT_TRUE(RunRundllEntries(*config, InstallDir(), Is64BitOS()));
    EXPECT_EQ(enginetest::ReadJournal(),
              (std::vector<std::wstring>{
                  L"rundll64.exe\tmain\t--dll=\"" + InDir(L"Utils\\kelvoshell64.dll") +
                      L"\" --entry=ShellOpen_Vantomi32W --verb=UnInstall",
                  L"kelvoshell64.dll\tShellOpen_Vantomi32W\t--verb=UnInstall",
              }));
}

}  // namespace
