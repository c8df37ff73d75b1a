/*
 * Converts between units and device pixels for one DPI value, taken from a window or from the
 * screen, and turns on DPI awareness for the process. The newer system functions are looked up at
 * run time, through User32Function or the shell library, and each has an older fallback. Units map
 * to pixels by dpi_ / kBaseDpi. The covering and point conversions use floor and ceiling on
 * doubles, so negative coordinates round down rather than toward zero.
 */
#include "ui/drawing/DpiScale.h"

#include "ui/drawing/User32Function.h"

#include <cmath>
#include <iterator>

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using SetContextFn = BOOL(WINAPI*)(HANDLE);
using GetContextFn = HANDLE(WINAPI*)();
using AwarenessFromContextFn = int(WINAPI*)(HANDLE);
using SetAwarenessFn = HRESULT(WINAPI*)(int);
using IsAwareFn = BOOL(WINAPI*)();
using SetAwareFn = BOOL(WINAPI*)();

// DPI_AWARENESS_CONTEXT values and PROCESS_PER_MONITOR_DPI_AWARE, declared here because the functions are
// looked up at run time: they are missing before Windows 10 (8.1 for the shell library's).
const HANDLE kPerMonitorV2 = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));
const HANDLE kPerMonitor = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-3));
constexpr int kProcessPerMonitorAware = 2;
constexpr int kAwarenessUnaware = 0;

// Whether the manifest (or an earlier call) made the process DPI aware.
bool IsProcessAware()
{
    // The thread's awareness context is asked first where those functions exist. Otherwise
    // IsProcessDPIAware answers, and when neither function exists the process counts as unaware.
    const auto getContext = User32Function<GetContextFn>("GetThreadDpiAwarenessContext");
    const auto awarenessOf = User32Function<AwarenessFromContextFn>("GetAwarenessFromDpiAwarenessContext");
    if (getContext != nullptr && awarenessOf != nullptr) {
        return awarenessOf(getContext()) != kAwarenessUnaware;
    }
    const auto isAware = User32Function<IsAwareFn>("IsProcessDPIAware");
    return isAware != nullptr && isAware();
}

bool SetPerMonitorThroughShell()
{
    // Only the system directory is searched. The module is freed right after the call, since the
    // awareness that was set stays with the process.
    HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (shcore == nullptr) {
        return false;
    }
    const auto setAwareness =
        reinterpret_cast<SetAwarenessFn>(reinterpret_cast<void*>(GetProcAddress(shcore, "SetProcessDpiAwareness")));
    const bool done = setAwareness != nullptr && SUCCEEDED(setAwareness(kProcessPerMonitorAware));
    FreeLibrary(shcore);
    return done;
}

// Floor and ceiling of value * numerator / denominator for positive denominators.
int FloorMulDiv(int value, int numerator, int denominator)
{
    // e.g. at 144 over 96, a value of 3 gives 4.5, so the floor is 4 and the ceiling 5; -3 gives
    // -4.5, so the floor is -5.
    return static_cast<int>(std::floor(static_cast<double>(value) * numerator / denominator));
}
int CeilMulDiv(int value, int numerator, int denominator)
{
    return static_cast<int>(std::ceil(static_cast<double>(value) * numerator / denominator));
}

}  // namespace

CDpiScale CDpiScale::ForWindow(HWND window)
{
    // The static makes the lookup run once. A null window, or a DPI of 0 returned by the call,
    // falls back to the system DPI.
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
    if (getDpiForWindow != nullptr && window != nullptr) {
        const UINT dpi = getDpiForWindow(window);
        if (dpi != 0) {
            return CDpiScale(static_cast<int>(dpi));
        }
    }
    return CDpiScale(SystemDpi());
}

int CDpiScale::SystemDpi()
{
    HDC screen = GetDC(nullptr);
    // A failed screen DC or a value that is not positive gives kBaseDpi.
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : kBaseDpi;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : kBaseDpi;
}

bool CDpiScale::EnableProcessAwareness()
{
    // Awareness that is already set is kept. Otherwise the order is per-monitor v2, then
    // per-monitor, then per-monitor through the shell, and last system-wide.
    if (IsProcessAware()) {
        return true;
    }
    const auto setContext = User32Function<SetContextFn>("SetProcessDpiAwarenessContext");
    if (setContext != nullptr && (setContext(kPerMonitorV2) || setContext(kPerMonitor))) {
        return true;
    }
    if (SetPerMonitorThroughShell()) {
        return true;
    }
    const auto setAware = User32Function<SetAwareFn>("SetProcessDPIAware");
    return setAware != nullptr && setAware();
}

RECT CDpiScale::ToPixels(const RECT& units) const
{
    return {ToPixels(units.left), ToPixels(units.top), ToPixels(units.right), ToPixels(units.bottom)};
}

RECT CDpiScale::ToUnits(const RECT& pixels) const
{
    return {ToUnits(pixels.left), ToUnits(pixels.top), ToUnits(pixels.right), ToUnits(pixels.bottom)};
}

RECT CDpiScale::ToCoveringPixels(const RECT& units) const
{
    // e.g. at 1.5 times kBaseDpi, units 3 to 5 span pixels 4.5 to 7.5, which become pixels 4 to 8
    // so that the span is fully covered.
    return {FloorMulDiv(units.left, dpi_, kBaseDpi), FloorMulDiv(units.top, dpi_, kBaseDpi),
            CeilMulDiv(units.right, dpi_, kBaseDpi), CeilMulDiv(units.bottom, dpi_, kBaseDpi)};
}

// Maps the centre of a pixel back to units, rounding down. e.g. at 1.5 times kBaseDpi, pixel 2 has
// its centre at 2.5, which is 1.67 units and gives 1.
POINT CDpiScale::PointToUnits(int x, int y) const
{
    // The centre of pixel p is at p + 0.5 device pixels.
    return {FloorMulDiv(2 * x + 1, kBaseDpi, 2 * dpi_), FloorMulDiv(2 * y + 1, kBaseDpi, 2 * dpi_)};
}

int CDpiScale::PictureScale() const
{
    // Takes the first entry of kPictureScales, in table order, whose per cent is at least dpi_ /
    // kBaseDpi times 100. e.g. at 1.5 times the base DPI, that is the first scale of 150 or more.
    // A DPI beyond every scale gets the last entry.
    for (int scale : kPictureScales) {
        if (scale * kBaseDpi >= dpi_ * 100) {
            return scale;
        }
    }
    return kPictureScales[std::size(kPictureScales) - 1];
}
