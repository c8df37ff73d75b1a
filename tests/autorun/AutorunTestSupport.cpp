/*
 * Test helpers that work against the real system: the Task Scheduler through COM, shell links, the
 * machine and user registry, a product folder built from test binaries, an encrypted identity
 * file, and a child process whose visible windows are collected while it runs. All three scheduler
 * helpers get their root folder from RootFolder, which creates and connects a scheduler service
 * into a pointer the caller owns, so the service lives as long as the caller uses the folder. COM
 * must already be initialised on the calling thread, as AutorunTest's SetUp does.
 */
#include "autorun/AutorunTestSupport.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/ScopedHandle.h"
#include "config/ProductConstants.h"
#include "crypto/StringCipher.h"
#include "base/StringUtil.h"
#include "support/WineTestSupport.h"

#include <shlobj.h>
#include <taskschd.h>

namespace autotest {

namespace {

// These name the scheduler class, ITaskService and IExecAction for the CoCreateInstance and
// QueryInterface calls below.
const CLSID kTaskSchedulerClsid = {0x0F87369F, 0xA4E5, 0x4CFC, {0xBD, 0x3E, 0x73, 0xE6, 0x15, 0x45, 0x72, 0xDD}};
const IID kTaskServiceIid = {0x2FABA4C7, 0x4DA9, 0x4013, {0x96, 0x97, 0x20, 0xCC, 0x3F, 0xD4, 0x0F, 0x85}};
const IID kExecActionIid = {0x4C3D624D, 0xFD6B, 0x49A3, {0xB9, 0xB7, 0x09, 0xCB, 0x3C, 0xD3, 0xF0, 0x47}};

// VariantInit leaves the VARIANT as VT_EMPTY. Connect takes empty server, user, domain and
// password as the local machine and current user, and RegisterTaskDefinition takes empty user,
// password and SDDL.
VARIANT Empty()
{
    VARIANT value;
    VariantInit(&value);
    return value;
}

// Returns a null folder if the service cannot be created or connected. The result of GetFolder is
// not checked, so a failed lookup also leaves the folder null.
ComPtr<ITaskFolder> RootFolder(ComPtr<ITaskService>& service)
{
    ComPtr<ITaskFolder> folder;
    if (FAILED(CoCreateInstance(kTaskSchedulerClsid, nullptr, CLSCTX_INPROC_SERVER, kTaskServiceIid,
                                service.PutVoid())) ||
        FAILED(service->Connect(Empty(), Empty(), Empty(), Empty()))) {
        return folder;
    }
    UniqueBstr root(SysAllocString(L"\\"));
    service->GetFolder(root.Get(), folder.Put());
    return folder;
}

// Gives a null task when the folder could not be had or no task of that name exists, which is how
// TaskExists answers false.
ComPtr<IRegisteredTask> GetTask(const std::wstring& name)
{
    ComPtr<ITaskService> service;
    ComPtr<IRegisteredTask> task;
    ComPtr<ITaskFolder> folder = RootFolder(service);
    UniqueBstr taskName(SysAllocString(name.c_str()));
    if (folder) {
        folder->GetTask(taskName.Get(), task.Put());
    }
    return task;
}

// Passed through EnumWindows' LPARAM so the callback knows the process to match and where to add
// entries.
struct WindowSearch {
    DWORD pid;
    std::vector<std::wstring>* titles;
};

// Keeps only visible top-level windows of the searched process, as "class: title" strings cut to
// 255 characters, each distinct string once. It returns TRUE in every case, so the enumeration
// never stops early.
BOOL CALLBACK CollectWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != search->pid || !IsWindowVisible(window)) {
        return TRUE;
    }
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    wchar_t className[256] = {};
    GetClassNameW(window, className, 256);
    const std::wstring entry = std::wstring(className) + L": " + title;
    for (const std::wstring& seen : *search->titles) {
        if (seen == entry) {
            return TRUE;
        }
    }
    search->titles->push_back(entry);
    return TRUE;
}

}  // namespace

// Gives nullopt if the shell link object cannot be made or the file cannot be loaded. SLGP_RAWPATH
// returns the target as stored, without expanding environment variables. The buffer is emptied
// before each getter, so a getter that writes nothing yields an empty field rather than the
// previous field's text.
std::optional<LinkFields> ReadLink(const std::wstring& path)
{
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, file.PutVoid())) || FAILED(file->Load(path.c_str(), STGM_READ))) {
        return std::nullopt;
    }
    LinkFields fields;
    wchar_t buffer[MAX_PATH * 2] = {};
    link->GetPath(buffer, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
    fields.target = buffer;
    buffer[0] = 0;
    link->GetArguments(buffer, MAX_PATH * 2);
    fields.arguments = buffer;
    buffer[0] = 0;
    link->GetWorkingDirectory(buffer, MAX_PATH * 2);
    fields.workingDir = buffer;
    buffer[0] = 0;
    link->GetIconLocation(buffer, MAX_PATH * 2, &fields.iconIndex);
    fields.iconPath = buffer;
    return fields;
}

