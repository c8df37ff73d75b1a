// Which addresses from outside are opened in the browser: absolute web addresses with a host only.
#include "base/WebAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(WebAddress, OnlyAbsoluteHttpOrHttpsAddressesWithAHostAreWebAddresses)
{
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"http://survey.example.com/q?id=7", true},
        {L"HTTPS://survey.example.com", true},
        {L"http://localhost:18080/dl?x=1#part", true},
        {L"http://[::1]:8080/q", true},
        {L"http://问卷.example/路径", true},
        {L"\\\\server\\share\\setup.exe", false},
        {L"file:///C:/Windows/system32/calc.exe", false},
        {L"http://file:///C:/x.exe", false},
        {L"javascript:alert(1)", false},
        {L"ms-settings:", false},
        {L"ftp://example.com/", false},
        {L"http://", false},
        {L"http:///path", false},
        {L"http:\\\\server\\share", false},
        {L"http://\\\\server\\share\\x.exe", false},
        {L"http://user:pass@example.com/", false},
        {L"http://example.com:80a/", false},
        {L"http://example.com/a b", false},
        {L"http://example.com/\"quoted\"", false},
        {L"http://-example.com/", false},
        {L"survey.example.com/q", false},
        {L"", false},
    };
    for (const auto& [address, web] : cases) {
        EXPECT_EQ(IsWebAddress(address), web) << testing::PrintToString(std::wstring(address));
    }
}

// Characters that make an address read otherwise than it leads, anywhere in it, and addresses that no
// browser takes as they stand.
TEST(WebAddress, InvisibleConfusableAndOversizedAddressesAreRefused)
{
    const std::wstring base = L"http://survey.example.com/q?id=7";
    const std::pair<const wchar_t*, const wchar_t*> inserted[] = {
        {L"C1 next line", L"\x0085"},          {L"no-break space", L"\x00A0"},
        {L"soft hyphen", L"\x00AD"},           {L"ogham space", L"\x1680"},
        {L"em space", L"\x2003"},              {L"zero-width space", L"\x200B"},
        {L"zero-width joiner", L"\x200D"},     {L"right-to-left mark", L"\x200F"},
        {L"line separator", L"\x2028"},        {L"paragraph separator", L"\x2029"},
        {L"right-to-left override", L"\x202E"}, {L"narrow no-break space", L"\x202F"},
        {L"word joiner", L"\x2060"},           {L"left-to-right isolate", L"\x2066"},
        {L"ideographic space", L"\x3000"},     {L"hangul filler", L"\x3164"},
        {L"byte-order mark", L"\xFEFF"},       {L"full-width colon", L"\xFF1A"},
        {L"full-width slash", L"\xFF0F"},      {L"full-width at", L"\xFF20"},
        {L"full-width question mark", L"\xFF1F"}, {L"full-width number sign", L"\xFF03"},
        {L"tag character", L"\xDB40\xDC20"},    {L"lone high surrogate", L"\xD800"},
        {L"lone low surrogate", L"\xDC00"},
    };
    // In the host, in the path and at the end.
    for (const auto& [what, character] : inserted) {
        for (const size_t at : {size_t{11}, size_t{27}, base.size()}) {
            std::wstring address = base;
            address.insert(at, character);
            EXPECT_FALSE(IsWebAddress(address)) << what << " at " << at;
        }
    }
    EXPECT_FALSE(IsWebAddress(L"http://example.com\xFF20" L"evil.example/"));
    EXPECT_FALSE(IsWebAddress(L"http://evil.example\xFF0F" L"example.com/"));
    EXPECT_FALSE(IsWebAddress(L"http://example.com:65536/"));
    EXPECT_FALSE(IsWebAddress(L"http://example.com:99999/"));
    EXPECT_TRUE(IsWebAddress(L"http://example.com:65535/"));
    const std::wstring longest = L"http://example.com/" + std::wstring(2048 - 19, L'a');
    EXPECT_TRUE(IsWebAddress(longest));
    EXPECT_FALSE(IsWebAddress(longest + L"a"));
    // Letters of any script stay allowed, in the host as in the path; paired surrogates too.
    EXPECT_TRUE(IsWebAddress(L"http://问卷.example/路径/\xD83D\xDE00"));
}

TEST(WebAddress, AnythingButAWebAddressIsNotOpened)
{
    EXPECT_FALSE(OpenWebAddress(L"\\\\localhost\\c$\\windows\\notepad.exe"));
    EXPECT_FALSE(OpenWebAddress(L"C:\\windows\\notepad.exe"));
}

}  // namespace
