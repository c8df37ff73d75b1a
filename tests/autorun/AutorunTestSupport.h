// Helpers of the autorun, service and shortcut tests: an installation of the product as its installer
// leaves it, links read back, the machine's registry values, and a child run watched for windows.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace autotest {

// The installation directory the tests install to.
inline constexpr wchar_t kInstallDir[] = L"C:\\Program Files\\Kelvo Papyr";

// What a shell link holds.
struct LinkFields {
    std::wstring target;
    std::wstring arguments;
    std::wstring workingDir;
    std::wstring iconPath;
    int iconIndex = -1;
};
std::optional<LinkFields> ReadLink(const std::wstring& path);

// A fresh installation: dovirad.exe and Uninstall.exe (copies of the probe, with version resources)
// unless left out, and the App Paths value.
void InstallProduct(bool withMainExe = true);
// The identity file "product" in dir, holding json encrypted as the product does it.
void WriteIdentity(const std::wstring& dir, const std::string& json);

// A string value of HKEY_LOCAL_MACHINE (32-bit view unless view says otherwise); nothing when absent.
std::optional<std::wstring> ReadMachineString(const std::wstring& key, const std::wstring& name, REGSAM view = 0);
std::optional<std::wstring> ReadUserString(const std::wstring& key, const std::wstring& name);
void WriteMachineString(const std::wstring& key, const std::wstring& name, const std::wstring& value, REGSAM view = 0);
bool MachineKeyExists(const std::wstring& key);

// Runs a command line, waits for its end and collects the titles of visible top-level windows that its
// process showed meanwhile; exit code -1 when it could not start or did not end within timeoutMs.
struct WatchedRun {
    int exitCode = -1;
    std::vector<std::wstring> windows;
};
WatchedRun RunWatchingWindows(const std::wstring& commandLine, DWORD timeoutMs = 60000);

// Whether the Task Scheduler's root folder holds a task of that name.
bool TaskExists(const std::wstring& name);
// Registers a task of that name running program, without a trigger; disabled unless enabled is set.
bool RegisterPlainTask(const std::wstring& name, const std::wstring& program, bool enabled);

}  // namespace autotest
