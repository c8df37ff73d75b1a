// The contact form's decisions without a window: the mobile number rule and which hint an input earns.
#include "ui/screens/ContactFormCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The table pins the prefix boundaries by example: 145 and 149 pass while 144 fails, 159 passes
// while 154 fails, and 178 passes while 179 fails. It also rejects 10 and 12 digits, a +86 form,
// surrounding whitespace, a letter, a trailing newline and the empty string.
TEST(ContactFormCheckTest, OnlyElevenDigitMobileNumbersWithAKnownPrefixPass)
{
    const std::vector<std::pair<std::string, bool>> cases = {
        {"13912345678", true},    {"13012345678", true},     {"14512345678", true},   {"14912345678", true},
        {"15012345678", true},    {"15912345678", true},     {"16212345678", true},   {"16712345678", true},
        {"17012345678", true},    {"17812345678", true},     {"18012345678", true},   {"19912345678", true},
        {"12912345678", false},   {"1391234567", false},     {"139123456789", false}, {"14412345678", false},
        {"15412345678", false},   {"16312345678", false},    {"17912345678", false},  {"19412345678", false},
        {"23912345678", false},   {"+8613912345678", false}, {" 13912345678", false}, {"13912345678 ", false},
        {"1391234567a", false},   {"13912345678\n", false},  {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsMobileNumber(c.first), c.second) << c.first;
    }
}

// Only the phone is validated. A QQ, WeChat or email entry alone, even "not an address", is sent.
// A non-empty phone that fails stops the form even when the other three are filled. A single space
// counts as entered and fails, so nothing is trimmed first.
TEST(ContactFormCheckTest, TheVerdictChecksOnlyThePhoneAndOnlyWhenSomethingWasEntered)
{
    struct Case {
        const wchar_t* phone;
        const wchar_t* weixin;
        const wchar_t* qq;
        const wchar_t* email;
        ContactVerdict verdict;
    };
    const std::vector<Case> cases = {
        {L"", L"", L"", L"", ContactVerdict::kNothingEntered},
        {L"", L"", L"12345", L"", ContactVerdict::kSend},
        {L"", L"wx_me", L"", L"", ContactVerdict::kSend},
        {L"", L"", L"", L"not an address", ContactVerdict::kSend},
        {L"13912345678", L"", L"", L"", ContactVerdict::kSend},
        {L"12912345678", L"wx_me", L"12345", L"me@example.com", ContactVerdict::kBadPhone},
        {L"1391234567", L"", L"", L"", ContactVerdict::kBadPhone},
        {L"139-1234-5678", L"", L"", L"", ContactVerdict::kBadPhone},
        {L" ", L"", L"", L"", ContactVerdict::kBadPhone},
    };
    for (const Case& c : cases) {
        // The failure message prints only the phone and QQ fields.
        EXPECT_EQ(CheckContact(c.phone, c.weixin, c.qq, c.email), c.verdict) << c.phone << "|" << c.qq;
    }
}

TEST(ContactFormCheckTest, EachStoppingVerdictHasItsHint)
{
    EXPECT_STREQ(ContactHintText(ContactVerdict::kNothingEntered), L"请输入您的联系方式");
    EXPECT_STREQ(ContactHintText(ContactVerdict::kBadPhone), L"请输入 11 位手机号");
    // kSend maps to an empty string, so a hint shown for it is blank.
    EXPECT_STREQ(ContactHintText(ContactVerdict::kSend), L"");
}

}  // namespace
