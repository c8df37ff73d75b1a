#include "base/HeldDirectory.h"

#include "base/PathUtil.h"

#include <winternl.h>

#include <utility>

namespace {

// A held folder: listed, its entries deleted, itself deleted at the end, its read-only attribute cleared.
constexpr ACCESS_MASK kFolderAccess = DELETE | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES |
                                      SYNCHRONIZE;
// The folder of a single file, or the parent a folder is opened from: only listed.
constexpr ACCESS_MASK kParentAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr ACCESS_MASK kEntryAccess = DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr ACCESS_MASK kListAccess = FILE_LIST_DIRECTORY | SYNCHRONIZE;
// Everything but deletion is shared: while a folder is held nobody can rename, delete or replace it.
constexpr ULONG kHeldSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr ULONG kAllSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A link is opened as itself where the system can; where it follows one, the entry's name shows it.
constexpr ULONG kOpenOptions = FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT;

constexpr NTSTATUS kStatusNoSuchFile = static_cast<NTSTATUS>(0xC000000FL);
constexpr NTSTATUS kStatusNameNotFound = static_cast<NTSTATUS>(0xC0000034L);
constexpr NTSTATUS kStatusPathNotFound = static_cast<NTSTATUS>(0xC000003AL);
constexpr NTSTATUS kStatusDeletePending = static_cast<NTSTATUS>(0xC0000056L);
constexpr NTSTATUS kStatusIsADirectory = static_cast<NTSTATUS>(0xC00000BAL);
constexpr NTSTATUS kStatusNotADirectory = static_cast<NTSTATUS>(0xC0000103L);
constexpr NTSTATUS kStatusSharingViolation = static_cast<NTSTATUS>(0xC0000043L);
constexpr NTSTATUS kStatusBufferOverflow = static_cast<NTSTATUS>(0x80000005L);
constexpr NTSTATUS kStatusLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);

// The disposition of Windows 10: the name goes at once even while others hold the file open (POSIX
// semantics), a read-only file included. Older systems and Wine refuse it; the plain disposition follows.
constexpr FILE_INFO_BY_HANDLE_CLASS kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr DWORD kDispositionFlags = 0x1 /* delete */ | 0x2 /* POSIX semantics */ | 0x10 /* ignore read-only */;
struct DispositionInfoEx {
    DWORD flags;
};

constexpr size_t kSmallNameBytes = 1024;
constexpr ULONG kLargestNameBytes = 64 * 1024;
constexpr size_t kListBufferBytes = 64 * 1024;

// A single name inside a folder: no separators, no stream, neither "." nor "..".
bool IsPlainName(const std::wstring& name)
{
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/:") == std::wstring::npos;
}

bool SameText(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() &&
           CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
               CSTR_EQUAL;
}

std::wstring JoinName(const std::wstring& folder, const std::wstring& name)
{
    return !folder.empty() && folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
}

NTSTATUS OpenRelative(HANDLE folder, const std::wstring& name, ACCESS_MASK access, ULONG sharing, ULONG options,
                      UniqueHandle& opened)
{
    UNICODE_STRING text;
    text.Buffer = const_cast<PWSTR>(name.c_str());
    text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
    IO_STATUS_BLOCK io = {};
    HANDLE handle = nullptr;
    const NTSTATUS status =
        NtCreateFile(&handle, access, &attributes, &io, nullptr, 0, sharing, FILE_OPEN, options, nullptr, 0);
    if (NT_SUCCESS(status)) {
        opened.Reset(handle);
    }
    return status;
}

EntryFate FateOf(NTSTATUS status, DWORD* error)
{
    if (error != nullptr) {
        *error = RtlNtStatusToDosError(status);
    }
    if (status == kStatusNoSuchFile || status == kStatusNameNotFound || status == kStatusPathNotFound ||
        status == kStatusDeletePending) {
        return EntryFate::Absent;
    }
    if (status == kStatusIsADirectory || status == kStatusNotADirectory) {
        return EntryFate::OtherKind;
    }
    return EntryFate::Refused;
}

EntryFate Fail(EntryFate fate, DWORD code, DWORD* error)
{
    if (error != nullptr) {
        *error = code;
    }
    return fate;
}

// The system's name of an open file with its volume ("\Device\HarddiskVolume2\dir\file" on Windows, where
// it is the file the handle holds; under Wine, where the system followed a link, the place it led to).
std::wstring ObjectNameOf(HANDLE handle)
{
    alignas(8) BYTE small[kSmallNameBytes];
    ULONG needed = 0;
    NTSTATUS status = NtQueryObject(handle, ObjectNameInformation, small, sizeof(small), &needed);
    if (NT_SUCCESS(status)) {
        const auto* name = reinterpret_cast<const OBJECT_NAME_INFORMATION*>(small);
        return std::wstring(name->Name.Buffer, name->Name.Length / sizeof(wchar_t));
    }
    if ((status != kStatusBufferOverflow && status != kStatusLengthMismatch) || needed <= sizeof(small) ||
        needed > kLargestNameBytes) {
        return std::wstring();
    }
    std::vector<ULONGLONG> large((needed + sizeof(ULONGLONG) - 1) / sizeof(ULONGLONG));
    status = NtQueryObject(handle, ObjectNameInformation, large.data(), needed, &needed);
    if (!NT_SUCCESS(status)) {
        return std::wstring();
    }
    const auto* name = reinterpret_cast<const OBJECT_NAME_INFORMATION*>(large.data());
    return std::wstring(name->Name.Buffer, name->Name.Length / sizeof(wchar_t));
}

