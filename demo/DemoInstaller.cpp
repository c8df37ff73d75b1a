/*
 * Builds a demo installation for the uninstaller to remove. Install copies the components from the
 * source directory, then the uninstaller and its libraries from the parent build directory. It
 * fills in the product's top level from a root list and writes placeholder user, run-time and
 * AppData files. It then sets registry values, run entries, shortcuts and a kernel-driver service.
 * installedFiles_ gathers the relative path of each copied or root-list file, and WriteRegistry
 * turns it into the product's file record, so all copies must come first.
 */
#include "demo/DemoInstaller.h"

#include "base/PathUtil.h"
#include "base/ScopedHandle.h"
#include "config/ProductConstants.h"
#include "sysinfo/OSVersionCheck.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <fstream>
#include <utility>

namespace {

constexpr wchar_t kRootListFile[] = L"rootlist.txt";
constexpr wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\dovirad";
constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kMainRunValue[] = L"dovirad";
constexpr wchar_t kServiceRunValue[] = L"dovirad-srv";
constexpr wchar_t kDriverService[] = L"darovava";
constexpr wchar_t kDriverFile[] = L"darovava.sys";
constexpr wchar_t kVersion[] = L"1.2.1.8888";
constexpr wchar_t kDemoPid[] = L"demo01";
constexpr wchar_t kPlaceholderDirFile[] = L"demo.dat";
constexpr int kDownloadedWallpapers = 24;
constexpr int kLogFiles = 6;


// view: 0 for the program's own registry view, or KEY_WOW64_64KEY.
bool SetString(HKEY root, const std::wstring& subKey, const wchar_t* name, const std::wstring& value, REGSAM view = 0)
{
    // RegCreateKeyExW opens the key or creates it with any missing parents. With view set to
    // KEY_WOW64_64KEY, the write goes to the 64-bit registry view.
    HKEY created = nullptr;
    if (RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &created, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    UniqueHKey key(created);
    // The size counts the terminating null: "abc" is (3 + 1) * 2 = 8 bytes, and an empty value
    // still writes 2 bytes.
    return RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

std::wstring Today()
{
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    wchar_t text[32] = {};
    // Gives the local date as a four-digit year, then a two-digit month and day, separated by
    // hyphens.
    swprintf(text, 32, L"%04d-%02d-%02d", now.wYear, now.wMonth, now.wDay);
    return text;
}

std::wstring SpecialFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    // CSIDL_FLAG_CREATE makes the folder if it is missing. On failure callers get an empty string.
    return SUCCEEDED(SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path))
               ? path
               : L"";
}

bool CreateShortcut(const std::wstring& link, const std::wstring& target, int iconIndex)
{
    ComPtr<IShellLinkW> shellLink;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                shellLink.PutVoid()))) {
        return false;
    }
    // The working directory is the target's folder, and the icon is taken from the target itself
    // at iconIndex.
    shellLink->SetPath(target.c_str());
    shellLink->SetWorkingDirectory(PathDirectory(target).c_str());
    shellLink->SetIconLocation(target.c_str(), iconIndex);
    ComPtr<IPersistFile> file;
    if (FAILED(shellLink->QueryInterface(IID_IPersistFile, file.PutVoid()))) {
        return false;
    }
    // The link's folder is created first because the Start-menu subfolder may not exist yet.
    CreateDirectoryTree(PathDirectory(link));
    return SUCCEEDED(file->Save(link.c_str(), TRUE));
}

void WritePlaceholder(const std::wstring& path, const std::wstring& name)
{
    CreateDirectoryTree(PathDirectory(path));
    // trunc rewrites the placeholder on every install. Each wide character of name is narrowed to
    // one byte.
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << "kelvo demo placeholder: " << std::string(name.begin(), name.end()) << "\r\n";
}

}  // namespace

