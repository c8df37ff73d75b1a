/*
 * Runs the product's uninstall hooks: entries from the setup configuration, programs and DLLs
 * listed as values under two App Paths subkeys, and several fixed helpers inside the installation
 * directory. Each hook's file name is joined to installDir, and listed hooks whose file does not
 * exist are skipped. Several hooks are checked for the maker's signature through CVerifiedFile,
 * which stays open while the file is started or loaded. The uninstaller's steps call these
 * functions in its fixed order. ProductCodeAndPid supplies the product word and PID appended to
 * run_list executables.
 */
#include "engine/UninstallHooks.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/ScopedHandle.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "engine/BatchWriter.h"
#include "engine/DllCall.h"
#include "engine/ProcessKiller.h"
#include "engine/RunProgram.h"
#include "trust/VerifiedFile.h"

#include <shlwapi.h>

#include <functional>
#include <vector>

namespace {

// Upper bound on the wait for a project-file exe hook; a configured wait of zero or above this is
// replaced by it.
constexpr DWORD kMaxHookWaitMs = 50000;
constexpr DWORD kRunListWaitMs = 60000;
constexpr DWORD kFilePeWaitMs = 50000;
constexpr DWORD kHomepageGuardWaitMs = 5000;
constexpr DWORD kGameCentreWaitMs = 3000;
constexpr DWORD kValueNameChars = MAX_PATH;
// Registry data of a run_list value is read up to this many bytes; longer data makes that value
// skipped.
constexpr DWORD kRunListDataBytes = 260;
constexpr DWORD kFilePeDataBytes = 4096;
// The homepage guard's command line is cut to this many characters before it is started.
constexpr size_t kGuardCommandChars = 2047;
constexpr char kHookExport[] = "Uninst";
constexpr char kGameCentreExport[] = "Start4RunDll";
constexpr wchar_t kRegtestSwitch[] = L"/Regtest";
// Appended to the registry data of a file_pe executable.
constexpr wchar_t kFilePeSwitches[] = L" /uninstall /product=papyr";

using GameCentreExport = int(WINAPI*)(const wchar_t*);
using HookValueVisitor = std::function<void(const std::wstring& name, const std::wstring& data)>;

// Visits each value of an App Paths subkey (full access) with its name and its string data of at
// most dataBytes bytes; values whose data cannot be read are skipped.
void ForEachHookValue(const wchar_t* subKeyName, DWORD dataBytes, const HookValueVisitor& visit)
{
    UniqueHKey key = OpenRegKey(HKEY_LOCAL_MACHINE, PathJoin(product::kAppPathsKey, subKeyName), KEY_ALL_ACCESS);
    // If the subkey cannot be opened with full access, no value is visited at all.
    if (!key) {
        return;
    }
    for (DWORD index = 0;; ++index) {
        wchar_t name[kValueNameChars] = {};
        DWORD nameChars = kValueNameChars;
        // One extra wchar_t of zeros beyond dataBytes guarantees a terminator even when the stored
        // string fills the whole buffer without one, because RegEnumValueW is only allowed
        // dataBytes.
        std::vector<BYTE> data(dataBytes + sizeof(wchar_t), 0);
        DWORD bytes = dataBytes;
        const LONG result = RegEnumValueW(key.Get(), index, name, &nameChars, nullptr, nullptr, data.data(), &bytes);
        if (result == ERROR_NO_MORE_ITEMS) {
            return;
        }
        // Any other error ends the enumeration, so later values are not visited.
        if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) {
            return;
        }
        // Oversized data or an overlong name skips only this value; the index still advances to
        // the next one.
        if (result == ERROR_MORE_DATA) {
            continue;
        }
        visit(name, std::wstring(reinterpret_cast<const wchar_t*>(data.data())));
    }
}

bool HasExtension(const std::wstring& path, const wchar_t* extension)
{
    // PathFindExtensionW yields the extension with its dot, or an empty string when there is none,
    // so a path without an extension never matches; case is ignored, so ".DLL" matches "x.dll".
    return _wcsicmp(PathFindExtensionW(path.c_str()), extension) == 0;
}