bool IsReparsePointHandle(HANDLE handle)
{
    FILE_ATTRIBUTE_TAG_INFO tag = {};
    return GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof(tag)) &&
           (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

DWORD AttributesOf(HANDLE handle)
{
    FILE_BASIC_INFO basic = {};
    return GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof(basic)) ? basic.FileAttributes
                                                                                       : INVALID_FILE_ATTRIBUTES;
}

// Sets the attributes alone: times of zero stay as they are.
bool SetAttributes(HANDLE handle, DWORD attributes)
{
    FILE_BASIC_INFO basic = {};
    basic.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof(basic)) != FALSE;
}

// Clears the read-only attribute through a handle that may write attributes; false when there was none.
bool ClearOwnReadOnly(HANDLE handle)
{
    const DWORD attributes = AttributesOf(handle);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
           SetAttributes(handle, attributes & ~FILE_ATTRIBUTE_READONLY);
}

bool SameFile(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION first = {};
    BY_HANDLE_FILE_INFORMATION second = {};
    return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

// Clears a read-only attribute through a second handle on the same file, which may write attributes; the
// handle the entry was confirmed by stays the one it is deleted through.
bool ClearReadOnlyOf(HANDLE entry)
{
    const DWORD attributes = AttributesOf(entry);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) {
        return false;
    }
    UniqueHandle writer(ReOpenFile(entry, FILE_WRITE_ATTRIBUTES, kAllSharing,
                                   FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS));
    return writer && SameFile(entry, writer.Get()) &&
           SetAttributes(writer.Get(), attributes & ~FILE_ATTRIBUTE_READONLY);
}

bool MarkDeleted(HANDLE handle, DWORD* error)
{
    DispositionInfoEx posix = {kDispositionFlags};
    if (SetFileInformationByHandle(handle, kDispositionInfoEx, &posix, sizeof(posix))) {
        return true;
    }
    FILE_DISPOSITION_INFO plain = {TRUE};
    if (SetFileInformationByHandle(handle, FileDispositionInfo, &plain, sizeof(plain))) {
        return true;
    }
    if (error != nullptr) {
        *error = GetLastError();
    }
    return false;
}

// The folder path leads to, opened by its path for listing; links on the way are followed. It is only
// the place its entries are opened from: each entry is confirmed by name against it, so it need not be
// held, and sharing everything it disturbs nobody.
UniqueHandle OpenFolderByPath(const std::wstring& path, DWORD* error)
{
    UniqueHandle folder(CreateFileW(path.c_str(), kParentAccess, kAllSharing, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder && error != nullptr) {
        *error = GetLastError();
    }
    return folder;
}

// The path made full as the system makes it, its last folder in its long form, no separator at the end.
std::wstring FullLongPath(const std::wstring& path)
{
    wchar_t full[MAX_PATH * 4] = {};
    const DWORD fullLength = GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
    if (fullLength == 0 || fullLength >= MAX_PATH * 4) {
        return std::wstring();
    }
    wchar_t longForm[MAX_PATH * 4] = {};
    const DWORD longLength = GetLongPathNameW(full, longForm, MAX_PATH * 4);
    std::wstring result = longLength > 0 && longLength < MAX_PATH * 4 ? longForm : full;
    while (result.size() > 3 && result.back() == L'\\') {
        result.pop_back();
    }
    return result;
}

}  // namespace

