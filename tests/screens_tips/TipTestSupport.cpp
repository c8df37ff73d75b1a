/*
 * Implements the tip tests' helpers. A global environment sets the statistics product code and
 * loads the HTTP library before the tests run. Each NotifyWindow registers a window class whose
 * procedure appends every message in the recorded range to one list shared by all notify windows,
 * and its constructor clears that list, so the newest notify window starts from an empty record.
 * WaitFor pumps this thread's messages and filters that list by message number. Keys and clicks go
 * through the system input queue, and pixel counts decode a saved screenshot with GDI+.
 */
#include "tests/screens_tips/TipTestSupport.h"

#include "net/HttpModule.h"
#include "net/Statistic.h"
#include "net/TestService.h"
#include "tests/ui/UiTestSupport.h"

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace tiptest {
namespace {

// Each NotifyWindow constructor registers this class again and ignores the result, so later
// windows are created from the class already registered.
constexpr wchar_t kNotifyClass[] = L"TipTestNotify";
// The screens' private messages: 1124 and 1244.
constexpr UINT kFirstRecorded = 1024;
constexpr UINT kLastRecorded = 0x3FFF;

// Shared by every NotifyWindow: Proc appends to it, WaitFor reads it, and each constructor clears
// it, which drops whatever an earlier notify window had recorded.
std::vector<NotifyWindow::Received> g_received;

// What start-up does before any screen opens: the product code of the reports and the HTTP library.
class TipEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        CStatistic::Instance()->SetProductCode(L"papyr");
        LoadHttpModule();
    }
};

// Registered during static initialisation, so gtest owns the environment and calls its SetUp once
// before the first test.
testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new TipEnvironment());

// Decodes the screenshot file and counts the pixels of rect that pass test; right and bottom are
// exclusive, so {0, 0, 2, 2} checks four pixels.
template <class Test>
int CountPixels(const std::wstring& shot, const RECT& rect, Test test)
{
    Gdiplus::Bitmap decoded(shot.c_str());
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            Gdiplus::Color colour;
            decoded.GetPixel(x, y, &colour);
            count += test(colour) ? 1 : 0;
        }
    }
    return count;
}

}  // namespace

// Created without WS_VISIBLE, so the peer stays hidden and only its position matters.
PeerWindow::PeerWindow()
    : window_(CreateWindowExW(0, L"STATIC", L"peer", WS_POPUP, kPeerLeft, kPeerTop, 100, 100, nullptr, nullptr,
                              nullptr, nullptr))
{
}

PeerWindow::~PeerWindow() { DestroyWindow(window_); }

NotifyWindow::NotifyWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &NotifyWindow::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kNotifyClass;
    RegisterClassW(&wc);
    g_received.clear();
    window_ = CreateWindowExW(0, kNotifyClass, L"notify", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
}

NotifyWindow::~NotifyWindow() { DestroyWindow(window_); }

LRESULT CALLBACK NotifyWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages in the range are only recorded and answered with 0; all others get the default
    // handling.
    if (message >= kFirstRecorded && message <= kLastRecorded) {
        g_received.push_back({message, wParam, lParam});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// collect rebuilds found from scratch on every call and reports whether any message of that number
// has arrived yet.
std::vector<NotifyWindow::Received> NotifyWindow::WaitFor(UINT message, DWORD ms)
{
    std::vector<Received> found;
    const auto collect = [&] {
        found.clear();
        for (const Received& received : g_received) {
            if (received.message == message) {
                found.push_back(received);
            }
        }
        return !found.empty();
    };
    uitest::PumpMessages(ms, collect);
    // A last collect after the pump fills the result even when pumping stopped on the timeout.
    collect();
    return found;
}

POINT ScreenPoint(HWND window, int x, int y)
{
    POINT point = {x, y};
    ClientToScreen(window, &point);
    return point;
}

void ClickClient(HWND window, int x, int y)
{
    const POINT point = ScreenPoint(window, x, y);
    uitest::ClickAt(point.x, point.y);
}

RECT WindowRect(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

namespace {

void SendKey(WORD key, DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = flags;
    SendInput(1, &input, sizeof(input));
}

}  // namespace

// Shift goes down before the key and up after it, so the key is seen with Shift held.
void PressKey(WORD key, bool shift)
{
    if (shift) {
        SendKey(VK_SHIFT, 0);
    }
    SendKey(key, 0);
    SendKey(key, KEYEVENTF_KEYUP);
    if (shift) {
        SendKey(VK_SHIFT, KEYEVENTF_KEYUP);
    }
    uitest::PumpMessages(250);
}

// Counts only the returned requests whose action value equals the action exactly; after a timeout
// the count can be lower than count.
size_t ReportsOf(const std::string& action, size_t count, DWORD ms)
{
    size_t matching = 0;
    for (const testservice::Request& request : testservice::WaitForRequests("/dot", count, ms, "action=" + action)) {
        matching += request.QueryValue("action") == action ? 1 : 0;
    }
    return matching;
}

// Alpha is not compared; only an exact 0, 255, 0 counts.
int DefaultGreenPixels(const std::wstring& shot, const RECT& rect)
{
    return CountPixels(shot, rect, [](const Gdiplus::Color& c) {
        return c.GetR() == 0 && c.GetG() == 255 && c.GetB() == 0;
    });
}

// The colour is split as 0xRRGGBB: 0xFFFFFF with tolerance 40 matches pixels whose three channels
// all lie in 215 to 255.
int PixelsNear(const std::wstring& shot, const RECT& rect, unsigned rgb, int tolerance)
{
    const int r = (rgb >> 16) & 255;
    const int g = (rgb >> 8) & 255;
    const int b = rgb & 255;
    return CountPixels(shot, rect, [&](const Gdiplus::Color& c) {
        return std::abs(c.GetR() - r) <= tolerance && std::abs(c.GetG() - g) <= tolerance &&
               std::abs(c.GetB() - b) <= tolerance;
    });
}

}  // namespace tiptest
