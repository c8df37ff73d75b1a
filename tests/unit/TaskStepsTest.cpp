// The smaller removal steps, on this prefix's registry and files.
#include "engine/TaskSteps.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "engine/EngineTestSupport.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <shlwapi.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The App Paths subkey with doubled backslashes, as a configuration may write it. The registry
// step has to collapse them before use.
constexpr wchar_t kAppKeyAsWritten[] = L"SOFTWARE\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\dovirad.exe";

// A key counts as present when it opens for reading.
bool KeyExists(HKEY root, const std::wstring& key) { return OpenRegKey(root, key, KEY_READ).IsValid(); }

void MakeKey(HKEY root, const std::wstring& key)
{
    HKEY made = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &made, nullptr), ERROR_SUCCESS);
    RegCloseKey(made);
}

std::wstring Folder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    // CSIDL_FLAG_CREATE makes the folder if it is missing. If the call fails, the zeroed buffer
    // gives an empty path.
    SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

class TaskSteps : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts with a fresh log and recreates all four product keys. Two of them get
        // subkeys, so the deletion tests have whole trees to remove.
        wintest::DeleteLog();
        Logger().SetPath(wintest::LogPath());
        const std::wstring appKey = std::wstring(product::kAppPathsKey);
        MakeKey(HKEY_LOCAL_MACHINE, appKey + L"\\file_list");
        MakeKey(HKEY_CURRENT_USER, product::kProductKey);
        MakeKey(HKEY_CURRENT_USER, std::wstring(product::kVendorKey) + L"\\deep\\er");
        MakeKey(HKEY_CLASSES_ROOT, product::kClassesKey);
    }

    static std::vector<bool> ProductKeysPresent()
    {
        // In order: App Paths under HKLM, the product and vendor keys under HKCU, and the classes
        // key under HKCR.
        return {KeyExists(HKEY_LOCAL_MACHINE, product::kAppPathsKey), KeyExists(HKEY_CURRENT_USER, product::kProductKey),
                KeyExists(HKEY_CURRENT_USER, product::kVendorKey), KeyExists(HKEY_CLASSES_ROOT, product::kClassesKey)};
    }
};

TEST_F(TaskSteps, TheRegistryStepDeletesTheConfiguredKeyAsWrittenAndTheFixedOnes)
{
    // Deletes the configured key, with its file_list subkey, and the three fixed keys, including
    // the vendor's deep\er.
    RemoveProductRegistry(HKEY_LOCAL_MACHINE, kAppKeyAsWritten);
    EXPECT_EQ(ProductKeysPresent(), (std::vector<bool>{false, false, false, false}));
    // The App Paths parent stays; only the product's key below it goes.
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths"));
    EXPECT_NE(wintest::ReadLogText().find(L"remove registry\r\n"), std::wstring::npos);
}

