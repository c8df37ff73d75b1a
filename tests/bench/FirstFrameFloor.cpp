// The floor of a two-process start with a layered window: started plainly, the program copies itself into
// a fresh directory in the temporary directory, starts the copy and ends; the copy shows a 542x384 layered
// window with one composed frame and ends when it is closed. The first-frame benchmark compares the
// uninstaller against it.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>

namespace {

// The benchmark's window search matches a visible window of another process whose client area is
// exactly this size, so these two values must stay equal to its kWindowWidth and kWindowHeight.
constexpr int kWidth = 542;
constexpr int kHeight = 384;
// wWinMain looks for this text anywhere in the command tail, so the copy started with it shows the
// window while a plain start makes the copy.
constexpr wchar_t kCopySwitch[] = L"/COPY";
constexpr wchar_t kClassName[] = L"FirstFrameFloor";

std::wstring ModulePath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Each start gets a new directory named after a fresh GUID, and CopyFileW is called with
// fail-if-exists set. A failed directory creation, copy or process start returns exit code 1.
int StartCopy()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    GUID guid = {};
    CoCreateGuid(&guid);
    wchar_t name[64] = {};
    StringFromGUID2(guid, name, 64);
    const std::wstring dir = std::wstring(temp) + name + L".tmp";
    const std::wstring copy = dir + L"\\first_frame_floor.exe";
    if (!CreateDirectoryW(dir.c_str(), nullptr) || !CopyFileW(ModulePath().c_str(), copy.c_str(), TRUE)) {
        return 1;
    }
    std::wstring line = L"\"" + copy + L"\" " + kCopySwitch;
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        return 1;
    }
    // Both handles are closed without waiting, so this first process ends while the copy runs. The
    // benchmark then waits on the window's own process, which it opens from the window handle.
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return 0;
}

// WM_DESTROY posts the quit message that makes GetMessageW return 0 and ends the loop. The
// benchmark's WM_CLOSE reaches DefWindowProcW, which destroys the window.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// One opaque white frame into the layered window.
void ComposeFrame(HWND window)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kWidth;
    // A negative height makes the DIB top-down, so the first row in memory is the top of the
    // window.
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // This fills all 542 × 384 = 208,128 pixels with 0xFFFFFFFF, which is white with alpha 255.
    // With AC_SRC_ALPHA, per-pixel alpha is used, so zeroed bits would be fully transparent.
    std::fill_n(static_cast<DWORD*>(bits), kWidth * kHeight, 0xFFFFFFFFu);
    POINT source = {0, 0};
    SIZE size = {kWidth, kHeight};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(window, screen, nullptr, &size, memory, &source, 0, &blend, ULW_ALPHA);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

int ShowUntilClosed(HINSTANCE instance)
{
    WNDCLASSEXW windowClass = {sizeof(windowClass)};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
    // WS_POPUP has no frame or caption, so the client rectangle equals the 542x384 window size
    // that the search compares.
    HWND window = CreateWindowExW(WS_EX_LAYERED, kClassName, L"", WS_POPUP, 100, 100, kWidth, kHeight, nullptr,
                                  nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    // The frame is composed before ShowWindow, so the window is full the moment it becomes
    // visible.
    ComposeFrame(window);
    ShowWindow(window, SW_SHOWNORMAL);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR tail, int)
{
    return wcsstr(tail, kCopySwitch) != nullptr ? ShowUntilClosed(instance) : StartCopy();
}
