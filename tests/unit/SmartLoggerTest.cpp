/*
 * Tests CSmartLogger by logging through LogV into a file below a scratch directory, then matching
 * the file's bytes against regular expressions. Each line is a timestamp, the message and CRLF,
 * and the first line a logger writes comes after a start-of-log header. The tests cover the code
 * page used, messages too long to keep, lines queued before SetPath, sharing the open file with
 * other programs, the size limit checked when the path is set, and whole lines from several
 * threads. The locale is switched to chs for each test and back to C afterwards.
 */
#include "base/log/SmartLogger.h"

#include "base/PathUtil.h"
#include "base/ScopedHandle.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A regex fragment: four-digit year, two-digit month, day, hour, minute and second, then a space.
constexpr char kStamp[] = "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} ";

// Gathers its arguments into a va_list, since LogV takes one instead of variadic arguments.
void LogTo(CSmartLogger& logger, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    logger.LogV(format, args);
    va_end(args);
}

// Byte pattern of the start-of-log header as it lands in the file.
std::string HeaderPattern()
{
    // The header opens with a CR before the CRLF, and its timestamp sits between the two runs of
    // equals signs.
    return std::string("\r\r\n================== Start Log:") + kStamp + " ==================\r\n";
}

std::string LinePattern(const std::string& message) { return kStamp + message + "\r\n"; }

bool Matches(const std::string& bytes, const std::string& pattern)
{
    // regex_match must cover the whole file, so any stray byte before, between or after the lines
    // fails the match.
    return std::regex_match(bytes, std::regex(pattern));
}

class SmartLoggerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // TearDown puts back "C", so no later test inherits the Chinese locale.
        _wsetlocale(LC_ALL, L"chs");
        dir_ = wintest::MakeScratchDir(L"logger");
        // The "sub" folder does not exist yet in the fresh scratch directory, so the logger must
        // create it.
        path_ = PathJoin(dir_, L"sub\\papyr_uninst.log");
    }
    void TearDown() override { _wsetlocale(LC_ALL, L"C"); }

    std::string Bytes() const { return wintest::ReadFileBytes(path_); }

    std::wstring dir_;
    std::wstring path_;
};

TEST_F(SmartLoggerTest, FirstLineOfAProcessFollowsTheHeaderSecondDoesNot)
{
    CSmartLogger logger;
    logger.SetPath(path_);
    LogTo(logger, L"delete %s failed, error=%d", L"C:\\a.txt", 5);
    EXPECT_TRUE(Matches(Bytes(), HeaderPattern() + LinePattern("delete C:\\\\a\\.txt failed, error=5"))) << Bytes();

    // The message's own "\n" does not add a line break; the line still ends in a single CRLF.
    LogTo(logger, L"second\n");
    EXPECT_TRUE(Matches(Bytes(), HeaderPattern() + LinePattern("delete C:\\\\a\\.txt failed, error=5") +
                                     LinePattern("second")))
        << Bytes();
}

TEST_F(SmartLoggerTest, TextIsWrittenInTheChineseCodePageAndArgumentsLiterally)
{
    CSmartLogger logger;
    logger.SetPath(path_);
    // The argument's "%d" is data rather than format, so it is written unchanged.
    LogTo(logger, L"%s", L"卸载 100%d");
    // 卸载 in code page 936, then the argument's "%d" untouched.
    EXPECT_TRUE(Matches(Bytes(), HeaderPattern() + LinePattern("\xD0\xB6\xD4\xD8 100%d"))) << Bytes();
}

// Characters the code page lacks become one '?' each: nothing after them is cut, the line keeps its end and
// the next line starts on a line of its own.
TEST_F(SmartLoggerTest, ALineWithCharactersTheCodePageLacksIsWrittenWhole)
{
    CSmartLogger logger;
    logger.SetPath(path_);
    LogTo(logger, L"%s", L"用户 안녕하세요 señor ¿qué tal? 卸载 end");
    LogTo(logger, L"next");
    const std::string bytes = Bytes();
    const size_t hangul = bytes.find("\xD3\xC3\xBB\xA7 ");
    ASSERT_NE(hangul, std::string::npos) << bytes;
    // Adding 5 skips the four anchor bytes and their space. The next six bytes must be five '?'
    // and a space, one '?' for each Hangul syllable.
    EXPECT_EQ(bytes.substr(hangul + 5, 6), "????? ") << bytes;
    EXPECT_NE(bytes.find("\xD0\xB6\xD4\xD8 end\r\n"), std::string::npos) << bytes;
    // Everything after " end\r\n", which is 6 bytes, must be exactly the next line, so nothing was
    // cut or joined.
    EXPECT_TRUE(Matches(bytes.substr(bytes.find(" end\r\n") + 6), LinePattern("next"))) << bytes;
    // Takes the text between the end of the Hangul run (11 bytes past the anchor) and the space
    // before 卸载. It must hold no line break, and its ASCII parts must survive.
    const std::string spanish = bytes.substr(hangul + 11, bytes.find(" \xD0\xB6") - hangul - 11);
    EXPECT_EQ(spanish.find_first_of("\r\n"), std::string::npos) << spanish;
    EXPECT_NE(spanish.find("se"), std::string::npos) << spanish;
    EXPECT_NE(spanish.find(" tal?"), std::string::npos) << spanish;
}

