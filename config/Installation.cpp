/*
 * Builds the Installation snapshot for a directory: the main program's path and fixed version, the
 * trimmed product id, the install date and the OS bitness. A registry value that cannot be read
 * becomes an empty string.
 */
#include "config/Installation.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/StringUtil.h"
#include "config/ProductConstants.h"
#include "sysinfo/OSVersionCheck.h"

#include <windows.h>

namespace {

constexpr size_t kVersionChars = 64;
constexpr DWORD kInstallDateChars = MAX_PATH;

std::wstring FixedVersion(const std::wstring& path)
{
    // Zero-filled, so the returned string is empty unless the call writes a version into it.
    wchar_t version[kVersionChars] = {};
    GetFixedFileVersion(path.c_str(), version, kVersionChars);
    return version;
}

}  // namespace

Installation ReadInstallation(const std::wstring& dir)
{
    Installation installation;
    installation.dir = dir;
    installation.mainProgram = PathJoin(dir, product::kDefaultMainExe);
    installation.mainVersion = FixedVersion(installation.mainProgram);
    installation.productId =
        Trim(RegReadString(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue).value_or(L""));
    installation.installDate =
        RegReadString(HKEY_LOCAL_MACHINE, product::kAppPathsKey, product::kInstallDateValue, kInstallDateChars)
            .value_or(L"");
    installation.is64BitOs = Is64BitOS();
    return installation;
}
