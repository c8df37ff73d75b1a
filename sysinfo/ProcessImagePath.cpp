/*
 * Reads another process's executable path by one of two queries: QueryFullProcessImageNameW when
 * kBest finds it in kernel32, otherwise GetModuleFileNameExW on the main module. The access rights
 * asked for follow the query chosen, a failure records which call failed along with its last
 * error, and a short 8.3 path is widened with GetLongPathNameW.
 */
#include "sysinfo/ProcessImagePath.h"

#include "base/ScopedHandle.h"

#include <psapi.h>

#include <vector>

namespace {

using QueryFullProcessImageNameFn = BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, PDWORD);

// Present from Windows Vista on; resolved at run time so that older systems keep the module query.
QueryFullProcessImageNameFn ImageNameQuery()
{
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    return kernel32 == nullptr ? nullptr
                               : reinterpret_cast<QueryFullProcessImageNameFn>(
                                     GetProcAddress(kernel32, "QueryFullProcessImageNameW"));
}

std::wstring LongFormOf(const std::wstring& path, DWORD maxChars)
{
    // Only a path containing '~' can hold a short name, so any other path skips the conversion.
    if (path.find(L'~') == std::wstring::npos) {
        return path;
    }
    std::vector<wchar_t> longName(maxChars, L'\0');
    const DWORD length = GetLongPathNameW(path.c_str(), longName.data(), maxChars);
    // A failed conversion (0), or one needing maxChars or more, keeps the path as reported.
    return length >= 1 && length < maxChars ? std::wstring(longName.data(), length) : path;
}

ProcessImagePath Failed(ProcessImagePath::Failure failure, bool moduleQuery)
{
    ProcessImagePath result;
    result.failure = failure;
    // Read before anything else runs, so error holds the last error of the call that failed.
    result.error = GetLastError();
    result.moduleQuery = moduleQuery;
    return result;
}

// The name's length, 0 on failure.
DWORD ReadName(HANDLE process, QueryFullProcessImageNameFn imageNameQuery, std::vector<wchar_t>& name)
{
    // One element is held back, so name keeps a terminating zero even when the query fills the
    // rest.
    const DWORD capacity = static_cast<DWORD>(name.size()) - 1;
    if (imageNameQuery == nullptr) {
        return GetModuleFileNameExW(process, nullptr, name.data(), capacity);
    }
    DWORD length = capacity;
    // length goes in as the capacity and comes back as the count of characters written, without
    // the terminator.
    return imageNameQuery(process, 0, name.data(), &length) ? length : 0;
}

}  // namespace

ProcessImagePath QueryProcessImagePath(DWORD pid, DWORD maxChars, ImagePathQuery how)
{
    const QueryFullProcessImageNameFn imageNameQuery = how == ImagePathQuery::kBest ? ImageNameQuery() : nullptr;
    const bool moduleQuery = imageNameQuery == nullptr;
    // The image name needs only limited query rights; the module name is read from the process's memory.
    const DWORD access =
        moduleQuery ? PROCESS_QUERY_INFORMATION | PROCESS_VM_READ : PROCESS_QUERY_LIMITED_INFORMATION;
    UniqueHandle process(OpenProcess(access, FALSE, pid));
    if (!process) {
        return Failed(ProcessImagePath::Failure::kOpen, moduleQuery);
    }
    std::vector<wchar_t> name(maxChars, L'\0');
    const DWORD length = ReadName(process.Get(), imageNameQuery, name);
    if (length == 0) {
        return Failed(ProcessImagePath::Failure::kQuery, moduleQuery);
    }
    ProcessImagePath result;
    result.path = LongFormOf(std::wstring(name.data(), length), maxChars);
    result.moduleQuery = moduleQuery;
    return result;
}
