/*
 * Works out the real Windows version, whether Windows is 64-bit, and the version text of files.
 * COSVersionCheck starts from the classic version query and keeps it for major 5 under WOW64.
 * Otherwise the native RtlGetVersion answer, and then the kernel file's version resource, replace
 * it whenever they are newer by major * 10 + minor, and state_ records whether the kernel file
 * won. Is64BitOS and the Windows 10 test are each computed once per process through Cached. The
 * osversion functions hold the decisions on given inputs, apart from the system calls.
 */
#include "sysinfo/OSVersionCheck.h"

#include "base/PathUtil.h"
#include "base/ScopedHandle.h"
#include "base/StringUtil.h"

#include <atomic>
#include <cwchar>

namespace {

// The extended version record of the classic query, with its wide service-pack text.
constexpr DWORD kVersionRecordSize = 284;
// Tying the size to the structure keeps dwOSVersionInfoSize equal to the size of the record the
// queries are handed.
static_assert(sizeof(OSVERSIONINFOEXW) == kVersionRecordSize, "version record layout");

// Resource type and id under which FindResourceW looks up the kernel file's version resource.
constexpr WORD kVersionResourceType = 16;
constexpr WORD kVersionResourceId = 1;
constexpr DWORD kFixedVersionBufferBytes = 16 * 1024;
constexpr DWORD kLegacyWindowsMajor = 5;
// Together with the major limit below, IsWindows10OrLater accepts the exact pair 6.4 besides any
// major above 9.
constexpr DWORD kWindows10PreviewMajor = 6;
constexpr DWORD kWindows10PreviewMinor = 4;
constexpr DWORD kLastMajorBeforeWindows10 = 9;

// A 32-bit process under WOW64 reaches the 64-bit System32 through SysNative, because its own
// System32 path is redirected.
constexpr wchar_t kSysNativeKernel[] = L"SysNative\\ntoskrnl.exe";
constexpr wchar_t kSystem32Kernel[] = L"System32\\ntoskrnl.exe";
constexpr wchar_t kRootBlock[] = L"\\";
constexpr wchar_t kTranslationBlock[] = L"\\VarFileInfo\\Translation";
// The two %04x fields take a translation's language and code page, for example 0x0409 and 0x04b0
// give "\StringFileInfo\040904b0\FileVersion".
constexpr wchar_t kFileVersionFormat[] = L"\\StringFileInfo\\%04x%04x\\FileVersion";

// A once-per-process answer computed without a lock; racing first uses store the same value.
struct CachedAnswer {
    std::atomic<bool> known{false};
    std::atomic<bool> value{false};
};

CachedAnswer g_is64BitOS;
CachedAnswer g_isWindows10OrLater;

template <class Compute>
bool Cached(CachedAnswer& cache, Compute compute)
{
    if (cache.known.load(std::memory_order_acquire)) {
        return cache.value.load(std::memory_order_relaxed);
    }
    // Two racing first callers may both compute; each stores the same result, so the race costs
    // only a repeated detection.
    const bool value = compute();
    cache.value.store(value, std::memory_order_relaxed);
    // known is stored after value with release order, so a reader whose acquire load sees known
    // true also sees the value.
    cache.known.store(true, std::memory_order_release);
    return value;
}

// Orders versions by one number: 6.1 gives 61, 6.4 gives 64, 10.0 gives 100.
DWORD VersionKey(DWORD major, DWORD minor)
{
    return major * 10 + minor;
}

template <class Fn>
Fn ResolveFunction(const wchar_t* module, const char* name)
{
    // GetModuleHandleW finds only an already loaded module and loads none; a missing module or
    // export gives null, which each caller checks before calling.
    HMODULE handle = GetModuleHandleW(module);
    return handle == nullptr ? nullptr : reinterpret_cast<Fn>(GetProcAddress(handle, name));
}

void ClassicVersion(OSVERSIONINFOEXW& record)
{
    // The record is zeroed first, so when GetVersionExW fails (its result is not checked) every
    // version field reads 0.
    record = OSVERSIONINFOEXW{};
    record.dwOSVersionInfoSize = kVersionRecordSize;
    GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&record));
}

bool NativeVersion(OSVERSIONINFOEXW& record)
{
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    auto rtlGetVersion = ResolveFunction<RtlGetVersionFn>(L"ntdll", "RtlGetVersion");
    if (rtlGetVersion == nullptr) {
        return false;
    }
    record = OSVERSIONINFOEXW{};
    record.dwOSVersionInfoSize = kVersionRecordSize;
    // RtlGetVersion returns an NTSTATUS and only 0 counts as success; the caller reads native only
    // on true.
    return rtlGetVersion(&record) == 0;
}