void RunUninstallEntry(const UninstallHookRecord& entry, const std::wstring& installDir)
{
    const std::wstring path = PathJoin(installDir, entry.fileName);
    if (!PathExists(path)) {
        Log(L"file[%s] is not exist", path.c_str());
        return;
    }
    // The checked file stays open against changes while it is started or loaded.
    CVerifiedFile checked;
    // An empty signType asks for the maker's signature; otherwise the file must be signed by the
    // named signer. A failed Open counts as a failed check.
    const bool signedOk = checked.Open(path) && (entry.signType[0] == L'\0' ? checked.IsMakerSigned()
                                                                             : checked.IsSignedBy(entry.signType));
    if (!signedOk) {
        Log(L"check sign fail, signType[%s], filepath[%s]", entry.signType, path.c_str());
        return;
    }
    // Type is compared without case; any type other than exe or dll passes the signature check and
    // then does nothing.
    if (_wcsicmp(entry.type, L"exe") == 0) {
        // Example: a waitTime of 0 or 60000 becomes 50000, while 2000 stays 2000.
        const DWORD wait = entry.waitTime == 0 || entry.waitTime > kMaxHookWaitMs ? kMaxHookWaitMs : entry.waitTime;
        CallExe(path, entry.commandLine, false, entry.synchronous != 0, wait);
    } else if (_wcsicmp(entry.type, L"dll") == 0) {
        // The export name is converted to a narrow string because CallDllExport takes it that way.
        CallDllExport(path, ToAnsiPath(entry.functionName).c_str(), entry.parameter, false);
    }
}

void RunRunListEntry(const std::wstring& path, const std::wstring& parameter)
{
    // Data holding "/Regtest" anywhere turns off verification for both the DLL call and the
    // program run below.
    const bool regtest = parameter.find(kRegtestSwitch) != std::wstring::npos;
    if (regtest) {
        Log(L"Regtest, no need to check sign.");
    }
    const bool verify = !regtest;
    Log(L"file extension:%s", PathFindExtensionW(path.c_str()));
    // Both .DLL and .TPI files get their "Uninst" export called with the registry data; any other
    // non-EXE extension is ignored.
    if (HasExtension(path, L".DLL") || HasExtension(path, L".TPI")) {
        const std::wstring text = CallDllInterfaceEx(path.c_str(), kHookExport, parameter, verify);
        Log(L"CallDllInterfaceEx return value=%s", text.c_str());
        return;
    }
    if (!HasExtension(path, L".EXE")) {
        return;
    }
    std::wstring codeWord;
    std::wstring pid;
    // Word and PID are looked up in the running uninstaller's directory, not in installDir. When
    // the main program is absent there, the command line ends in "--PRODUCT= --PID=".
    ProductCodeAndPid(GetModuleDirectory(), codeWord, pid);
    const std::wstring commandLine =
        FormatString(L"%s --PRODUCT=%s --PID=%s", parameter.c_str(), codeWord.c_str(), pid.c_str());
    // Running instances of the same path are killed before it is started again.
    KillProcessByPath(path.c_str());
    Log(L"call exe begin, path=[%s] ,cmd=[%s]", path.c_str(), commandLine.c_str());
    const bool started =
        RunProgram(path.c_str(), commandLine.c_str(), SW_SHOWNORMAL, verify, true, nullptr, kRunListWaitMs);
    // The sync flag is always logged as 1.
    Log(L"call exe return [%d], path=[%s], cmd=[%s], sync[%d]", started ? 1 : 0, path.c_str(), commandLine.c_str(), 1);
}

void RunFilePeEntry(const std::wstring& path, const std::wstring& data)
{
    // The extension checks ignore case, and other extensions do nothing. Example: data "/x" for an
    // exe becomes "/x /uninstall /product=papyr".
    if (HasExtension(path, L".dll")) {
        CallDllExport(path, kHookExport, data, true);
    } else if (HasExtension(path, L".exe")) {
        CallExe(path, data + kFilePeSwitches, true, true, kFilePeWaitMs);
    }
}

}  // namespace

bool RunUninstallProgramEntries(const CSetupConfig& config, const std::wstring& installDir)
{
    // Entries run in list order. A missing or badly signed file is logged and skipped, and nothing
    // is reported back, so the result is always true.
    for (const UninstallHookRecord& entry : config.UninstallHookList()) {
        RunUninstallEntry(entry, installDir);
    }
    return true;
}

bool RunRundllEntries(const CSetupConfig& config, const std::wstring& installDir, bool is64BitOs)
{
    const std::wstring launcher =
        PathJoin(installDir, is64BitOs ? product::kRundllLauncher64 : product::kRundllLauncher32);
    CVerifiedFile checkedLauncher;
    // If the launcher fails the maker-signature check no entry runs at all; missing DLLs are then
    // logged and skipped one by one.
    if (!checkedLauncher.OpenMakerSigned(launcher)) {
        return false;
    }
    for (const UnregisterRecord& entry : config.UnregisterList()) {
        const std::wstring dll = PathJoin(installDir, entry.fileName);
        if (!PathExists(dll)) {
            Log(L"file[%s] is not exist", dll.c_str());
            continue;
        }
        const std::wstring commandLine =
            FormatString(L"--dll=\"%s\" --entry=%s %s", dll.c_str(), entry.entry, entry.commandLine);
        // The entry's own waitTime is passed as it stands, without the cap applied to project-file
        // programs.
        CallExe(launcher, commandLine, false, true, entry.waitTime);
    }
    return true;
}

