/*
 * Keeps a registry record of an uninstall in progress, below the product's uninstall entry in the
 * 32-bit view, so that a later start can take it up again. CreateResumeRecord deletes any earlier
 * record and makes a new key that only SYSTEM and the Administrators may change. It writes the
 * installation directory, the options, the entry's last-write time and the progress.
 * UpdateResumeRecord rewrites only the progress: both lists and the step count. ReadResumeRecord
 * returns a record only when its owner and rules still keep others from changing it, the entry has
 * not been written since, and it names an installation directory.
 */
#include "engine/ResumeRecord.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"

#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <cwctype>

namespace {

constexpr wchar_t kInstallDirValue[] = L"InstallDir";
constexpr wchar_t kStepsDoneValue[] = L"StepsDone";
constexpr wchar_t kRemoveAppDataValue[] = L"RemoveAppData";
constexpr wchar_t kChannelValue[] = L"Channel";
constexpr wchar_t kLeftoversValue[] = L"Leftovers";
constexpr wchar_t kTempFoldersValue[] = L"TempFolders";
// The entry's last change when the record was started: an entry written since belongs to a new installation.
constexpr wchar_t kEntryWrittenValue[] = L"EntryWritten";
// Owned by the Administrators; SYSTEM and the Administrators have full control, nobody else any access,
// whatever the entry above grants.
constexpr wchar_t kRecordSecurity[] = L"O:BAD:P(A;CI;KA;;;SY)(A;CI;KA;;;BA)";
// The rights that let a holder change the record or its rules.
constexpr ACCESS_MASK kChangeRights =
    KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | WRITE_DAC | WRITE_OWNER | DELETE | GENERIC_WRITE | GENERIC_ALL;
// On 64-bit Windows the 32-bit view is used whatever this build's bitness, so creating, updating
// and reading all reach the same key.
constexpr REGSAM kView = KEY_WOW64_32KEY;

UniqueHKey OpenEntry(REGSAM access) { return OpenRegKey(HKEY_LOCAL_MACHINE, product::kUninstallKey, access | kView); }

std::wstring RecordKeyPath() { return PathJoin(product::kUninstallKey, product::kResumeRecordSubKey); }

std::optional<ULONGLONG> LastWriteTime(HKEY key)
{
    FILETIME written = {};
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &written) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The two halves form one 100-nanosecond count. It is compared exactly with the QWORD stored
    // at creation.
    return (static_cast<ULONGLONG>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
}

bool SetValue(HKEY key, const wchar_t* name, DWORD type, const void* data, size_t bytes)
{
    return RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(bytes)) ==
           ERROR_SUCCESS;
}

bool SetDword(HKEY key, const wchar_t* name, DWORD value) { return SetValue(key, name, REG_DWORD, &value, sizeof(value)); }

bool SetString(HKEY key, const wchar_t* name, const std::wstring& value)
{
    // The size includes the terminator: "C:\App" has 6 characters and is written as 14 bytes.
    return SetValue(key, name, REG_SZ, value.c_str(), (value.size() + 1) * sizeof(wchar_t));
}

// A list as REG_MULTI_SZ: each string with its terminator, and one more at the end.
bool SetList(HKEY key, const wchar_t* name, const std::vector<std::wstring>& values)
{
    // For {"a", "b"} the data is "a\0b\0\0", 5 characters or 10 bytes. An empty list is a single
    // "\0", which GetList reads back as no strings.
    std::wstring data;
    for (const std::wstring& value : values) {
        data += value;
        data += L'\0';
    }
    data += L'\0';
    return SetValue(key, name, REG_MULTI_SZ, data.data(), data.size() * sizeof(wchar_t));
}

