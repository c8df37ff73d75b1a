// The removal chain on real files of the prefix: locked and read-only files, links inside the trees,
// the restart-time clean-up and its batch file, path limits, and a tree of many files.
#include "EngineTestSupport.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/StringUtil.h"
#include "engine/BatchWriter.h"
#include "engine/DeleteTree.h"
#include "engine/InstallDirRemoval.h"
#include "engine/Leftovers.h"
#include "engine/MoveToTemp.h"
#include "engine/ProcessKiller.h"
#include "startup/WorkDirectory.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using enginetest::MakeDirectoryLink;

// Where the log says path was moved aside to, or empty.
std::wstring MovedAsideTo(const std::wstring& path)
{
    const std::wstring log = wintest::ReadLogText();
    const std::wstring prefix = L"cut " + path + L" to ";
    const size_t at = log.find(prefix);
    if (at == std::wstring::npos) {
        return std::wstring();
    }
    const size_t from = at + prefix.size();
    return log.substr(from, log.find(L" success", from) - from);
}

class RemovalChain : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = wintest::MakeScratchDir(std::wstring(name.begin(), name.end()));
        outside_ = wintest::MakeScratchDir(L"outside-" + std::wstring(name.begin(), name.end()));
        wintest::WriteTextFile(PathJoin(outside_, L"profile\\keep.txt"), "the user's file");
    }

    std::wstring File(const std::wstring& relative, const char* text = "x")
    {
        const std::wstring path = PathJoin(dir_, relative);
        wintest::WriteTextFile(path, text);
        return path;
    }

    bool OutsideIntact() const { return FileExists(PathJoin(outside_, L"profile\\keep.txt")); }

    std::wstring dir_;
    std::wstring outside_;
    LeftoverList leftovers_;
};

TEST_F(RemovalChain, AReadOnlyFileGoesWithoutALeftover)
{
    const std::wstring path = File(L"readonly.dat");
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(DeleteFileOrQueue(path, leftovers_));
    EXPECT_FALSE(PathExists(path));
    EXPECT_TRUE(leftovers_.empty());
    EXPECT_TRUE(DeleteOrPending(File(L"second.dat")));
    EXPECT_TRUE(DeleteOrPending(PathJoin(dir_, L"never-there.dat")));
}

TEST_F(RemovalChain, ARunningProgramIsMovedAsideScheduledAndGoneAfterTheRestart)
{
    const std::wstring path = PathJoin(dir_, L"Utils\\kelvosrv.exe");
    wintest::CopyOrFail(enginetest::DemoFile(L"kelvosrv.exe"), path);
    enginetest::UseFreshJournal();
    UniqueHandle running = enginetest::StartProgram(path, L"");
    ASSERT_TRUE(enginetest::WaitForJournalLine(L"kelvosrv.exe\tmain"));
    // Tried first on its own, as a file the installer listed (in its own spelling), then with its
    // tree: listed once.
    const std::wstring listed = ToUpper(path);
    EXPECT_FALSE(DeleteFileOrQueue(listed, leftovers_));
    EXPECT_TRUE(DeleteTreeTracked(dir_, leftovers_));
    ASSERT_EQ(leftovers_, (LeftoverList{listed, PathJoin(dir_, L"Utils"), dir_}));

    wintest::DeleteLog();
    ASSERT_TRUE(ScheduleLeftovers(leftovers_, dir_));
    EXPECT_TRUE(leftovers_.empty());
    const std::wstring log = wintest::ReadLogText();
    const size_t cut = log.find(L"cut " + listed + L" to ");
    ASSERT_NE(cut, std::wstring::npos) << testing::PrintToString(log);
    const size_t movedAt = cut + 8 + listed.size();
    const std::wstring moved = log.substr(movedAt, log.find(L" success", movedAt) - movedAt);
    EXPECT_EQ(PathDirectory(moved), GetTempDirectory());
    EXPECT_TRUE(FileExists(moved));
    EXPECT_FALSE(PathExists(path));
    EXPECT_TRUE(wintest::IsScheduledForDeletion(moved));
    EXPECT_NE(log.find(L"write " + moved + L" to pending success"), std::wstring::npos);
    // Windows accepted every restart-time deletion: no batch file and no RunOnce value.
    EXPECT_EQ(log.find(L"runonce"), std::wstring::npos);
    // The emptied directories went at once.
    EXPECT_FALSE(PathExists(dir_));

    TerminateProcess(running.Get(), 0);
    WaitForSingleObject(running.Get(), 10000);
    enginetest::SimulateRestart();
    EXPECT_FALSE(PathExists(moved));
}