bool FixedInfoOfBlock(const void* block, VS_FIXEDFILEINFO& info)
{
    void* value = nullptr;
    UINT length = 0;
    // The length check keeps the copy below from reading past a root value shorter than
    // VS_FIXEDFILEINFO.
    if (!VerQueryValueW(block, kRootBlock, &value, &length) || value == nullptr || length < sizeof(info)) {
        return false;
    }
    // The structure is copied out by value, so info stays valid after the block is freed.
    info = *static_cast<const VS_FIXEDFILEINFO*>(value);
    return true;
}

std::wstring KernelFile()
{
    wchar_t windowsDir[MAX_PATH] = {};
    const UINT length = GetSystemWindowsDirectoryW(windowsDir, MAX_PATH);
    // A result of MAX_PATH or more is the size the directory would need, not a written path, so
    // that case also gives an empty path and no kernel file lookup.
    if (length == 0 || length >= MAX_PATH) {
        return std::wstring();
    }
    return osversion::KernelFilePath(windowsDir, IsWow64());
}

// The fixed file information of the kernel file's version resource, read from a private copy.
bool KernelFileVersion(VS_FIXEDFILEINFO& info)
{
    const std::wstring path = KernelFile();
    if (path.empty()) {
        return false;
    }
    // Loaded only as a data file; the module is released when module leaves scope, after info has
    // been copied out.
    UniqueModule module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module) {
        return false;
    }
    HRSRC resource = FindResourceW(module.Get(), MAKEINTRESOURCEW(kVersionResourceId),
                                   MAKEINTRESOURCEW(kVersionResourceType));
    if (resource == nullptr) {
        return false;
    }
    const DWORD size = SizeofResource(module.Get(), resource);
    HGLOBAL loaded = LoadResource(module.Get(), resource);
    const void* data = loaded == nullptr ? nullptr : LockResource(loaded);
    if (data == nullptr || size == 0) {
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    // The vector owns the resource bytes until FixedInfoOfBlock has copied the fixed information
    // out of them.
    const std::vector<char> copy(bytes, bytes + size);
    return FixedInfoOfBlock(copy.data(), info);
}

bool ReadVersionBlock(const wchar_t* path, std::vector<char>& block)
{
    DWORD handle = 0;
    // A size of 0 means no version resource or an unreadable file; handle is an output this code
    // does not use.
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0) {
        return false;
    }
    block.assign(size, 0);
    return GetFileVersionInfoW(path, 0, size, block.data()) != FALSE;
}

// The FileVersion string of the first translation that has one.
std::optional<std::wstring> FileVersionString(const std::vector<char>& block)
{
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), kTranslationBlock, &value, &length) || value == nullptr) {
        return std::nullopt;
    }
    const auto* pairs = static_cast<const WORD*>(value);
    // Each translation entry is two WORDs, language then code page; for example 8 bytes give 2
    // translations, tried in order.
    const UINT pairCount = length / (2 * sizeof(WORD));
    for (UINT i = 0; i < pairCount; ++i) {
        const std::wstring query = FormatString(kFileVersionFormat, pairs[2 * i], pairs[2 * i + 1]);
        void* text = nullptr;
        UINT chars = 0;
        if (VerQueryValueW(block.data(), query.c_str(), &text, &chars) && text != nullptr) {
            // chars may count the terminator; wcsnlen stops at the first null within chars, so the
            // string carries no trailing zero.
            return std::wstring(static_cast<const wchar_t*>(text), wcsnlen(static_cast<const wchar_t*>(text), chars));
        }
    }
    return std::nullopt;
}

bool DetectWindows10OrLater()
{
    NtVersion version;
    return GetNtVersionNumbers(version) && osversion::IsWindows10OrLater(version);
}

std::optional<USHORT> NativeMachine()
{
    using IsWow64Process2Fn = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);
    auto isWow64Process2 = ResolveFunction<IsWow64Process2Fn>(L"kernel32", "IsWow64Process2");
    USHORT processMachine = 0;
    USHORT nativeMachine = 0;
    // IsWow64Process2 is looked up at run time, so where kernel32 lacks it the native machine
    // stays unknown.
    if (isWow64Process2 == nullptr || !isWow64Process2(GetCurrentProcess(), &processMachine, &nativeMachine)) {
        return std::nullopt;
    }
    return nativeMachine;
}