// The data of a value of the given type, or nothing.
std::optional<std::vector<BYTE>> ReadValue(HKEY key, const wchar_t* name, DWORD wantedType)
{
    DWORD type = 0;
    DWORD bytes = 0;
    // The first call only asks for the size. A missing value or one of another type gives nothing.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || type != wantedType) {
        return std::nullopt;
    }
    // Two extra zero characters end string data that was stored without a terminator, and give a
    // multi-string its double terminator. If the value grew between the two calls, the second call
    // fails and nothing is returned.
    std::vector<BYTE> data(bytes + 2 * sizeof(wchar_t), 0);
    if (RegQueryValueExW(key, name, nullptr, &type, data.data(), &bytes) != ERROR_SUCCESS || type != wantedType) {
        return std::nullopt;
    }
    // The size after the second call may be smaller. Resizing keeps two zero characters past the
    // data actually read.
    data.resize(bytes + 2 * sizeof(wchar_t), 0);
    return data;
}

std::optional<DWORD> GetDword(HKEY key, const wchar_t* name)
{
    const std::optional<std::vector<BYTE>> data = ReadValue(key, name, REG_DWORD);
    if (!data) {
        return std::nullopt;
    }
    DWORD value = 0;
    // The padding guarantees at least 4 bytes even for a shorter stored value; missing bytes read
    // as zero.
    std::copy(data->begin(), data->begin() + sizeof(value), reinterpret_cast<BYTE*>(&value));
    return value;
}

std::optional<ULONGLONG> GetQword(HKEY key, const wchar_t* name)
{
    const std::optional<std::vector<BYTE>> data = ReadValue(key, name, REG_QWORD);
    if (!data) {
        return std::nullopt;
    }
    ULONGLONG value = 0;
    std::copy(data->begin(), data->begin() + sizeof(value), reinterpret_cast<BYTE*>(&value));
    return value;
}

std::wstring GetString(HKEY key, const wchar_t* name)
{
    const std::optional<std::vector<BYTE>> data = ReadValue(key, name, REG_SZ);
    // The string ends at its first zero character.
    return data ? std::wstring(reinterpret_cast<const wchar_t*>(data->data())) : std::wstring();
}

std::vector<std::wstring> GetList(HKEY key, const wchar_t* name)
{
    std::vector<std::wstring> values;
    const std::optional<std::vector<BYTE>> data = ReadValue(key, name, REG_MULTI_SZ);
    if (!data) {
        return values;
    }
    const auto* text = reinterpret_cast<const wchar_t*>(data->data());
    const size_t chars = data->size() / sizeof(wchar_t);
    // For "a\0b\0\0", "a" is read at 0 and "b" at 2, and the zero at 4 stops the walk. An empty
    // string inside the list also ends it. The bound keeps the walk inside the data.
    for (size_t at = 0; at < chars && text[at] != L'\0';) {
        const std::wstring value(text + at);
        values.push_back(value);
        at += value.size() + 1;
    }
    return values;
}

bool WriteProgress(HKEY key, const ResumeRecord& record)
{
    // The lists first: a record whose step count is behind its lists only repeats a step.
    return SetList(key, kLeftoversValue, record.leftovers) && SetList(key, kTempFoldersValue, record.madeTempFolders) &&
           SetDword(key, kStepsDoneValue, static_cast<DWORD>(record.stepsDone));
}

bool IsSystemOrAdministrators(PSID sid)
{
    // The SID is validated before the well-known checks read it.
    return sid != nullptr && IsValidSid(sid) &&
           (IsWellKnownSid(sid, WinLocalSystemSid) || IsWellKnownSid(sid, WinBuiltinAdministratorsSid));
}

