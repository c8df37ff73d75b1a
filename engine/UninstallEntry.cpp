#include "engine/UninstallEntry.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "config/ProductInfo.h"
#include "sysinfo/OSVersionCheck.h"

#include <windows.h>

#include <utility>
#include <vector>

namespace {

// The longest command line a RunOnce value may hold, with its terminator.
constexpr size_t kRunOnceCommandChars = 260;

std::wstring MainExeVersion(const std::wstring& mainExe)
{
    wchar_t version[MAX_PATH] = {};
    return GetFixedFileVersion(mainExe.c_str(), version, MAX_PATH) ? std::wstring(version) : std::wstring();
}

// A path with a blank is quoted, so that Windows starts the uninstaller itself and not the first part
// of the path ("C:\Program.exe" for "C:\Program Files\...").
std::wstring CommandPath(const std::wstring& path)
{
    return path.find(L' ') == std::wstring::npos ? path : L"\"" + path + L"\"";
}

}  // namespace

void WriteUninstallKey(const std::wstring& installDir, const std::wstring& identityExe)
{
    const std::wstring exe = identityExe.empty() ? GetModulePath() : identityExe;
    const std::vector<std::pair<const wchar_t*, std::wstring>> values = {
        {L"DisplayIcon", CommandPath(PathJoin(installDir, product::kDisplayIconFile))},
        {L"DisplayName", GetProductName(exe)},
        {L"DisplayVersion", MainExeVersion(PathJoin(installDir, GetMainExeName(exe)))},
        {L"InstallLocation", installDir},
        {L"Publisher", GetCompany(exe)},
        {L"UninstallString", CommandPath(PathJoin(installDir, product::kUninstallerName))},
        {L"URLInfoAbout", std::wstring()},
    };
    for (const auto& [name, data] : values) {
        if (!RegWriteString(HKEY_LOCAL_MACHINE, product::kUninstallKey, name, data)) {
            Log(L"write uninstall value %s failed", name);
        }
    }
}

bool RemoveUninstallKey()
{
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, product::kUninstallKey);
    RegDeleteValueOf(HKEY_LOCAL_MACHINE, product::kRunOnceKey, product::kEntryGuardValue, KEY_WOW64_64KEY);
    Log(L"Delete uninstall registry");
    return true;
}

bool GuardUninstallEntry(const std::wstring& installDir)
{
    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return false;
    }
    const std::wstring systemDir(system, length);
    // The system's registry tool in its 32-bit view, where this program keeps the entry.
    const std::wstring command = L"\"" + PathJoin(systemDir, L"cmd.exe") + L"\" /c if not exist \"" +
                                 PathJoin(installDir, product::kUninstallerName) + L"\" \"" +
                                 PathJoin(systemDir, L"reg.exe") + L"\" delete \"HKLM\\" + product::kUninstallKey +
                                 L"\" /f /reg:32";
    if (command.size() >= kRunOnceCommandChars ||
        !RegWriteString(HKEY_LOCAL_MACHINE, product::kRunOnceKey, product::kEntryGuardValue, command, KEY_WOW64_64KEY)) {
        Log(L"uninstall entry not guarded: %s", command.c_str());
        return false;
    }
    return true;
}