bool IsArchitecture64Bit(WORD architecture)
{
    return architecture == PROCESSOR_ARCHITECTURE_IA64 || architecture == PROCESSOR_ARCHITECTURE_AMD64 ||
           architecture == PROCESSOR_ARCHITECTURE_ARM64;
}

bool DetectIs64BitOS()
{
    using GetNativeSystemInfoFn = void(WINAPI*)(SYSTEM_INFO*);
    auto getNativeSystemInfo = ResolveFunction<GetNativeSystemInfoFn>(L"kernel32.dll", "GetNativeSystemInfo");
    if (getNativeSystemInfo == nullptr) {
        // Without GetNativeSystemInfo the system is taken as 32-bit, and Is64BitOS caches that
        // false.
        return false;
    }
    SYSTEM_INFO info = {};
    getNativeSystemInfo(&info);
    const WORD architecture = info.wProcessorArchitecture;
    // The native machine is asked only when the architecture does not already tell.
    const std::optional<USHORT> machine = IsArchitecture64Bit(architecture) ? std::nullopt : NativeMachine();
    // Example: an x86 architecture with native machine IMAGE_FILE_MACHINE_ARM64 gives true; x86
    // with no machine known gives false.
    return osversion::Is64BitSystem(architecture, machine);
}

}  // namespace

// state_ starts as kUnknown, but the GetRealOSVersion call in the body sets it before any caller
// can read State().
COSVersionCheck::COSVersionCheck() : state_(VersionSource::kUnknown), version_()
{
    GetRealOSVersion(version_);
}

COSVersionCheck::~COSVersionCheck() = default;

bool COSVersionCheck::GetRealOSVersion(OSVERSIONINFOEXW& record)
{
    state_ = VersionSource::kVersionApis;
    ClassicVersion(record);
    // For major 5 under WOW64 the classic answer is returned as is, without the native or kernel
    // file queries.
    if (osversion::KeepsClassicVersion(record.dwMajorVersion, IsWow64())) {
        return true;
    }
    OSVERSIONINFOEXW native;
    if (NativeVersion(native)) {
        osversion::TakeNewerNativeVersion(record, native);
    }
    VS_FIXEDFILEINFO file = {};
    // The file is compared with the result after the native step: classic 6.2 and native 10.0 give
    // 10.0, and a kernel file at 10.0 (100, not above 100) leaves state_ at kVersionApis.
    if (KernelFileVersion(file) && osversion::TakeNewerFileVersion(record, file)) {
        state_ = VersionSource::kKernelFile;
    }
    // Every path returns true; what the queries found shows only in the record and state_.
    return true;
}

VersionSource COSVersionCheck::State() const
{
    return state_;
}

const OSVERSIONINFOEXW& COSVersionCheck::Version() const
{
    return version_;
}

bool IsWow64()
{
    using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, BOOL*);
    auto isWow64Process = ResolveFunction<IsWow64ProcessFn>(L"kernel32", "IsWow64Process");
    BOOL wow64 = FALSE;
    // A missing IsWow64Process or a failed call counts as not WOW64.
    if (isWow64Process == nullptr || !isWow64Process(GetCurrentProcess(), &wow64)) {
        return false;
    }
    return wow64 != FALSE;
}

bool Is64BitOS()
{
    return Cached(g_is64BitOS, DetectIs64BitOS);
}

bool GetFileVersionString(const std::wstring& path, std::wstring& text)
{
    std::vector<char> block;
    if (!ReadVersionBlock(path.c_str(), block)) {
        return false;
    }
    // The FileVersion string is preferred only on 32-bit Windows 10 or later; both answers are
    // cached per process.
    const bool preferString = Cached(g_isWindows10OrLater, DetectWindows10OrLater) && !Is64BitOS();
    return osversion::VersionTextFromBlock(block, preferString, text);
}

bool GetFixedFileVersion(const wchar_t* path, wchar_t* buffer, size_t capacity)
{
    if (path == nullptr || buffer == nullptr || capacity == 0) {
        return false;
    }
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    // Refuses size 0 (no resource or unreadable file) and resources of 16 KB or more before
    // anything is allocated.
    if (!osversion::FitsFixedVersionBuffer(size)) {
        return false;
    }
    std::vector<char> block(size);
    VS_FIXEDFILEINFO info = {};
    if (!GetFileVersionInfoW(path, 0, size, block.data()) || !FixedInfoOfBlock(block.data(), info)) {
        return false;
    }
    const std::wstring text = osversion::FormatFixedVersion(info);
    // At most capacity - 1 characters are copied and the terminator goes after them, so capacity 1
    // yields an empty string and "10.0.19041.1" into capacity 5 gives "10.0".
    const size_t count = text.copy(buffer, capacity - 1);
    buffer[count] = L'\0';
    return true;
}

