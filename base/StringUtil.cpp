/*
 * Formatting, encoding and trimming helpers that work on std::wstring and std::string. Conversions
 * to UTF-8 and back, and to the thread's ANSI code page, use the same two-pass pattern: one call
 * measures, a second call fills a string of that size. Both printf-style functions share
 * FormatWith, which retries with a larger buffer until the text fits. PercentEncode is built on
 * ToUtf8 and FormatString. Empty input gives empty output in every converter without a system
 * call.
 */
#include "base/StringUtil.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace {

// The unreserved URL characters plus ':'; bytes at 0x80 and above are never kept, so each UTF-8
// byte of a non-ASCII character is escaped on its own.
bool IsKeptInUrl(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~' || c == ':';
}

}  // namespace

std::wstring Trim(const std::wstring& text)
{
    size_t begin = 0;
    size_t end = text.size();
    // Both loops stop at begin, so text made only of white space gives an empty result.
    while (begin < end && iswspace(text[begin])) {
        ++begin;
    }
    while (end > begin && iswspace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::wstring ToUpper(const std::wstring& text)
{
    std::wstring upper = text;
    for (wchar_t& c : upper) {
        c = static_cast<wchar_t>(towupper(c));
    }
    return upper;
}

bool EqualsNoCase(const std::wstring& a, const std::wstring& b)
{
    // The size test comes first, so strings of different lengths never reach the comparison.
    return a.size() == b.size() && _wcsicmp(a.c_str(), b.c_str()) == 0;
}

namespace {

// printf-style formatting with the C runtime's own formatter (vprint: _vsnwprintf or _vsnprintf, which answer
// -1 when the buffer is too small), into a buffer that grows until the text fits.
template <typename Char>
std::basic_string<Char> FormatWith(int (*vprint)(Char*, size_t, const Char*, va_list), const Char* format,
                                   va_list args)
{
    // The buffer starts at 256 characters and doubles on each retry.
    std::vector<Char> buffer(256);
    for (;;) {
        // A va_list can be consumed only once, so each attempt formats from a fresh copy and the
        // caller's args stays usable for the next pass.
        va_list copy;
        va_copy(copy, args);
        const int written = vprint(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        // written must be strictly less than the buffer size; an exact fit is treated as too
        // small, and the loop retries.
        if (written >= 0 && static_cast<size_t>(written) < buffer.size()) {
            return std::basic_string<Char>(buffer.data(), written);
        }
        // The sizes tried are 256, 512, up to 2^24, and then one last attempt at 2^25; text that
        // still does not fit gives an empty string.
        if (buffer.size() > (1u << 24)) {
            return std::basic_string<Char>();
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::wstring FormatStringV(const wchar_t* format, va_list args) { return FormatWith(_vsnwprintf, format, args); }

std::wstring FormatString(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring text = FormatStringV(format, args);
    va_end(args);
    return text;
}

std::string FormatBytes(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatWith(_vsnprintf, format, args);
    va_end(args);
    return text;
}

std::string ToUtf8(const std::wstring& text)
{
    if (text.empty()) {
        return std::string();
    }
    const int length = static_cast<int>(text.size());
    // The length is passed explicitly rather than -1, so embedded zero characters are converted
    // and no terminator is counted.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, &utf8[0], size, nullptr, nullptr);
    return utf8;
}

std::wstring PercentEncode(const std::wstring& text, size_t maxChars)
{
    std::wstring escaped;
    for (const char byte : ToUtf8(text)) {
        const unsigned char c = static_cast<unsigned char>(byte);
        // For example, "é" becomes the UTF-8 bytes C3 A9 and is written as "%C3%A9".
        const std::wstring piece = IsKeptInUrl(c) ? std::wstring(1, static_cast<wchar_t>(c)) : FormatString(L"%%%02X", c);
        // Escapes are never split: for "a é" with maxChars 5, "a" and "%20" fit (4 characters),
        // "%C3" would make 7, and the result is "a%20".
        if (escaped.size() + piece.size() > maxChars) {
            break;
        }
        escaped += piece;
    }
    return escaped;
}

std::wstring FromUtf8(const std::string& text)
{
    if (text.empty()) {
        return std::wstring();
    }
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring wide(size, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, &wide[0], size);
    return wide;
}

std::string ToLowerHex(const unsigned char* bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        // The high nibble comes first, so 0xA5 gives "a5".
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0x0f];
    }
    return hex;
}

std::string TrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return std::string();
    }
    // For "  ab ", first is 2 and the last non-blank is 3, so substr(2, 2) gives "ab".
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string ToThreadAnsi(const std::wstring& text)
{
    if (text.empty()) {
        return std::string();
    }
    const int length = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length, &out[0], bytes, nullptr, nullptr);
    return out;
}
