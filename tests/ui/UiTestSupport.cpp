/*
 * Implements the UI test helpers. The canvas reads its DIB bits straight from memory after
 * flushing GDI. Images are built pixel by pixel and round-tripped through a temporary PNG file, so
 * they load the way image files do. The fake window appends each request to a public vector for
 * tests to inspect. The input and message helpers drive the real queue and pump after every step,
 * so windows see each event before the next one. Screenshots come from a Unix program started
 * through start.exe, so the Windows path is turned into a Unix one and the file is polled until
 * its size settles.
 */
#include "tests/ui/UiTestSupport.h"

#include "base/PathUtil.h"
#include "base/StringUtil.h"
#include "support/WineTestSupport.h"
#include "ui/drawing/MemoryDC.h"

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace uitest {
namespace {

// Asks GDI+ for the size of its encoder table, reads the table and matches the MIME type, copying
// out the PNG encoder's CLSID. Returns false when no encoder matches.
bool PngEncoder(CLSID& clsid)
{
    UINT count = 0;
    UINT size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    // The table holds variable-length records together with the strings they point to, so the
    // buffer is sized in bytes from size, not from count.
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, encoders);
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(encoders[i].MimeType, L"image/png") == 0) {
            clsid = encoders[i].Clsid;
            return true;
        }
    }
    return false;
}

// The Unix path of a Windows path on drive Z: (the whole Unix file system under Wine).
std::string UnixPath(const std::wstring& windowsPath)
{
    // The path must be on drive Z:; dropping the first two characters and swapping separators
    // turns "Z:\tmp\a.png" into "/tmp/a.png".
    std::wstring rest = windowsPath.substr(2);
    std::replace(rest.begin(), rest.end(), L'\\', L'/');
    return ToUtf8(rest);
}

}  // namespace

// Pixel keeps its fields in DIB memory order (blue first), so the arguments are reordered here.
Pixel Opaque(BYTE r, BYTE g, BYTE b) { return {b, g, r, 255}; }

PixelCanvas::PixelCanvas(int width, int height) : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr))
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row y starts at bits_[y * width_], which is how
    // At indexes it.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.Reset(CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    bits_ = static_cast<const uint32_t*>(bits);
    // Every pixel starts as kClear, so InkIn counts only what drawing adds.
    std::fill_n(static_cast<uint32_t*>(bits), width * height, 0u);
    // Drawing through Dc() reaches the bits only while the bitmap is selected. selected_ is
    // declared after dc_ and bitmap_, so it is destroyed before them.
    selected_ = std::make_unique<SelectedObject>(dc_.Get(), bitmap_.Get());
}

Pixel PixelCanvas::At(int x, int y) const
{
    // GDI may batch drawing calls, so they are flushed before the bits are read. x and y are not
    // checked and must lie inside the canvas.
    GdiFlush();
    const uint32_t value = bits_[y * width_ + x];
    // The low byte is blue, so 0x80FF0000 reads as b=0, g=0, r=255, a=128.
    return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
            static_cast<BYTE>(value >> 24)};
}

int PixelCanvas::InkIn(const RECT& rect) const
{
    int ink = 0;
    // The rectangle is clipped to the canvas: {-5, -5, 10, 10} on an 8x8 canvas scans rows and
    // columns 0 to 7.
    for (int y = std::max(0L, rect.top); y < std::min<LONG>(height_, rect.bottom); ++y) {
        for (int x = std::max(0L, rect.left); x < std::min<LONG>(width_, rect.right); ++x) {
            ink += At(x, y).a != 0 ? 1 : 0;
        }
    }
    return ink;
}

std::unique_ptr<CImage> MakeImage(int width, int height, const std::function<uint32_t(int, int)>& colour, int frames)
{
    // Counts up across calls, so each image is written to a new file name.
    static int serial = 0;
    Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppARGB);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The uint32_t goes to Color's ARGB constructor, so colour returns 0xAARRGGBB.
            bitmap.SetPixel(x, y, Gdiplus::Color(colour(x, y)));
        }
    }
    CLSID png = {};
    // A function that returns a value cannot use ASSERT, so failures are recorded and the function
    // carries on.
    EXPECT_TRUE(PngEncoder(png));
    const std::wstring path = PathJoin(GetTempDirectory(), L"ui-image-" + std::to_wstring(++serial) + L".png");
    EXPECT_EQ(bitmap.Save(path.c_str(), &png, nullptr), Gdiplus::Ok);
    auto image = std::make_unique<CImage>();
    EXPECT_TRUE(image->LoadFromFile(path));
    image->SetFrameCount(frames);
    return image;
}