namespace osversion {

bool KeepsClassicVersion(DWORD classicMajor, bool wow64)
{
    // Example: classic major 5 in a WOW64 process keeps the classic answer; major 5 in a native
    // process, or major 6 under WOW64, goes on to the other sources.
    return classicMajor == kLegacyWindowsMajor && wow64;
}

bool TakeNewerNativeVersion(OSVERSIONINFOEXW& record, const OSVERSIONINFOEXW& native)
{
    // Only a strictly newer native version replaces the record, and then the whole record, build
    // and service-pack fields included.
    if (VersionKey(native.dwMajorVersion, native.dwMinorVersion) <=
        VersionKey(record.dwMajorVersion, record.dwMinorVersion)) {
        return false;
    }
    record = native;
    return true;
}

bool TakeNewerFileVersion(OSVERSIONINFOEXW& record, const VS_FIXEDFILEINFO& file)
{
    // Major and minor are the high and low words of dwFileVersionMS, the build the high word of
    // dwFileVersionLS; MS 0x000A0000 with LS 0x4A610001 gives 10.0 build 0x4A61 = 19041.
    const DWORD major = HIWORD(file.dwFileVersionMS);
    const DWORD minor = LOWORD(file.dwFileVersionMS);
    if (VersionKey(major, minor) <= VersionKey(record.dwMajorVersion, record.dwMinorVersion)) {
        return false;
    }
    // Only major, minor and build change; every other field keeps its classic or native value.
    record.dwMajorVersion = major;
    record.dwMinorVersion = minor;
    record.dwBuildNumber = HIWORD(file.dwFileVersionLS);
    return true;
}

std::wstring KernelFilePath(const std::wstring& windowsDir, bool wow64)
{
    return PathJoin(windowsDir, wow64 ? kSysNativeKernel : kSystem32Kernel);
}

bool Is64BitSystem(WORD nativeArchitecture, std::optional<USHORT> nativeMachine)
{
    // A 64-bit architecture decides at once; otherwise only a known ARM64 native machine makes the
    // answer true.
    if (IsArchitecture64Bit(nativeArchitecture)) {
        return true;
    }
    return nativeMachine.has_value() && *nativeMachine == IMAGE_FILE_MACHINE_ARM64;
}

bool IsWindows10OrLater(const NtVersion& version)
{
    // Example: 10.0 is true through major > 9 and 6.4 by the exact pair, while 6.3 and 6.5 are
    // false.
    return version.major > kLastMajorBeforeWindows10 ||
           (version.major == kWindows10PreviewMajor && version.minor == kWindows10PreviewMinor);
}

std::wstring CleanVersionText(const std::wstring& text)
{
    std::wstring cleaned;
    cleaned.reserve(text.size());
    // Example: "10, 0, 19041, 1" becomes "10.0.19041.1".
    for (wchar_t c : text) {
        if (c == L' ') {
            continue;
        }
        cleaned += c == L',' ? L'.' : c;
    }
    return cleaned;
}

std::wstring FormatFixedVersion(const VS_FIXEDFILEINFO& info)
{
    return FormatString(L"%d.%d.%d.%d", HIWORD(info.dwFileVersionMS), LOWORD(info.dwFileVersionMS),
                        HIWORD(info.dwFileVersionLS), LOWORD(info.dwFileVersionLS));
}

bool VersionTextFromBlock(const std::vector<char>& block, bool preferString, std::wstring& text)
{
    if (block.empty()) {
        return false;
    }
    if (preferString) {
        const std::optional<std::wstring> found = FileVersionString(block);
        // A missing string and one that cleans to empty both fall through to the fixed version.
        const std::wstring cleaned = found ? CleanVersionText(*found) : std::wstring();
        if (!cleaned.empty()) {
            text = cleaned;
            return true;
        }
    }
    VS_FIXEDFILEINFO info = {};
    // A block without fixed information gives false and leaves text unchanged.
    if (!FixedInfoOfBlock(block.data(), info)) {
        return false;
    }
    text = FormatFixedVersion(info);
    return true;
}

bool FitsFixedVersionBuffer(DWORD size)
{
    return size > 0 && size < kFixedVersionBufferBytes;
}

}  // namespace osversion