bool IsReparsePoint(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

HeldDirectory::HeldDirectory(UniqueHandle handle, std::wstring path, std::wstring name)
    : handle_(std::move(handle)), path_(std::move(path)), name_(std::move(name))
{
}

HeldDirectory HeldDirectory::OpenReal(const std::wstring& path, EntryFate* fate, DWORD* error)
{
    const std::wstring full = FullLongPath(path);
    const std::wstring leaf = PathFileName(full);
    std::wstring parentPath = PathDirectory(full);
    if (parentPath.size() == 2 && parentPath[1] == L':') {
        parentPath += L'\\';
    }
    if (full.empty() || parentPath.empty() || !IsPlainName(leaf)) {
        Fail(EntryFate::Refused, ERROR_INVALID_NAME, error);
        if (fate != nullptr) {
            *fate = EntryFate::Refused;
        }
        return HeldDirectory();
    }
    DWORD failure = ERROR_SUCCESS;
    UniqueHandle parentHandle = OpenFolderByPath(parentPath, &failure);
    if (!parentHandle) {
        const bool absent = failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND;
        Fail(absent ? EntryFate::Absent : EntryFate::Refused, failure, error);
        if (fate != nullptr) {
            *fate = absent ? EntryFate::Absent : EntryFate::Refused;
        }
        return HeldDirectory();
    }
    const std::wstring parentName = ObjectNameOf(parentHandle.Get());
    HeldDirectory parent(std::move(parentHandle), parentPath, parentName);
    HeldDirectory folder = parent.OpenChild(leaf, fate, error);
    folder.path_ = path;
    return folder;
}

HeldDirectory HeldDirectory::OpenFollowing(const std::wstring& path, DWORD* error)
{
    UniqueHandle folder = OpenFolderByPath(path, error);
    if (!folder) {
        return HeldDirectory();
    }
    std::wstring name = ObjectNameOf(folder.Get());
    return HeldDirectory(std::move(folder), path, std::move(name));
}

HeldDirectory HeldDirectory::OpenChild(const std::wstring& name, EntryFate* fate, DWORD* error) const
{
    EntryFate ignored = EntryFate::Done;
    EntryFate& result = fate != nullptr ? *fate : ignored;
    if (!handle_ || !IsPlainName(name)) {
        result = Fail(EntryFate::Refused, ERROR_INVALID_NAME, error);
        return HeldDirectory();
    }
    UniqueHandle child;
    const ULONG options = kOpenOptions | FILE_DIRECTORY_FILE;
    NTSTATUS status = OpenRelative(handle_.Get(), name, kFolderAccess, kHeldSharing, options, child);
    if (status == kStatusSharingViolation) {
        // Someone holds the folder without sharing its deletion (a process's current directory), or may
        // delete it himself: it is emptied all the same through a handle of its own, but cannot go while
        // that lasts. Its entries are still confirmed by name, so that a rename meanwhile only leaves them.
        status = OpenRelative(handle_.Get(), name, kFolderAccess & ~DELETE, kAllSharing, options, child);
    }
    if (!NT_SUCCESS(status)) {
        result = FateOf(status, error);
        return HeldDirectory();
    }
    if (IsReparsePointHandle(child.Get())) {
        result = EntryFate::Link;
        return HeldDirectory();
    }
    std::wstring childName = ObjectNameOf(child.Get());
    if (!SameText(childName, JoinName(name_, name))) {
        result = EntryFate::Elsewhere;
        return HeldDirectory();
    }
    result = EntryFate::Done;
    return HeldDirectory(std::move(child), PathJoin(path_, name), std::move(childName));
}

std::wstring HeldDirectory::PathOf(const std::wstring& name) const { return PathJoin(path_, name); }

bool HeldDirectory::List(std::vector<DirectoryEntry>& entries) const
{
    entries.clear();
    // Listed through a handle of its own: under Wine a listing moves the position of the handle it reads,
    // and the system's test whether a folder is empty before deleting it reads on from there.
    UniqueHandle listing;
    if (!handle_ || !NT_SUCCESS(OpenRelative(handle_.Get(), std::wstring(), kListAccess, kAllSharing,
                                             FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT, listing))) {
        return false;
    }
    std::vector<ULONGLONG> buffer(kListBufferBytes / sizeof(ULONGLONG));
    FILE_INFO_BY_HANDLE_CLASS kind = FileFullDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(listing.Get(), kind, buffer.data(), kListBufferBytes)) {
        kind = FileFullDirectoryInfo;
        const BYTE* at = reinterpret_cast<const BYTE*>(buffer.data());
        for (;;) {
            const auto* info = reinterpret_cast<const FILE_FULL_DIR_INFO*>(at);
            std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..") {
                entries.push_back({std::move(name), info->FileAttributes});
            }
            if (info->NextEntryOffset == 0) {
                break;
            }
            at += info->NextEntryOffset;
        }
    }
    return GetLastError() == ERROR_NO_MORE_FILES;
}

EntryFate HeldDirectory::DeleteEntry(const std::wstring& name, bool link, DWORD* error) const
{
    if (!handle_ || !IsPlainName(name)) {
        return Fail(EntryFate::Refused, ERROR_INVALID_NAME, error);
    }
    UniqueHandle entry;
    const ULONG options = kOpenOptions | (link ? 0 : FILE_NON_DIRECTORY_FILE);
    const NTSTATUS status = OpenRelative(handle_.Get(), name, kEntryAccess, kAllSharing, options, entry);
    if (!NT_SUCCESS(status)) {
        return FateOf(status, error);
    }
    if (!SameText(ObjectNameOf(entry.Get()), JoinName(name_, name))) {
        return Fail(EntryFate::Elsewhere, ERROR_SUCCESS, error);
    }
    if (MarkDeleted(entry.Get(), error) || (ClearReadOnlyOf(entry.Get()) && MarkDeleted(entry.Get(), error))) {
        return EntryFate::Done;
    }
    return EntryFate::Refused;
}

bool HeldDirectory::Remove(DWORD* error)
{
    // Asked once: under Wine the system's test whether a folder is empty reads on where its last test
    // stopped, so that a second request on the same handle would pass for a folder that is not empty.
    ClearOwnReadOnly(handle_.Get());
    if (!handle_ || !MarkDeleted(handle_.Get(), error)) {
        return false;
    }
    handle_.Reset();
    return true;
}

void HeldDirectory::ClearReadOnly() const { ClearOwnReadOnly(handle_.Get()); }