const std::vector<DemoInstaller::Component>& DemoInstaller::Components()
{
    // Entries pair an installed path with a demo build file. Several share one build file, so
    // kelvohook.dll stands in for six different DLLs, and kelvoprog.exe and kelvoiface.dll
    // likewise fill several paths.
    static const std::vector<Component> components = {
        {L"dovirad.exe", L"dovirad.exe"},
        {L"kelvosrv.exe", L"kelvosrv.exe"},
        {L"Utils\\rundll.exe", L"rundll.exe"},
        {L"Utils\\rundll64.exe", L"rundll64.exe"},
        {L"Utils\\kelvoshell32.dll", L"kelvohook.dll"},
        {L"Utils\\kelvoshell64.dll", L"kelvohook64.dll"},
        {L"Utils\\kelvohelper64.exe", L"kelvohelper64.exe"},
        {L"Utils\\zuduvavoduzadi.ico", L"kelvo.ico"},
        {L"kelvo.ico", L"kelvo.ico"},
        {L"Utils\\kelvoreg.exe", L"kelvoprog.exe"},
        {L"Utils\\pageward.exe", L"kelvoprog.exe"},
        {L"Utils\\Assist.dll", L"kelvohook.dll"},
        {L"Utils\\vtmgamecenter_papyr.dll", L"kelvohook.dll"},
        {L"Utils\\vtmgamecenter_papyr.exe", L"kelvoprog.exe"},
        {L"lpi\\kelvolpi.dll", L"kelvohook.dll"},
        {L"wallpaperhelper\\Hardwix12.dll", L"kelvohook.dll"},
        {L"ZurIru\\ZurIru.exe", L"kelvoprog.exe"},
        {L"kelvoupdate.exe", L"kelvoprog.exe"},
        {L"kelvoguard.dll", L"kelvohook.dll"},
        {L"plugins\\kelvofilter.dll", L"kelvohook_unsigned.dll"},
        {L"plugins\\kelvorun.dll", L"kelvoiface.dll"},
        {L"plugins\\kelvorun.tpi", L"kelvoiface.dll"},
        {L"plugins\\kelvorun.exe", L"kelvoprog.exe"},
        {L"plugins\\kelvorun_unsigned.dll", L"kelvoiface_unsigned.dll"},
        {L"plugins\\kelvorun_regtest.dll", L"kelvoiface_unsigned.dll"},
    };
    return components;
}

const std::vector<DemoInstaller::HookValue>& DemoInstaller::FilePeValues()
{
    // Each value is named by an installed file and carries the argument text that the file_pe hook
    // receives for it.
    static const std::vector<HookValue> values = {
        {L"kelvoupdate.exe", L"pe-exe"},
        {L"kelvoguard.dll", L"pe-dll"},
        {L"plugins\\kelvofilter.dll", L"pe-unsigned"},
        {L"readme.txt", L"pe-text"},
    };
    return values;
}

const std::vector<DemoInstaller::HookValue>& DemoInstaller::RunListValues()
{
    // The tpi entry's ret=57 is what the run_list form of the demo hook turns into its return
    // value. The regtest entry passes /Regtest along with its tag.
    static const std::vector<HookValue> values = {
        {L"plugins\\kelvorun.dll", L"run-dll"},
        {L"plugins\\kelvorun.tpi", L"run-tpi ret=57"},
        {L"plugins\\kelvorun.exe", L"run-exe"},
        {L"plugins\\kelvorun_unsigned.dll", L"run-unsigned"},
        {L"plugins\\kelvorun_regtest.dll", L"run-regtest /Regtest"},
    };
    return values;
}

const std::vector<const wchar_t*>& DemoInstaller::UserFiles()
{
    static const std::vector<const wchar_t*> files = {L"my wallpapers\\beach.jpg", L"notes.txt"};
    return files;
}

std::vector<std::wstring> DemoInstaller::RunTimeFiles()
{
    // Yields 3 fixed paths, 24 wallpapers wp0.jpg to wp23.jpg and 6 logs dovirad0.log to
    // dovirad5.log, 33 in all. None of these go into installedFiles_, so they stay out of the file
    // record.
    std::vector<std::wstring> files = {L"cache\\thumbs.db", L"cache\\web\\index.dat", L"config\\user.json"};
    for (int i = 0; i < kDownloadedWallpapers; ++i) {
        files.push_back(L"wallpaper\\library\\wp" + std::to_wstring(i) + L".jpg");
    }
    for (int i = 0; i < kLogFiles; ++i) {
        files.push_back(L"logs\\dovirad" + std::to_wstring(i) + L".log");
    }
    return files;
}

