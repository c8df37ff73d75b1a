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

TEST(WebAddress, AnythingButAWebAddressIsNotOpened)
{
    EXPECT_FALSE(OpenWebAddress(L"\\\\localhost\\c$\\windows\\notepad.exe"));
    EXPECT_FALSE(OpenWebAddress(L"C:\\windows\\notepad.exe"));
}

}  // namespace
