// Folders the uninstaller must never treat as an installation directory.
#include "config/ProtectedFolders.h"

#include "base/PathUtil.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>
#include <vector>

namespace {

std::wstring Folder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

TEST(ProtectedFolders, SystemAndProfileRootsAreRefused)
{
    const std::wstring profile = Folder(CSIDL_PROFILE);
    const std::wstring users = PathDirectory(profile);
    const std::vector<std::wstring> refused = {
        L"C:\\", L"c:", L"D:\\", L"\\\\server\\share",
        Folder(CSIDL_WINDOWS), Folder(CSIDL_WINDOWS) + L"\\", L"C:\\WINDOWS\\system32", Folder(CSIDL_SYSTEM) + L"\\drivers",
        Folder(CSIDL_PROGRAM_FILES), L"C:\\program files\\", Folder(CSIDL_COMMON_APPDATA),
        users, profile, users + L"\\Public", users + L"\\someone else",
        L"C:\\Program Files\\..\\windows\\Temp",  // made full before the comparison
        L"",
    };
    for (const std::wstring& dir : refused) {
        EXPECT_TRUE(IsProtectedFolder(dir)) << testing::PrintToString(dir);
    }
}

TEST(ProtectedFolders, TheUsersOwnFoldersCommonFilesAndEveryFolderAboveThemAreRefused)
{
    const std::wstring documents = Folder(CSIDL_PERSONAL);
    const std::wstring commonFiles = Folder(CSIDL_PROGRAM_FILES_COMMON);
    wchar_t shortDocuments[MAX_PATH] = {};
    GetShortPathNameW(documents.c_str(), shortDocuments, MAX_PATH);
    const std::vector<std::wstring> refused = {
        documents, Folder(CSIDL_DESKTOPDIRECTORY), Folder(CSIDL_MYPICTURES), Folder(CSIDL_MYMUSIC),
        Folder(CSIDL_MYVIDEO), PathJoin(Folder(CSIDL_PROFILE), L"Downloads"), commonFiles,
        PathDirectory(commonFiles),
        documents + L"\\.",                          // a trailing dot
        documents + L"\\..\\" + PathFileName(documents),  // ".." resolved first
        documents + L"\\sub\\..",
        shortDocuments,                              // the short name of the folder
        commonFiles + L".",
    };
    for (const std::wstring& dir : refused) {
        EXPECT_TRUE(IsProtectedFolder(dir)) << testing::PrintToString(dir);
    }
    EXPECT_FALSE(IsProtectedFolder(documents + L"\\Kelvo Papyr"));
    EXPECT_FALSE(IsProtectedFolder(commonFiles + L"\\Kelvo"));
}

// Forms of a path that reach the device or object namespace, a network share, a stream or a device, or
// that depend on the current directory: refused by their text, wherever they lead.
TEST(ProtectedFolders, PathsInOddFormsAreRefusedByTheirText)
{
    const std::wstring product = Folder(CSIDL_PROGRAM_FILES) + L"\\Kelvo Forms";
    ASSERT_TRUE(CreateDirectoryTree(product));
    const std::vector<std::wstring> refused = {
        L"\\\\?\\C:\\windows",
        L"\\\\.\\C:\\windows",
        L"\\??\\C:\\windows",
        L"\\\\?\\" + product,  // the prefix alone, before a product folder
        L"//?/C:/windows",
        L"\\\\localhost\\C$\\windows",
        L"\\\\?\\UNC\\localhost\\C$\\windows",
        L"C:\\windows::$INDEX_ALLOCATION",
        product + L"::$INDEX_ALLOCATION",
        product + L":stream",
        product + L"\\NUL",
        product + L"\\con.txt",
        product + L"\\COM1 .log\\x",
        L"C:\\Program Files\\LPT\x00B9",
        L"Program Files\\Kelvo Forms",   // relative to the current directory
        L"\\Program Files\\Kelvo Forms",  // on the current drive
        L"C:Program Files\\Kelvo Forms",  // relative to drive C's current directory
    };
    for (const std::wstring& dir : refused) {
        EXPECT_FALSE(InstallDirRefusal(dir).empty()) << testing::PrintToString(dir);
    }
    EXPECT_EQ(InstallDirRefusal(product), L"");
    EXPECT_EQ(InstallDirRefusal(L"C:/Program Files/Kelvo Forms"), L"");
    RemoveDirectoryW(product.c_str());
}

// The folders added to the protected ones: the user's application data, Temp and Favorites, the shared
// ProgramData, and the system's own folders with everything below them.
TEST(ProtectedFolders, ApplicationDataTempFavoritesAndTheSystemsFoldersAreRefused)
{
    const std::wstring commonAppData = Folder(CSIDL_COMMON_APPDATA);
    const std::wstring commonFiles = Folder(CSIDL_PROGRAM_FILES_COMMON);
    const std::vector<std::wstring> refused = {
        Folder(CSIDL_APPDATA),
        Folder(CSIDL_LOCAL_APPDATA),
        PathJoin(PathDirectory(Folder(CSIDL_LOCAL_APPDATA)), L"LocalLow"),
        GetTempDirectory(),
        Folder(CSIDL_FAVORITES),
        commonAppData,
        PathJoin(commonAppData, L"Microsoft"),
        PathJoin(commonAppData, L"Microsoft\\Windows\\Start Menu"),
        PathJoin(commonFiles, L"System"),
        PathJoin(commonFiles, L"System\\ado"),
        Folder(CSIDL_SYSTEM),
        Folder(CSIDL_SYSTEMX86),
        PathJoin(Folder(CSIDL_WINDOWS), L"SysWOW64"),
    };
    for (const std::wstring& dir : refused) {
        EXPECT_FALSE(InstallDirRefusal(dir).empty()) << testing::PrintToString(dir);
    }
    EXPECT_EQ(InstallDirRefusal(PathJoin(Folder(CSIDL_APPDATA), L"dovirad")), L"");
    EXPECT_EQ(InstallDirRefusal(PathJoin(Folder(CSIDL_LOCAL_APPDATA), L"Programs\\Kelvo Papyr")), L"");
    EXPECT_EQ(InstallDirRefusal(PathJoin(GetTempDirectory(), L"Kelvo Papyr")), L"");
}

// Judged by the path the system resolves: a folder that is itself a link is refused wherever it leads,
// and one reached through a linked folder is judged by where it really is.
TEST(ProtectedFolders, LinksAreJudgedByTheRealPath)
{
    const std::wstring scratch = wintest::MakeScratchDir(L"protected-links");
    const std::wstring product = PathJoin(scratch, L"product");
    ASSERT_TRUE(CreateDirectoryTree(product));
    ASSERT_TRUE(wintest::MakeDirectoryLink(PathJoin(scratch, L"to-windows"), Folder(CSIDL_WINDOWS)));
    ASSERT_TRUE(wintest::MakeDirectoryLink(PathJoin(scratch, L"to-product"), product));
    ASSERT_TRUE(wintest::MakeDirectoryLink(PathJoin(scratch, L"to-drive"), L"C:\\"));
    EXPECT_EQ(InstallDirRefusal(PathJoin(scratch, L"to-windows")), L"it is a link");
    EXPECT_EQ(InstallDirRefusal(PathJoin(scratch, L"to-product")), L"it is a link");
    const std::wstring throughLink = PathJoin(scratch, L"to-drive\\" + PathFileName(Folder(CSIDL_WINDOWS)));
    EXPECT_NE(InstallDirRefusal(throughLink).find(L"system folder"), std::wstring::npos)
        << testing::PrintToString(InstallDirRefusal(throughLink));
    EXPECT_EQ(InstallDirRefusal(product), L"");
}

TEST(ProtectedFolders, ProductFoldersBelowThoseRootsAreAccepted)
{
    const std::wstring profile = Folder(CSIDL_PROFILE);
    const std::vector<std::wstring> accepted = {
        L"C:\\Program Files\\Kelvo Papyr", Folder(CSIDL_PROGRAM_FILES) + L"\\Kelvo Papyr\\",
        Folder(CSIDL_COMMON_APPDATA) + L"\\Kelvo", profile + L"\\AppData\\Local\\Papyr", L"D:\\Papyr",
        L"C:\\WindowsApps2",  // shares a prefix with the Windows folder, but is not below it
    };
    for (const std::wstring& dir : accepted) {
        EXPECT_FALSE(IsProtectedFolder(dir)) << testing::PrintToString(dir);
    }
}

}  // namespace
