/*
 * Reads the product's setup description from the configuration the executable carries. InitConfig
 * unpacks the resource into a fresh folder under the running module's directory and passes the
 * project file to Load. Load opens it as XML and reads the main settings first, because they
 * supply the root-list path that must exist; it then loads the root directory list and fills the
 * registry fields and the close-program, unregister and uninstall-hook vectors. Each list entry is
 * copied into a fixed-size record only after its texts are checked to fit. The getters copy values
 * or records out to caller buffers, and the destructor deletes the unpacked folder.
 */
#include "config/SetupConfig.h"

#include "base/PathUtil.h"
#include "config/ResourceUnpack.h"
#include "config/XMLArchive.h"
#include "sysinfo/OSVersionCheck.h"

#include <cwchar>
#include <initializer_list>

namespace {

constexpr size_t kMaxProjectPath = 512;
constexpr size_t kMaxProjectDir = 1024;
// A record's text fields hold at most this many characters.
constexpr size_t kMaxField = MAX_PATH - 1;
// A longer class name causes the program to be skipped; 195 characters plus the terminator fit the
// 200-character windowClass array of CloseProgramRecord.
constexpr size_t kMaxWindowClass = 195;

constexpr DWORD kDefaultMessage = WM_CLOSE;
// Serves as the default of both WPARAM and LPARAM of a close-program entry.
constexpr long kDefaultCloseParam = 360;
constexpr long kDefaultCloseTimeout = 2000;
constexpr long kDefaultHookWait = 0;
constexpr long kDefaultHookSync = 1;

// Matching ignores case, so "hkey_current_user" gives HKEY_CURRENT_USER. An unknown or empty name,
// including a missing HKEY attribute, falls back to HKEY_LOCAL_MACHINE.
HKEY RootFromName(const std::wstring& name)
{
    const struct {
        const wchar_t* name;
        HKEY root;
    } roots[] = {{L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                 {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                 {L"HKEY_USERS", HKEY_USERS},
                 {L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
                 {L"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}};
    for (const auto& root : roots) {
        if (_wcsicmp(name.c_str(), root.name) == 0) {
            return root.root;
        }
    }
    return HKEY_LOCAL_MACHINE;
}

DWORD MessageFromName(const std::wstring& name)
{
    // Comparison is exact and case-sensitive, so "wm_quit" or a missing Message attribute yields
    // the default WM_CLOSE.
    if (name == L"WM_QUIT") {
        return WM_QUIT;
    }
    if (name == L"WM_COMMAND") {
        return WM_COMMAND;
    }
    return kDefaultMessage;
}

// A missing attribute or an invalid item gives an empty string, the same as an attribute that is
// present but empty.
std::wstring Text(const CXMLArchiveItem& item, const wchar_t* name)
{
    std::wstring value;
    CXMLArchive::GetAttributeString(item, name, value, L"");
    return value;
}

// The default applies only when the item or attribute is missing; a present value that is not a
// number parses to 0, not to the default.
long Number(const CXMLArchiveItem& item, const wchar_t* name, long defaultValue)
{
    long value = defaultValue;
    CXMLArchive::GetAttributeInt(item, name, value, defaultValue);
    return value;
}

// Copies a text that is known to fit.
template <size_t N>
void CopyField(wchar_t (&field)[N], const std::wstring& text)
{
    // wcsncpy leaves no terminator when the text has N - 1 characters or more, so the last element
    // is set explicitly; shorter texts are zero-padded.
    wcsncpy(field, text.c_str(), N - 1);
    field[N - 1] = L'\0';
}

bool AllFit(std::initializer_list<const std::wstring*> texts)
{
    for (const std::wstring* text : texts) {
        // The limit is inclusive: a 259-character text passes and still fits a MAX_PATH array with
        // its terminator, while 260 characters fail.
        if (text->size() > kMaxField) {
            return false;
        }
    }
    return true;
}

// Every element of a path, in document order, until one cannot be obtained.
template <class Visit>
void ForEachElement(const CXMLArchive& document, const wchar_t* path, Visit visit)
{
    const CXMLArchiveItemList items = document.GetItems(path);
    for (long i = 0; i < items.GetCount(); ++i) {
        const CXMLArchiveItem item = items.Item(i);
        // An element that cannot be obtained ends the walk, so later elements are never visited; a
        // visitor that returns early skips only its own element.
        if (!item.IsValid()) {
            return;
        }
        visit(item);
    }
}

bool CopyString(const std::wstring& value, wchar_t* buffer, int size)
{
    // A null buffer or a non-positive size returns false without writing anything.
    if (buffer == nullptr || size <= 0) {
        return false;
    }
    // The buffer is cleared first, so a value that does not fit leaves an empty string. For
    // example, size 8 takes up to 7 characters, and an 8-character value fails.
    buffer[0] = L'\0';
    if (value.size() >= static_cast<size_t>(size)) {
        return false;
    }
    wcscpy(buffer, value.c_str());
    return true;
}

template <class Record>
bool CopyRecord(const std::vector<Record>& list, int index, Record* record)
{
    // A null record fails without writing. Otherwise the record is zeroed before the index check,
    // so an out-of-range index leaves the caller a zeroed record.
    if (record == nullptr) {
        return false;
    }
    *record = Record{};
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        return false;
    }
    *record = list[index];
    return true;
}

}  // namespace

CSetupConfig::~CSetupConfig()
{
    // Only InitConfig sets extractionDir_, so an object filled through Load alone deletes nothing;
    // the result of the removal is not checked.
    if (!extractionDir_.empty()) {
        RemoveExtractedTree(extractionDir_);
    }
}

// The object deletes itself, so it must have been created with new; ISetupConfig's protected
// destructor keeps callers from deleting it through the interface.
void CSetupConfig::Release() { delete this; }

bool CSetupConfig::InitConfig(HINSTANCE module, int resourceId, const wchar_t* resourceType,
                              const wchar_t* projectFile)
{
    CResourceUnpack unpack;
    std::wstring dir;
    // Init has to succeed before Unpack runs; Unpack creates the folder under the running module's
    // directory and returns its path in dir.
    if (!unpack.Init(module, resourceId, resourceType) || !unpack.Unpack(GetModuleDirectory(), dir)) {
        return false;
    }
    // The folder is recorded before Load, so the destructor removes it even when loading fails.
    extractionDir_ = dir;
    return Load(PathJoin(dir, projectFile != nullptr ? projectFile : L""));
}

bool CSetupConfig::Load(const std::wstring& projectFile)
{
    // The project path must be non-empty, shorter than 512 characters (511 passes) and an existing
    // file.
    if (projectFile.empty() || projectFile.size() >= kMaxProjectPath || !FileExists(projectFile)) {
        return false;
    }
    std::wstring projectDir = PathDirectory(projectFile);
    if (projectDir.size() >= kMaxProjectDir) {
        return false;
    }
    CXMLArchive document;
    // Passing false opens an existing file rather than starting an empty document.
    if (FAILED(document.Open(projectFile, false))) {
        return false;
    }
    // ReadMain must run first because it sets rootListPath_. A missing root list file stops the
    // load before the registry and list sections are read.
    ReadMain(document, projectDir);
    if (!FileExists(rootListPath_)) {
        return false;
    }
    rootDirList_.Load(rootListPath_.c_str());
    ReadRegistry(document);
    ReadClosePrograms(document);
    ReadUnregisterItems(document);
    ReadUninstallHooks(document);
    return true;
}

void CSetupConfig::ReadMain(const CXMLArchive& document, const std::wstring& projectDir)
{
    const CXMLArchiveItem main = document.GetItem(L"Setup/Main");
    // Without Setup/Main nothing below runs, including the UninstallRootDirFileList and FileList
    // lookups, even though those are separate elements.
    if (!main.IsValid()) {
        return;
    }
    version_ = Text(main, L"Version");
    minimizeSpace_ = static_cast<int>(Number(main, L"MinimizeSpace", 100));

    std::wstring file;
    // file is reset to empty when the attribute is missing, but the path is joined only when the
    // attribute exists, so rootListPath_ otherwise keeps its earlier value.
    if (CXMLArchive::GetAttributeString(document.GetItem(L"Setup/UninstallRootDirFileList"), L"File", file)) {
        rootListPath_ = PathJoin(projectDir, file);
    }
    const CXMLArchiveItem fileList = document.GetItem(L"Setup/FileList");
    // A missing FileList element or FileCount attribute leaves the default of 200.
    fileCount_ = static_cast<int>(Number(fileList, L"FileCount", 200));
    if (CXMLArchive::GetAttributeString(fileList, L"File", file)) {
        fileListPath_ = PathJoin(projectDir, file);
    }
}

void CSetupConfig::ReadRegistry(const CXMLArchive& document)
{
    const CXMLArchiveItem registry = document.GetItem(L"Setup/RegAppPath");
    // A missing Setup/RegAppPath element gives an invalid item, so the root falls back to
    // HKEY_LOCAL_MACHINE and the sub-key and value become empty.
    registryRoot_ = RootFromName(Text(registry, L"HKEY"));
    registrySubKey_ = Text(registry, L"SubKey");
    registryValue_ = Text(registry, L"Value");
    mainApp_ = Text(document.GetItem(L"Setup/Application"), L"MainApp");
}

void CSetupConfig::ReadClosePrograms(const CXMLArchive& document)
{
    closePrograms_.clear();
    ForEachElement(document, L"Setup/CloseAllPrograms/Program", [this](const CXMLArchiveItem& item) {
        const std::wstring windowClass = Text(item, L"WindowClass");
        // The whole program entry is skipped when its class name exceeds 195 characters; no other
        // field is length-checked.
        if (windowClass.size() > kMaxWindowClass) {
            return;
        }
        CloseProgramRecord record{};
        CopyField(record.windowClass, windowClass);
        record.message = MessageFromName(Text(item, L"Message"));
        // Values are parsed as long and converted to DWORD, so "0x10" gives 16, and a missing
        // WPARAM gives kDefaultCloseParam.
        record.wParam = static_cast<DWORD>(Number(item, L"WPARAM", kDefaultCloseParam));
        record.lParam = static_cast<DWORD>(Number(item, L"LPARAM", kDefaultCloseParam));
        record.timeout = static_cast<DWORD>(Number(item, L"Timeout", kDefaultCloseTimeout));
        closePrograms_.push_back(record);
    });
}

void CSetupConfig::ReadUnregisterItems(const CXMLArchive& document)
{
    unregisterList_.clear();
    // Compared with each item's System attribute, which must be exactly "64" or "32" to match; a
    // missing attribute reads as empty and never matches.
    const std::wstring bitness = Is64BitOS() ? L"64" : L"32";
    ForEachElement(document, L"Setup/RundllUnRegisterOnUnInst/Item", [&](const CXMLArchiveItem& item) {
        const std::wstring fileName = Text(item, L"FileName");
        const std::wstring entry = Text(item, L"Entry");
        const std::wstring commandLine = Text(item, L"Cmdline");
        // An item for the other bitness, or with any text over 259 characters, is dropped entirely
        // rather than truncated.
        if (Text(item, L"System") != bitness || !AllFit({&fileName, &entry, &commandLine})) {
            return;
        }
        UnregisterRecord record{};
        CopyField(record.fileName, fileName);
        CopyField(record.entry, entry);
        CopyField(record.commandLine, commandLine);
        record.waitTime = static_cast<DWORD>(Number(item, L"WaitTime", kDefaultHookWait));
        unregisterList_.push_back(record);
    });
}

void CSetupConfig::ReadUninstallHooks(const CXMLArchive& document)
{
    uninstallHooks_.clear();
    ForEachElement(document, L"Setup/CallProgramOnUninst/Program", [this](const CXMLArchiveItem& item) {
        const std::wstring fields[] = {Text(item, L"FileName"), Text(item, L"Type"),    Text(item, L"FuncName"),
                                       Text(item, L"Para"),     Text(item, L"Cmdline"), Text(item, L"SignType")};
        // A single over-long field among the six drops the whole hook.
        if (!AllFit({&fields[0], &fields[1], &fields[2], &fields[3], &fields[4], &fields[5]})) {
            return;
        }
        UninstallHookRecord record{};
        CopyField(record.fileName, fields[0]);
        CopyField(record.type, fields[1]);
        CopyField(record.functionName, fields[2]);
        CopyField(record.parameter, fields[3]);
        CopyField(record.commandLine, fields[4]);
        CopyField(record.signType, fields[5]);
        record.waitTime = static_cast<DWORD>(Number(item, L"WaitTime", kDefaultHookWait));
        // A missing Sync attribute gives 1; a missing WaitTime gives 0.
        record.synchronous = static_cast<DWORD>(Number(item, L"Sync", kDefaultHookSync));
        uninstallHooks_.push_back(record);
    });
}

int CSetupConfig::GetMinimizeSpace() { return minimizeSpace_; }

IUninstallRootDirList* CSetupConfig::GetRootDirList() { return &rootDirList_; }

bool CSetupConfig::GetVersion(wchar_t* buffer, int size) { return CopyString(version_, buffer, size); }

bool CSetupConfig::GetMainApp(wchar_t* buffer, int size) { return CopyString(mainApp_, buffer, size); }

HKEY CSetupConfig::GetRegAppPathRoot() { return registryRoot_; }

bool CSetupConfig::GetRegAppPathSubKey(wchar_t* buffer, int size) { return CopyString(registrySubKey_, buffer, size); }

bool CSetupConfig::GetRegAppPathValue(wchar_t* buffer, int size) { return CopyString(registryValue_, buffer, size); }

int CSetupConfig::GetCloseProgramCount() { return static_cast<int>(closePrograms_.size()); }

bool CSetupConfig::GetCloseProgram(int index, CloseProgramRecord* record)
{
    return CopyRecord(closePrograms_, index, record);
}

bool CSetupConfig::GetCheckFile(int index, wchar_t* buffer, int size)
{
    // An out-of-range index clears the buffer here, because CopyString, which would otherwise
    // clear it, is not reached.
    if (index < 0 || static_cast<size_t>(index) >= checkFiles_.size()) {
        if (buffer != nullptr && size > 0) {
            buffer[0] = L'\0';
        }
        return false;
    }
    return CopyString(checkFiles_[index], buffer, size);
}

int CSetupConfig::GetCheckFileCount() { return static_cast<int>(checkFiles_.size()); }

bool CSetupConfig::GetInstallHook(int index, UninstallHookRecord* record)
{
    return CopyRecord(installHooks_, index, record);
}

int CSetupConfig::GetInstallHookCount() { return static_cast<int>(installHooks_.size()); }

bool CSetupConfig::GetUninstallHook(int index, UninstallHookRecord* record)
{
    return CopyRecord(uninstallHooks_, index, record);
}

int CSetupConfig::GetUninstallHookCount() { return static_cast<int>(uninstallHooks_.size()); }

int CSetupConfig::GetFileCount() { return fileCount_; }