// Wipes and recreates the folder first, so no file from an earlier test survives.
// version_sample.dll stands in for dovirad.exe only when withMainExe is set, and probe.exe always
// becomes Uninstall.exe.
void InstallProduct(bool withMainExe)
{
    wintest::RemoveTree(kInstallDir);
    CreateDirectoryTree(kInstallDir);
    if (withMainExe) {
        wintest::CopyOrFail(wintest::BinFile(L"version_sample.dll"), PathJoin(kInstallDir, L"dovirad.exe"));
    }
    wintest::CopyOrFail(wintest::BinFile(L"probe.exe"), PathJoin(kInstallDir, L"Uninstall.exe"));
    wintest::SetInstallDirValue(kInstallDir);
}

// The JSON is widened from UTF-8, encrypted with the product's identity key, and the ciphertext is
// stored as UTF-8.
void WriteIdentity(const std::wstring& dir, const std::string& json)
{
    const std::wstring cipher = EncryptString(FromUtf8(json), product::kIdentityKey);
    wintest::WriteTextFile(PathJoin(dir, product::kIdentityFile), ToUtf8(cipher));
}

std::optional<std::wstring> ReadMachineString(const std::wstring& key, const std::wstring& name, REGSAM view)
{
    return RegReadString(HKEY_LOCAL_MACHINE, key, name, 0, view);
}

std::optional<std::wstring> ReadUserString(const std::wstring& key, const std::wstring& name)
{
    return RegReadString(HKEY_CURRENT_USER, key, name, 0);
}

void WriteMachineString(const std::wstring& key, const std::wstring& name, const std::wstring& value, REGSAM view)
{
    RegWriteStringNoTerminator(HKEY_LOCAL_MACHINE, key, name, value, view);
}

// True only when the key can be opened for reading.
bool MachineKeyExists(const std::wstring& key)
{
    return static_cast<bool>(OpenRegKey(HKEY_LOCAL_MACHINE, key, KEY_READ));
}

// The command line is copied because CreateProcessW may write into it. Windows are collected every
// 10 ms while the child runs. On timeout the child keeps running and exitCode keeps its default.
// The signed difference survives GetTickCount wrapping: with a deadline of 0x10 and a tick of
// 0xFFFFFFF0, the difference is -32, so the wait goes on.
WatchedRun RunWatchingWindows(const std::wstring& commandLine, DWORD timeoutMs)
{
    WatchedRun run;
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION info = {};
    std::wstring line = commandLine;
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        return run;
    }
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    WindowSearch search = {info.dwProcessId, &run.windows};
    const DWORD deadline = GetTickCount() + timeoutMs;
    while (WaitForSingleObject(process.Get(), 10) == WAIT_TIMEOUT) {
        EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
        if (static_cast<LONG>(GetTickCount() - deadline) > 0) {
            return run;
        }
    }
    DWORD code = 0;
    GetExitCodeProcess(process.Get(), &code);
    run.exitCode = static_cast<int>(code);
    return run;
}

bool TaskExists(const std::wstring& name)
{
    return static_cast<bool>(GetTask(name));
}

// Registers a task with one exec action that holds only a program path. TASK_CREATE_OR_UPDATE
// overwrites any task of the same name, and it runs under the interactive user's token.
bool RegisterPlainTask(const std::wstring& name, const std::wstring& program, bool enabled)
{
    ComPtr<ITaskService> service;
    ComPtr<ITaskFolder> folder = RootFolder(service);
    ComPtr<ITaskDefinition> definition;
    ComPtr<IActionCollection> actions;
    ComPtr<IAction> action;
    ComPtr<IExecAction> exec;
    ComPtr<ITaskSettings> settings;
    if (!folder || FAILED(service->NewTask(0, definition.Put())) || FAILED(definition->get_Actions(actions.Put())) ||
        FAILED(actions->Create(TASK_ACTION_EXEC, action.Put())) ||
        FAILED(action->QueryInterface(kExecActionIid, exec.PutVoid())) ||
        FAILED(definition->get_Settings(settings.Put()))) {
        return false;
    }
    UniqueBstr path(SysAllocString(program.c_str()));
    exec->put_Path(path.Get());
    settings->put_Enabled(enabled ? VARIANT_TRUE : VARIANT_FALSE);
    UniqueBstr taskName(SysAllocString(name.c_str()));
    ComPtr<IRegisteredTask> registered;
    return SUCCEEDED(folder->RegisterTaskDefinition(taskName.Get(), definition.Get(), TASK_CREATE_OR_UPDATE, Empty(),
                                                    Empty(), TASK_LOGON_INTERACTIVE_TOKEN, Empty(), registered.Put()));
}

}  // namespace autotest
