/*
 * Tests how CSetupConfig reads a project document and the root-directory file list that it names,
 * and how CUninstallRootDirList keeps that list. The fixture writes UTF-16 files into a scratch
 * directory and builds each project from a body wrapped in a Setup element. COM is initialised
 * around every test. The tests cover which projects load, the defaults and length limits of the
 * records read, the buffer rule of the string getters, and the list's case-blind keys. They end
 * with the configuration unpacked from the built uninstaller through InitConfig, whose Release
 * also removes the extraction directory.
 */
#include "config/SetupConfig.h"

#include "base/PathUtil.h"
#include "config/ResourceUnpack.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using wintest::BinFile;

// Writes FF FE and then the raw wchar_t bytes. With Windows' 2-byte wchar_t this is UTF-16
// little-endian, as the documents declare.
void WriteUtf16(const std::wstring& path, const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    wintest::WriteTextFile(path, bytes);
}

// Built to collide: the Dir item "both" and the File item "Both" differ only in case, and two Dir
// items have no Name, the first with optional 0x10. The root-list test relies on both collisions.
const wchar_t kRootList[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><RootDirFiles>"
    L"<Dir><Item Name=\"Skin\"/><Item Name=\"both\"/><Item optional=\"0x10\"/><Item/></Dir>"
    L"<File><Item Name=\"Uninstall.exe\"/><Item Name=\"Both\" optional=\"3\"/><Item Name=\"alpha.dll\"/></File>"
    L"</RootDirFiles>";

class ConfigFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // Every CoInitializeEx here is paired with the CoUninitialize in TearDown.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        dir_ = wintest::MakeScratchDir(L"config");
        WriteUtf16(PathJoin(dir_, L"roots.xml"), kRootList);
    }
    void TearDown() override { CoUninitialize(); }

    // Always writes the same file name, so a second call in one test overwrites the first project.
    std::wstring Project(const std::wstring& body)
    {
        const std::wstring path = PathJoin(dir_, L"test.vtmprj");
        WriteUtf16(path, L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Setup>" + body + L"</Setup>");
        return path;
    }

    std::wstring dir_;
};

// The smallest body that loads: a Main element and a root list naming the roots.xml written in
// SetUp.
constexpr wchar_t kMainAndRoots[] = L"<Main Version=\"9\"/><UninstallRootDirFileList File=\"roots.xml\"/>";

struct LoadCase {
    const char* name;
    const wchar_t* body;
    bool loads;
};

class ProjectLoad : public ConfigFiles, public testing::WithParamInterface<LoadCase> {};

TEST_P(ProjectLoad, NeedsAParsableProjectWithMainAndAnExistingRootList)
{
    CSetupConfig config;
    // Loads only when the project is well formed, has Main, and names a root list that exists.
    EXPECT_EQ(config.Load(Project(GetParam().body)), GetParam().loads);
}