DemoInstaller::DemoInstaller(std::wstring sourceDir, std::wstring installDir)
    : sourceDir_(std::move(sourceDir)), installDir_(std::move(installDir))
{
}

bool DemoInstaller::Install()
{
    // Nothing else runs if the install directory cannot be made.
    if (!CreateDirectoryTree(installDir_)) {
        fwprintf(stderr, L"cannot create %ls\n", installDir_.c_str());
        return false;
    }
    // Root-list placeholders skip any file that a copy already put in place, so they must follow
    // the copies.
    if (!CopyComponents() || !CopyUninstaller() || !WriteRootListPlaceholders()) {
        return false;
    }
    // These writers report nothing and record no files, so a failure in them does not stop the
    // install.
    WriteUserFiles();
    WriteRunTimeFiles();
    WriteAppData();
    WriteSettings();
    // WriteRegistry reads installedFiles_, so it runs after every copy. The && chain stops at the
    // first failure: a failed uninstall entry, for example, means no run values, shortcuts or
    // driver.
    return WriteRegistry() && WriteUninstallEntry() && WriteRunValues() && CreateShortcuts() &&
           RegisterDriverService();
}

bool DemoInstaller::Copy(const std::wstring& from, const std::wstring& relativeTarget)
{
    const std::wstring target = PathJoin(installDir_, relativeTarget);
    CreateDirectoryTree(PathDirectory(target));
    // FALSE allows overwriting, so installing over an existing installation replaces its files.
    // The relative path is recorded only after a successful copy.
    if (!CopyFileW(from.c_str(), target.c_str(), FALSE)) {
        fwprintf(stderr, L"cannot copy %ls to %ls (error %lu)\n", from.c_str(), target.c_str(), GetLastError());
        return false;
    }
    installedFiles_.push_back(relativeTarget);
    return true;
}

bool DemoInstaller::CopyComponents()
{
    for (const Component& component : Components()) {
        if (!Copy(PathJoin(sourceDir_, component.source), component.target)) {
            return false;
        }
    }
    return true;
}

bool DemoInstaller::CopyUninstaller()
{
    // The uninstaller and its libraries come from the parent of sourceDir_: with source
    // C:\build\demo, they come from C:\build. The archive library is installed under a different
    // name from its build name.
    const std::wstring buildDir = PathDirectory(sourceDir_);
    if (!Copy(PathJoin(buildDir, product::kUninstallerName), product::kUninstallerName) ||
        !Copy(PathJoin(buildDir, product::kWorkArchiveLibrary), product::kArchiveLibrary)) {
        return false;
    }
    const std::wstring httpLibrary = PathJoin(buildDir, product::kWorkHttpLibrary);
    // The HTTP library is optional: a missing build file is not a failure.
    return !FileExists(httpLibrary) || Copy(httpLibrary, product::kHttpLibrary);
}

// Every entry of the root-dir list that no component provides gets a placeholder, so that the
// installation has the product's whole top level.
bool DemoInstaller::WriteRootListPlaceholders()
{
    std::wifstream list(PathJoin(sourceDir_, kRootListFile).c_str());
    if (!list) {
        fwprintf(stderr, L"cannot read %ls\n", PathJoin(sourceDir_, kRootListFile).c_str());
        return false;
    }
    std::wstring line;
    while (std::getline(list, line)) {
        // Each line is a type letter, one separator character, then the name, so "D Utils" names
        // the directory Utils. Shorter lines hold no name.
        if (line.size() < 3) {
            continue;
        }
        const std::wstring name = line.substr(2);
        const std::wstring path = PathJoin(installDir_, name);
        if (line[0] == L'D') {
            // A directory always gets demo.dat, even when components already put files in it. The
            // record lists that file, since it names files rather than directories.
            CreateDirectoryTree(path);
            WritePlaceholder(PathJoin(path, kPlaceholderDirFile), name);
            installedFiles_.push_back(PathJoin(name, kPlaceholderDirFile));
        } else if (!PathExists(path)) {
            WritePlaceholder(path, name);
            installedFiles_.push_back(name);
        }
    }
    return true;
}

void DemoInstaller::WriteUserFiles()
{
    for (const wchar_t* file : UserFiles()) {
        WritePlaceholder(PathJoin(installDir_, file), file);
    }
}

