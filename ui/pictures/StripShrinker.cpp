#include "ui/pictures/StripShrinker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Shares are fractions of 256; a target pixel's shares sum to it exactly.
constexpr uint32_t kWhole = 256;
// A premultiplied BGRA pixel splits into two words of two 16-bit lanes each: blue and red, green and alpha.
// A lane holds a channel times a sum of shares (at most 255 x 256) without reaching into its neighbour.
constexpr uint32_t kLanes = 0x00FF00FF;
constexpr uint32_t kLaneHalf = 0x00800080;

// One source pixel's share of a target pixel along one axis.
struct Tap {
    int index;
    uint32_t share;
};

// The source positions each target position along an axis covers, with their shares.
struct AxisTaps {
    std::vector<Tap> taps;
    std::vector<size_t> first;  // taps of target i: [first[i], first[i + 1])
};

// For every target position along an axis of targetLength, the source positions it covers and their shares
// (summing to kWhole), for a source of sourceLength.
AxisTaps MakeAxisTaps(int sourceLength, int targetLength)
{
    const double step = static_cast<double>(sourceLength) / targetLength;
    AxisTaps axis;
    for (int target = 0; target < targetLength; ++target) {
        axis.first.push_back(axis.taps.size());
        const double begin = target * step;
        const double end = std::min<double>((target + 1) * step, sourceLength);
        const int last = std::min(static_cast<int>(std::ceil(end)), sourceLength) - 1;
        uint32_t given = 0;
        for (int source = static_cast<int>(begin); source <= last; ++source) {
            const double covered = std::min<double>(end, source + 1) - std::max<double>(begin, source);
            const uint32_t share = static_cast<uint32_t>(covered / step * kWhole + 0.5);
            if (share != 0 && given + share <= kWhole) {
                axis.taps.push_back({source, share});
                given += share;
            }
        }
        // Rounding leaves the sum a little off; the last share takes the rest.
        axis.taps.back().share += kWhole - given;
    }
    axis.first.push_back(axis.taps.size());
    return axis;
}

// The weighted sum of the pixels at base[index * stride] for one target position, rounded back to 8 bits per
// channel. Rounding is monotonic, so colour stays at or below alpha.
uint32_t Blend(const AxisTaps& axis, size_t target, const uint32_t* base, size_t stride)
{
    uint32_t blueRed = 0;
    uint32_t greenAlpha = 0;
    for (size_t t = axis.first[target]; t < axis.first[target + 1]; ++t) {
        const uint32_t pixel = base[axis.taps[t].index * stride];
        blueRed += (pixel & kLanes) * axis.taps[t].share;
        greenAlpha += ((pixel >> 8) & kLanes) * axis.taps[t].share;
    }
    return (((blueRed + kLaneHalf) >> 8) & kLanes) | (((greenAlpha + kLaneHalf) >> 8) & kLanes) << 8;
}

// Copies rows between a locked bitmap and a packed buffer of 32-bit pixels, in the direction the mode gives.
bool CopyRows(Gdiplus::Bitmap& bitmap, Gdiplus::ImageLockMode mode, Gdiplus::PixelFormat format, uint32_t* packed)
{
    const int width = static_cast<int>(bitmap.GetWidth());
    const int height = static_cast<int>(bitmap.GetHeight());
    const Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data = {};
    if (bitmap.LockBits(&all, mode, format, &data) != Gdiplus::Ok) {
        return false;
    }
    for (int y = 0; y < height; ++y) {
        uint32_t* locked = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data.Scan0) + y * data.Stride);
        uint32_t* row = packed + static_cast<size_t>(y) * width;
        if (mode == Gdiplus::ImageLockModeRead) {
            std::copy(locked, locked + width, row);
        } else {
            std::copy(row, row + width, locked);
        }
    }
    return bitmap.UnlockBits(&data) == Gdiplus::Ok;
}

// A colour premultiplied by its alpha.
uint32_t Premultiplied(Gdiplus::ARGB colour)
{
    const uint32_t alpha = colour >> 24;
    if (alpha == 0xFF) {
        return colour;
    }
    uint32_t result = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        result |= (((colour >> shift) & 0xFF) * alpha + 127) / 255 << shift;
    }
    return result;
}