// A folder is not moved aside with a file in it that is scheduled where it stands: the file's deletion would
// miss it and the moved folder could never go.
TEST_F(RemovalChain, AFolderHoldingAFileThatCannotBeMovedIsScheduledWhereItStandsAfterTheFile)
{
    const std::wstring held = File(L"Utils\\held.dat");
    const std::wstring utils = PathJoin(dir_, L"Utils");
    UniqueHandle holder(CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    EXPECT_TRUE(DeleteTreeTracked(dir_, leftovers_));
    ASSERT_EQ(leftovers_, (LeftoverList{held, utils, dir_}));

    wintest::DeleteLog();
    ASSERT_TRUE(ScheduleLeftovers(leftovers_, dir_));
    EXPECT_TRUE(FileExists(held));
    EXPECT_EQ(wintest::ReadLogText().find(L"cut " + utils + L" to "), std::wstring::npos);
    const std::vector<std::wstring> pending = wintest::PendingDeletions();
    const auto position = [&](const std::wstring& path) {
        return std::find_if(pending.begin(), pending.end(),
                            [&](const std::wstring& entry) { return _wcsicmp(entry.c_str(), path.c_str()) == 0; }) -
               pending.begin();
    };
    ASSERT_LT(position(held), static_cast<ptrdiff_t>(pending.size()));
    EXPECT_LT(position(held), position(utils));
    EXPECT_LT(position(utils), position(dir_));
    EXPECT_LT(position(dir_), static_cast<ptrdiff_t>(pending.size()));

    holder.Reset();
    enginetest::SimulateRestart();
    EXPECT_FALSE(PathExists(dir_));
}

TEST_F(RemovalChain, LinksInsideATreeAreNeverEntered)
{
    File(L"data\\own.dat");
    ASSERT_TRUE(MakeDirectoryLink(PathJoin(dir_, L"data\\profile-link"), PathJoin(outside_, L"profile")));
    ASSERT_TRUE(MakeDirectoryLink(PathJoin(dir_, L"top-link"), outside_));
    // Wine shows a host's link to a file as a plain file: deleting it by its name deleted the user's file.
    ASSERT_TRUE(
        enginetest::MakeFileLink(PathJoin(dir_, L"data\\file-link.txt"), PathJoin(outside_, L"profile\\keep.txt")));
    int progress = 0;
    EXPECT_TRUE(DeleteTreeTracked(dir_, leftovers_, [&] { ++progress; }));
    EXPECT_EQ(progress, 2);
    EXPECT_FALSE(PathExists(PathJoin(dir_, L"data\\own.dat")));
    EXPECT_TRUE(OutsideIntact());
    for (const std::wstring& leftover : leftovers_) {
        EXPECT_EQ(leftover.find(L"file-link.txt"), std::wstring::npos) << "the restart would follow it";
    }
    LeftoverList single;
    EXPECT_FALSE(DeleteFileOrQueue(PathJoin(dir_, L"data\\file-link.txt"), single));
    EXPECT_FALSE(DeleteOrPending(PathJoin(dir_, L"data\\file-link.txt")));
    EXPECT_TRUE(single.empty());
    EXPECT_TRUE(OutsideIntact());

    EXPECT_TRUE(DeleteTreeForce(dir_));
    EXPECT_TRUE(OutsideIntact());
    File(L"cache\\old.tmp");
    EXPECT_TRUE(PurgeExtension(dir_, L".TMP"));
    EXPECT_FALSE(PathExists(PathJoin(dir_, L"cache\\old.tmp")));
    wintest::WriteTextFile(PathJoin(outside_, L"profile\\draft.tmp"), "the user's draft");
    EXPECT_TRUE(PurgeExtension(dir_, L".tmp"));
    EXPECT_TRUE(FileExists(PathJoin(outside_, L"profile\\draft.tmp")));
    EXPECT_TRUE(OutsideIntact());
}

TEST_F(RemovalChain, ALinkAsTheRootOfATreeOperationIsRefusedAndThePurgeRemovesOnlyFiles)
{
    const std::wstring link = PathJoin(dir_, L"root-link");
    ASSERT_TRUE(MakeDirectoryLink(link, outside_));
    EXPECT_FALSE(DeleteTreeTracked(link, leftovers_));
    EXPECT_FALSE(DeleteTreeForce(link));
    EXPECT_TRUE(leftovers_.empty());
    EXPECT_TRUE(OutsideIntact());
    // A folder named like the purged files stays where it is, with what is not purged inside it.
    File(L"cache\\album.tmp\\photo.jpg");
    File(L"cache\\album.tmp\\old.tmp");
    EXPECT_TRUE(PurgeExtension(PathJoin(dir_, L"cache"), L".tmp"));
    EXPECT_TRUE(FileExists(PathJoin(dir_, L"cache\\album.tmp\\photo.jpg")));
    EXPECT_FALSE(PathExists(PathJoin(dir_, L"cache\\album.tmp\\old.tmp")));
}

TEST_F(RemovalChain, ALeftoverOnAnotherDriveGoesToThatDrivesHiddenTempFolder)
{
    const std::wstring driveDir = wintest::MakeScratchDir(L"drive-m");
    ASSERT_TRUE(enginetest::MapDrive(L'M', driveDir));
    const std::wstring path = L"M:\\Kelvo\\Utils\\kelvosrv.exe";
    wintest::CopyOrFail(enginetest::DemoFile(L"kelvosrv.exe"), path);
    enginetest::UseFreshJournal();
    UniqueHandle running = enginetest::StartProgram(path, L"");
    ASSERT_TRUE(enginetest::WaitForJournalLine(L"kelvosrv.exe\tmain"));
    LeftoverList leftovers = {path};
    wintest::DeleteLog();
    ASSERT_TRUE(ScheduleLeftovers(leftovers, L"M:\\Kelvo"));

    const DWORD attributes = GetFileAttributesW(L"M:\\.temp");
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
    const std::vector<std::wstring> moved = wintest::ListFilesBelow(L"M:\\.temp");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(wintest::IsScheduledForDeletion(PathJoin(L"M:\\.temp", moved[0])));
    EXPECT_TRUE(wintest::IsScheduledForDeletion(L"M:\\.temp"));
    EXPECT_NE(wintest::ReadLogText().find(L"write M:\\.temp to pending success"), std::wstring::npos);
    EXPECT_FALSE(PathExists(path));
    TerminateProcess(running.Get(), 0);
    WaitForSingleObject(running.Get(), 10000);
}

// A ".temp" folder the user had before is theirs: only what the clean-up moved into it goes at the restart,
// never the folder. On the Windows drive, where nothing is moved there, the folder is not touched at all.
TEST_F(RemovalChain, AUsersOwnHiddenTempFolderStaysAndOnlyWhatWasMovedIntoItGoes)
{
    const std::wstring driveDir = wintest::MakeScratchDir(L"drive-n");
    ASSERT_TRUE(enginetest::MapDrive(L'N', driveDir));
    ASSERT_TRUE(CreateDirectoryW(L"N:\\.temp", nullptr));
    ASSERT_TRUE(CreateDirectoryW(L"C:\\.temp", nullptr));
    const std::wstring path = L"N:\\Kelvo\\Utils\\kelvosrv.exe";
    wintest::CopyOrFail(enginetest::DemoFile(L"kelvosrv.exe"), path);
    enginetest::UseFreshJournal();
    UniqueHandle running = enginetest::StartProgram(path, L"");
    ASSERT_TRUE(enginetest::WaitForJournalLine(L"kelvosrv.exe\tmain"));
    LeftoverList leftovers = {path};
    ASSERT_TRUE(ScheduleLeftovers(leftovers, L"N:\\Kelvo"));
    LeftoverList none;
    ASSERT_TRUE(ScheduleLeftovers(none, L"C:\\Kelvo"));

    const std::vector<std::wstring> moved = wintest::ListFilesBelow(L"N:\\.temp");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(wintest::IsScheduledForDeletion(PathJoin(L"N:\\.temp", moved[0])));
    EXPECT_FALSE(wintest::IsScheduledForDeletion(L"N:\\.temp"));
    EXPECT_FALSE(wintest::IsScheduledForDeletion(L"C:\\.temp"));
    TerminateProcess(running.Get(), 0);
    WaitForSingleObject(running.Get(), 10000);
    enginetest::SimulateRestart();
    EXPECT_TRUE(DirectoryExists(L"N:\\.temp"));
    EXPECT_EQ(wintest::ListFilesBelow(L"N:\\.temp"), std::vector<std::wstring>{});
    EXPECT_TRUE(DirectoryExists(L"C:\\.temp"));
    RemoveDirectoryW(L"C:\\.temp");
}

// A folder that could not be deleted is moved aside whole; at the restart Windows removes a folder only once it
// is empty, so everything in it is scheduled before it.
TEST_F(RemovalChain, AFolderMovedAsideGoesAtTheRestartWithEverythingInIt)
{
    File(L"wallpaper\\pack\\a.jpg");
    File(L"wallpaper\\pack\\deeper\\b.jpg");
    const std::wstring folder = PathJoin(dir_, L"wallpaper\\pack");
    LeftoverList leftovers = {folder};
    wintest::DeleteLog();
    ASSERT_TRUE(ScheduleLeftovers(leftovers, dir_));
    const std::wstring moved = MovedAsideTo(folder);
    ASSERT_FALSE(moved.empty()) << testing::PrintToString(wintest::ReadLogText());
    const std::vector<std::wstring> pending = wintest::PendingDeletions();
    const auto position = [&](const std::wstring& relative) {
        const std::wstring path = relative.empty() ? moved : PathJoin(moved, relative);
        return std::find_if(pending.begin(), pending.end(),
                            [&](const std::wstring& entry) { return _wcsicmp(entry.c_str(), path.c_str()) == 0; }) -
               pending.begin();
    };
    const ptrdiff_t end = static_cast<ptrdiff_t>(pending.size());
    EXPECT_LT(position(L"a.jpg"), position(L""));
    EXPECT_LT(position(L"deeper\\b.jpg"), position(L"deeper"));
    EXPECT_LT(position(L"deeper"), position(L""));
    EXPECT_LT(position(L""), end);
    EXPECT_NE(wintest::ReadLogText().find(L"write " + moved + L" to pending success"), std::wstring::npos);

    enginetest::SimulateRestart();
    EXPECT_FALSE(PathExists(moved));
}

TEST_F(RemovalChain, TreeOperationsRefuseEmptyAndOverlongPathsAndDriveRoots)
{
    std::wstring deep = dir_;
    while (deep.size() < MAX_PATH) {
        deep = PathJoin(deep, L"nested-directory");
    }
    for (const std::wstring& bad : {std::wstring(), deep, std::wstring(L"M:\\")}) {
        EXPECT_FALSE(DeleteTreeTracked(bad, leftovers_));
        EXPECT_FALSE(DeleteTreeForce(bad));
        EXPECT_FALSE(PurgeExtension(bad, L".tmp"));
        EXPECT_TRUE(leftovers_.empty());
    }
    const std::wstring kept = File(L"kept.dat");
    std::wstring moved;
    EXPECT_FALSE(MoveToTemp(L"", moved));
    EXPECT_FALSE(MoveToTemp(PathJoin(dir_, L"absent.dat"), moved));
    EXPECT_TRUE(FileExists(kept));
}

TEST_F(RemovalChain, ManyFilesAllGoAndEachCountsOnce)
{
    for (int d = 0; d < 20; ++d) {
        for (int f = 0; f < 15; ++f) {
            File(L"data\\d" + std::to_wstring(d) + L"\\f" + std::to_wstring(f) + L".dat");
        }
    }
    File(L"dovirad.exe");
    File(L"notes.txt", "the user's notes");
    auto config = enginetest::LoadShippedConfig();
    ASSERT_TRUE(config);
    int total = 0;
    int progress = 0;
    DeleteInstallDir(dir_, *config, leftovers_, total, [&] { ++progress; });
    EXPECT_EQ(total, 301);
    EXPECT_EQ(progress, 301);
    EXPECT_TRUE(leftovers_.empty());
    EXPECT_EQ(wintest::ListFilesBelow(dir_), std::vector<std::wstring>{L"notes.txt"});
}

// The removal deletes from what its counting walk listed. What changed on the disk in between must not
// matter: files added later go with their folders, files already gone count without a leftover, and a
// folder swapped for a link is not entered.
TEST_F(RemovalChain, ADeletionFromAnEarlierListingCopesWithWhatChangedSince)
{
    File(L"data\\a\\one.dat");
    File(L"data\\a\\two.dat");
    File(L"data\\b\\three.dat");
    File(L"other\\c\\four.dat");
    TreeListing listing;
    int files = 0;
    ASSERT_TRUE(ListTree(dir_, listing, files));
    ASSERT_EQ(files, 4);

    File(L"data\\a\\added.dat");
    File(L"data\\new\\deep\\added.dat");
    ASSERT_TRUE(DeleteFileW(PathJoin(dir_, L"data\\a\\two.dat").c_str()));
    const std::wstring swapped = PathJoin(dir_, L"other\\c");
    ASSERT_TRUE(DeleteTreeForce(swapped));
    ASSERT_TRUE(MakeDirectoryLink(swapped, PathJoin(outside_, L"profile")));

    int progress = 0;
    EXPECT_TRUE(DeleteListedTree(dir_, listing, leftovers_, [&] { ++progress; }));
    // The file below the swapped folder is neither visited nor counted.
    EXPECT_EQ(progress, 3);
    EXPECT_TRUE(OutsideIntact());
    EXPECT_FALSE(PathExists(PathJoin(dir_, L"data\\a")));
    EXPECT_FALSE(PathExists(PathJoin(dir_, L"data\\new")));
    EXPECT_FALSE(PathExists(PathJoin(dir_, L"data\\b")));
    for (const std::wstring& leftover : leftovers_) {
        EXPECT_EQ(leftover.find(PathJoin(dir_, L"data\\a")), std::wstring::npos) << testing::PrintToString(leftover);
    }
}

// A product folder that a user who can write into it swaps for a link to one of the user's folders, holding
// files named like the product's, while the removal is under way: once between the count's listing and the
// deletion, and once while the folder's own files are being deleted (from the progress of its first file).
// The folder being worked in is held, so that it can be neither renamed nor replaced; the one swapped
// before its turn is a link then, and not entered. The user's folder loses nothing.
TEST_F(RemovalChain, AProductFolderSwappedForALinkDuringTheRemovalLosesNothingOfTheUsersFolder)
{
    const std::wstring victim = PathJoin(outside_, L"letters");
    std::vector<std::wstring> names;
    for (int i = 0; i < 10; ++i) {
        names.push_back(L"page" + std::to_wstring(i) + L".dat");
        wintest::WriteTextFile(PathJoin(victim, names.back()), "the user's letter");
        File(L"data\\a\\" + names.back());
        File(L"data\\b\\" + names.back());
    }
    auto config = enginetest::LoadShippedConfig();
    ASSERT_TRUE(config);
    const auto swapForLink = [&](const std::wstring& folder) {
        return MoveFileW(folder.c_str(), (folder + L"-away").c_str()) && MakeDirectoryLink(folder, victim);
    };
    bool rootMoved = true;
    bool swappedAfterListing = false;
    bool swappedWhileHeld = true;
    int progress = 0;
    int total = 0;
    DeleteInstallDir(
        dir_, *config, leftovers_, total,
        [&] {
            // The first file of the tree is being deleted: its folder, a or b, is held.
            if (++progress == 1) {
                swappedWhileHeld = swapForLink(PathJoin(dir_, L"data\\a")) || swapForLink(PathJoin(dir_, L"data\\b"));
            }
        },
        [&] {
            rootMoved = MoveFileW(dir_.c_str(), (dir_ + L"-away").c_str()) != FALSE;
            if (rootMoved) {
                MoveFileW((dir_ + L"-away").c_str(), dir_.c_str());
            }
            swappedAfterListing = swapForLink(PathJoin(dir_, L"data\\b"));
        });

    EXPECT_FALSE(rootMoved) << "the installation directory was not held";
    EXPECT_TRUE(swappedAfterListing);
    EXPECT_FALSE(swappedWhileHeld) << "the folder being worked in was not held";
    EXPECT_EQ(total, 20);
    for (const std::wstring& name : names) {
        EXPECT_EQ(wintest::ReadFileBytes(PathJoin(victim, name)), "the user's letter") << name;
    }
    EXPECT_TRUE(OutsideIntact());
    // The product's own files went, the folder moved aside within the product's folder included.
    EXPECT_FALSE(PathExists(PathJoin(dir_, L"data\\a")));
    EXPECT_FALSE(PathExists(PathJoin(dir_, L"data\\b-away")));
}

TEST_F(RemovalChain, ReadOnlyFilesAndFoldersInsideATreeGo)
{
    const std::wstring file = File(L"data\\locked\\readonly.dat");
    const std::wstring folder = PathJoin(dir_, L"data\\locked");
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW(dir_.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(DeleteTreeForce(dir_));
    EXPECT_FALSE(PathExists(dir_));
    for (const std::wstring& pending : wintest::PendingDeletions()) {
        EXPECT_EQ(pending.find(dir_), std::wstring::npos) << testing::PrintToString(pending);
    }
}

TEST(BatchFile, HoldsCutLinesInTheTemporaryFolder)
{
    CBatchWriter batch;
    EXPECT_FALSE(batch.Exists());
    ASSERT_TRUE(batch.WriteLine("del /q \"%s\" \r\n", L"C:\\A\\b.dat"));
    ASSERT_TRUE(batch.WriteLine("rd /s /q \"%s\" \r\n", std::wstring(600, L'x')));
    const std::wstring path = FromAnsiPath(batch.Path());
    EXPECT_EQ(PathDirectory(path), GetTempDirectory());
    EXPECT_EQ(PathFileName(path).substr(0, 3), L"vtm");
    EXPECT_EQ(path.substr(path.size() - 4), L".bat");
    batch.Close();
    const std::string text = wintest::ReadFileBytes(path);
    const std::string first = "del /q \"C:\\A\\b.dat\" \r\n";
    ASSERT_EQ(text.size(), first.size() + CBatchWriter::kMaxLineChars);
    EXPECT_EQ(text.substr(0, first.size()), first);
    EXPECT_EQ(text.substr(first.size(), 11), "rd /s /q \"x");
    DeleteFileW(path.c_str());
}

struct BelowCase {
    const wchar_t* image;
    const wchar_t* dir;
    bool below;
};

TEST(ProcessPaths, AProcessIsBelowTheDirectoryOnlyAfterABackslash)
{
    const BelowCase cases[] = {
        {L"C:\\A\\KELVO\\DOVIRAD.EXE", L"C:\\A\\KELVO", true},
        {L"C:\\A\\KELVO\\UTILS\\RUNDLL.EXE", L"C:\\A\\KELVO\\", true},
        {L"C:\\A\\KELVOTOOLS\\TOOL.EXE", L"C:\\A\\KELVO", false},
        {L"C:\\A\\KELVO", L"C:\\A\\KELVO", false},
        {L"C:\\B\\KELVO\\DOVIRAD.EXE", L"C:\\A\\KELVO", false},
        {L"C:\\A\\KELVO\\DOVIRAD.EXE", L"", false},
    };
    for (const BelowCase& c : cases) {
        EXPECT_EQ(IsBelowDirectory(c.image, c.dir), c.below) << testing::PrintToString(std::wstring(c.image));
    }
}

struct WorkDirCase {
    const wchar_t* dir;  // relative to the temporary directory when not absolute
    bool removable;
};

TEST(WorkDirectory, OnlyAFirstLaunchsGuidDirectoryInTheTemporaryFolderCounts)
{
    const std::wstring temp = GetTempDirectory();
    const WorkDirCase cases[] = {
        {L"{0A1B2C3D-4E5F-6a7b-8C9D-0E1F2A3B4C5D}.tmp", true},
        {L"{0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d}.TMP", true},
        {L"{0A1B2C3D-4E5F-6a7b-8C9D-0E1F2A3B4C5}.tmp", false},
        {L"{0A1B2C3D-4E5F-6a7b-8C9D-0E1F2A3B4C5D}.tmpx", false},
        {L"{0A1B2C3D-4E5F-6a7b-8C9D-0E1F2A3B4C5G}.tmp", false},
        {L"test-work", false},
        {L"sub\\{0A1B2C3D-4E5F-6a7b-8C9D-0E1F2A3B4C5D}.tmp", false},
        {L"C:\\Program Files\\Kelvo Papyr", false},
        {L"C:\\{0A1B2C3D-4E5F-6a7b-8C9D-0E1F2A3B4C5D}.tmp", false},
    };
    for (const WorkDirCase& c : cases) {
        const std::wstring dir = c.dir[1] == L':' ? c.dir : PathJoin(temp, c.dir);
        EXPECT_EQ(IsFirstLaunchWorkDir(dir), c.removable) << testing::PrintToString(dir);
    }
}

}  // namespace