void DemoInstaller::WriteRunTimeFiles()
{
    for (const std::wstring& file : RunTimeFiles()) {
        WritePlaceholder(PathJoin(installDir_, file), file);
    }
}

void DemoInstaller::WriteAppData()
{
    const std::wstring roaming = SpecialFolder(CSIDL_APPDATA);
    // Both files go under roaming AppData, outside the install directory, and are not recorded.
    WritePlaceholder(PathJoin(roaming, product::kAppDataFolder) + L"\\favourites.json", L"favourites.json");
    WritePlaceholder(PathJoin(roaming, product::kBrowserCacheFolder) + L"\\Cache\\data_0", L"data_0");
}

void DemoInstaller::WriteSettings()
{
    // Writes 1 to the autorun key of the settings INI file in the install directory.
    WritePrivateProfileStringW(product::kAutoRunSection, product::kAutoRunKey, L"1",
                               PathJoin(installDir_, product::kSettingsFile).c_str());
}

bool DemoInstaller::WriteRegistry()
{
    const std::wstring appPaths = product::kAppPathsKey;
    // A nullptr name sets the App Paths key's default value to the main program's path. The &&
    // chain stops at the first failed write.
    bool written = SetString(HKEY_LOCAL_MACHINE, appPaths, nullptr, PathJoin(installDir_, product::kDefaultMainExe)) &&
                   SetString(HKEY_LOCAL_MACHINE, appPaths, product::kInstallDirValue, installDir_) &&
                   SetString(HKEY_LOCAL_MACHINE, appPaths, product::kInstallDateValue, Today()) &&
                   SetString(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue, kDemoPid) &&
                   SetString(HKEY_CURRENT_USER, product::kVendorKey, L"lastWallpaper", L"wp0.jpg") &&
                   SetString(HKEY_CLASSES_ROOT, product::kClassesKey, L"URL Protocol", L"");
    for (const std::wstring& file : installedFiles_) {
        // The homepage guard comes with its own component, which keeps no file record: the
        // uninstaller calls it after it has deleted the recorded files.
        if (file == product::kHomepageGuard) {
            continue;
        }
        // The written && form skips all further writes once one has failed, without leaving the
        // loop. Each recorded file becomes a value, named by its relative path, with empty data.
        written = written && SetString(HKEY_LOCAL_MACHINE, PathJoin(appPaths, product::kFileListSubKey), file.c_str(), L"");
    }
    for (const HookValue& value : FilePeValues()) {
        written = written && SetString(HKEY_LOCAL_MACHINE, PathJoin(appPaths, product::kFilePeSubKey), value.file, value.data);
    }
    for (const HookValue& value : RunListValues()) {
        written = written && SetString(HKEY_LOCAL_MACHINE, PathJoin(appPaths, product::kRunListSubKey), value.file, value.data);
    }
    if (!written) {
        fwprintf(stderr, L"cannot write the product's registry values\n");
    }
    return written;
}