// The file stays open between lines, shared: another program reads every line as soon as it is logged,
// writes to the file and deletes it meanwhile.
TEST_F(SmartLoggerTest, OtherProgramsReadWriteAndDeleteTheOpenFile)
{
    CSmartLogger logger;
    logger.SetPath(path_);
    LogTo(logger, L"first");
    EXPECT_TRUE(Matches(Bytes(), HeaderPattern() + LinePattern("first"))) << Bytes();
    {
        // Opening for append with read and write sharing succeeds only because the logger's own
        // handle allows both.
        UniqueHandle other(CreateFileW(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(other) << GetLastError();
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(other.Get(), "other\r\n", 7, &written, nullptr));
    }
    LogTo(logger, L"second");
    // The logger's next line lands after the other program's text, so it writes at the current end
    // of the file.
    EXPECT_TRUE(Matches(Bytes(), HeaderPattern() + LinePattern("first") + "other\r\n" + LinePattern("second")))
        << Bytes();

    EXPECT_TRUE(DeleteFileW(path_.c_str())) << GetLastError();
    // After the open file was deleted, calling SetPath again makes a new file. That file gets no
    // second header, because this logger has already written one.
    logger.SetPath(path_);
    LogTo(logger, L"after");
    EXPECT_TRUE(Matches(Bytes(), LinePattern("after"))) << Bytes();
}

TEST_F(SmartLoggerTest, MessagesOfMoreThan511CharactersAreDropped)
{
    CSmartLogger logger;
    logger.SetPath(path_);
    LogTo(logger, L"%s", std::wstring(512, L'b').c_str());
    // A 512-character message is dropped before anything is written, so the file is not even
    // created.
    EXPECT_FALSE(FileExists(path_));
    LogTo(logger, L"%s", std::wstring(511, L'a').c_str());
    EXPECT_TRUE(Matches(Bytes(), HeaderPattern() + LinePattern(std::string(511, 'a')))) << Bytes().size();
}

TEST_F(SmartLoggerTest, LinesBeforeThePathIsSetWaitInTheQueue)
{
    CSmartLogger logger;
    LogTo(logger, L"early");
    logger.SetPath(path_);
    LogTo(logger, L"late");
    // The early line waits until SetPath and is written first, right after the header.
    EXPECT_TRUE(Matches(Bytes(), HeaderPattern() + LinePattern("early") + LinePattern("late"))) << Bytes();
}

TEST_F(SmartLoggerTest, LinesAreLostWhileAnotherProgramLocksTheFileAndTheHeaderComesLater)
{
    wintest::WriteTextFile(path_, "");
    CSmartLogger logger;
    logger.SetPath(path_);
    {
        // Share mode 0 keeps the logger from opening the file, so "lost" is never written. The
        // header then goes out with the first line that gets through.
        UniqueHandle lock(CreateFileW(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(lock);
        LogTo(logger, L"lost");
    }
    LogTo(logger, L"kept");
    EXPECT_TRUE(Matches(Bytes(), HeaderPattern() + LinePattern("kept"))) << Bytes();
}

// Makes a sparse file of the given size, so that a gigabyte costs no disk.
void MakeFileOfSize(const std::wstring& path, long long size)
{
    CreateDirectoryTree(PathDirectory(path));
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file);
    LARGE_INTEGER at;
    at.QuadPart = size;
    // Moving the pointer to the size and setting the end of file gives the file that length
    // without writing data.
    ASSERT_TRUE(SetFilePointerEx(file.Get(), at, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file.Get()));
}

long long SizeOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return -1;
    }
    // Joins the high and low 32-bit halves of the size; -1 marks a file that cannot be queried.
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

TEST_F(SmartLoggerTest, ALogOverOneGigabyteIsDeletedAtStartOneOfExactlyThatSizeIsKept)
{
    // 1073741824 is 2^30 bytes.
    const long long limit = 1073741824ll;
    MakeFileOfSize(path_, limit + 1);
    {
        CSmartLogger logger;
        logger.SetPath(path_);
        // The file is one byte over the limit, so SetPath deletes it before any line is logged.
        EXPECT_FALSE(FileExists(path_));
        LogTo(logger, L"fresh");
        EXPECT_TRUE(Matches(Bytes(), HeaderPattern() + LinePattern("fresh"))) << Bytes();
    }
    MakeFileOfSize(path_, limit);
    CSmartLogger logger;
    logger.SetPath(path_);
    // A file exactly at the limit is kept, and the next line is appended to it.
    ASSERT_EQ(SizeOf(path_), limit);
    LogTo(logger, L"appended");
    EXPECT_GT(SizeOf(path_), limit);
}

TEST_F(SmartLoggerTest, ManyThreadsWriteWholeLines)
{
    CSmartLogger logger;
    logger.SetPath(path_);
    constexpr int kThreads = 4;
    constexpr int kLines = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&logger, t] {
            for (int i = 0; i < kLines; ++i) {
                LogTo(logger, L"thread %d line %d of the interleaving check", t, i);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::string bytes = Bytes();
    // 21 is the length of " ==================\r\n": one space, 18 '=' and CRLF. bodyStart is
    // therefore the first byte after the header.
    const size_t bodyStart = bytes.find(" ==================\r\n") + 21;
    ASSERT_TRUE(Matches(bytes.substr(0, bodyStart), HeaderPattern()));
    const std::regex line(std::string(kStamp) + "thread \\d line \\d+ of the interleaving check");
    int count = 0;
    // Walks the body one CRLF at a time; every piece must be one whole line, so no two threads'
    // text is mixed within a line.
    for (size_t at = bodyStart; at < bytes.size(); ++count) {
        const size_t end = bytes.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        EXPECT_TRUE(std::regex_match(bytes.substr(at, end - at), line)) << bytes.substr(at, end - at);
        at = end + 2;
    }
    // 4 threads × 50 lines = 200 lines, so none was lost.
    EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
