#include "startup/WorkDirectory.h"

#include "base/PathUtil.h"
#include "base/ScopedHandle.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "engine/DeleteTree.h"
#include "engine/ProcessKiller.h"
#include "sysinfo/ProcessImagePath.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <tlhelp32.h>

#include <cwchar>
#include <cwctype>


namespace {

constexpr wchar_t kMarkerName[] = L"uninstaller.workdir";
constexpr char kMarkerText[] = "Kelvo uninstaller work directory\r\n";
constexpr DWORD kImagePathChars = 1024;

// The text form of the running user's SID, or empty.
std::wstring CurrentUserSid()
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) {
        return std::wstring();
    }
    UniqueHandle token(opened);
    DWORD size = 0;
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    if (size == 0) {
        return std::wstring();
    }
    std::wstring storage(size / sizeof(wchar_t) + 1, L'\0');
    auto* user = reinterpret_cast<TOKEN_USER*>(&storage[0]);
    if (!GetTokenInformation(token.Get(), TokenUser, user, size, &size)) {
        return std::wstring();
    }
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(user->User.Sid, &text)) {
        return std::wstring();
    }
    UniqueLocalMem owner(reinterpret_cast<HLOCAL>(text));
    return text;
}

bool CreateWithDacl(const std::wstring& dir)
{
    const std::wstring rules = WorkDirSecurityText();
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (rules.empty() || !ConvertStringSecurityDescriptorToSecurityDescriptorW(rules.c_str(), SDDL_REVISION_1,
                                                                               &descriptor, nullptr)) {
        return false;
    }
    UniqueLocalMem owner(descriptor);
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
    CreateDirectoryTree(PathDirectory(dir));
    return CreateDirectoryW(dir.c_str(), &attributes) != FALSE;
}

// True when the directory's DACL is protected from inheritance, as the work directory's rules ask.
bool DaclIsProtected(const std::wstring& dir)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(dir.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    UniqueLocalMem owner(descriptor);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    return GetSecurityDescriptorControl(descriptor, &control, &revision) && (control & SE_DACL_PROTECTED) != 0;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.tmp" in either case.
bool IsGuidTmpName(const std::wstring& name)
{
    static const wchar_t kPattern[] = L"{hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh}.tmp";
    if (name.size() != wcslen(kPattern)) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        const bool matches = kPattern[i] == L'h' ? iswxdigit(name[i]) != 0 : towlower(name[i]) == kPattern[i];
        if (!matches) {
            return false;
        }
    }
    return true;
}

std::wstring LongForm(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH * 4] = {};
    const DWORD length = GetLongPathNameW(path.c_str(), buffer, MAX_PATH * 4);
    return length > 0 && length < MAX_PATH * 4 ? std::wstring(buffer, length) : path;
}

// Whether dir holds a marker that a first launch wrote: a plain file with the marker's text.
bool HoldsMarker(const std::wstring& dir)
{
    const std::wstring marker = PathJoin(dir, kMarkerName);
    UniqueHandle file(CreateFileW(marker.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!file || !GetFileInformationByHandle(file.Get(), &information) ||
        (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return false;
    }
    char text[sizeof(kMarkerText)] = {};
    DWORD read = 0;
    return ReadFile(file.Get(), text, sizeof(text), &read, nullptr) && read == sizeof(kMarkerText) - 1 &&
           std::string(text, read) == kMarkerText;
}

// Whether the first launch that made dir still holds its marker.
bool MarkerIsHeld(const std::wstring& dir)
{
    const std::wstring marker = PathJoin(dir, kMarkerName);
    UniqueHandle file(CreateFileW(marker.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return !file && GetLastError() == ERROR_SHARING_VIOLATION;
}

// Whether a running process was started from below dir.
bool AProcessRunsFrom(const std::wstring& dir)
{
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry = {sizeof(entry)};
    if (!snapshot || !Process32FirstW(snapshot.Get(), &entry)) {
        // Whether something runs cannot be told: the directory is taken to be in use.
        return true;
    }
    const std::wstring upperDir = ToUpper(dir);
    do {
        const ProcessImagePath image = QueryProcessImagePath(entry.th32ProcessID, kImagePathChars);
        if (!image.path.empty() && IsBelowDirectory(ToUpper(image.path), upperDir)) {
            return true;
        }
    } while (Process32NextW(snapshot.Get(), &entry));
    return false;
}

}  // namespace

bool IsFirstLaunchWorkDir(const std::wstring& dir)
{
    if (!IsGuidTmpName(PathFileName(dir))) {
        return false;
    }
    return _wcsicmp(LongForm(PathDirectory(dir)).c_str(), LongForm(GetTempDirectory()).c_str()) == 0;
}

std::wstring WorkDirSecurityText()
{
    const std::wstring userSid = CurrentUserSid();
    if (userSid.empty()) {
        return std::wstring();
    }
    return L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;" + userSid + L")";
}

bool CreateSecuredWorkDirectory(const std::wstring& dir)
{
    if (dir.empty()) {
        return false;
    }
    DeleteFileW(dir.c_str());
    if (!CreateWithDacl(dir)) {
        Log(L"secure work dir %s failed, error=%d", dir.c_str(), static_cast<int>(GetLastError()));
        CreateDirectoryTree(dir);
    } else if (!DaclIsProtected(dir)) {
        Log(L"work dir %s did not keep its access rules", dir.c_str());
    }
    return DirectoryExists(dir);
}

UniqueHandle MarkWorkDirectory(const std::wstring& dir)
{
    const std::wstring marker = PathJoin(dir, kMarkerName);
    UniqueHandle file(CreateFileW(marker.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.Get(), kMarkerText, sizeof(kMarkerText) - 1, &written, nullptr) ||
        written != sizeof(kMarkerText) - 1) {
        Log(L"work dir %s not marked, error=%d", dir.c_str(), static_cast<int>(GetLastError()));
        return UniqueHandle();
    }
    return file;
}

void SweepStaleWorkDirectories()
{
    const std::wstring temp = GetTempDirectory();
    ForEachDirectoryEntry(
        temp,
        [&](const std::wstring& name, DWORD attributes) {
            const std::wstring dir = PathJoin(temp, name);
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
                !IsGuidTmpName(name) || !HoldsMarker(dir) || MarkerIsHeld(dir) || AProcessRunsFrom(dir)) {
                return;
            }
            Log(L"remove work dir %s of an earlier run", dir.c_str());
            DeleteTreeForce(dir);
        },
        L"{*}.tmp");
}
