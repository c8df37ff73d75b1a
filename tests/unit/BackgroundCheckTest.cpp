// A signature check run on a thread of its own: it answers as the check on the calling thread does, and
// the checked file cannot be swapped from the start of the check until it is released.
#include "trust/BackgroundCheck.h"

#include "base/PathUtil.h"
#include "base/ScopedHandle.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BackgroundCheckTest, AcceptsOnlyTheMakersSignature)
{
    const struct {
        const wchar_t* file;
        bool maker;
    } cases[] = {{L"probe.exe", true},           {L"7z.dll", true},
                 {L"probe_forged.exe", false},   {L"probe_foreign.exe", false},
                 {L"probe_unsigned.exe", false}, {L"no such file.exe", false}};
    for (const auto& c : cases) {
        CBackgroundCheck check;
        check.Start(wintest::BinFile(c.file));
        EXPECT_TRUE(check.IsStarted()) << c.file;
        EXPECT_EQ(check.Wait(), c.maker) << c.file;
        // Asked again, it answers the same.
        EXPECT_EQ(check.Wait(), c.maker) << c.file;
    }
    CBackgroundCheck never;
    EXPECT_FALSE(never.Wait());
}

TEST(BackgroundCheckTest, HoldsTheFileFromItsStartUntilReleased)
{
    const std::wstring dir = wintest::MakeScratchDir(L"background-check");
    const std::wstring path = PathJoin(dir, L"7z.dll");
    wintest::CopyOrFail(wintest::BinFile(L"7z.dll"), path);
    const auto canWrite = [&] {
        return UniqueHandle(CreateFileW(path.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, 0, nullptr))
            .IsValid();
    };
    {
        CBackgroundCheck check;
        check.Start(path);
        // Still being hashed, or already checked: either way nobody may change the file now.
        EXPECT_FALSE(canWrite());
        EXPECT_FALSE(DeleteFileW(path.c_str()));
        ASSERT_TRUE(check.Wait());
        EXPECT_FALSE(canWrite());
        UniqueModule loaded(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        EXPECT_TRUE(loaded);
        // Let go once loaded: the file is the loaded library's business now, and the answer stays.
        check.Release();
        EXPECT_TRUE(check.Wait());
        loaded.Reset();
        EXPECT_TRUE(canWrite());
    }
    wintest::RemoveTree(dir);
}

}  // namespace
