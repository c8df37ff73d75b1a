/*
 * Create registers the window class described by the object's CWndClassInfo once, then creates the
 * window with the object's address as its creation parameter. WindowProc binds that address to the
 * window in GWLP_USERDATA at WM_NCCREATE and sends every later message to Dispatch. Dispatch
 * records the current message, calls ProcessWindowMessage and falls back to the class's super
 * procedure. At WM_NCDESTROY it unbinds the object and calls OnFinalMessage. The free functions
 * centre a window, or keep it inside its monitor's work area.
 */
#include "ui/window/WindowImpl.h"

#include "base/StringUtil.h"
#include "ui/pictures/ResourceIds.h"

#include <iterator>

namespace {

HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

}  // namespace

CWindowImplBase::~CWindowImplBase()
{
    if (IsWindow()) {
        // Clearing the binding first sends the window's last messages to DefWindowProcW, not to an
        // object that is being destroyed.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

const wchar_t* CWindowImplBase::ClassNameOf(const CWndClassInfo& info)
{
    return info.name != nullptr ? info.name : info.autoName;
}

ATOM CWindowImplBase::Register(CWndClassInfo& info)
{
    // The atom is cached in the info, so each info registers its class at most once.
    if (info.atom != 0) {
        return info.atom;
    }
    if (info.name == nullptr) {
        // The name comes from the info's address, so each CWndClassInfo instance gets its own name
        // within the process.
        lstrcpynW(info.autoName, FormatString(L"ATL:%p", static_cast<void*>(&info)).c_str(),
                  static_cast<int>(std::size(info.autoName)));
    }
    WNDCLASSEXW wc = {sizeof(wc)};
    // A superclass takes the system class's whole WNDCLASSEXW (style, cursor, brush, icons), and
    // that class's procedure becomes the default processing; when the class is unknown,
    // registration fails and Create returns null.
    if (info.superClass != nullptr) {
        if (!GetClassInfoExW(nullptr, info.superClass, &wc)) {
            return 0;
        }
        info.superProc = wc.lpfnWndProc;
    } else {
        info.superProc = ::DefWindowProcW;
        wc.style = info.style;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        // The program's icon for the taskbar and Alt+Tab; a module without it gets the system's default.
        wc.hIcon = LoadIconW(ModuleInstance(), MAKEINTRESOURCEW(res::kAppIcon));
        wc.hIconSm = static_cast<HICON>(LoadImageW(ModuleInstance(), MAKEINTRESOURCEW(res::kAppIcon), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    }
    wc.cbSize = sizeof(wc);
    // In both cases WindowProc replaces the class procedure, and the class is registered to this
    // module.
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = ModuleInstance();
    wc.lpszClassName = ClassNameOf(info);
    info.atom = RegisterClassExW(&wc);
    // When the name is already registered, GetClassInfoExW's return value, the class atom, is
    // reused instead.
    if (info.atom == 0 && GetLastError() == ERROR_CLASS_ALREADY_EXISTS) {
        info.atom = static_cast<ATOM>(GetClassInfoExW(ModuleInstance(), wc.lpszClassName, &wc));
    }
    return info.atom;
}

HWND CWindowImplBase::Create(HWND parent, const RECT* rect, const wchar_t* title, DWORD style, DWORD exStyle,
                             UINT id)
{
    CWndClassInfo& info = GetWndClassInfo();
    if (Register(info) == 0) {
        return nullptr;
    }
    // Copied before CreateWindowExW, because messages arrive during creation, and default
    // processing needs the super procedure.
    superProc_ = info.superProc;
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int width = CW_USEDEFAULT;
    int height = CW_USEDEFAULT;
    if (rect != nullptr) {
        x = rect->left;
        y = rect->top;
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
    }
    // The id goes into the menu parameter only for child windows; top-level windows get no menu.
    HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
    return CreateWindowExW(exStyle, ClassNameOf(info), title, style, x, y, width, height, parent, menu,
                           ModuleInstance(), this);
}

LRESULT CALLBACK CWindowImplBase::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CWindowImplBase*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages a top-level window can get before WM_NCCREATE (WM_GETMINMAXINFO, for example) find
    // no object and go to DefWindowProcW.
    if (self == nullptr && message == WM_NCCREATE) {
        self = static_cast<CWindowImplBase*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (self != nullptr) {
            self->hwnd_ = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    }
    if (self == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return self->Dispatch(message, wParam, lParam);
}

LRESULT CWindowImplBase::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Saving and restoring keeps a message sent while another one is handled from replacing the
    // message that DefWindowProc() reprocesses.
    const MSG saved = current_;
    current_ = {hwnd_, message, wParam, lParam, 0, {0, 0}};
    LRESULT result = 0;
    if (!ProcessWindowMessage(message, wParam, lParam, result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    current_ = saved;
    // After the last message the window is unbound and hwnd_ is cleared before OnFinalMessage, so
    // IsWindow reports false from then on.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        OnFinalMessage();
    }
    return result;
}

LRESULT CWindowImplBase::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(superProc_, hwnd_, message, wParam, lParam);
}

LRESULT CWindowImplBase::DefWindowProc()
{
    return DefWindowProc(current_.message, current_.wParam, current_.lParam);
}

bool CWindowImplBase::CenterWindow() { return CenterTopLevelWindow(hwnd_); }

namespace {

bool WorkAreaOf(HWND window, RECT& work)
{
    HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    MONITORINFO monitorInfo = {sizeof(monitorInfo)};
    if (monitor == nullptr || !GetMonitorInfoW(monitor, &monitorInfo)) {
        return false;
    }
    work = monitorInfo.rcWork;
    return true;
}

// The position nearest to (x, y) at which a window of that size lies inside the work area; the work
// area's top-left corner wins over its bottom-right one.
POINT ClampToWorkArea(int x, int y, int width, int height, const RECT& work)
{
    // Right and bottom edges are fixed first, then left and top, so an oversized window ends at
    // the top-left corner: with a work area from 0 to 1920, a window 2000 wide at x 100 moves to
    // -80, then to 0.
    if (x + width > work.right) {
        x = work.right - width;
    }
    if (y + height > work.bottom) {
        y = work.bottom - height;
    }
    if (x < work.left) {
        x = work.left;
    }
    if (y < work.top) {
        y = work.top;
    }
    return {x, y};
}

}  // namespace

bool KeepInsideWorkArea(HWND window)
{
    RECT own = {};
    RECT work = {};
    if (!GetWindowRect(window, &own) || !WorkAreaOf(window, work)) {
        return false;
    }
    const POINT at = ClampToWorkArea(own.left, own.top, own.right - own.left, own.bottom - own.top, work);
    // A window already inside its work area is not moved.
    if (at.x == own.left && at.y == own.top) {
        return true;
    }
    return SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

bool CenterTopLevelWindow(HWND window)
{
    RECT own = {};
    RECT work = {};
    if (!GetWindowRect(window, &own) || !WorkAreaOf(window, work)) {
        return false;
    }
    RECT centre = work;
    HWND owner = GetWindow(window, GW_OWNER);
    // A minimized or hidden owner is ignored, and the box centres on the work area instead.
    if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) {
        GetWindowRect(owner, &centre);
    }
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    // Example: an owner from x 100 to 500 and a box 200 wide give x 300 - 100 = 200, then clamped
    // to the work area of the box's own monitor.
    const POINT at = ClampToWorkArea((centre.left + centre.right) / 2 - width / 2,
                                     (centre.top + centre.bottom) / 2 - height / 2, width, height, work);
    return SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}
