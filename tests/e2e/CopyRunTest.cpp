// The copy's run of the real Uninstall.exe: what it loads, and the removal of its work directory.
#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/TempName.h"
#include "config/ProductConstants.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using wintest::BinFile;

// System DLLs the program loads that are not on the loader's known list. The test runs with Wine told
// to prefer a DLL of these names found beside a program over its own, as Windows does. (Wine's own
// user32 imports version.dll, which Windows' does not, so a planted version.dll says nothing here.)
const std::vector<std::wstring> kPlantedNames = {L"wintrust.dll", L"crypt32.dll"};

class CopyRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        installDir_ = L"C:\\Program Files\\Kelvo Papyr";
        wintest::RemoveTree(installDir_);
        wintest::WriteTextFile(PathJoin(installDir_, L"dovirad.exe"), "main program");
        wintest::SetInstallDirValue(installDir_);
        wintest::RemoveTree(L"C:\\planted");
    }

    // A work directory as the first launch leaves it, with DLLs planted under system names.
    std::wstring PrepareWorkDir(const std::wstring& name) { return FillWorkDir(wintest::MakeScratchDir(name)); }

    // The same in a directory named and placed as a first launch makes it.
    std::wstring PrepareGuidWorkDir()
    {
        const std::wstring dir = ChooseFreshTempPath(GetTempDirectory());
        CreateDirectoryTree(dir);
        return FillWorkDir(dir);
    }

    std::wstring FillWorkDir(const std::wstring& dir)
    {
        wintest::CopyOrFail(BinFile(L"Uninstall.exe"), PathJoin(dir, L"Uninstall.exe"));
        wintest::CopyOrFail(BinFile(L"7z.dll"), PathJoin(dir, L"7z.dll"));
        for (const std::wstring& planted : kPlantedNames) {
            wintest::CopyOrFail(BinFile(L"planted.dll"), PathJoin(dir, planted));
        }
        return dir;
    }

    static std::vector<std::wstring> PlantedMarkers() { return wintest::ListFilesBelow(L"C:\\planted"); }

    std::wstring installDir_;
};

TEST_F(CopyRunTest, APlantedDllIsLoadedByAnOrdinaryProgramButNotByTheUninstaller)
{
    const std::wstring dir = PrepareWorkDir(L"planted-control");
    wintest::CopyOrFail(BinFile(L"loadcheck.exe"), PathJoin(dir, L"loadcheck.exe"));
    wintest::RunAndWait(L"\"" + PathJoin(dir, L"loadcheck.exe") + L"\" wintrust.dll");
    ASSERT_EQ(PlantedMarkers(), std::vector<std::wstring>{L"wintrust.dll.loaded"});

    wintest::RemoveTree(L"C:\\planted");
    const std::wstring copy = PathJoin(PrepareWorkDir(L"planted-copy"), L"Uninstall.exe");
    wintest::RetentionWindowCloser leaveAtOnce;
    ASSERT_EQ(wintest::RunAndWait(L"\"" + copy + L"\"  /READYUNINSTALL"), 0);
    EXPECT_TRUE(PlantedMarkers().empty());
}

TEST_F(CopyRunTest, AFirstLaunchBesidePlantedDllsLoadsNoneOfThem)
{
    for (const std::wstring& planted : kPlantedNames) {
        wintest::CopyOrFail(BinFile(L"planted.dll"), PathJoin(installDir_, planted));
    }
    wintest::CopyOrFail(BinFile(L"Uninstall.exe"), PathJoin(installDir_, L"Uninstall.exe"));
    wintest::CopyOrFail(BinFile(L"7z.dll"), PathJoin(installDir_, product::kArchiveLibrary));
    wintest::RetentionWindowCloser leaveAtOnce;
    ASSERT_EQ(wintest::RunAndWait(L"\"" + PathJoin(installDir_, L"Uninstall.exe") + L"\""), 0);
    EXPECT_TRUE(wintest::WaitForProcessesUnder(GetTempDirectory()));
    EXPECT_TRUE(PlantedMarkers().empty());
}

