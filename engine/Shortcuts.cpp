/*
 * Builds and removes the product's shell links and start-menu folder. Names come from the
 * product's display name, checked by IsUsableFileName and replaced by the default name when
 * unusable. InFolder turns an unknown special folder into an empty path, which every removal
 * helper skips. RestoreShortcuts first clears links and folders under both names, then makes the
 * desktop link, the start-menu folder and its two links through CreateShortcut. It writes the
 * uninstall entry only after all three succeed.
 */
#include "engine/Shortcuts.h"

#include "base/PathUtil.h"
#include "base/ScopedHandle.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "config/ProductInfo.h"
#include "engine/DeleteTree.h"
#include "engine/FileDelete.h"
#include "engine/UninstallEntry.h"

#include <windows.h>
#include <shlobj.h>

namespace {

// Any of these, or a control character below a blank, makes a name unusable; the path separators
// are among them.
constexpr wchar_t kRefusedCharacters[] = L"<>:\"/\\|?*";
constexpr int kProgramIconIndex = 1;
constexpr int kUninstallerIconIndex = 0;
// wParam of the settings broadcast: the non-client metrics.
constexpr WPARAM kNonClientMetricsSetting = 42;

std::wstring SpecialFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    // CSIDL_FLAG_CREATE makes a missing folder; on failure the empty result marks the folder as
    // unknown to callers.
    if (FAILED(SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path))) {
        return std::wstring();
    }
    return path;
}

// Joins a folder the system named with a name; empty when the folder is unknown, so that nothing
// relative to the current directory is ever touched.
std::wstring InFolder(const std::wstring& folder, const std::wstring& name)
{
    return folder.empty() ? std::wstring() : PathJoin(folder, name);
}

// Deletes a link file now, or schedules it for deletion at the next start of Windows.
void DeleteLinkOrPending(const std::wstring& path)
{
    if (!path.empty()) {
        DeleteOrPending(path);
    }
}

void DeleteFolderTree(const std::wstring& path)
{
    if (!path.empty()) {
        DeleteTreeForce(path);
    }
}

std::wstring ShortIconPath(const std::wstring& path)
{
    wchar_t shortPath[MAX_PATH] = {};
    const DWORD chars = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
    // A result of 0 is a failure and one of MAX_PATH or more is the size needed; either way the
    // long path is kept.
    return chars > 0 && chars < MAX_PATH ? std::wstring(shortPath) : path;
}

void NotifySettingsChanged()
{
    // The broadcast is posted, so no window is waited for.
    PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, kNonClientMetricsSetting, 0);
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr);
}

void RemoveOldShortcuts(const std::wstring& link)
{
    // The default name and the current name are each cleared from both desktops, so a link left
    // under either name goes.
    const std::wstring defaultLink = std::wstring(product::kDefaultProductName) + product::kLinkExtension;
    DeleteLinkOrPending(InFolder(CommonDesktopDir(), defaultLink));
    DeleteLinkOrPending(InFolder(CommonDesktopDir(), link));
    DeleteLinkOrPending(InFolder(UserDesktopDir(), defaultLink));
    DeleteLinkOrPending(InFolder(UserDesktopDir(), link));
}

void RemoveOldFolders(const std::wstring& name)
{
    DeleteFolderTree(InFolder(CommonProgramsDir(), product::kDefaultProductName));
    DeleteFolderTree(InFolder(CommonProgramsDir(), name));
    // The user's own programs folder is cleared only under the default name.
    DeleteFolderTree(InFolder(UserProgramsDir(), product::kDefaultProductName));
}