// Hiding records an empty string, so tooltips keeps the order of shows and hides.
void FakeWindow::ShowTooltip(bool show, const std::wstring& text) { tooltips.push_back(show ? text : L""); }

bool FakeWindow::SetTimer(UINT id, UINT)
{
    timers.push_back(id);
    return true;
}

bool FakeWindow::KillTimer(UINT id)
{
    // Removes every entry with this id, including duplicates from repeated SetTimer calls.
    timers.erase(std::remove(timers.begin(), timers.end(), id), timers.end());
    return true;
}

void FakeWindow::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) { posted.push_back({message, wParam, lParam}); }

void FakeWindow::Redraw(RECT* rect, bool)
{
    // A null rect means the whole window and is recorded as an all-zero RECT. The fake takes
    // ownership and deletes the rect, so callers pass a heap object or null.
    redraws.push_back(rect != nullptr ? *rect : RECT{});
    delete rect;
}

std::vector<int> FakeWindow::Commands() const
{
    std::vector<int> ids;
    for (const Posted& message : posted) {
        if (message.message == WM_COMMAND) {
            // Only the low word, the command id, is kept; the notification code in the high word
            // is dropped.
            ids.push_back(LOWORD(message.wParam));
        }
    }
    return ids;
}

void PumpMessages(DWORD milliseconds, const std::function<bool()>& done)
{
    const DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps.
    while (GetTickCount() - start < milliseconds) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // done is asked only after the queue has been drained, so the queue is drained at least
        // once even if done is already true.
        if (done && done()) {
            return;
        }
        // Waits up to 10 ms but wakes early when input arrives, so the loop neither spins nor
        // lags.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void MouseTo(int x, int y)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Absolute moves use 0 to 65535 across the primary screen: x = 0 maps to 0 and x = width - 1
    // maps to 65535.
    input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(input));
    PumpMessages(150);
}

void MouseButton(DWORD flag)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // No move flag, so the button acts wherever the pointer already is.
    input.mi.dwFlags = flag;
    SendInput(1, &input, sizeof(input));
    PumpMessages(150);
}

void ClickAt(int x, int y)
{
    MouseTo(x, y);
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    MouseButton(MOUSEEVENTF_LEFTUP);
}

namespace {

// Enumeration callback: returning FALSE stops at the first visible dialog-class window of this
// process and stores its handle through param.
BOOL CALLBACK MatchOwnDialog(HWND window, LPARAM param)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == GetCurrentProcessId() && IsWindowVisible(window) && wcscmp(name, L"#32770") == 0) {
        *reinterpret_cast<HWND*>(param) = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindOwnDialog()
{
    HWND found = nullptr;
    EnumWindows(MatchOwnDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND WaitForOwnDialog()
{
    HWND found = nullptr;
    // 200 tries of 25 ms give about 5 s.
    for (int i = 0; i < 200 && found == nullptr; ++i) {
        Sleep(25);
        found = FindOwnDialog();
    }
    return found;
}

std::wstring ShotPath(const std::wstring& name)
{
    // The folder sits next to the test binaries' folder, in their common parent.
    const std::wstring dir = PathJoin(PathDirectory(wintest::BinDir()), L"ui-shots");
    CreateDirectoryTree(dir);
    return PathJoin(dir, name + L".png");
}

bool TakeScreenshot(const std::wstring& path)
{
    // Deleting first keeps a file left from an earlier run from passing the checks below.
    DeleteFileW(path.c_str());
    const std::wstring command =
        L"start.exe /wait /unix /usr/bin/import -window root " + FromUtf8(UnixPath(path));
    wintest::RunAndWait(command, 30000);
    // start.exe may return before the Linux program has written the file: wait until it exists and its
    // size has stopped growing.
    PumpMessages(10000, [&] { return FileExists(path); });
    // Starts at -1, so the first read never counts as settled; settling needs the same positive
    // size on two reads about 100 ms apart.
    LONGLONG lastSize = -1;
    PumpMessages(5000, [&] {
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        const LONGLONG size = GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)
                                  ? (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow
                                  : -1;
        const bool settled = size > 0 && size == lastSize;
        lastSize = size;
        if (!settled) {
            Sleep(100);
        }
        return settled;
    });
    PumpMessages(100);
    return FileExists(path);
}

uint32_t ShotPixel(const std::wstring& path, int x, int y)
{
    Gdiplus::Bitmap shot(path.c_str());
    Gdiplus::Color colour;
    shot.GetPixel(x, y, &colour);
    // Masks off alpha, leaving 0x00RRGGBB.
    return colour.GetValue() & 0xFFFFFF;
}

}  // namespace uitest
