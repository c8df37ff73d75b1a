/*
 * Finds the process that started this one: the native process-information query gives the parent's
 * id, and the image path query turns that id into an executable path of at most 259 characters.
 */
#include "sysinfo/ParentProcess.h"

#include "base/ScopedHandle.h"
#include "sysinfo/ProcessImagePath.h"

namespace {

constexpr DWORD kModuleNameChars = 1024;
constexpr size_t kMaxParentPathChars = MAX_PATH - 1;

// The basic information record of NtQueryInformationProcess (class 0); its last field is the parent id.
struct ProcessBasicInformation {
    LONG exitStatus;
    PVOID pebBaseAddress;
    ULONG_PTR affinityMask;
    LONG basePriority;
    ULONG_PTR uniqueProcessId;
    ULONG_PTR inheritedFromUniqueProcessId;
};
// The six fields total 24 bytes only where pointers are 4 bytes wide, so this check holds only in
// a 32-bit build.
static_assert(sizeof(ProcessBasicInformation) == 24, "basic information is 24 bytes");

bool QueryParentId(DWORD& parentId)
{
    using QueryFn = LONG(WINAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
    UniqueModule ntdll(LoadLibraryW(L"ntdll.dll"));
    if (!ntdll) {
        return false;
    }
    auto query = reinterpret_cast<QueryFn>(GetProcAddress(ntdll.Get(), "NtQueryInformationProcess"));
    if (query == nullptr) {
        return false;
    }
    UniqueHandle self(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, GetCurrentProcessId()));
    if (!self) {
        return false;
    }
    ProcessBasicInformation info = {};
    ULONG returned = 0;
    // A negative NTSTATUS is a failure, and a parent id of all ones is treated as no parent.
    if (query(self.Get(), 0, &info, sizeof(info), &returned) < 0 ||
        info.inheritedFromUniqueProcessId == static_cast<ULONG_PTR>(-1)) {
        return false;
    }
    parentId = static_cast<DWORD>(info.inheritedFromUniqueProcessId);
    return true;
}

}  // namespace

bool QueryParentProcessId(DWORD& parentId) { return QueryParentId(parentId); }

std::wstring GetParentProcessPath()
{
    DWORD parentId = 0;
    if (!QueryParentId(parentId)) {
        return std::wstring();
    }
    std::wstring path = QueryProcessImagePath(parentId, kModuleNameChars).path;
    // Cut to MAX_PATH - 1 characters, whatever longer path the 1024-character query returned.
    if (path.size() > kMaxParentPathChars) {
        path.resize(kMaxParentPathChars);
    }
    return path;
}