// Each case changes one thing from the usable body; NotWellFormed leaves Main unclosed. The lambda
// names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Projects, ProjectLoad,
    testing::Values(LoadCase{"Usable", kMainAndRoots, true},
                    LoadCase{"WithoutRootList", L"<Main Version=\"9\"/>", false},
                    LoadCase{"RootListFileMissing", L"<Main/><UninstallRootDirFileList File=\"gone.xml\"/>", false},
                    LoadCase{"WithoutMain", L"<UninstallRootDirFileList File=\"roots.xml\"/>", false},
                    LoadCase{"NotWellFormed", L"<Main><UninstallRootDirFileList File=\"roots.xml\"/>", false}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST_F(ConfigFiles, AMissingOrOverLongProjectPathFails)
{
    CSetupConfig config;
    EXPECT_FALSE(config.Load(PathJoin(dir_, L"missing.vtmprj")));
    EXPECT_FALSE(config.Load(L""));
    // The call fails for an empty path and for a path whose last component alone is 520
    // characters.
    EXPECT_FALSE(config.Load(PathJoin(dir_, std::wstring(520, L'x'))));
}

TEST_F(ConfigFiles, CloseProgramsTakeTheirDefaultsAndKnownMessageNamesOnly)
{
    CSetupConfig config;
    ASSERT_TRUE(config.Load(Project(
        std::wstring(kMainAndRoots) + L"<CloseAllPrograms>"
        L"<Program WindowClass=\"A\" Message=\"wm_command\"/>"
        L"<Program WindowClass=\"B\" Message=\"WM_QUIT\" WPARAM=\"0x9C4B\" LPARAM=\"7\" Timeout=\"50\"/>"
        L"<Program WindowClass=\"" + std::wstring(196, L'c') + L"\"/>"
        L"<Program WindowClass=\"" + std::wstring(195, L'd') + L"\" Message=\"WM_COMMAND\"/>"
        L"</CloseAllPrograms>")));
    // Only three of the four programs are kept. The class of 196 'c' characters is dropped while
    // 195 'd' characters are accepted, so a window class holds at most 195 characters.
    ASSERT_EQ(config.GetCloseProgramCount(), 3);
    CloseProgramRecord record;
    ASSERT_TRUE(config.GetCloseProgram(0, &record));
    EXPECT_STREQ(record.windowClass, L"A");
    // "wm_command" in lower case is not a known name, so the message keeps its default of 16
    // (WM_CLOSE). wParam and lParam default to 360 and the timeout to 2000.
    EXPECT_EQ(record.message, 16u);
    EXPECT_EQ(record.wParam, 360u);
    EXPECT_EQ(record.lParam, 360u);
    EXPECT_EQ(record.timeout, 2000u);
    ASSERT_TRUE(config.GetCloseProgram(1, &record));
    // WM_QUIT is 18.
    EXPECT_EQ(record.message, 18u);
    // The hex prefix of WPARAM is honoured: 0x9C4B = 9×4096 + 12×256 + 4×16 + 11 = 40011.
    EXPECT_EQ(record.wParam, 40011u);
    EXPECT_EQ(record.lParam, 7u);
    EXPECT_EQ(record.timeout, 50u);
    ASSERT_TRUE(config.GetCloseProgram(2, &record));
    EXPECT_EQ(std::wstring(record.windowClass), std::wstring(195, L'd'));
    // Index 2 is the fourth program, because the 196-character class was skipped; 273 is
    // WM_COMMAND.
    EXPECT_EQ(record.message, 273u);
    EXPECT_FALSE(config.GetCloseProgram(3, &record));
    // A lookup past the end fails and leaves the record's window class empty.
    EXPECT_EQ(record.windowClass[0], L'\0');
}

TEST_F(ConfigFiles, OverLongHooksAreDroppedAndTheOthersKeepTheirOrder)
{
    CSetupConfig config;
    ASSERT_TRUE(config.Load(Project(std::wstring(kMainAndRoots) + L"<CallProgramOnUninst>"
                                    L"<Program FileName=\"one.exe\" Type=\"exe\" WaitTime=\"80000\" Sync=\"0\"/>"
                                    L"<Program FileName=\"two.exe\" Cmdline=\"" + std::wstring(300, L'x') + L"\"/>"
                                    L"<Program FileName=\"three.dll\" Type=\"dll\" FuncName=\"DS\" SignType=\"S\"/>"
                                    L"</CallProgramOnUninst>")));
    // The hook whose Cmdline is 300 characters long is dropped, and the other two keep their
    // document order.
    ASSERT_EQ(config.GetUninstallHookCount(), 2);
    UninstallHookRecord hook;
    ASSERT_TRUE(config.GetUninstallHook(0, &hook));
    EXPECT_STREQ(hook.fileName, L"one.exe");
    EXPECT_EQ(hook.waitTime, 80000u);
    // Sync="0" is kept as 0, while the third hook, which has no Sync, defaults to 1.
    EXPECT_EQ(hook.synchronous, 0u);
    ASSERT_TRUE(config.GetUninstallHook(1, &hook));
    EXPECT_STREQ(hook.fileName, L"three.dll");
    EXPECT_STREQ(hook.functionName, L"DS");
    EXPECT_STREQ(hook.signType, L"S");
    EXPECT_EQ(hook.synchronous, 1u);
}

TEST_F(ConfigFiles, UnregisterItemsAreKeptOnlyForThisWindowsBitness)
{
    CSetupConfig config;
    ASSERT_TRUE(config.Load(Project(std::wstring(kMainAndRoots) + L"<RundllUnRegisterOnUnInst>"
                                    L"<Item FileName=\"a32.dll\" System=\"32\" WaitTime=\"5000\"/>"
                                    L"<Item FileName=\"a64.dll\" System=\"64\"/>"
                                    L"<Item FileName=\"none.dll\"/>"
                                    L"<Item FileName=\"b32.dll\" System=\"32 \"/>"
                                    L"</RundllUnRegisterOnUnInst>")));
    // The test prefix is a 32-bit Windows.
    ASSERT_EQ(config.UnregisterList().size(), 1u);
    // Only a32.dll qualifies, because System must be exactly "32". "64", a missing System, and "32
    // " with a trailing space are all left out.
    EXPECT_STREQ(config.UnregisterList()[0].fileName, L"a32.dll");
    EXPECT_EQ(config.UnregisterList()[0].waitTime, 5000u);
}

TEST_F(ConfigFiles, StringGettersCopyOnlyValuesShorterThanTheBuffer)
{
    CSetupConfig config;
    ASSERT_TRUE(config.Load(Project(L"<Main Version=\"1.2\"/><UninstallRootDirFileList File=\"roots.xml\"/>"
                                    L"<RegAppPath HKEY=\"hkey_current_user\" SubKey=\"A\\\\B\" Value=\"V\"/>")));
    wchar_t buffer[8] = L"junk";
    // "1.2" needs four characters with its terminator. A size of 3 fails and leaves an empty
    // string; 4 succeeds.
    EXPECT_FALSE(config.GetVersion(buffer, 3));
    EXPECT_EQ(buffer[0], L'\0');
    EXPECT_TRUE(config.GetVersion(buffer, 4));
    EXPECT_STREQ(buffer, L"1.2");
    EXPECT_TRUE(config.GetRegAppPathSubKey(buffer, 8));
    // The subkey comes back as the document writes it, its doubled backslashes not collapsed.
    EXPECT_STREQ(buffer, L"A\\\\B");
    // The HKEY name is matched without regard to case.
    EXPECT_EQ(config.GetRegAppPathRoot(), HKEY_CURRENT_USER);
    // Without those elements the defaults are 100 for minimize space, 200 for file count, and an
    // empty main app.
    EXPECT_EQ(config.GetMinimizeSpace(), 100);
    EXPECT_EQ(config.GetFileCount(), 200);
    EXPECT_TRUE(config.GetMainApp(buffer, 8));
    EXPECT_STREQ(buffer, L"");
}

TEST_F(ConfigFiles, TheRootListAnswersWithoutRegardToCaseInKeyOrder)
{
    CUninstallRootDirList list;
    ASSERT_TRUE(list.Load(PathJoin(dir_, L"roots.xml").c_str()));
    // "both" of the Dir section is replaced by "Both" of the File section; the two unnamed items share one key.
    ASSERT_EQ(list.GetCount(), 5);
    // Entries come back sorted by name without regard to case, with the empty name first. The
    // surviving unnamed entry is the later one: a directory with optional 0, not the one with
    // 0x10.
    const struct {
        const wchar_t* name;
        DWORD isDirectory;
        DWORD optional;
    } expected[] = {{L"", 1, 0}, {L"alpha.dll", 0, 0}, {L"Both", 0, 3}, {L"Skin", 1, 0}, {L"Uninstall.exe", 0, 0}};
    for (int i = 0; i < 5; ++i) {
        RootDirEntry entry;
        ASSERT_TRUE(list.GetEntry(i, &entry));
        EXPECT_STREQ(entry.name, expected[i].name) << i;
        EXPECT_EQ(entry.isDirectory, expected[i].isDirectory) << i;
        EXPECT_EQ(entry.optional, expected[i].optional) << i;
    }
    RootDirEntry entry;
    // Index 5 is one past the end, and a null output pointer is refused even for a valid index.
    EXPECT_FALSE(list.GetEntry(5, &entry));
    EXPECT_FALSE(list.GetEntry(0, nullptr));
    for (const wchar_t* name : {L"uninstall.exe", L"UNINSTALL.EXE", L"Uninstall.exe"}) {
        EXPECT_TRUE(list.Contains(name)) << name;
    }
    // Removal matches without regard to case and takes the count from 5 to 4.
    EXPECT_TRUE(list.Remove(L"UNINSTALL.exe"));
    EXPECT_FALSE(list.Contains(L"Uninstall.exe"));
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_FALSE(list.Remove(nullptr));
}

TEST_F(ConfigFiles, ARootListThatDoesNotLoadKeepsTheEntriesItHad)
{
    CUninstallRootDirList list;
    ASSERT_TRUE(list.Load(PathJoin(dir_, L"roots.xml").c_str()));
    wintest::WriteTextFile(PathJoin(dir_, L"broken.xml"), "<RootDirFiles><Dir>");
    // Neither the broken document nor a null path clears the five entries from the earlier load.
    EXPECT_FALSE(list.Load(PathJoin(dir_, L"broken.xml").c_str()));
    EXPECT_FALSE(list.Load(nullptr));
    EXPECT_EQ(list.GetCount(), 5);
}

// The configuration the built Uninstall.exe carries, as its authored documents give it.
TEST_F(ConfigFiles, TheUninstallersOwnConfigurationHoldsTheAuthoredRecords)
{
    ASSERT_TRUE(Load7z(BinFile(L"7z.dll")));
    HMODULE module = LoadLibraryExW(BinFile(L"Uninstall.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    // Finds *.tmp entries beside the test binary that contain papyr.vtmprj, which marks them as
    // configuration extractions.
    const auto extractions = [] {
        std::set<std::wstring> dirs;
        ForEachDirectoryEntry(
            GetModuleDirectory(),
            [&](const std::wstring& name, DWORD) {
                const std::wstring dir = PathJoin(GetModuleDirectory(), name);
                if (FileExists(PathJoin(dir, L"papyr.vtmprj"))) {
                    dirs.insert(dir);
                }
            },
            L"*.tmp");
        return dirs;
    };
    // Taken before InitConfig, so that only the directory made by this run counts afterwards.
    const std::set<std::wstring> before = extractions();
    // Created with new because its end comes through Release, which must also remove the
    // extraction directory.
    auto* config = new CSetupConfig();
    // InitConfig unpacks the resource and loads the named project. The module is freed right
    // after, so every value read below must survive without it.
    ASSERT_TRUE(config->InitConfig(module, 209, L"SETUPCONFIG", L"papyr.vtmprj"));
    FreeLibrary(module);

    wchar_t text[MAX_PATH];
    EXPECT_TRUE(config->GetVersion(text, MAX_PATH));
    EXPECT_STREQ(text, L"1.2.1.8888");
    EXPECT_EQ(config->GetMinimizeSpace(), 200);
    EXPECT_EQ(config->GetFileCount(), 200);
    EXPECT_TRUE(config->GetMainApp(text, MAX_PATH));
    EXPECT_STREQ(text, L"kelvosrv.exe");
    EXPECT_EQ(config->GetRegAppPathRoot(), HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(config->GetRegAppPathSubKey(text, MAX_PATH));
    // The subkey keeps the doubled backslashes of the authored document.
    EXPECT_STREQ(text, L"SOFTWARE\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\dovirad.exe");
    EXPECT_TRUE(config->GetRegAppPathValue(text, MAX_PATH));
    EXPECT_STREQ(text, L"Path");

    ASSERT_EQ(config->GetCloseProgramCount(), 2);
    const wchar_t* classes[] = {L"DoviradMessageWnd", L"DoviradDeskWidgetWnd"};
    for (int i = 0; i < 2; ++i) {
        CloseProgramRecord record;
        ASSERT_TRUE(config->GetCloseProgram(i, &record));
        EXPECT_STREQ(record.windowClass, classes[i]);
        EXPECT_EQ(record.message, 273u);
        EXPECT_EQ(record.wParam, 40011u);
        // Both programs get WM_COMMAND with wParam 40011 and lParam 102, plus the default timeout
        // of 2000.
        EXPECT_EQ(record.lParam, 102u);
        EXPECT_EQ(record.timeout, 2000u);
    }
    ASSERT_EQ(config->GetUninstallHookCount(), 1);
    UninstallHookRecord hook;
    ASSERT_TRUE(config->GetUninstallHook(0, &hook));
    EXPECT_STREQ(hook.fileName, L"lpi\\kelvolpi.dll");
    EXPECT_STREQ(hook.type, L"dll");
    EXPECT_STREQ(hook.functionName, L"DS");
    EXPECT_STREQ(hook.parameter, L"");
    EXPECT_STREQ(hook.signType, L"");
    // No WaitTime gives 0, and no Sync gives the synchronous default 1.
    EXPECT_EQ(hook.waitTime, 0u);
    EXPECT_EQ(hook.synchronous, 1u);
    EXPECT_EQ(config->GetInstallHookCount(), 0);
    EXPECT_EQ(config->GetCheckFileCount(), 0);
    ASSERT_EQ(config->UnregisterList().size(), 1u);
    EXPECT_STREQ(config->UnregisterList()[0].fileName, L"Utils\\kelvoshell32.dll");
    EXPECT_STREQ(config->UnregisterList()[0].entry, L"ShellOpen_Vantomi32W");
    EXPECT_STREQ(config->UnregisterList()[0].commandLine, L"--verb=UnInstall");
    EXPECT_EQ(config->UnregisterList()[0].waitTime, 5000u);

    IUninstallRootDirList* roots = config->GetRootDirList();
    // There are 56 root entries, 16 of them directories, and none is optional.
    ASSERT_EQ(roots->GetCount(), 56);
    int directories = 0;
    for (int i = 0; i < roots->GetCount(); ++i) {
        RootDirEntry entry;
        ASSERT_TRUE(roots->GetEntry(i, &entry));
        directories += entry.isDirectory;
        EXPECT_EQ(entry.optional, 0u);
    }
    EXPECT_EQ(directories, 16);
    for (const wchar_t* name : {L"Uninstall.exe", L"product", L"config.set", L"config.ini", L"utils"}) {
        EXPECT_TRUE(roots->Contains(name)) << name;
    }

    // The extraction directory lies in the program's own (work) directory, not in the user's temporary
    // directory, and goes with the configuration.
    std::vector<std::wstring> extracted;
    for (const std::wstring& dir : extractions()) {
        if (before.count(dir) == 0) {
            extracted.push_back(dir);
        }
    }
    // Exactly one new extraction directory exists while the configuration lives, and Release
    // deletes it.
    ASSERT_EQ(extracted.size(), 1u);
    config->Release();
    EXPECT_FALSE(PathExists(extracted[0]));
}

}  // namespace