// Whether nobody but SYSTEM and the Administrators can change the key or its rules: its owner is one of them
// and every access the key's rules grant that allows a change is granted to one of them.
bool OnlyAdministratorsMayChange(HKEY key)
{
    const SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    // The first call passes no buffer and only asks for the size. Any other answer refuses the
    // key.
    if (RegGetKeySecurity(key, parts, nullptr, &size) != ERROR_INSUFFICIENT_BUFFER || size == 0) {
        return false;
    }
    std::vector<BYTE> buffer(size);
    const PSECURITY_DESCRIPTOR descriptor = buffer.data();
    if (RegGetKeySecurity(key, parts, descriptor, &size) != ERROR_SUCCESS) {
        return false;
    }
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) || !IsSystemOrAdministrators(owner)) {
        return false;
    }
    BOOL present = FALSE;
    PACL dacl = nullptr;
    // A missing or null DACL would grant everyone full access, so either refuses the key.
    if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present || dacl == nullptr) {
        return false;
    }
    for (DWORD index = 0; index < dacl->AceCount; ++index) {
        void* ace = nullptr;
        if (!GetAce(dacl, index, &ace)) {
            return false;
        }
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        // Deny entries only narrow access, and inherit-only entries do not apply to the key
        // itself, so both are skipped.
        if (header->AceType == ACCESS_DENIED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0) {
            continue;
        }
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            // Any other entry type, such as an object or callback entry, is not examined and
            // refuses the key.
            return false;
        }
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        // Users granted KEY_READ pass, because no change right is in the mask. Users granted
        // KEY_SET_VALUE or GENERIC_ALL refuse the key.
        if ((allowed->Mask & kChangeRights) != 0 && !IsSystemOrAdministrators(&allowed->SidStart)) {
            return false;
        }
    }
    return true;
}

// The path made full the way the system resolves it, or empty.
std::wstring FullPath(const std::wstring& path)
{
    wchar_t full[MAX_PATH * 4] = {};
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
    // A length at or above the buffer size is the size the buffer would need, so it gives an empty
    // path.
    return length > 0 && length < MAX_PATH * 4 ? std::wstring(full, length) : std::wstring();
}

bool LiesBelow(const std::wstring& dir, const std::wstring& path)
{
    const std::wstring base = FullPath(dir);
    const std::wstring full = FullPath(path);
    // GetFullPathNameW collapses "." and "..", so "C:\App\..\Windows\x" becomes "C:\Windows\x" and
    // fails. "C:\AppData\x" fails at the backslash check. "C:\App\" itself fails the length check.
    // "C:\App\x.dll" passes.
    return !base.empty() && full.size() > base.size() + 1 && full[base.size()] == L'\\' &&
           EqualsNoCase(full.substr(0, base.size()), base);
}

// "X:\.temp" of some drive letter X.
bool IsHiddenTempFolder(const std::wstring& path)
{
    // For example, "D:\.temp" is exactly 8 characters. Its ":\.temp" part is compared without
    // case.
    return path.size() == 8 && iswalpha(path[0]) && EqualsNoCase(path.substr(1), L":\\.temp");
}

// The record's contents as far as they can be trusted; nothing when it names no installation directory.
std::optional<ResumeRecord> ReadRecordValues(HKEY key)
{
    ResumeRecord record;
    record.installDir = GetString(key, kInstallDirValue);
    const std::optional<DWORD> steps = GetDword(key, kStepsDoneValue);
    // A record without a step count is refused as well.
    if (record.installDir.empty() || !steps) {
        return std::nullopt;
    }
    record.stepsDone = static_cast<int>(*steps);
    // Any non-zero stored value becomes 1.
    record.removeAppData = GetDword(key, kRemoveAppDataValue).value_or(0) != 0 ? 1 : 0;
    record.channel = GetString(key, kChannelValue);
    for (const std::wstring& path : GetList(key, kLeftoversValue)) {
        // Only leftovers below the installation directory are kept; all others are dropped
        // silently.
        if (LiesBelow(record.installDir, path)) {
            record.leftovers.push_back(path);
        }
    }
    for (const std::wstring& folder : GetList(key, kTempFoldersValue)) {
        if (IsHiddenTempFolder(folder)) {
            record.madeTempFolders.push_back(folder);
        }
    }
    return record;
}

}  // namespace