TEST_F(CopyRunTest, ADamagedConfigurationEndsInTheCorruptionPrompt)
{
    const std::wstring dir = PrepareWorkDir(L"damaged-config");
    wintest::CopyOrFail(BinFile(L"uninstall_damaged_config.exe"), PathJoin(dir, L"Uninstall.exe"));
    wintest::DeleteLog();
    wintest::DialogWatcher dialogs;
    ASSERT_EQ(wintest::RunAndWait(L"\"" + PathJoin(dir, L"Uninstall.exe") + L"\"  /READYUNINSTALL"), 0);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::wstring>{L"卸载程序已被破坏，请重新下载安装后再进行卸载"});
    EXPECT_NE(wintest::ReadLogText().find(L"init config failed, exit\r\n"), std::wstring::npos);
    // No closing steps after a failed start: the work directory stays.
    EXPECT_TRUE(FileExists(PathJoin(dir, L"Uninstall.exe")));
}

// A damaged or planted registration pointing at a folder no product owns must not get that folder cleaned:
// the program refuses it before anything else, with one log line naming the directory and the reason,
// and shows the corruption prompt. A folder of the user's behind a link keeps its files.
TEST_F(CopyRunTest, InstallationDirectoriesNoProductOwnsAreRefusedWithTheirReasonAndTouchNothing)
{
    const std::wstring victim = wintest::MakeScratchDir(L"refused-victim");
    wintest::WriteTextFile(PathJoin(victim, L"config\\keep.txt"), "the user's file");
    const std::wstring linkToVictim = L"C:\\Program Files\\Kelvo Link";
    const std::wstring linkToDrive = L"C:\\Program Files\\Kelvo Drive";
    ASSERT_TRUE(wintest::MakeDirectoryLink(linkToVictim, victim));
    ASSERT_TRUE(wintest::MakeDirectoryLink(linkToDrive, L"C:\\"));
    wchar_t appData[MAX_PATH] = {};
    ASSERT_TRUE(GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH) > 0);
    const std::pair<std::wstring, const wchar_t*> cases[] = {
        {L"C:\\windows", L"it is a system folder or a user's folder"},
        {L"C:\\", L"it is a drive root"},
        {L"\\\\?\\C:\\windows", L"it is written with"},
        {L"\\\\.\\C:\\windows", L"it is written with"},
        {L"\\??\\C:\\windows", L"it is written with"},
        {L"\\\\localhost\\C$\\windows", L"it is a network path"},
        {L"\\\\?\\UNC\\localhost\\C$\\windows", L"it is written with"},
        {L"C:\\windows::$INDEX_ALLOCATION", L"it names a stream"},
        {L"C:\\Program Files\\NUL", L"it names a device"},
        {appData, L"it is a system folder or a user's folder"},
        {linkToVictim, L"it is a link"},
        {linkToDrive + L"\\windows\\system32", L"it is a system folder or a user's folder"},
    };
    for (const auto& [installDir, reason] : cases) {
        wintest::SetInstallDirValue(installDir);
        const std::wstring dir = PrepareWorkDir(L"refused-folder");
        wintest::DeleteLog();
        wintest::DialogWatcher dialogs;
        ASSERT_EQ(wintest::RunAndWait(L"\"" + PathJoin(dir, L"Uninstall.exe") + L"\"  /READYUNINSTALL"), 0);
        EXPECT_EQ(dialogs.Texts(), std::vector<std::wstring>{L"卸载程序已被破坏，请重新下载安装后再进行卸载"});
        const std::wstring log = wintest::ReadLogText();
        // The reason goes on with the path the system resolved; the line ends with the path as registered.
        const size_t refusal =
            log.find(std::wstring(L"start refused: the installation directory is not the product's: ") + reason);
        const std::wstring line =
            refusal == std::wstring::npos ? std::wstring() : log.substr(refusal, log.find(L"\r\n", refusal) - refusal);
        const std::wstring tail = L", path=" + installDir;
        EXPECT_TRUE(line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            << testing::PrintToString(installDir) << testing::PrintToString(log);
        EXPECT_EQ(log.find(L"start uninstall"), std::wstring::npos);
        EXPECT_TRUE(FileExists(PathJoin(dir, L"Uninstall.exe")));
    }
    EXPECT_EQ(wintest::ReadFileBytes(PathJoin(victim, L"config\\keep.txt")), "the user's file");
}

