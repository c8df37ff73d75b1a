/*
 * Reports what of the installed product a machine still holds. It lists the files below the
 * installation directory, minus the user's own, and each registration that still exists, the
 * latter as one readable line per leftover. HKLM keys and Run values are probed once in each
 * registry view listed in kViews. The installation directory is computed once and cached for every
 * later call.
 */
#include "acceptance/ProductTraces.h"

#include "autorun/AutorunTestSupport.h"
#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/ScopedHandle.h"
#include "config/ProductConstants.h"
#include "demo/DemoInstaller.h"
#include "engine/Shortcuts.h"
#include "support/WineTestSupport.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>

namespace acceptance {

namespace {

// The registry views of HKEY_LOCAL_MACHINE: this (32-bit) program's own, and the 64-bit one. On 32-bit
// Windows the view flag is ignored and both name the same keys.
struct RegistryView {
    // Ored into the access mask of each open, so the same subkey name is looked up in that view.
    REGSAM flag;
    const wchar_t* suffix;
};
constexpr RegistryView kViews[] = {{KEY_WOW64_32KEY, L""}, {KEY_WOW64_64KEY, L" (64-bit view)"}};

// A key that cannot be opened for any reason, missing or denied, counts as absent; a view of 0
// means the process's default view.
bool KeyExists(HKEY root, const std::wstring& subKey, REGSAM view = 0)
{
    return static_cast<bool>(OpenRegKey(root, subKey, KEY_READ | view));
}

bool ValueExists(HKEY root, const std::wstring& subKey, const std::wstring& name, REGSAM view = 0)
{
    UniqueHKey key = OpenRegKey(root, subKey, KEY_QUERY_VALUE | view);
    // With all output pointers null, RegQueryValueExW only tests that the value exists and reads
    // no data.
    return key && RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool ServiceExists(const wchar_t* name)
{
    // Only connect and query-status rights are asked for; a service that cannot be opened with
    // them counts as absent.
    UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    return manager && UniqueServiceHandle(OpenServiceW(manager.Get(), name, SERVICE_QUERY_STATUS));
}

void AddIf(std::vector<std::wstring>& left, bool present, const std::wstring& what)
{
    if (present) {
        left.push_back(what);
    }
}

// Relative paths of the files and links below dir; a link is listed, never entered.
void ListEntriesBelow(const std::wstring& dir, const std::wstring& relative, std::vector<std::wstring>& out)
{
    ForEachDirectoryEntry(PathJoin(dir, relative), [&](const std::wstring& name, DWORD attributes) {
        // Top-level entries carry no prefix; deeper ones are joined, e.g. "bin" then "a.dll" gives
        // "bin\\a.dll".
        const std::wstring path = relative.empty() ? name : PathJoin(relative, name);
        // Directories that are reparse points (junctions, symbolic links) are listed as one entry,
        // so a link leading outside the tree is never walked.
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            ListEntriesBelow(dir, path, out);
        } else {
            out.push_back(path);
        }
    });
}

}  // namespace

const std::wstring& InstallDir()
{
    // The static lambda runs once on first call; for this 32-bit program on 64-bit Windows the
    // folder is the x86 Program Files.
    static const std::wstring dir = [] {
        wchar_t programFiles[MAX_PATH] = {};
        SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, programFiles);
        return PathJoin(programFiles, L"Kelvo Papyr");
    }();
    return dir;
}

std::wstring InDir(const std::wstring& relative) { return PathJoin(InstallDir(), relative); }

std::set<std::wstring> WorkDirectories()
{
    std::set<std::wstring> dirs;
    ForEachDirectoryEntry(
        GetTempDirectory(),
        [&](const std::wstring& name, DWORD attributes) {
            // The "*.tmp" filter guarantees a non-empty name, so front() is valid; the leading
            // brace picks the GUID-named work directories.
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && name.front() == L'{') {
                dirs.insert(PathJoin(GetTempDirectory(), name));
            }
        },
        L"*.tmp");
    return dirs;
}

std::vector<std::wstring> UserFiles()
{
    // Copied and sorted so callers comparing against it get a stable order.
    std::vector<std::wstring> files(DemoInstaller::UserFiles().begin(), DemoInstaller::UserFiles().end());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::wstring> ProductFilesLeft()
{
    std::vector<std::wstring> left;
    ListEntriesBelow(InstallDir(), L"", left);
    std::sort(left.begin(), left.end());
    const std::vector<std::wstring> users = UserFiles();
    // Drops each listed path equal, character for character, to a user file; anything else below
    // the directory is reported.
    left.erase(std::remove_if(left.begin(), left.end(),
                              [&](const std::wstring& file) {
                                  return std::find(users.begin(), users.end(), file) != users.end();
                              }),
               left.end());
    return left;
}

std::vector<std::wstring> ProductRegistrationsLeft()
{
    const std::wstring name = product::kDefaultProductName;
    std::vector<std::wstring> left;
    // Each check runs once per view, so a leftover seen through both views yields two lines, the
    // second ending in the 64-bit suffix.
    for (const RegistryView& view : kViews) {
        AddIf(left, KeyExists(HKEY_LOCAL_MACHINE, product::kAppPathsKey, view.flag),
              std::wstring(L"key HKLM\\") + product::kAppPathsKey + view.suffix);
        AddIf(left, KeyExists(HKEY_LOCAL_MACHINE, product::kUninstallKey, view.flag),
              std::wstring(L"uninstall entry") + view.suffix);
        for (const wchar_t* value : {product::kMainRunValue, product::kAutorunName}) {
            AddIf(left, ValueExists(HKEY_LOCAL_MACHINE, product::kRunKey, value, view.flag),
                  std::wstring(L"Run value HKLM ") + value + view.suffix);
        }
    }
    // HKCU keys are probed in the default view only.
    AddIf(left, KeyExists(HKEY_CURRENT_USER, product::kProductKey), std::wstring(L"key HKCU\\") + product::kProductKey);
    AddIf(left, ValueExists(HKEY_CURRENT_USER, product::kRunKey, product::kAutorunName),
          std::wstring(L"Run value HKCU ") + product::kAutorunName);
    AddIf(left, autotest::TaskExists(product::kAutorunName), std::wstring(L"task ") + product::kAutorunName);
    AddIf(left, ServiceExists(product::kDriverService), std::wstring(L"service ") + product::kDriverService);
    AddIf(left, PathExists(PathJoin(CommonDesktopDir(), name + product::kLinkExtension)), L"desktop shortcut");
    AddIf(left, PathExists(PathJoin(CommonProgramsDir(), name)), L"start menu folder");
    return left;
}

std::wstring UninstallCommand()
{
    // Empty when the uninstall entry or its value cannot be read.
    return RegReadString(HKEY_LOCAL_MACHINE, product::kUninstallKey, L"UninstallString").value_or(L"");
}

}  // namespace acceptance
