// A product file held from its signature check to its use: checked through the handle, and neither
// written, deleted nor renamed while held.
#include "trust/VerifiedFile.h"

#include "base/PathUtil.h"
#include "base/ScopedHandle.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class VerifiedFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = wintest::MakeScratchDir(L"verified-file");
        path_ = PathJoin(dir_, L"probe.exe");
        wintest::CopyOrFail(wintest::BinFile(L"probe.exe"), path_);
    }
    void TearDown() override { wintest::RemoveTree(dir_); }

    std::wstring dir_;
    std::wstring path_;
};

TEST_F(VerifiedFileTest, TheSignatureIsCheckedThroughTheHandle)
{
    const struct {
        const wchar_t* file;
        bool maker;
    } cases[] = {{L"probe.exe", true}, {L"probe_forged.exe", false}, {L"probe_foreign.exe", false},
                 {L"probe_unsigned.exe", false}};
    for (const auto& c : cases) {
        CVerifiedFile checked;
        EXPECT_EQ(checked.OpenMakerSigned(wintest::BinFile(c.file)), c.maker) << c.file;
    }
    CVerifiedFile missing;
    EXPECT_FALSE(missing.OpenMakerSigned(PathJoin(dir_, L"missing.exe")));
    EXPECT_FALSE(missing.IsMakerSigned());
}

TEST_F(VerifiedFileTest, WhileHeldTheFileCannotBeSwappedButCanBeStartedAndLoaded)
{
    const std::wstring swapped = PathJoin(dir_, L"swapped.exe");
    const struct {
        const char* change;
        std::function<bool()> attempt;
    } changes[] = {
        {"write", [&] {
             return UniqueHandle(CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                             FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr))
                 .IsValid();
         }},
        {"delete", [&] { return DeleteFileW(path_.c_str()) != FALSE; }},
        {"rename", [&] { return MoveFileW(path_.c_str(), swapped.c_str()) != FALSE; }},
    };
    SetEnvironmentVariableW(L"PROBE_JOURNAL", PathJoin(dir_, L"journal.txt").c_str());
    {
        CVerifiedFile checked;
        ASSERT_TRUE(checked.OpenMakerSigned(path_));
        for (const auto& c : changes) {
            EXPECT_FALSE(c.attempt()) << c.change;
        }
        EXPECT_EQ(wintest::RunAndWait(L"\"" + path_ + L"\" --exit=3"), 3);
        UniqueModule loaded(LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        EXPECT_TRUE(loaded);
    }
    SetEnvironmentVariableW(L"PROBE_JOURNAL", nullptr);
    // Released, the same changes go through.
    for (const auto& c : changes) {
        EXPECT_TRUE(c.attempt()) << c.change;
        if (!FileExists(path_)) {
            break;
        }
    }
}

}  // namespace
