/*
 * Tests the 7z side of configuration unpacking: loading the 7z library, extracting fixture
 * archives, removing extracted trees, and unpacking the configuration resource of the built
 * uninstaller into a new directory. Each test that extracts loads the library first. Scratch
 * directories from the test support keep each test's files apart, and the unpack test compares the
 * temporary folder before and after the call.
 */
#include "config/ResourceUnpack.h"

#include "base/PathUtil.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using wintest::BinFile;

// Fixture archives sit in a "fixtures" folder beside the test binaries.
std::wstring Fixture(const std::wstring& name) { return PathJoin(BinFile(L"fixtures"), name); }

// The library handle is process-wide: once loaded, later calls keep it whatever path they name.
TEST(ArchiveLibrary, LoadsOnceAndKeepsTheFirstLibrary)
{
    ASSERT_TRUE(Load7z(BinFile(L"7z.dll")));
    EXPECT_TRUE(Load7z(BinFile(L"no such 7z.dll")));
}

TEST(Extract7z, ExtractsSubDirectoriesAndFilesBelowTheTarget)
{
    ASSERT_TRUE(Load7z(BinFile(L"7z.dll")));
    // Neither of the target's last two levels exists yet, so extraction has to create them.
    const std::wstring target = PathJoin(wintest::MakeScratchDir(L"extract"), L"not yet\\made");
    ASSERT_EQ(Extract7z(Fixture(L"nested.7z"), target, nullptr), 0);
    // Only files are listed, relative to the target, so the archive's empty directory is checked
    // separately below.
    EXPECT_EQ(wintest::ListFilesBelow(target), (std::vector<std::wstring>{L"root.txt", L"sub\\deeper\\nested.txt"}));
    EXPECT_TRUE(DirectoryExists(PathJoin(target, L"empty")));
    EXPECT_EQ(wintest::ReadFileBytes(PathJoin(target, L"sub\\deeper\\nested.txt")), "nested file\n");
}

TEST(Extract7z, AnExistingFileOfAnItemsNameIsReplaced)
{
    ASSERT_TRUE(Load7z(BinFile(L"7z.dll")));
    const std::wstring target = wintest::MakeScratchDir(L"replace");
    wintest::WriteTextFile(PathJoin(target, L"root.txt"), "old and longer content");
    // The old file is read-only and longer than the new one. Getting exactly "root file\n" back
    // shows it was replaced whole, not refused or partly overwritten.
    SetFileAttributesW(PathJoin(target, L"root.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_EQ(Extract7z(Fixture(L"nested.7z"), target, nullptr), 0);
    EXPECT_EQ(wintest::ReadFileBytes(PathJoin(target, L"root.txt")), "root file\n");
}

class DamagedArchives : public testing::TestWithParam<const wchar_t*> {};

TEST_P(DamagedArchives, FailToExtract)
{
    ASSERT_TRUE(Load7z(BinFile(L"7z.dll")));
    // An encrypted archive, a cut-off one and an absent file all give the same result, -1.
    EXPECT_EQ(Extract7z(Fixture(GetParam()), wintest::MakeScratchDir(L"damaged"), nullptr), -1);
}

INSTANTIATE_TEST_SUITE_P(Archives, DamagedArchives,
                         testing::Values(L"encrypted.7z", L"truncated.7z", L"missing.7z"));

TEST(RemoveExtractedTree, RemovesNestedReadOnlyFilesAndTheDirectory)
{
    const std::wstring dir = wintest::MakeScratchDir(L"remove");
    wintest::WriteTextFile(PathJoin(dir, L"a\\b\\c.txt"), "c");
    wintest::WriteTextFile(PathJoin(dir, L"top.txt"), "t");
    // The nested file is made read-only, so removal has to clear that attribute two levels down.
    SetFileAttributesW(PathJoin(dir, L"a\\b\\c.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(RemoveExtractedTree(dir));
    EXPECT_FALSE(PathExists(dir));
    // Once the directory is gone, a second call reports false.
    EXPECT_FALSE(RemoveExtractedTree(dir));
}

TEST(RemoveExtractedTree, RefusesShortPathsAndReportsWhatItCouldNotDelete)
{
    // An empty path and a drive root are refused before anything is deleted.
    EXPECT_FALSE(RemoveExtractedTree(L""));
    EXPECT_FALSE(RemoveExtractedTree(L"C:\\"));

    const std::wstring dir = wintest::MakeScratchDir(L"remove locked");
    const std::wstring locked = PathJoin(dir, L"locked.txt");
    wintest::WriteTextFile(locked, "in use");
    wintest::WriteTextFile(PathJoin(dir, L"free.txt"), "free");
    // With share mode 0 the file cannot be deleted until this handle closes.
    HANDLE holder = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(RemoveExtractedTree(dir));
    CloseHandle(holder);
    // The unlocked file was still deleted, so removal goes on past a failure and leaves only what
    // it could not delete.
    EXPECT_EQ(wintest::ListFilesBelow(dir), std::vector<std::wstring>{L"locked.txt"});
}

std::vector<std::wstring> TempEntries()
{
    std::vector<std::wstring> entries;
    // Collects the *.tmp names in the temporary directory, so the test can show that unpacking
    // adds none there.
    ForEachDirectoryEntry(
        GetTempDirectory(), [&](const std::wstring& name, DWORD) { entries.push_back(name); }, L"*.tmp");
    return entries;
}

TEST(ResourceUnpack, UnpacksTheUninstallersOwnConfigurationIntoAFreshDirectoryOfTheGivenFolder)
{
    ASSERT_TRUE(Load7z(BinFile(L"7z.dll")));
    // The uninstaller is loaded as a data file, so only its resources are used. It is freed only
    // after Unpack has run.
    HMODULE module = LoadLibraryExW(BinFile(L"Uninstall.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    const std::vector<std::wstring> before = TempEntries();

    CResourceUnpack unpack;
    // The resource id and type under which the uninstaller carries its packed configuration.
    ASSERT_TRUE(unpack.Init(module, 209, L"SETUPCONFIG"));
    std::wstring dir;
    const std::wstring parent = wintest::MakeScratchDir(L"unpack-parent");
    ASSERT_TRUE(unpack.Unpack(parent, dir));
    FreeLibrary(module);

    // Unpack returns the directory it made, which must sit directly inside the given parent.
    EXPECT_EQ(PathDirectory(dir), parent);
    EXPECT_EQ(wintest::ListFilesBelow(dir),
              (std::vector<std::wstring>{L"UninstallRootDirFileList.xml", L"papyr.vtmprj"}));
    for (const wchar_t* name : {L"papyr.vtmprj", L"UninstallRootDirFileList.xml"}) {
        // Both files start with the bytes FF FE, the UTF-16 little-endian byte-order mark.
        EXPECT_EQ(wintest::ReadFileBytes(PathJoin(dir, name)).substr(0, 2), "\xFF\xFE") << name;
    }
    std::vector<std::wstring> after = TempEntries();
    EXPECT_EQ(after, before) << "nothing is unpacked into the temporary folder";
    // The two files below the parent are exactly the two extracted ones, so nothing else was
    // written there.
    EXPECT_EQ(wintest::ListFilesBelow(parent).size(), 2u) << "only the extracted directory is new";
    EXPECT_TRUE(RemoveExtractedTree(dir));
}

TEST(ResourceUnpack, AMissingResourceFailsInit)
{
    CResourceUnpack unpack;
    // The test executable itself has no such resource, so Init fails.
    EXPECT_FALSE(unpack.Init(GetModuleHandleW(nullptr), 209, L"SETUPCONFIG"));
}

}  // namespace
