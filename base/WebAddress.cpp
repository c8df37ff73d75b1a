/*
 * Validates web addresses and opens them. IsWebAddress checks in this order: the scheme prefix,
 * the overall length and forbidden characters across the whole text, and finally the authority.
 * The authority runs from the end of the scheme to the first "/", "?" or "#". It is checked as
 * host[:port] or [address][:port] with no '@'. OpenWebAddress accepts only what IsWebAddress
 * accepts. It tries the desktop shell first, then ShellExecuteW.
 */
#include "base/WebAddress.h"

#include "base/DesktopShell.h"

#include <windows.h>
#include <shellapi.h>

#include <cwctype>

namespace {

constexpr size_t kMaxPortDigits = 5;
constexpr unsigned long kMaxPort = 65535;
constexpr size_t kMaxAddressChars = 2048;

struct CodeRange {
    char32_t first;
    char32_t last;
};

// Characters that hide what an address says or where it leads: every control (C0, DEL, C1), every space
// and line or paragraph separator, the format characters (bidirectional marks, embeddings, overrides and
// isolates, zero-width characters, the byte-order mark, tags) and the other characters that show nothing
// (fillers, variation selectors), and the full-width forms of the characters that divide an address
// (":", "/", "\\", "@", "?", "#"), which a browser reads as the plain ones.
constexpr CodeRange kRefusedCharacters[] = {
    {0x0000, 0x0020},   {0x007F, 0x00A0},   {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},
    {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x08E2, 0x08E2},   {0x115F, 0x1160},
    {0x1680, 0x1680},   {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x2000, 0x200F},   {0x2028, 0x202F},
    {0x205F, 0x206F},   {0x3000, 0x3000},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFF03, 0xFF03},   {0xFF0F, 0xFF0F},   {0xFF1A, 0xFF1A},   {0xFF1F, 0xFF20},   {0xFF3C, 0xFF3C},
    {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F},
    {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

// A linear scan over the ranges; each range is inclusive at both ends.
bool IsRefusedCodePoint(char32_t c)
{
    for (const CodeRange& range : kRefusedCharacters) {
        if (c >= range.first && c <= range.last) {
            return true;
        }
    }
    return false;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// True when the text holds a refused character, a quote or a backslash, or a surrogate without its pair.
bool HoldsForbiddenCharacter(const std::wstring& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        // A valid surrogate pair is combined into one code point before the table lookup. For
        // example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the low half is
        // skipped.
        char32_t c = text[i];
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((static_cast<char32_t>(text[i]) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
            return true;
        }
        if (IsRefusedCodePoint(c) || c == L'\\' || c == L'"') {
            return true;
        }
    }
    return false;
}

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix)
{
    const size_t length = wcslen(prefix);
    return text.size() >= length && _wcsnicmp(text.c_str(), prefix, length) == 0;
}

// Any character above 0x7F is allowed in a host; the invisible and look-alike characters among
// these have already been refused by HoldsForbiddenCharacter.
bool IsHostCharacter(wchar_t c) { return iswalnum(c) || c == L'-' || c == L'.' || c > 0x7F; }

bool IsPort(const std::wstring& port)
{
    // Five digits at most, checked before wcstoul, so the conversion cannot overflow; "99999"
    // passes this check and then fails the 65535 limit.
    if (port.empty() || port.size() > kMaxPortDigits) {
        return false;
    }
    for (wchar_t c : port) {
        if (c < L'0' || c > L'9') {
            return false;
        }
    }
    return wcstoul(port.c_str(), nullptr, 10) <= kMaxPort;
}

bool IsBracketedAddress(const std::wstring& host)
{
    // Requires at least one character between the brackets; inside them only hexadecimal digits,
    // ':' and '.' are allowed.
    if (host.size() < 3 || host.front() != L'[' || host.back() != L']') {
        return false;
    }
    for (size_t i = 1; i + 1 < host.size(); ++i) {
        if (!iswxdigit(host[i]) && host[i] != L':' && host[i] != L'.') {
            return false;
        }
    }
    return true;
}

bool IsHost(const std::wstring& host)
{
    if (host.empty() || host.front() == L'.' || host.front() == L'-') {
        return false;
    }
    for (wchar_t c : host) {
        if (!IsHostCharacter(c)) {
            return false;
        }
    }
    return true;
}

// host[:port], or [address][:port].
bool IsAuthority(const std::wstring& authority)
{
    const size_t bracketEnd = authority.find(L']');
    // The port colon is searched only from the closing bracket on, so the colons of an IPv6
    // address are not taken for a port. For "[::1]:8080", bracketEnd is 4, colon is 5, host is
    // "[::1]" and port is "8080".
    const size_t colon = authority.find(L':', bracketEnd == std::wstring::npos ? 0 : bracketEnd);
    const std::wstring host = authority.substr(0, colon);
    if (colon != std::wstring::npos && !IsPort(authority.substr(colon + 1))) {
        return false;
    }
    // Once any ']' is present, the host must be a complete bracketed address; "a]b" is refused.
    return bracketEnd != std::wstring::npos ? IsBracketedAddress(host) : IsHost(host);
}

}  // namespace

bool IsWebAddress(const std::wstring& address)
{
    size_t start = 0;
    if (StartsWithNoCase(address, L"http://")) {
        start = 7;
    } else if (StartsWithNoCase(address, L"https://")) {
        start = 8;
    } else {
        return false;
    }
    // The scheme is checked first, so anything that is not http or https is refused before the
    // character scan.
    if (address.size() > kMaxAddressChars || HoldsForbiddenCharacter(address)) {
        return false;
    }
    const size_t end = address.find_first_of(L"/?#", start);
    const std::wstring authority = address.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    // An '@' anywhere in the authority refuses the address, so user-info can never change the host
    // that is reached.
    return authority.find(L'@') == std::wstring::npos && IsAuthority(authority);
}

bool OpenWebAddress(const std::wstring& address)
{
    if (!IsWebAddress(address)) {
        return false;
    }
    if (ShellExecuteAsDesktopUser(address)) {
        return true;
    }
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success with a value greater than 32; smaller values are error codes.
    return result > 32;
}
