#include "ui/framework/StripShrinker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kChannels = 4;

// One source pixel's share of a target pixel along one axis.
struct Tap {
    int index;
    float weight;
};

// For every target position along an axis of targetLength, the source positions it covers and their shares
// (summing to 1), for a source of sourceLength.
std::vector<std::vector<Tap>> AxisTaps(int sourceLength, int targetLength)
{
    const double step = static_cast<double>(sourceLength) / targetLength;
    std::vector<std::vector<Tap>> taps(targetLength);
    for (int target = 0; target < targetLength; ++target) {
        const double begin = target * step;
        const double end = std::min<double>((target + 1) * step, sourceLength);
        const int last = std::min(static_cast<int>(std::ceil(end)), sourceLength) - 1;
        for (int source = static_cast<int>(begin); source <= last; ++source) {
            const double covered = std::min<double>(end, source + 1) - std::max<double>(begin, source);
            if (covered > 0) {
                taps[target].push_back({source, static_cast<float>(covered / step)});
            }
        }
    }
    return taps;
}

// Copies rows between a locked bitmap and a packed buffer of 32-bit pixels, in the direction the mode gives.
bool CopyRows(Gdiplus::Bitmap& bitmap, Gdiplus::ImageLockMode mode, uint8_t* packed)
{
    const int width = static_cast<int>(bitmap.GetWidth());
    const int height = static_cast<int>(bitmap.GetHeight());
    const Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data = {};
    if (bitmap.LockBits(&all, mode, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) {
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * kChannels;
    for (int y = 0; y < height; ++y) {
        uint8_t* locked = static_cast<uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        uint8_t* row = packed + y * rowBytes;
        if (mode == Gdiplus::ImageLockModeRead) {
            std::copy(locked, locked + rowBytes, row);
        } else {
            std::copy(row, row + rowBytes, locked);
        }
    }
    return bitmap.UnlockBits(&data) == Gdiplus::Ok;
}

// The pixels of a bitmap as premultiplied 32-bit ARGB, row after row; empty when GDI+ cannot read them.
std::vector<uint8_t> ReadPixels(Gdiplus::Bitmap& bitmap)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(bitmap.GetWidth()) * bitmap.GetHeight() * kChannels);
    if (!CopyRows(bitmap, Gdiplus::ImageLockModeRead, pixels.data())) {
        return {};
    }
    return pixels;
}

// A premultiplied ARGB bitmap of the given pixels; null when GDI+ cannot make it.
std::unique_ptr<Gdiplus::Bitmap> MakeBitmap(int width, int height, std::vector<uint8_t>& pixels)
{
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppPARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok || !CopyRows(*bitmap, Gdiplus::ImageLockModeWrite, pixels.data())) {
        return nullptr;
    }
    return bitmap;
}

// A channel's rounded value, never above the pixel's alpha (which premultiplied colour cannot exceed).
uint8_t ToChannel(float value, float alpha)
{
    return static_cast<uint8_t>(std::lround(std::clamp(std::min(value, alpha), 0.0f, 255.0f)));
}

// Every source row resampled to the target width, frame by frame: width x sourceHeight pixels of float channels.
std::vector<float> ShrinkAcross(const std::vector<uint8_t>& pixels, int sourceWidth, int sourceHeight,
                                int frameCount, int frameWidth)
{
    const int sourceFrameWidth = sourceWidth / frameCount;
    const int width = frameWidth * frameCount;
    const auto columns = AxisTaps(sourceFrameWidth, frameWidth);
    std::vector<float> across(static_cast<size_t>(width) * sourceHeight * kChannels, 0.0f);
    for (int y = 0; y < sourceHeight; ++y) {
        const uint8_t* sourceRow = &pixels[static_cast<size_t>(y) * sourceWidth * kChannels];
        float* targetRow = &across[static_cast<size_t>(y) * width * kChannels];
        for (int x = 0; x < width; ++x) {
            const int frameStart = (x / frameWidth) * sourceFrameWidth;
            for (const Tap& tap : columns[x % frameWidth]) {
                const uint8_t* pixel = sourceRow + static_cast<size_t>(frameStart + tap.index) * kChannels;
                for (int c = 0; c < kChannels; ++c) {
                    targetRow[x * kChannels + c] += pixel[c] * tap.weight;
                }
            }
        }
    }
    return across;
}

// Every column of the rows resampled across resampled down to the target height, as 8-bit channels.
std::vector<uint8_t> ShrinkDown(const std::vector<float>& across, int width, int sourceHeight, int height)
{
    constexpr int kAlpha = 3;
    const auto rows = AxisTaps(sourceHeight, height);
    std::vector<uint8_t> shrunk(static_cast<size_t>(width) * height * kChannels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum[kChannels] = {};
            for (const Tap& tap : rows[y]) {
                const float* pixel = &across[(static_cast<size_t>(tap.index) * width + x) * kChannels];
                for (int c = 0; c < kChannels; ++c) {
                    sum[c] += pixel[c] * tap.weight;
                }
            }
            uint8_t* target = &shrunk[(static_cast<size_t>(y) * width + x) * kChannels];
            const float alpha = std::clamp(sum[kAlpha], 0.0f, 255.0f);
            for (int c = 0; c < kChannels; ++c) {
                target[c] = ToChannel(sum[c], alpha);
            }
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
    const std::vector<uint8_t> pixels = ReadPixels(source);
    if (pixels.empty()) {
        return nullptr;
    }
    const std::vector<float> across = ShrinkAcross(pixels, sourceWidth, sourceHeight, frameCount, frameWidth);
    std::vector<uint8_t> shrunk = ShrinkDown(across, frameWidth * frameCount, sourceHeight, height);
    return MakeBitmap(frameWidth * frameCount, height, shrunk);
}