bool CreateResumeRecord(const ResumeRecord& record)
{
    UniqueHKey entry;
    HKEY created = nullptr;
    // Creates the uninstall entry if it is missing, in the 32-bit view. If that fails, entry stays
    // empty and the step below reports an invalid handle.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, product::kUninstallKey, 0, nullptr, 0, KEY_ALL_ACCESS | kView, nullptr,
                        &created, nullptr) == ERROR_SUCCESS) {
        entry.Reset(created);
    }
    // A record left over from before is never taken over: its rules may not be the record's own.
    const LSTATUS removed = entry ? RegDeleteTreeW(entry.Get(), product::kResumeRecordSubKey) : ERROR_INVALID_HANDLE;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // ERROR_FILE_NOT_FOUND only means there was no earlier record.
    if ((removed != ERROR_SUCCESS && removed != ERROR_FILE_NOT_FOUND) ||
        !ConvertStringSecurityDescriptorToSecurityDescriptorW(kRecordSecurity, SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
        Log(L"uninstall record not written, error=%d", static_cast<int>(removed));
        return false;
    }
    // The converted descriptor is LocalAlloc'd; descriptorOwner holds it until return, so both the
    // creation and RegSetKeySecurity can use it.
    UniqueLocalMem descriptorOwner(descriptor);
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
    HKEY opened = nullptr;
    DWORD disposition = 0;
    LSTATUS status = RegCreateKeyExW(entry.Get(), product::kResumeRecordSubKey, 0, nullptr, 0, KEY_ALL_ACCESS | kView,
                                     &attributes, &opened, &disposition);
    UniqueHKey key(status == ERROR_SUCCESS ? opened : nullptr);
    // The rules are set again on the made key: not every system applies those given at its creation.
    if (key && disposition == REG_CREATED_NEW_KEY) {
        status = RegSetKeySecurity(key.Get(), OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, descriptor);
    }
    // An opened existing key means something made the key again between the delete and the create.
    // Its rules are not this record's own, so it is refused.
    if (!key || disposition != REG_CREATED_NEW_KEY || status != ERROR_SUCCESS) {
        Log(L"uninstall record not written, error=%d", static_cast<int>(status));
        return false;
    }
    // The entry's last-write time is taken only after the record key exists. ReadResumeRecord
    // refuses the record once the entry's time no longer matches it.
    const std::optional<ULONGLONG> entryWritten = LastWriteTime(entry.Get());
    // A failure part-way leaves a partial key. Without EntryWritten or StepsDone, ReadResumeRecord
    // refuses it.
    const bool written = entryWritten && SetString(key.Get(), kInstallDirValue, record.installDir) &&
                         SetDword(key.Get(), kRemoveAppDataValue, static_cast<DWORD>(record.removeAppData)) &&
                         SetString(key.Get(), kChannelValue, record.channel) &&
                         SetValue(key.Get(), kEntryWrittenValue, REG_QWORD, &*entryWritten, sizeof(*entryWritten)) &&
                         WriteProgress(key.Get(), record);
    if (!written) {
        Log(L"uninstall record not written, error=%d", static_cast<int>(GetLastError()));
    }
    return written;
}

bool UpdateResumeRecord(const ResumeRecord& record)
{
    // Only the progress is written, with set-value access alone. It is false when the record key
    // is missing.
    UniqueHKey key = OpenRegKey(HKEY_LOCAL_MACHINE, RecordKeyPath(), KEY_SET_VALUE | kView);
    return key && WriteProgress(key.Get(), record);
}

std::optional<ResumeRecord> ReadResumeRecord()
{
    UniqueHKey entry = OpenEntry(KEY_READ);
    // KEY_READ includes READ_CONTROL, which the security check below needs.
    UniqueHKey key = entry ? OpenRegKey(entry.Get(), product::kResumeRecordSubKey, KEY_READ | kView) : UniqueHKey();
    if (!key) {
        return std::nullopt;
    }
    if (!OnlyAdministratorsMayChange(key.Get())) {
        Log(L"uninstall record refused: others than the administrators may change it");
        return std::nullopt;
    }
    // A missing EntryWritten value never equals a readable entry time, so such a record is refused
    // too.
    if (GetQword(key.Get(), kEntryWrittenValue) != LastWriteTime(entry.Get())) {
        Log(L"uninstall record refused: the uninstall entry was written again since");
        return std::nullopt;
    }
    std::optional<ResumeRecord> record = ReadRecordValues(key.Get());
    if (!record) {
        Log(L"uninstall record refused: it names no installation directory");
    }
    return record;
}