bool DemoInstaller::WriteUninstallEntry()
{
    const std::wstring uninstaller = PathJoin(installDir_, product::kUninstallerName);
    // UninstallString is quoted because the install path can hold spaces, as under Program Files.
    return SetString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayName", product::kDefaultProductName) &&
           SetString(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString", Quoted(uninstaller)) &&
           SetString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayIcon", PathJoin(installDir_, product::kDisplayIconFile)) &&
           SetString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion", kVersion) &&
           SetString(HKEY_LOCAL_MACHINE, kUninstallKey, L"Publisher", product::kDefaultCompany) &&
           SetString(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation", installDir_);
}

// On 64-bit Windows the main program's start at log-on is in both registry views, as the product's
// 64-bit parts register it there too.
bool DemoInstaller::WriteRunValues()
{
    // Both commands quote the path and append /autorun. The main program's value goes to HKLM,
    // while the service's value goes to both HKLM and HKCU.
    const std::wstring service = Quoted(PathJoin(installDir_, product::kServiceProgram)) + L" /autorun";
    const std::wstring mainProgram = Quoted(PathJoin(installDir_, product::kDefaultMainExe)) + L" /autorun";
    // On 32-bit Windows the negated check makes this term true without writing the 64-bit view.
    return SetString(HKEY_LOCAL_MACHINE, kRunKey, kMainRunValue, mainProgram) &&
           (!Is64BitOS() || SetString(HKEY_LOCAL_MACHINE, kRunKey, kMainRunValue, mainProgram, KEY_WOW64_64KEY)) &&
           SetString(HKEY_LOCAL_MACHINE, kRunKey, kServiceRunValue, service) &&
           SetString(HKEY_CURRENT_USER, kRunKey, kServiceRunValue, service);
}

bool DemoInstaller::CreateShortcuts()
{
    const std::wstring name = product::kDefaultProductName;
    const std::wstring mainProgram = PathJoin(installDir_, product::kDefaultMainExe);
    const std::wstring programs = PathJoin(SpecialFolder(CSIDL_COMMON_PROGRAMS), name);
    // The desktop and Start-menu shortcuts use icon 1 of the main program, and the uninstaller
    // shortcut uses icon 0 of the uninstaller.
    const bool created =
        CreateShortcut(PathJoin(SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY), name + L".lnk"), mainProgram, 1) &&
        CreateShortcut(PathJoin(programs, name + L".lnk"), mainProgram, 1) &&
        CreateShortcut(PathJoin(programs, L"卸载" + name + L".lnk"), PathJoin(installDir_, product::kUninstallerName), 0);
    if (!created) {
        fwprintf(stderr, L"cannot create the shortcuts\n");
    }
    return created;
}

bool DemoInstaller::RegisterDriverService()
{
    // SC_MANAGER_ALL_ACCESS needs administrator rights. Without them the step reports the error
    // and fails.
    UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager) {
        fwprintf(stderr, L"cannot open the service manager (error %lu)\n", GetLastError());
        return false;
    }
    StopDriver(manager.Get());
    const std::wstring builtDriver = PathJoin(PathDirectory(sourceDir_), kDriverFile);
    // The built driver is optional: with no file, registration still goes ahead, and StartDriver
    // then skips the start.
    if (FileExists(builtDriver) && !Copy(builtDriver, kDriverFile)) {
        return false;
    }
    const std::wstring image = PathJoin(installDir_, kDriverFile);
    UniqueServiceHandle service(CreateServiceW(
        manager.Get(), kDriverService, kDriverService, SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START,
        SERVICE_ERROR_NORMAL, image.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    // An already registered service counts as success, and its existing configuration, including
    // its image path, is kept.
    if (!service && GetLastError() != ERROR_SERVICE_EXISTS) {
        fwprintf(stderr, L"cannot register the service %ls (error %lu)\n", kDriverService, GetLastError());
        return false;
    }
    // A failed start is only reported and does not fail the install.
    StartDriver(manager.Get());
    return true;
}

// An installation over a running driver replaces its file: the driver is stopped first and waited for.
void DemoInstaller::StopDriver(SC_HANDLE manager)
{
    UniqueServiceHandle service(OpenServiceW(manager, kDriverService, SERVICE_STOP | SERVICE_QUERY_STATUS));
    SERVICE_STATUS status = {};
    // Returns at once if the service is missing or the stop request is refused, for example when
    // the driver is not running.
    if (!service || !ControlService(service.Get(), SERVICE_CONTROL_STOP, &status)) {
        return;
    }
    // Polls at most 50 times, 20 ms apart, about one second in all. After that the install goes on
    // whether or not the driver has stopped.
    for (int tries = 0; tries < 50 && status.dwCurrentState != SERVICE_STOPPED; ++tries) {
        Sleep(20);
        QueryServiceStatus(service.Get(), &status);
    }
}

// Starts the driver as the product's start-up would; an installation without the driver file, or one
// whose driver does not start, still installs.
void DemoInstaller::StartDriver(SC_HANDLE manager)
{
    UniqueServiceHandle service(OpenServiceW(manager, kDriverService, SERVICE_START));
    if (!service || !FileExists(PathJoin(installDir_, kDriverFile))) {
        return;
    }
    // A driver that is already running counts as started.
    if (!StartServiceW(service.Get(), 0, nullptr) && GetLastError() != ERROR_SERVICE_ALREADY_RUNNING) {
        fwprintf(stderr, L"cannot start the service %ls (error %lu)\n", kDriverService, GetLastError());
    }
}
