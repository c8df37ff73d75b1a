/*
 * Reads the installation directory that the installer recorded in the machine-wide App Paths key,
 * using the 32-bit registry view.
 */
#include "config/InstallLocation.h"

#include "base/Registry.h"
#include "config/ProductConstants.h"

#include <windows.h>

std::optional<std::wstring> ReadInstallDirValue()
{
    return RegReadString(HKEY_LOCAL_MACHINE, product::kAppPathsKey, product::kInstallDirValue, MAX_PATH,
                         KEY_WOW64_32KEY);
}