TEST_F(TaskSteps, AnEmptyConfiguredKeySkipsEveryKeyDeletion)
{
    // With an empty configured key no key is deleted at all, the fixed ones included.
    RemoveProductRegistry(HKEY_LOCAL_MACHINE, L"");
    EXPECT_EQ(ProductKeysPresent(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(TaskSteps, KeySeparatorsAreCollapsed)
{
    // The source literal is \\A\\\B\. Leading and trailing separators are dropped and inner runs
    // become one, giving A\B. Separators alone give an empty string.
    EXPECT_EQ(CollapseKeySeparators(L"\\\\A\\\\\\B\\"), L"A\\B");
    EXPECT_EQ(CollapseKeySeparators(L"\\\\"), L"");
}

TEST_F(TaskSteps, AppDataGoesOnlyWhenChosenAndTheBrowserCacheAlways)
{
    const std::wstring appData = PathJoin(Folder(CSIDL_APPDATA), product::kAppDataFolder);
    wintest::WriteTextFile(PathJoin(appData, L"cef_cache\\index"), "cache");
    wintest::WriteTextFile(PathJoin(appData, L"settings.ini"), "user settings");

    RemoveBrowserCache();
    // With false only the cache folder goes. settings.ini stays, and "remove appdata" is not
    // logged.
    RemoveAppData(false);
    EXPECT_FALSE(PathExists(PathJoin(appData, L"cef_cache")));
    EXPECT_TRUE(FileExists(PathJoin(appData, L"settings.ini")));
    const std::wstring log = wintest::ReadLogText();
    EXPECT_NE(log.find(L"remove cef cache\r\n"), std::wstring::npos);
    EXPECT_EQ(log.find(L"remove appdata"), std::wstring::npos);

    RemoveBrowserCache();  // nothing there any more: still logged
    // With true the whole application-data folder goes.
    RemoveAppData(true);
    EXPECT_FALSE(PathExists(appData));
    EXPECT_NE(wintest::ReadLogText().find(L"remove appdata\r\n"), std::wstring::npos);
}

TEST_F(TaskSteps, TheLegacyUninstallerGoesAndItsFoldersOnlyWhenEmpty)
{
    const std::wstring vendor = PathJoin(Folder(CSIDL_PROGRAM_FILES), L"Lumio");
    const std::wstring folder = PathJoin(vendor, L"Lumiopapyr");
    wintest::WriteTextFile(PathJoin(folder, L"Uninstall.exe"), "old uninstaller");
    wintest::WriteTextFile(PathJoin(vendor, L"Other\\keep.txt"), "another product");
    // The old uninstaller's folder goes. The vendor folder would go only if that left it empty,
    // but Other\keep.txt keeps it.
    RemoveLegacyUninstaller();
    EXPECT_FALSE(PathExists(folder));
    EXPECT_TRUE(FileExists(PathJoin(vendor, L"Other\\keep.txt")));
    // Removes the vendor folder so the next run starts without it.
    wintest::RemoveTree(vendor);
}

void ListValue(const wchar_t* subKey, const std::wstring& name)
{
    // Each list entry is a value whose name is the listed path and whose data is an empty string,
    // under the given subkey of App Paths.
    ASSERT_TRUE(RegWriteStringNoTerminator(HKEY_LOCAL_MACHINE, PathJoin(product::kAppPathsKey, subKey), name, L""));
}

// The installer's list as the registry enumerates it, alphabetically: a name of 300 characters comes first and
// must not end the list. Names with "." or ".." components, a listed folder of the user's and the uninstaller's
// own files stay, also inside a listed product folder (which then stays with them, no leftover); the product's
// files and folders go, and so do the folders a listed file leaves empty, but not one that holds anything else.
TEST_F(TaskSteps, ListedFilesGoWhateverTheirNamesLengthsWhileDotNamesUsersFoldersAndTheUninstallerStay)
{
    const std::unique_ptr<CSetupConfig> config = enginetest::LoadShippedConfig();
    ASSERT_NE(config, nullptr);
    const std::wstring root = wintest::MakeScratchDir(L"by-registry");
    const std::wstring installDir = PathJoin(root, L"Kelvo Papyr");
    for (const wchar_t* file : {L"listed.dll", L"plugins\\a\\b.dll", L"wallpaper\\pack\\x.jpg", L"pe.exe",
                                L"Uninstall.exe", L"Utils\\7z.dll", L"Utils\\NetKit.dll", L"Utils\\Assist.dll",
                                L"Utils\\sub\\helper.dat", L"ZurIru\\deep\\ZurIru.exe", L"shared\\a.exe",
                                L"shared\\users.txt", L"my wallpapers\\beach.jpg", L"notes.txt.bak"}) {
        wintest::WriteTextFile(PathJoin(installDir, file), "x");
    }
    wintest::WriteTextFile(PathJoin(root, L"outside.txt"), "not the product's");
    wintest::WriteTextFile(PathJoin(root, L"Kelvo Papyr2\\sibling.txt"), "another folder");
    // Clears any earlier list, so only the names below are enumerated.
    SHDeleteKeyW(HKEY_LOCAL_MACHINE, product::kAppPathsKey);
    const std::wstring longName(300, L'a');
    // The first name is 300 characters long. "UTILS\7Z.DLL" differs only in case from the
    // uninstaller's own file. The last names reach out of the install folder through "." or "..",
    // or through an absolute path.
    for (const std::wstring& name :
         {longName, std::wstring(L"listed.dll"), std::wstring(L"plugins"), std::wstring(L"wallpaper\\pack"),
          std::wstring(L"missing.dll"), std::wstring(L"Uninstall.exe"), std::wstring(L"UTILS\\7Z.DLL"),
          std::wstring(L"Utils"), std::wstring(L"ZurIru\\deep\\ZurIru.exe"), std::wstring(L"shared\\a.exe"),
          std::wstring(L"my wallpapers"), std::wstring(L"wallpaper\\..\\..\\Kelvo Papyr\\my wallpapers"),
          std::wstring(L"my wallpapers\\..\\notes.txt.bak"), std::wstring(L"..\\outside.txt"),
          std::wstring(L"plugins\\.\\..\\..\\Kelvo Papyr2"), PathJoin(root, L"outside.txt"), std::wstring(L".")}) {
        ListValue(product::kFileListSubKey, name);
    }
    // pe.exe is listed under its own subkey and is removed as well.
    ListValue(product::kFilePeSubKey, L"pe.exe");

    LeftoverList leftovers;
    RemoveFilesByRegistry(installDir, *config, leftovers);
    // Every deletion that was tried succeeded, so nothing is reported as left over.
    EXPECT_TRUE(leftovers.empty());
    EXPECT_EQ(wintest::ListFilesBelow(root),
              (std::vector<std::wstring>{L"Kelvo Papyr2\\sibling.txt", L"Kelvo Papyr\\Uninstall.exe",
                                         L"Kelvo Papyr\\Utils\\7z.dll", L"Kelvo Papyr\\Utils\\NetKit.dll",
                                         L"Kelvo Papyr\\my wallpapers\\beach.jpg",
                                         L"Kelvo Papyr\\notes.txt.bak", L"Kelvo Papyr\\shared\\users.txt",
                                         L"outside.txt"}));
    // ZurIru\deep held only the listed exe, so both folders above it, left empty, go too.
    EXPECT_FALSE(PathExists(PathJoin(installDir, L"ZurIru")));
    EXPECT_FALSE(PathExists(PathJoin(installDir, L"plugins")));
    // Only the folder wallpaper\pack was listed, so its parent stays even though it is now empty.
    EXPECT_TRUE(DirectoryExists(PathJoin(installDir, L"wallpaper")));
    const std::wstring log = wintest::ReadLogText();
    EXPECT_NE(log.find(L"remove file by registry\r\n"), std::wstring::npos);
    for (const wchar_t* line : {L"skip registry file wallpaper\\..\\..\\Kelvo Papyr\\my wallpapers: it names a . or .. folder",
                                L"skip registry file my wallpapers\\..\\notes.txt.bak: it names a . or .. folder",
                                L"skip registry folder my wallpapers: not inside a folder of the product",
                                L"skip registry file ..\\outside.txt: it names a . or .. folder"}) {
        EXPECT_NE(log.find(line), std::wstring::npos) << testing::PrintToString(line);
    }
    // Deletes the test's list again.
    SHDeleteKeyW(HKEY_LOCAL_MACHINE, product::kAppPathsKey);
}

TEST(ListedNames, DotComponentsAreFoundInEverySpelling)
{
    // Any component made only of dots counts, as does one of dots followed by a space as in ". ".
    // Either slash works as the separator.
    for (const wchar_t* name : {L".", L"..", L"a\\..\\b", L"a/./b", L"a\\...\\b", L"a\\. \\b", L"a\\.."}) {
        EXPECT_TRUE(HasDotComponent(name)) << testing::PrintToString(std::wstring(name));
    }
    // Dots that share a component with other characters, as in "..a", ".hidden" or "b..", do not
    // count.
    for (const wchar_t* name : {L"a", L"a.b", L"..a", L"a\\.hidden", L"a\\b..", L"my wallpapers\\x.jpg"}) {
        EXPECT_FALSE(HasDotComponent(name)) << testing::PrintToString(std::wstring(name));
    }
}

}  // namespace