void RunRunListHooks(const std::wstring& installDir)
{
    // An empty or missing installation directory skips the whole list. Value names are file names
    // relative to installDir, and only existing files are run.
    if (installDir.empty() || !DirectoryExists(installDir)) {
        return;
    }
    ForEachHookValue(product::kRunListSubKey, kRunListDataBytes,
                     [&](const std::wstring& name, const std::wstring& data) {
                         const std::wstring path = PathJoin(installDir, name);
                         if (PathExists(path)) {
                             RunRunListEntry(path, data);
                         }
                     });
}

void RunFilePeHooks(const std::wstring& installDir)
{
    // Works like the run_list pass, but reads data of up to 4096 bytes.
    if (installDir.empty() || !DirectoryExists(installDir)) {
        return;
    }
    ForEachHookValue(product::kFilePeSubKey, kFilePeDataBytes, [&](const std::wstring& name, const std::wstring& data) {
        const std::wstring path = PathJoin(installDir, name);
        if (PathExists(path)) {
            RunFilePeEntry(path, data);
        }
    });
}

void RunHardwixHook(const std::wstring& installDir)
{
    // No existence check is made here, unlike for the listed hooks.
    CallDllExport(PathJoin(installDir, product::kHardwixDll), kHookExport, std::wstring(), true);
}

void RunHomepageGuard(const std::wstring& installDir)
{
    const std::wstring program = PathJoin(installDir, product::kHomepageGuard);
    CVerifiedFile checked;
    // Runs only when the program carries the maker's signature; checked stays open across the
    // start and the wait.
    if (!checked.OpenMakerSigned(program)) {
        return;
    }
    // The program path appears twice: as the quoted executable and as the /LockHomePagePath value.
    std::wstring commandLine = FormatString(L"\"%s\" %s /LockHomePagePath=\"%s\" /Pid=pemo", program.c_str(),
                                            L"/UnInstallDesk", program.c_str());
    if (commandLine.size() > kGuardCommandChars) {
        commandLine.resize(kGuardCommandChars);
    }
    STARTUPINFOW startup = {sizeof(startup)};
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info = {};
    // CreateProcessW may write into its command-line buffer, so the writable string's buffer is
    // passed.
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        return;
    }
    // Both handles are owned from here on, so they close on return whether or not the wait times
    // out. A timeout is only logged and leaves the guard running.
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    if (WaitForSingleObject(process.Get(), kHomepageGuardWaitMs) == WAIT_TIMEOUT) {
        Log(L"等待进程退出超时");
    }
}

bool RunGameCentreHook(const std::wstring& installDir, bool uninstallGameCentre)
{
    // Example: uninstallGameCentre true gives "/S /PID=papyr /UNINSTALL".
    const std::wstring command = std::wstring(L"/S /PID=papyr") + (uninstallGameCentre ? L" /UNINSTALL" : L" /NOUNINSTALL");
    const std::wstring dll = PathJoin(installDir, product::kGameCentreDll);
    CVerifiedFile checked;
    // The signed DLL's Start4RunDll export is preferred. If the DLL is unsigned, fails to load or
    // lacks the export, the program is run instead with the same command.
    if (checked.OpenMakerSigned(dll)) {
        // LOAD_WITH_ALTERED_SEARCH_PATH makes the DLL's own directory the first place searched for
        // its dependencies.
        UniqueModule module(LoadLibraryExW(dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
        auto start = module ? reinterpret_cast<GameCentreExport>(GetProcAddress(module.Get(), kGameCentreExport))
                            : nullptr;
        if (start != nullptr) {
            // The export's return value is ignored.
            start(command.c_str());
            return true;
        }
    }
    const std::wstring program = PathJoin(installDir, product::kGameCentreExe);
    RunProgram(program.c_str(), command.c_str(), SW_SHOWNORMAL, true, true, nullptr, kGameCentreWaitMs);
    Log(L"Call exe:%s,param:%s", program.c_str(), command.c_str());
    return true;
}

void ProductCodeAndPid(const std::wstring& programDir, std::wstring& codeWord, std::wstring& pid)
{
    codeWord.clear();
    pid.clear();
    // Both outputs are cleared first, so an absent main program leaves them empty rather than
    // holding the caller's old values.
    if (!FileExists(PathJoin(programDir, product::kDefaultMainExe))) {
        return;
    }
    codeWord = product::kRunListProductWord;
    // A missing HKCU PID value gives an empty pid while codeWord stays set.
    pid = RegReadString(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue).value_or(std::wstring());
}
