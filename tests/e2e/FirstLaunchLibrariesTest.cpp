// The libraries the real first launch loads, seen as a debugger sees them: a first launch that only
// starts the copy never loads what the screens need, and one that shows a message box loads what the box
// needs, but not the common controls, which only a tooltip needs.
#include "base/PathUtil.h"
#include "base/ScopedHandle.h"
#include "base/StringUtil.h"
#include "config/ProductConstants.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using wintest::BinFile;

constexpr DWORD kRunLimitMs = 60000;
const wchar_t kInstallDir[] = L"C:\\Program Files\\Kelvo Libraries";

// The upper-case file name of a library the debuggee loaded, from the handle the event carries.
std::wstring LoadedName(const LOAD_DLL_DEBUG_INFO& load)
{
    UniqueHandle file(load.hFile);
    wchar_t path[MAX_PATH * 2] = {};
    if (!file || GetFinalPathNameByHandleW(file.Get(), path, MAX_PATH * 2, 0) == 0) {
        return std::wstring();
    }
    return ToUpper(PathFileName(path));
}

// Runs commandLine as a debugged process until it ends and answers the names of every library it loaded.
std::set<std::wstring> LibrariesLoadedBy(const std::wstring& commandLine)
{
    std::set<std::wstring> names;
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION started = {};
    std::wstring line = commandLine;
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr,
                        &startup, &started)) {
        ADD_FAILURE() << "cannot start " << testing::PrintToString(commandLine);
        return names;
    }
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);
    const DWORD begin = GetTickCount();
    bool ended = false;
    while (!ended && GetTickCount() - begin < kRunLimitMs) {
        DEBUG_EVENT event = {};
        if (!WaitForDebugEvent(&event, 1000)) {
            continue;
        }
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            names.insert(LoadedName(event.u.LoadDll));
            break;
        case EXCEPTION_DEBUG_EVENT:
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
                status = DBG_EXCEPTION_NOT_HANDLED;
            }
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            ended = true;
            break;
        default:
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
    EXPECT_TRUE(ended) << "still running after " << kRunLimitMs << " ms";
    return names;
}

struct LaunchCase {
    const char* name;
    bool withArchiveLibrary;   // without it the first launch ends in the corruption prompt
    bool screenLibraries;      // whether GDI+ is loaded
};

class FirstLaunchLibraries : public testing::TestWithParam<LaunchCase> {
protected:
    void SetUp() override
    {
        wintest::RemoveTree(kInstallDir);
        CreateDirectoryTree(PathJoin(kInstallDir, L"Utils"));
        wintest::WriteTextFile(PathJoin(kInstallDir, product::kDefaultMainExe), "main program");
        // The probe stands in for the copy: only the first launch is the real program here.
        wintest::CopyOrFail(BinFile(L"probe.exe"), PathJoin(kInstallDir, product::kUninstallerName));
        wintest::SetInstallDirValue(kInstallDir);
        const std::wstring journal = PathJoin(wintest::MakeScratchDir(L"libraries"), L"journal.txt");
        SetEnvironmentVariableW(L"PROBE_JOURNAL", journal.c_str());
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"PROBE_JOURNAL", nullptr);
        wintest::RemoveTree(kInstallDir);
    }
};

TEST_P(FirstLaunchLibraries, OnlyAFirstLaunchThatShowsSomethingLoadsTheScreensLibraries)
{
    const LaunchCase& c = GetParam();
    if (c.withArchiveLibrary) {
        wintest::CopyOrFail(BinFile(L"7z.dll"), PathJoin(kInstallDir, product::kArchiveLibrary));
    }
    wintest::DialogWatcher dialogs;
    const std::set<std::wstring> loaded = LibrariesLoadedBy(L"\"" + BinFile(L"Uninstall.exe") + L"\"");
    // The libraries every start needs show that the names were read at all.
    EXPECT_EQ(loaded.count(L"USER32.DLL"), 1u) << testing::PrintToString(loaded);
    EXPECT_EQ(loaded.count(L"GDIPLUS.DLL"), c.screenLibraries ? 1u : 0u);
    // The common controls serve tooltips only, which neither start shows.
    EXPECT_EQ(loaded.count(L"COMCTL32.DLL"), 0u);
    EXPECT_EQ(dialogs.Texts().size(), c.screenLibraries ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Launches, FirstLaunchLibraries,
                         testing::Values(LaunchCase{"StartsTheCopy", true, false},
                                         LaunchCase{"ShowsTheCorruptionPrompt", false, true}),
                         [](const testing::TestParamInfo<LaunchCase>& info) { return std::string(info.param.name); });

}  // namespace
