// The copy's command line read back by the copy's own parser: whatever the user's tail holds, the copy
// finds "/READYUNINSTALL" (and its call token when silent), and every switch of the tail keeps its value.
#include "startup/CommandParser.h"
#include "startup/Relaunch.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr wchar_t kToken[] = L"tOk3n==";

struct TailCase {
    const wchar_t* tail;
    // Switches of the tail and the values the copy must see for them.
    std::vector<std::pair<std::wstring, std::wstring>> switches;
};

class CopyCommandLineTails : public testing::TestWithParam<TailCase> {};

TEST_P(CopyCommandLineTails, ReadBackWithTheOwnSwitchesAndTheTailsValues)
{
    const TailCase& c = GetParam();
    for (const bool silent : {false, true}) {
        const std::wstring line = BuildCopyCommandLine(c.tail, silent, silent ? kToken : L"");
        SCOPED_TRACE(testing::PrintToString(line));
        EXPECT_EQ(line.rfind(c.tail, 0), 0u) << "the tail leads the line unchanged";
        CCommandParser copy;
        copy.Parse(line.c_str());
        EXPECT_TRUE(copy.HasSwitch(L"/READYUNINSTALL"));
        std::wstring token;
        EXPECT_EQ(copy.GetValue(L"/CHK", token), silent);
        EXPECT_EQ(token, silent ? kToken : L"");
        for (const auto& [key, value] : c.switches) {
            std::wstring seen = L"<absent>";
            copy.GetValue(key, seen);
            EXPECT_EQ(seen, value) << testing::PrintToString(key);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tails, CopyCommandLineTails,
    testing::Values(TailCase{L"", {}},                                                      //
                    TailCase{L"/x=\"a b\"", {{L"/X", L"a b"}}},                             // quoted value first
                    TailCase{L"\"/x=a b\" /y", {{L"/X", L"a b"}, {L"/Y", L""}}},            // quoted first argument
                    TailCase{L"/S /x=\"a b\" /y=1", {{L"/S", L""}, {L"/X", L"a b"}, {L"/Y", L"1"}}},
                    TailCase{L"/x=\"open", {{L"/X", L"open"}}},                             // unbalanced quote
                    TailCase{L"\"", {}},                                                    // a lone quote
                    TailCase{L"/x=\"ends\\", {{L"/X", L"ends\\"}}},                         // open, one backslash
                    TailCase{L"/x=\"ends\\\\", {{L"/X", L"ends\\\\"}}},                     // open, two backslashes
                    TailCase{L"/x=C:\\dir\\", {{L"/X", L"C:\\dir\\"}}},                     // closed, trailing backslash
                    TailCase{L"/x=\"a\\\"b\" /y", {{L"/X", L"a\"b"}, {L"/Y", L""}}},        // escaped quote inside
                    TailCase{L"/READYUNINSTALL", {}},                                       // already there
                    TailCase{L"/x=\"a\"\"b", {}}));                                           // a doubled quote inside

TEST(CopyCommandLine, ACallTokenInTheTailLosesToTheOwnOne)
{
    CCommandParser copy;
    copy.Parse(BuildCopyCommandLine(L"/S /CHK=forged", true, kToken).c_str());
    std::wstring token;
    EXPECT_TRUE(copy.GetValue(L"/CHK", token));
    EXPECT_EQ(token, kToken);
}

TEST(CommandParser, TheFirstArgumentFollowsTheOrdinaryRules)
{
    // Read as a program path, the first argument would end at the space inside the quotes and the quote
    // after "b" would open a group that swallows the switch behind it.
    CCommandParser parser;
    parser.Parse(L"/x=\"a b\"  /READYUNINSTALL");
    std::wstring value;
    EXPECT_TRUE(parser.GetValue(L"/X", value));
    EXPECT_EQ(value, L"a b");
    EXPECT_TRUE(parser.HasSwitch(L"/READYUNINSTALL"));
}

}  // namespace
