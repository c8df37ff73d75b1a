/*
 * Maintains the product's uninstall entry under HKLM. WriteUninstallKey fills the entry's display
 * values from the installation directory and an identity executable. RemoveUninstallKey deletes
 * the whole key tree together with its run-once guard. GuardUninstallEntry registers a reg.exe
 * deletion of the key for the next log-on. Paths that the shell will run go through CommandPath,
 * so a blank in the install directory cannot split the command.
 */
#include "engine/UninstallEntry.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "config/ProductInfo.h"
#include "engine/RunOnceGuard.h"
#include "sysinfo/OSVersionCheck.h"

#include <windows.h>

#include <utility>
#include <vector>

namespace {

std::wstring MainExeVersion(const std::wstring& mainExe)
{
    wchar_t version[MAX_PATH] = {};
    // An unreadable version, such as from a missing main executable, writes an empty
    // DisplayVersion.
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
    // With no identity file given, name and publisher come from the running uninstaller itself.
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
        // A failed value is only logged and the remaining values are still written; the caller
        // learns nothing of it.
        if (!RegWriteString(HKEY_LOCAL_MACHINE, product::kUninstallKey, name, data)) {
            Log(L"write uninstall value %s failed", name);
        }
    }
}

bool RemoveUninstallKey()
{
    // The result of RegDeleteTreeW is ignored, so an already missing key still ends in true.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, product::kUninstallKey);
    RemoveRunOnceGuard(product::kEntryGuardValue);
    Log(L"Delete uninstall registry");
    return true;
}

bool GuardUninstallEntry(const std::wstring& installDir)
{
    // The registry tool in its 32-bit view, where this program keeps the entry.
    return WriteRunOnceGuard(product::kEntryGuardValue, installDir,
                             SystemProgram(L"reg.exe") + L" delete \"HKLM\\" + product::kUninstallKey + L"\" /f /reg:32");
}
