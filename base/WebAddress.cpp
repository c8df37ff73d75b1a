#include "base/WebAddress.h"

#include "base/DesktopShell.h"

#include <windows.h>
#include <shellapi.h>

#include <cwctype>

namespace {

constexpr size_t kMaxPortDigits = 5;

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix)
{
    const size_t length = wcslen(prefix);
    return text.size() >= length && _wcsnicmp(text.c_str(), prefix, length) == 0;
}

bool IsForbiddenCharacter(wchar_t c) { return c <= L' ' || c == 0x7F || c == L'\\' || c == L'"'; }

bool IsHostCharacter(wchar_t c) { return iswalnum(c) || c == L'-' || c == L'.' || c > 0x7F; }

bool IsPort(const std::wstring& port)
{
    if (port.empty() || port.size() > kMaxPortDigits) {
        return false;
    }
    for (wchar_t c : port) {
        if (c < L'0' || c > L'9') {
            return false;
        }
    }
    return true;
}

bool IsBracketedAddress(const std::wstring& host)
{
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
    const size_t colon = authority.find(L':', bracketEnd == std::wstring::npos ? 0 : bracketEnd);
    const std::wstring host = authority.substr(0, colon);
    if (colon != std::wstring::npos && !IsPort(authority.substr(colon + 1))) {
        return false;
    }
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
    for (wchar_t c : address) {
        if (IsForbiddenCharacter(c)) {
            return false;
        }
    }
    const size_t end = address.find_first_of(L"/?#", start);
    const std::wstring authority = address.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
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
    return result > 32;
}