// The desktop shortcut, the start-menu folder and its two shortcuts; stops at the first failure.
bool CreateProductShortcuts(const std::wstring& installDir, const std::wstring& name)
{
    const std::wstring program = PathJoin(installDir, product::kDefaultMainExe);
    const std::wstring uninstaller = PathJoin(installDir, product::kUninstallerName);
    const std::wstring link = name + product::kLinkExtension;
    const std::wstring desktop = CommonDesktopDir();
    const std::wstring folder = InFolder(CommonProgramsDir(), name);
    // An unknown desktop or programs folder ends the run before any link is made.
    if (desktop.empty() || folder.empty()) {
        return false;
    }
    if (!CreateShortcut(program, nullptr, PathJoin(desktop, link), program, kProgramIconIndex, false)) {
        return false;
    }
    // The folder, with any missing parents, is made only after the desktop link exists; a later
    // failure leaves the links already made.
    if (!CreateDirectoryTree(folder) ||
        !CreateShortcut(program, nullptr, PathJoin(folder, link), program, kProgramIconIndex, false)) {
        return false;
    }
    // The uninstall link's name is the format filled with the shortcut name. It is the only link
    // made with notify set.
    const std::wstring uninstallLink = FormatString(product::kUninstallLinkFormat, name.c_str());
    return CreateShortcut(uninstaller, nullptr, PathJoin(folder, uninstallLink), uninstaller, kUninstallerIconIndex,
                          true);
}

}  // namespace

std::wstring CommonDesktopDir() { return SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY); }
std::wstring UserDesktopDir() { return SpecialFolder(CSIDL_DESKTOPDIRECTORY); }
std::wstring CommonProgramsDir() { return SpecialFolder(CSIDL_COMMON_PROGRAMS); }
std::wstring UserProgramsDir() { return SpecialFolder(CSIDL_PROGRAMS); }

bool IsUsableFileName(const std::wstring& name)
{
    // "." or ".." joined to a folder would name that folder or its parent rather than a child.
    if (name.empty() || name == L"." || name == L"..") {
        return false;
    }
    for (const wchar_t c : name) {
        // For example "a/b" is refused for '/', and a tab (code 9) for being below a blank.
        if (c < L' ' || std::wstring(kRefusedCharacters).find(c) != std::wstring::npos) {
            return false;
        }
    }
    return true;
}

std::wstring ShortcutName(const std::wstring& productName)
{
    if (IsUsableFileName(productName)) {
        return productName;
    }
    Log(L"product name \"%s\" is no file name, shortcuts use the default name", productName.c_str());
    return product::kDefaultProductName;
}

void RemoveDesktopShortcuts()
{
    const std::wstring link = ShortcutName(GetProductName()) + product::kLinkExtension;
    DeleteLinkOrPending(InFolder(CommonDesktopDir(), link));
    DeleteLinkOrPending(InFolder(UserDesktopDir(), link));
}

void RemoveStartMenuFolder()
{
    DeleteFolderTree(InFolder(CommonProgramsDir(), ShortcutName(GetProductName())));
}

bool RestoreShortcuts(const std::wstring& installDir)
{
    // A missing installation directory leaves all existing shortcuts untouched.
    if (installDir.empty() || !DirectoryExists(installDir)) {
        return false;
    }
    const std::wstring name = ShortcutName(GetProductName());
    RemoveOldShortcuts(name + product::kLinkExtension);
    RemoveOldFolders(name);
    if (!CreateProductShortcuts(installDir, name)) {
        Log(L"restore shortcuts failed, %s", installDir.c_str());
        return false;
    }
    // WriteUninstallKey's result is not checked; true follows once the three links exist.
    WriteUninstallKey(installDir);
    return true;
}

bool CreateShortcut(const std::wstring& target, const wchar_t* arguments, const std::wstring& linkPath,
                    const std::wstring& iconPath, int iconIndex, bool notify)
{
    // A link to a program that is not there is never saved.
    if (!FileExists(target)) {
        return false;
    }
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    // CoCreateInstance needs COM initialised on the calling thread; otherwise this returns false.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, file.PutVoid()))) {
        return false;
    }
    // The setters' results are not checked; only a failed Save makes the call fail.
    link->SetPath(target.c_str());
    if (arguments != nullptr) {
        link->SetArguments(arguments);
    }
    link->SetShowCmd(SW_SHOW);
    link->SetWorkingDirectory(PathDirectory(target).c_str());
    if (iconIndex >= 0) {
        link->SetIconLocation(ShortIconPath(iconPath).c_str(), iconIndex);
    }
    if (FAILED(file->Save(linkPath.c_str(), TRUE))) {
        return false;
    }
    // The notification follows only a saved link.
    if (notify) {
        NotifySettingsChanged();
    }
    return true;
}
