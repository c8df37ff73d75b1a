/*
 * Decides whether a directory may be treated as an installation directory, returning a short
 * reason when it may not. InstallDirRefusal first rejects risky spellings by their text alone. It
 * then opens the folder through HeldDirectory, so the verdict rests on the path the system
 * resolves rather than the one written. PathRefusal compares that path against two groups. System
 * folders are refused at or below them. User and shared program folders are refused at or above
 * them. The folder lists are rebuilt on every check from the shell, the environment and the
 * registry, and each folder is compared both as written and as resolved.
 */
#include "config/ProtectedFolders.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/StringUtil.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cwctype>
#include <optional>
#include <vector>

namespace {

// Known folders without a CSIDL.
constexpr GUID kDownloadsFolderId = {0x374DE290, 0x123F, 0x4565, {0x91, 0x64, 0x39, 0xC4, 0x92, 0x5E, 0x46, 0x7B}};
constexpr GUID kLocalAppDataLowId = {0xA520A1A4, 0x1780, 0x4FF6, {0xBD, 0x18, 0x16, 0x73, 0x43, 0xC5, 0xAF, 0x16}};

constexpr wchar_t kProfileListKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
// Four times MAX_PATH leaves room for long resolved paths. A result that does not fit is treated
// as a failure, not truncated.
constexpr DWORD kLongPathChars = MAX_PATH * 4;
// The prefix the system writes before a resolved path, and the one of a resolved network path after it.
constexpr wchar_t kResolvedPrefix[] = L"\\\\?\\";
constexpr wchar_t kResolvedNetworkPrefix[] = L"UNC\\";

// Names that open a device instead of a file, whatever extension follows them.
constexpr const wchar_t* kDeviceNames[] = {L"CON",  L"PRN",  L"AUX",  L"NUL",  L"CONIN$", L"CONOUT$", L"COM0",
                                           L"COM1", L"COM2", L"COM3", L"COM4", L"COM5",   L"COM6",    L"COM7",
                                           L"COM8", L"COM9", L"LPT0", L"LPT1", L"LPT2",   L"LPT3",    L"LPT4",
                                           L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9",   L"COM\x00B9", L"COM\x00B2",
                                           L"COM\x00B3", L"LPT\x00B9", L"LPT\x00B2", L"LPT\x00B3"};

bool StartsWith(const std::wstring& text, const wchar_t* prefix)
{
    const size_t length = wcslen(prefix);
    return text.size() >= length && _wcsnicmp(text.c_str(), prefix, length) == 0;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring WithoutTrailingSeparators(std::wstring path)
{
    while (path.size() > 3 && IsSeparator(path.back())) {
        path.pop_back();
    }
    return path;
}

// Full, long, without trailing separators; empty when the path cannot be made full.
std::wstring Normalized(const std::wstring& path)
{
    wchar_t full[kLongPathChars] = {};
    const DWORD fullLength = GetFullPathNameW(path.c_str(), kLongPathChars, full, nullptr);
    if (fullLength == 0 || fullLength >= kLongPathChars) {
        return std::wstring();
    }
    wchar_t longForm[kLongPathChars] = {};
    const DWORD longLength = GetLongPathNameW(full, longForm, kLongPathChars);
    // The long form replaces 8.3 names such as PROGRA~1, so comparisons with long folder paths
    // match. GetLongPathNameW fails for a path that does not exist, and the full path is kept in
    // that case.
    const std::wstring chosen = longLength > 0 && longLength < kLongPathChars ? longForm : full;
    return WithoutTrailingSeparators(chosen);
}

// The path the system resolves an open folder to, links and short names included, without its "\\?\".
std::wstring FinalPathOf(HANDLE folder)
{
    wchar_t resolved[kLongPathChars] = {};
    const DWORD length =
        GetFinalPathNameByHandleW(folder, resolved, kLongPathChars, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= kLongPathChars) {
        return std::wstring();
    }
    std::wstring path(resolved, length);
    // Once the prefix is removed, a network path begins with UNC\, which PathRefusal looks for.
    if (StartsWith(path, kResolvedPrefix)) {
        path.erase(0, wcslen(kResolvedPrefix));
    }
    return WithoutTrailingSeparators(path);
}

// A folder's path both as written and as the system resolves it (they differ when it is a link).
std::vector<std::wstring> BothForms(const std::wstring& path)
{
    const std::wstring written = Normalized(path);
    if (written.empty()) {
        return {};
    }
    // FILE_FLAG_BACKUP_SEMANTICS is required to open a directory. Read-attributes access with full
    // sharing lets the open succeed while others are using the folder.
    UniqueHandle folder(CreateFileW(written.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const std::wstring resolved = folder ? FinalPathOf(folder.Get()) : std::wstring();
    // A folder that cannot be opened is compared by its written form only.
    if (resolved.empty() || EqualsNoCase(resolved, written)) {
        return {written};
    }
    return {written, resolved};
}

std::wstring FolderPath(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) {
        return std::wstring();
    }
    return path;
}

std::wstring KnownFolderPath(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    // The buffer must be freed even when the call fails.
    if (FAILED(SHGetKnownFolderPath(id, 0, nullptr, &path)) || path == nullptr) {
        CoTaskMemFree(path);
        return std::wstring();
    }
    const std::wstring copy = path;
    CoTaskMemFree(path);
    return copy;
}

std::wstring EnvironmentFolder(const wchar_t* name)
{
    wchar_t value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    // A length of MAX_PATH or more is the size the variable would need, so its value did not fit.
    // That case and an unset variable both give an empty string.
    return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

std::wstring UsersRoot()
{
    const std::optional<std::wstring> configured =
        RegReadString(HKEY_LOCAL_MACHINE, kProfileListKey, L"ProfilesDirectory", MAX_PATH);
    // The configured profiles directory may contain variables such as %SystemDrive%, so it is
    // expanded before it is normalized.
    if (configured && !configured->empty()) {
        wchar_t expanded[MAX_PATH] = {};
        if (ExpandEnvironmentStringsW(configured->c_str(), expanded, MAX_PATH) > 0) {
            return Normalized(expanded);
        }
    }
    const std::wstring profile = Normalized(FolderPath(CSIDL_PROFILE));
    // Without that value, the parent of the current user's profile is taken as the Users root, so
    // C:\Users\me gives C:\Users.
    return profile.empty() ? std::wstring() : PathDirectory(profile);
}

bool IsBelowOrSame(const std::wstring& path, const std::wstring& folder)
{
    if (folder.empty() || path.size() < folder.size() || !EqualsNoCase(path.substr(0, folder.size()), folder)) {
        return false;
    }
    // The match must end at a separator, so C:\Program Files does not count as below C:\Program. A
    // folder that already ends in a separator, such as a drive root, needs no further check.
    return path.size() == folder.size() || path[folder.size()] == L'\\' || folder.back() == L'\\';
}

std::wstring SubFolder(const std::wstring& folder, const wchar_t* name)
{
    return folder.empty() ? std::wstring() : PathJoin(folder, name);
}

// The user's own folders and the shared program folders: neither they nor any folder above them is an
// installation directory.
std::vector<std::wstring> KeptFolders()
{
    // The candidate is refused when it equals one of these or lies above one, so
    // C:\Users\me\Documents protects both C:\Users\me and C:\Users. Lookups that failed give empty
    // entries, which BothForms drops.
    return {FolderPath(CSIDL_PERSONAL),          FolderPath(CSIDL_DESKTOPDIRECTORY),
            KnownFolderPath(kDownloadsFolderId), FolderPath(CSIDL_MYPICTURES),
            FolderPath(CSIDL_MYMUSIC),           FolderPath(CSIDL_MYVIDEO),
            FolderPath(CSIDL_FAVORITES),         FolderPath(CSIDL_APPDATA),
            FolderPath(CSIDL_LOCAL_APPDATA),     KnownFolderPath(kLocalAppDataLowId),
            GetTempDirectory(),                  FolderPath(CSIDL_PROGRAM_FILES_COMMON),
            FolderPath(CSIDL_PROGRAM_FILES_COMMONX86), EnvironmentFolder(L"CommonProgramW6432"),
            FolderPath(CSIDL_PROGRAM_FILES),     FolderPath(CSIDL_PROGRAM_FILESX86),
            EnvironmentFolder(L"ProgramW6432"),  FolderPath(CSIDL_COMMON_APPDATA),
            FolderPath(CSIDL_PROFILE)};
}

// The system's own folders: neither they nor anything below them is an installation directory.
std::vector<std::wstring> SystemFolders()
{
    // Compared the other way round: the candidate is refused when it equals one of these or lies
    // anywhere below one, such as C:\Windows\Temp\x.
    return {FolderPath(CSIDL_WINDOWS),
            FolderPath(CSIDL_SYSTEM),
            FolderPath(CSIDL_SYSTEMX86),
            SubFolder(FolderPath(CSIDL_COMMON_APPDATA), L"Microsoft"),
            SubFolder(FolderPath(CSIDL_PROGRAM_FILES_COMMON), L"System"),
            SubFolder(FolderPath(CSIDL_PROGRAM_FILES_COMMONX86), L"System"),
            SubFolder(EnvironmentFolder(L"CommonProgramW6432"), L"System")};
}

bool IsDeviceName(const std::wstring& component)
{
    // Only the part before the first dot counts, with trailing spaces dropped. So "nul.txt" and
    // "COM1 .log" both name devices.
    std::wstring base = component.substr(0, component.find(L'.'));
    while (!base.empty() && base.back() == L' ') {
        base.pop_back();
    }
    for (const wchar_t* device : kDeviceNames) {
        if (EqualsNoCase(base, device)) {
            return true;
        }
    }
    return false;
}

bool NamesDevice(const std::wstring& path)
{
    size_t start = 0;
    while (start < path.size()) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) {
            ++end;
        }
        if (IsDeviceName(path.substr(start, end - start))) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Forms that reach other places than a plain path says, or the device and object namespaces.
std::wstring TextRefusal(const std::wstring& dir)
{
    if (StartsWith(dir, L"\\\\?\\") || StartsWith(dir, L"\\\\.\\") || StartsWith(dir, L"//?/") ||
        StartsWith(dir, L"//./") || StartsWith(dir, L"\\??\\") || StartsWith(dir, L"/?" L"?/")) {
        return L"it is written with a \\\\?\\, \\\\.\\ or \\??\\ prefix";
    }
    // Reached only after the prefix checks, so any remaining path that starts with two separators
    // is a UNC share.
    if (dir.size() >= 2 && IsSeparator(dir[0]) && IsSeparator(dir[1])) {
        return L"it is a network path";
    }
    // The drive letter must be an ASCII letter, since iswalpha also accepts other alphabets.
    // "C:\x" passes, but "C:foo" and "1:\x" do not.
    if (dir.size() < 3 || !iswalpha(dir[0]) || dir[0] > 0x7F || dir[1] != L':' || !IsSeparator(dir[2])) {
        return L"it is not a full path with a drive letter";
    }
    // Any colon after the drive's own colon marks an alternate data stream, as in C:\dir:stream.
    if (dir.find(L':', 2) != std::wstring::npos) {
        return L"it names a stream";
    }
    // Only the part after the drive, such as "C:\", is searched, one component at a time.
    if (NamesDevice(dir.substr(3))) {
        return L"it names a device";
    }
    return std::wstring();
}

// Judges a full path: a network share, a drive root, a protected folder or one above the user's.
std::wstring PathRefusal(const std::wstring& path)
{
    if (path.empty()) {
        return L"its real path cannot be read";
    }
    // Checked on resolved paths as well, because a mapped drive resolves to a UNC share even
    // though its text passed.
    if (StartsWith(path, kResolvedNetworkPrefix) || (path.size() >= 2 && IsSeparator(path[0]))) {
        return FormatString(L"it lies on a network share (%s)", path.c_str());
    }
    if (PathIsRootW(path.c_str()) || (path.size() == 2 && path[1] == L':')) {
        return FormatString(L"it is a drive root (%s)", path.c_str());
    }
    const std::wstring refusal = FormatString(L"it is a system folder or a user's folder (%s)", path.c_str());
    for (const std::wstring& system : SystemFolders()) {
        for (const std::wstring& form : BothForms(system)) {
            if (IsBelowOrSame(path, form)) {
                return refusal;
            }
        }
    }
    for (const std::wstring& kept : KeptFolders()) {
        for (const std::wstring& form : BothForms(kept)) {
            if (IsBelowOrSame(form, path)) {
                return refusal;
            }
        }
    }
    const std::wstring users = UsersRoot();
    // Refuses the Users root itself and each folder directly inside it, which covers every profile
    // root, including other users' profiles.
    if (!users.empty() && (EqualsNoCase(path, users) || EqualsNoCase(PathDirectory(path), users))) {
        return refusal;
    }
    return std::wstring();
}

}  // namespace

std::wstring HeldFolderRefusal(const HeldDirectory& folder)
{
    // A held folder is judged by where its handle really points, not by the name it was opened
    // with.
    return folder ? PathRefusal(FinalPathOf(folder.Handle())) : std::wstring(L"it cannot be opened");
}

std::wstring InstallDirRefusal(const std::wstring& dir)
{
    const std::wstring textual = TextRefusal(dir);
    if (!textual.empty()) {
        return textual;
    }
    const std::wstring normalized = Normalized(dir);
    // A drive root, or a path that cannot be made full, is judged at once by PathRefusal, which
    // refuses both.
    if (normalized.empty() || PathIsRootW(normalized.c_str())) {
        return PathRefusal(normalized);
    }
    EntryFate fate = EntryFate::Refused;
    DWORD error = ERROR_SUCCESS;
    const HeldDirectory folder = HeldDirectory::OpenReal(dir, &fate, &error);
    if (folder) {
        return HeldFolderRefusal(folder);
    }
    switch (fate) {
    case EntryFate::Absent:
        // Nothing there to remove: judged by its text.
        return PathRefusal(normalized);
    // A link, or a path that resolves elsewhere, is refused outright rather than followed.
    case EntryFate::Link:
    case EntryFate::Elsewhere:
        return L"it is a link";
    default:
        return FormatString(L"it cannot be opened, error=%d", static_cast<int>(error));
    }
}

bool IsProtectedFolder(const std::wstring& dir) { return !InstallDirRefusal(dir).empty(); }
