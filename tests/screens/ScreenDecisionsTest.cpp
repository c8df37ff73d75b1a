// The screens' pure decisions: whole days installed, the escaped install date of the end report, the
// questionnaire address and the survey's reason and suggestion texts.
#include "net/UninstallReasonPost.h"
#include "ui/screens/ScreenDecisions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a SYSTEMTIME from date and time parts; the day of the week and the milliseconds stay
// zero.
SYSTEMTIME At(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0)
{
    SYSTEMTIME time = {};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}

struct DaysCase {
    const wchar_t* installDate;
    SYSTEMTIME today;
    int days;
};

// One second across midnight (23:59:59 to 00:00:01) counts 1 day, while almost 24 hours within one
// date counts 0. 28 Feb to 1 Mar is 2 days in 2024 (29 Feb) and 1 in 2026. 2016-12-12 to
// 2026-12-12 is 3650 + 2 leap days = 3652. Month 13 yields 0.
TEST(ScreenDecisions, DaysInstalledCountsCalendarDaysNotPeriodsOf24Hours)
{
    const DaysCase cases[] = {
        {L"2026-12-11 23:59:59", At(2026, 12, 12, 0, 0, 1), 1},
        {L"2026-12-12 00:00:00", At(2026, 12, 12, 23, 59, 59), 0},
        {L"2026-02-28 12:00:00", At(2026, 3, 1, 11, 0, 0), 1},
        {L"2024-02-28 12:00:00", At(2024, 3, 1, 11, 0, 0), 2},
        {L"2025-12-31 08:00:00", At(2026, 1, 1, 7, 0, 0), 1},
        {L"2016-12-12 10:00:00", At(2026, 12, 12, 9, 0, 0), 3652},
        // A date in the future counts backwards.
        {L"2026-12-14 00:00:00", At(2026, 12, 12), -2},
        // Not six numbers, or no date at all: 0.
        {L"", At(2026, 12, 12), 0},
        {L"2026-12-11", At(2026, 12, 12), 0},
        {L"yesterday", At(2026, 12, 12), 0},
        {L"2026-13-01 00:00:00", At(2026, 12, 12), 0},
    };
    for (const DaysCase& c : cases) {
        // PrintToString names the install date of a failing case.
        EXPECT_EQ(screens::DaysInstalled(c.installDate, c.today), c.days) << testing::PrintToString(c.installDate);
    }
}

TEST(ScreenDecisions, TheEndReportCarriesTheDaysAndTheEscapedInstallDate)
{
    // ex1 is the day count. In ex2 only the space becomes %20, while '-' and ':' stay, and an
    // empty date gives an empty ex2. The last character escapes as its three UTF-8 bytes.
    EXPECT_EQ(screens::UninstallEndExtra(1, L"2026-12-11 23:59:59"), L"&ex1=1&ex2=2026-12-11%2023:59:59");
    EXPECT_EQ(screens::UninstallEndExtra(0, L""), L"&ex1=0&ex2=");
    // Characters that would break the query are escaped from UTF-8.
    EXPECT_EQ(screens::EscapeUrlText(L"a&b=c#d%e+f/凯"), L"a%26b%3Dc%23d%25e%2Bf%2F%E5%87%AF");
}

TEST(ScreenDecisions, EscapingStopsBeforeTheLimitWithoutSplittingAnEscape)
{
    // The default limit counts output characters: 3000 'x' are cut to 2600.
    EXPECT_EQ(screens::EscapeUrlText(std::wstring(3000, L'x')).size(), 2600u);
    // "%20" needs three more characters after "ab". With a limit of 4 it is dropped whole rather
    // than split; with 5 it fits.
    EXPECT_EQ(screens::EscapeUrlText(L"ab c", 4), L"ab");
    EXPECT_EQ(screens::EscapeUrlText(L"ab c", 5), L"ab%20");
}

TEST(ScreenDecisions, AQuestionnaireAddressGetsASchemeOnlyWhenItHasNoHttpAnywhere)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"survey.example.com/q?id=7", L"http://survey.example.com/q?id=7"},
        {L"http://survey.example.com/q", L"http://survey.example.com/q"},
        {L"https://survey.example.com/q", L"https://survey.example.com/q"},
        {L"survey.example.com/?next=http", L"survey.example.com/?next=http"},
        {L"", L"http://"},
    };
    for (const auto& [address, opened] : cases) {
        EXPECT_EQ(screens::CompleteWebAddress(address), opened) << testing::PrintToString(address);
    }
}

TEST(ScreenDecisions, TickedReasonsAreJoinedInBoxOrder)
{
    using Ticked = CUninstallReasonPost::TickedBoxes;
    // Boxes one to six map to codes 11 to 16 in box order, joined by '|'; no ticked box gives an
    // empty string.
    EXPECT_EQ(CUninstallReasonPost::BuildReason(Ticked{true, false, true, false, false, true}), L"11|13|16");
    EXPECT_EQ(CUninstallReasonPost::BuildReason(Ticked{false, true, false, false, false, false}), L"12");
    EXPECT_EQ(CUninstallReasonPost::BuildReason(Ticked{}), L"");
    EXPECT_EQ(CUninstallReasonPost::BuildReason(Ticked{true, true, true, true, true, true}), L"11|12|13|14|15|16");
}

TEST(ScreenDecisions, TheSuggestionIsTheTagAndTheTextTrimmedAsAWhole)
{
    EXPECT_EQ(CUninstallReasonPost::BuildSuggest(L""), "【凯洛】");
    EXPECT_EQ(CUninstallReasonPost::BuildSuggest(L"   "), "【凯洛】");
    // The tag and the text are trimmed together, so the trailing spaces go and the leading spaces
    // after the tag stay; whitespace-only text leaves just the tag.
    EXPECT_EQ(CUninstallReasonPost::BuildSuggest(L"  more wallpapers  "), "【凯洛】  more wallpapers");
}

}  // namespace
