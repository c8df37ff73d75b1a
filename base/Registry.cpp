/*
 * Reads, writes and deletes single registry values. Each call opens or creates its key itself and
 * closes it through UniqueHKey. view adds a registry view flag to the access asked for.
 */
#include "base/Registry.h"

#include <vector>

UniqueHKey OpenRegKey(HKEY root, const std::wstring& subKey, REGSAM access)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, access, &key) != ERROR_SUCCESS) {
        return UniqueHKey();
    }
    return UniqueHKey(key);
}

std::optional<std::wstring> RegReadString(HKEY root, const std::wstring& subKey, const std::wstring& name,
                                          size_t maxChars, REGSAM view)
{
    // Opened only to query, so a key this process cannot write can still be read.
    UniqueHKey key = OpenRegKey(root, subKey, KEY_QUERY_VALUE | view);
    if (!key) {
        return std::nullopt;
    }
    DWORD type = 0;
    DWORD bytes = 0;
    // The first query only measures the value's size in bytes; types other than REG_SZ and
    // REG_EXPAND_SZ are refused.
    if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return std::nullopt;
    }
    // One zeroed character more than the value holds, so the text ends even when it was stored
    // without a terminator.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    // Any failure here, including a value grown since it was measured, gives no result.
    if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::wstring text(buffer.data());
    // maxChars counts the terminator: with maxChars 4, "hello" becomes "hel"; zero means no limit.
    if (maxChars > 0 && text.size() >= maxChars) {
        text.resize(maxChars - 1);
    }
    return text;
}

namespace {

// Creates or opens the key and sets one value of it.
bool RegWriteValue(HKEY root, const std::wstring& subKey, const std::wstring& name, DWORD type, const void* data,
                   DWORD bytes, REGSAM view)
{
    HKEY created = nullptr;
    // Creates the key when it is missing; KEY_SET_VALUE is the only access asked for.
    if (RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &created, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    UniqueHKey key(created);
    return RegSetValueExW(key.Get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), bytes) == ERROR_SUCCESS;
}

}  // namespace

bool RegWriteStringNoTerminator(HKEY root, const std::wstring& subKey, const std::wstring& name,
                                const std::wstring& value, REGSAM view)
{
    // The byte count leaves out the terminator: "ab" is stored as 4 bytes.
    return RegWriteValue(root, subKey, name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() * sizeof(wchar_t)),
                         view);
}

bool RegWriteString(HKEY root, const std::wstring& subKey, const std::wstring& name, const std::wstring& value,
                    REGSAM view)
{
    // The terminator is counted: "ab" is stored as 6 bytes.
    return RegWriteValue(root, subKey, name, REG_SZ, value.c_str(),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)), view);
}

bool RegWriteDword(HKEY root, const std::wstring& subKey, const std::wstring& name, DWORD value, REGSAM view)
{
    return RegWriteValue(root, subKey, name, REG_DWORD, &value, sizeof(value), view);
}

bool RegDeleteValueOf(HKEY root, const std::wstring& subKey, const std::wstring& name, REGSAM view)
{
    // False when the key cannot be opened as well as when the value cannot be deleted, an absent
    // value included.
    UniqueHKey key = OpenRegKey(root, subKey, KEY_SET_VALUE | view);
    return key && RegDeleteValueW(key.Get(), name.c_str()) == ERROR_SUCCESS;
}