struct ClosingCase {
    const char* name;
    const wchar_t* switches;
    std::vector<std::wstring> leftForRestart;  // files still in use when the copy removes its directory
};

class ClosingSteps : public CopyRunTest, public testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingSteps, TheCopyRemovesItsWorkDirectoryAndLeavesItsOwnFileToTheRestart)
{
    const std::wstring dir = PrepareGuidWorkDir();
    wintest::DialogWatcher dialogs;
    wintest::RetentionWindowCloser leaveAtOnce;
    ASSERT_EQ(wintest::RunAndWait(L"\"" + PathJoin(dir, L"Uninstall.exe") + L"\" " + GetParam().switches), 0);
    EXPECT_TRUE(dialogs.Texts().empty());

    // The running program and a library it keeps loaded cannot be deleted: they and the directory
    // wait for the restart.
    ASSERT_EQ(wintest::ListFilesBelow(dir), GetParam().leftForRestart);
    const auto scheduled = [](const std::wstring& path) { return wintest::IsScheduledForDeletion(path); };
    for (const std::wstring& file : GetParam().leftForRestart) {
        EXPECT_TRUE(scheduled(PathJoin(dir, file))) << testing::PrintToString(file);
    }
    EXPECT_TRUE(scheduled(dir));

    // The configuration the copy unpacked went with it.
    for (const std::wstring& file : wintest::ListFilesBelow(GetTempDirectory())) {
        EXPECT_NE(PathFileName(file), L"papyr.vtmprj") << testing::PrintToString(file);
    }

    ASSERT_EQ(wintest::RunAndWait(L"C:\\windows\\system32\\wineboot.exe -r"), 0);
    EXPECT_FALSE(PathExists(dir));
}

INSTANTIATE_TEST_SUITE_P(Runs, ClosingSteps,
                         testing::Values(ClosingCase{"Uninstall", L" /READYUNINSTALL", {L"7z.dll", L"Uninstall.exe"}},
                                         ClosingCase{"ReRegistration", L"/K  /READYUNINSTALL", {L"Uninstall.exe"}}),
                         [](const testing::TestParamInfo<ClosingCase>& info) { return std::string(info.param.name); });

// Started by hand with "/READYUNINSTALL" from a directory that no first launch made (here the
// installation directory, which holds the user's files), the copy removes nothing at its end.
TEST_F(CopyRunTest, ACopyOutsideAFirstLaunchWorkDirectoryRemovesNothing)
{
    FillWorkDir(installDir_);
    wintest::WriteTextFile(PathJoin(installDir_, L"my wallpapers\\beach.jpg"), "the user's picture");
    const std::vector<std::wstring> before = wintest::ListFilesBelow(installDir_);
    wintest::DeleteLog();
    wintest::DialogWatcher dialogs;
    ASSERT_EQ(wintest::RunAndWait(L"\"" + PathJoin(installDir_, L"Uninstall.exe") + L"\" /K  /READYUNINSTALL"), 0);
    // The re-registration itself writes the autorun switch into "config.set"; everything else stays.
    std::vector<std::wstring> after = wintest::ListFilesBelow(installDir_);
    after.erase(std::remove(after.begin(), after.end(), std::wstring(L"config.set")), after.end());
    EXPECT_EQ(after, before);
    for (const std::wstring& pending : wintest::PendingDeletions()) {
        EXPECT_EQ(pending.find(L"Kelvo Papyr"), std::wstring::npos) << testing::PrintToString(pending);
    }
    EXPECT_NE(wintest::ReadLogText().find(installDir_ + L" is not a work directory of a first launch, not removed\r\n"),
              std::wstring::npos);
}

}  // namespace
