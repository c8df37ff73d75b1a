// The display scale of a window: converts between the screens' layout units (pixels at 96 DPI, the numbers
// every screen is written in) and the window's device pixels, and chooses the picture scale to draw with.
// Also turns on per-monitor DPI awareness where the manifest could not.
#pragma once

#include <windows.h>

class CDpiScale {
public:
    static constexpr int kBaseDpi = 96;
    // The scales the pictures are carried at, in per cent, smallest first.
    static constexpr int kPictureScales[] = {100, 150, 200};

    CDpiScale() = default;
    // Values below 1 count as 96 DPI.
    explicit CDpiScale(int dpi) : dpi_(dpi > 0 ? dpi : kBaseDpi) {}

    // The window's DPI: GetDpiForWindow where the system has it (Windows 10 1607 on), else the system DPI.
    static CDpiScale ForWindow(HWND window);
    // The DPI of the screen's device context.
    static int SystemDpi();
    // Makes the process per-monitor aware (V2, else V1, else system aware on Windows Vista to 8) unless the
    // manifest already made it DPI aware; false when it stays unaware.
    static bool EnableProcessAwareness();

    int Dpi() const { return dpi_; }
    bool IsIdentity() const { return dpi_ == kBaseDpi; }
    float Factor() const { return static_cast<float>(dpi_) / kBaseDpi; }
    bool operator==(const CDpiScale& other) const { return dpi_ == other.dpi_; }
    bool operator!=(const CDpiScale& other) const { return dpi_ != other.dpi_; }

    // Units to pixels and back, rounded to the nearest.
    int ToPixels(int units) const { return MulDiv(units, dpi_, kBaseDpi); }
    int ToUnits(int pixels) const { return MulDiv(pixels, kBaseDpi, dpi_); }
    RECT ToPixels(const RECT& units) const;
    RECT ToUnits(const RECT& pixels) const;
    // Every pixel the unit rectangle touches, for invalidation.
    RECT ToCoveringPixels(const RECT& units) const;
    // The unit under a pixel's centre: where a mouse position lands in the control tree.
    POINT PointToUnits(int x, int y) const;

    // The picture scale to draw with: the smallest carried scale at or above this one, else the largest.
    int PictureScale() const;

private:
    int dpi_ = kBaseDpi;
};
