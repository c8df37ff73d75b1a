/*
 * Starts files and folders for the desktop's user rather than for this process.
 * DesktopShellDispatch finds the desktop window among the shell's windows and walks from it to the
 * shell's dispatch object; ShellExecuteAsDesktopUser and OpenFolderForUser hand their work to that
 * object. When no dispatch object is found or it refuses, OpenFolderForUser starts the Windows
 * folder's explorer.exe itself. CoCreateInstance needs COM initialised on the calling thread.
 */
#include "base/DesktopShell.h"

#include "base/ScopedHandle.h"

#include <windows.h>
#include <exdisp.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace {

// The desktop shell's objects, by their registered identifiers.
constexpr CLSID kShellWindowsClassId = {0x9BA05972, 0xF6A8, 0x11CF, {0xA4, 0x42, 0x00, 0xA0, 0xC9, 0x0A, 0x8F, 0x39}};
constexpr GUID kTopLevelBrowserServiceId = {0x4C96BE40, 0x915C, 0x11CF, {0x99, 0xD3, 0x00, 0xAA, 0x00, 0x4A, 0xE8, 0x37}};

// The shell's dispatch object of the desktop window: what it starts runs as the desktop's user, not
// elevated. Null where there is no desktop shell to ask.
ComPtr<IShellDispatch2> DesktopShellDispatch()
{
    ComPtr<IShellWindows> windows;
    // Asked of a local server: the shell windows object lives in the desktop's process, so
    // anything it starts runs there.
    if (FAILED(CoCreateInstance(kShellWindowsClassId, nullptr, CLSCTX_LOCAL_SERVER, __uuidof(IShellWindows),
                                windows.PutVoid()))) {
        return {};
    }
    VARIANT location = {};
    location.vt = VT_I4;
    location.lVal = CSIDL_DESKTOP;
    VARIANT empty = {};
    long window = 0;
    ComPtr<IDispatch> found;
    // FindWindowSW returns S_FALSE, a success code, when no window matches, so only S_OK counts,
    // and a null dispatch is refused as well.
    if (windows->FindWindowSW(&location, &empty, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, found.Put()) != S_OK ||
        !found) {
        return {};
    }
    ComPtr<IServiceProvider> services;
    ComPtr<IShellBrowser> browser;
    ComPtr<IShellView> view;
    ComPtr<IDispatch> background;
    ComPtr<IShellFolderViewDual> folderView;
    ComPtr<IDispatch> application;
    ComPtr<IShellDispatch2> shell;
    // The chain short-circuits: each step runs only after the one before it succeeded, and any
    // failure gives a null result.
    if (FAILED(found->QueryInterface(__uuidof(IServiceProvider), services.PutVoid())) ||
        FAILED(services->QueryService(kTopLevelBrowserServiceId, __uuidof(IShellBrowser), browser.PutVoid())) ||
        FAILED(browser->QueryActiveShellView(view.Put())) ||
        FAILED(view->GetItemObject(SVGIO_BACKGROUND, __uuidof(IDispatch), background.PutVoid())) ||
        FAILED(background->QueryInterface(__uuidof(IShellFolderViewDual), folderView.PutVoid())) ||
        FAILED(folderView->get_Application(application.Put())) ||
        FAILED(application->QueryInterface(__uuidof(IShellDispatch2), shell.PutVoid()))) {
        return {};
    }
    return shell;
}

VARIANT TextVariant(BSTR text)
{
    VARIANT variant = {};
    variant.vt = VT_BSTR;
    variant.bstrVal = text;
    return variant;
}

bool IsRealFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// The file manager of the Windows folder, never one found along the search path.
std::wstring FileManagerPath()
{
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    // A result of MAX_PATH or more is the size the path would need, not a length, so it gives an
    // empty path as a failure does.
    return length > 0 && length < MAX_PATH ? std::wstring(windows, length) + L"\\explorer.exe" : std::wstring();
}

}  // namespace

bool ShellExecuteAsDesktopUser(const std::wstring& file)
{
    const ComPtr<IShellDispatch2> shell = DesktopShellDispatch();
    if (!shell) {
        return false;
    }
    UniqueBstr text(SysAllocString(file.c_str()));
    UniqueBstr operation(SysAllocString(L"open"));
    // An empty variant leaves the directory and the arguments unset.
    VARIANT none = {};
    VARIANT show = {};
    show.vt = VT_INT;
    show.intVal = SW_SHOWNORMAL;
    return text && operation &&
           SUCCEEDED(shell->ShellExecute(text.Get(), none, none, TextVariant(operation.Get()), show));
}

bool OpenFolderForUser(const std::wstring& folder)
{
    // Rejects missing paths, files and reparse points before either way of opening runs.
    if (!IsRealFolder(folder)) {
        return false;
    }
    // The shell dispatch's Open opens folders only.
    if (const ComPtr<IShellDispatch2> shell = DesktopShellDispatch()) {
        UniqueBstr path(SysAllocString(folder.c_str()));
        if (path && SUCCEEDED(shell->Open(TextVariant(path.Get())))) {
            return true;
        }
    }
    const std::wstring manager = FileManagerPath();
    if (manager.empty()) {
        return false;
    }
    // Quoted so that a folder with spaces stays one argument of explorer.exe.
    const std::wstring parameters = L"\"" + folder + L"\"";
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", manager.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success with a value above 32; 32 or less is an error code.
    return result > 32;
}