// The pixels of a palette bitmap looked up in its premultiplied palette; empty when GDI+ cannot read them.
// Much faster than letting GDI+ convert every pixel.
std::vector<uint32_t> ReadPalettePixels(Gdiplus::Bitmap& bitmap)
{
    const int size = bitmap.GetPaletteSize();
    std::vector<uint8_t> paletteBytes(size > 0 ? size : 0);
    auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(paletteBytes.data());
    if (size <= 0 || bitmap.GetPalette(palette, size) != Gdiplus::Ok) {
        return {};
    }
    uint32_t colours[256] = {};
    for (UINT i = 0; i < palette->Count && i < 256; ++i) {
        colours[i] = Premultiplied(palette->Entries[i]);
    }
    const int width = static_cast<int>(bitmap.GetWidth());
    const int height = static_cast<int>(bitmap.GetHeight());
    const Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data = {};
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat8bppIndexed, &data) != Gdiplus::Ok) {
        return {};
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(data.Scan0) + y * data.Stride;
        std::transform(row, row + width, &pixels[static_cast<size_t>(y) * width],
                       [&colours](uint8_t index) { return colours[index]; });
    }
    bitmap.UnlockBits(&data);
    return pixels;
}

// The pixels of a bitmap as premultiplied 32-bit BGRA, row after row; empty when GDI+ cannot read them.
std::vector<uint32_t> ReadPixels(Gdiplus::Bitmap& bitmap)
{
    if (bitmap.GetPixelFormat() == PixelFormat8bppIndexed) {
        return ReadPalettePixels(bitmap);
    }
    // Unpremultiplied pixels are read as they are and multiplied here: quicker than a conversion by GDI+.
    const bool premultiply = bitmap.GetPixelFormat() == PixelFormat32bppARGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(bitmap.GetWidth()) * bitmap.GetHeight());
    const Gdiplus::PixelFormat format = premultiply ? PixelFormat32bppARGB : PixelFormat32bppPARGB;
    if (!CopyRows(bitmap, Gdiplus::ImageLockModeRead, format, pixels.data())) {
        return {};
    }
    if (premultiply) {
        std::transform(pixels.begin(), pixels.end(), pixels.begin(), Premultiplied);
    }
    return pixels;
}

// A premultiplied ARGB bitmap of the given pixels; null when GDI+ cannot make it.
std::unique_ptr<Gdiplus::Bitmap> MakeBitmap(int width, int height, std::vector<uint32_t>& pixels)
{
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppPARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok || !CopyRows(*bitmap, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB, pixels.data())) {
        return nullptr;
    }
    return bitmap;
}

// Every source row resampled to the target width, frame by frame.
std::vector<uint32_t> ShrinkAcross(const std::vector<uint32_t>& pixels, int sourceWidth, int sourceHeight,
                                   int frameCount, int frameWidth)
{
    const int sourceFrameWidth = sourceWidth / frameCount;
    const AxisTaps columns = MakeAxisTaps(sourceFrameWidth, frameWidth);
    std::vector<uint32_t> across(static_cast<size_t>(frameWidth) * frameCount * sourceHeight);
    uint32_t* target = across.data();
    for (int y = 0; y < sourceHeight; ++y) {
        for (int f = 0; f < frameCount; ++f) {
            const uint32_t* frame = &pixels[static_cast<size_t>(y) * sourceWidth + f * sourceFrameWidth];
            for (int column = 0; column < frameWidth; ++column) {
                *target++ = Blend(columns, column, frame, 1);
            }
        }
    }
    return across;
}

// Every column of the rows resampled across resampled down to the target height.
std::vector<uint32_t> ShrinkDown(const std::vector<uint32_t>& across, int width, int sourceHeight, int height)
{
    const AxisTaps rows = MakeAxisTaps(sourceHeight, height);
    std::vector<uint32_t> shrunk(static_cast<size_t>(width) * height);
    uint32_t* target = shrunk.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            *target++ = Blend(rows, y, &across[x], width);
        }
    }
    return shrunk;
}

}  // namespace

std::unique_ptr<Gdiplus::Bitmap> ShrinkStrip(Gdiplus::Bitmap& source, int frameCount, int frameWidth, int height)
{
    const int sourceWidth = static_cast<int>(source.GetWidth());
    const int sourceHeight = static_cast<int>(source.GetHeight());
    if (frameCount < 1 || frameWidth < 1 || height < 1 || sourceHeight < 1 || sourceWidth < frameCount ||
        sourceWidth % frameCount != 0) {
        return nullptr;
    }
    const std::vector<uint32_t> pixels = ReadPixels(source);
    if (pixels.empty()) {
        return nullptr;
    }
    const int width = frameWidth * frameCount;
    const std::vector<uint32_t> across = ShrinkAcross(pixels, sourceWidth, sourceHeight, frameCount, frameWidth);
    std::vector<uint32_t> shrunk = ShrinkDown(across, width, sourceHeight, height);
    return MakeBitmap(width, height, shrunk);
}
