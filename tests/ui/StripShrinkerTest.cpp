// The 150 per cent pictures the program makes from its 200 per cent ones: their sizes, frames that keep to
// themselves, and, for every picture Uninstall.exe carries, how close the made picture comes to the same
// picture rendered at 150 per cent from its drawing.
#include "base/PathUtil.h"
#include "support/WineTestSupport.h"
#include "ui/pictures/Image.h"
#include "ui/pictures/ResourceRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kShrunkImageId = 503;

// The pixels of a bitmap as premultiplied BGRA, row after row; empty when GDI+ cannot read them.
std::vector<uint8_t> PremultipliedPixels(Gdiplus::Bitmap& bitmap)
{
    const int width = static_cast<int>(bitmap.GetWidth());
    const int height = static_cast<int>(bitmap.GetHeight());
    const Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data = {};
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) {
        return {};
    }
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        pixels.insert(pixels.end(), row, row + width * 4);
    }
    bitmap.UnlockBits(&data);
    return pixels;
}

struct FrameCase {
    int frame;
    uint8_t b, g, r, a;  // premultiplied
};

// Every pixel of each made frame has its frame's colour: the frames of a strip are shrunk on their own, and
// transparency stays premultiplied.
TEST(StripShrinkerTest, AScaleNotCarriedIsMadeFromTheLargerPictureFrameByFrame)
{
    const FrameCase cases[] = {{0, 0, 0, 255, 255}, {1, 0, 255, 0, 255}, {2, 128, 0, 0, 128}};
    CImage image;
    image.SetFrameCount(3);
    ASSERT_TRUE(image.LoadFromResource(kShrunkImageId, nullptr, CResourceRegistry::kImageResourceType));
    const CImage::Picture picture = image.PictureFor(150);
    ASSERT_NE(picture.bitmap, image.GetBitmap());
    ASSERT_EQ(picture.bitmap->GetWidth(), 24u);  // 3 frames of round(5 x 1.5)
    ASSERT_EQ(picture.bitmap->GetHeight(), 15u);
    EXPECT_FLOAT_EQ(picture.scaleX, 24.0f / 15);
    EXPECT_FLOAT_EQ(picture.scaleY, 1.5f);
    const std::vector<uint8_t> pixels = PremultipliedPixels(*picture.bitmap);
    ASSERT_EQ(pixels.size(), 24u * 15 * 4);
    for (const FrameCase& c : cases) {
        int wrong = 0;
        for (int y = 0; y < 15; ++y) {
            for (int x = c.frame * 8; x < c.frame * 8 + 8; ++x) {
                const uint8_t* p = &pixels[(y * 24 + x) * 4];
                wrong += std::abs(p[0] - c.b) > 1 || p[1] != c.g || p[2] != c.r || std::abs(p[3] - c.a) > 1;
            }
        }
        EXPECT_EQ(wrong, 0) << "frame " << c.frame;
    }
    EXPECT_EQ(image.PictureFor(200).bitmap->GetWidth(), 30u);
}

// How far a made picture is from its reference, over premultiplied channels.
struct Difference {
    double meanPerChannel = 0;    // of 255
    double visiblePixels = 0;     // share of pixels with a channel off by more than 64
};

Difference Compare(const std::vector<uint8_t>& made, const std::vector<uint8_t>& reference)
{
    Difference difference;
    const size_t pixelCount = reference.size() / 4;
    size_t visible = 0;
    double total = 0;
    for (size_t i = 0; i < pixelCount; ++i) {
        int worst = 0;
        for (size_t c = 0; c < 4; ++c) {
            const int off = std::abs(made[i * 4 + c] - reference[i * 4 + c]);
            total += off;
            worst = std::max(worst, off);
        }
        visible += worst > 64;
    }
    difference.meanPerChannel = total / (pixelCount * 4);
    difference.visiblePixels = static_cast<double>(visible) / pixelCount;
    return difference;
}

struct ReferenceRow {
    int id;
    int frames;
    std::wstring file;
};

// The rows of bin/picture-references/pictures.txt: id, frame count and file of every carried picture.
std::vector<ReferenceRow> ReadReferences(const std::wstring& dir)
{
    std::ifstream table(PathJoin(dir, L"pictures.txt").c_str());
    std::vector<ReferenceRow> rows;
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        ReferenceRow row;
        std::string file;
        if (line.empty() || line[0] == '#' || !(fields >> row.id >> row.frames >> file)) {
            continue;
        }
        row.file = PathJoin(dir, std::wstring(file.begin(), file.end()));
        rows.push_back(row);
    }
    return rows;
}

// Each 150 per cent picture Uninstall.exe makes has the size of the picture rendered at 150 per cent from the
// same drawing and differs from it only in the softness of its edges: on average by at most 3 of 255 per
// channel (small icons, which are mostly edge, come to 2.7), and by more than a quarter of the range in at
// most 0.1 % of its pixels (a shifted frame or a wrong alpha would reach far more).
TEST(StripShrinkerTest, TheProgramsPicturesAt150PerCentAreCloseToTheirRenderingAtThatScale)
{
    const std::wstring dir = wintest::BinFile(L"picture-references");
    const std::vector<ReferenceRow> rows = ReadReferences(dir);
    ASSERT_FALSE(rows.empty()) << "no pictures listed in " << std::string(dir.begin(), dir.end());
    HMODULE program = LoadLibraryExW(wintest::BinFile(L"Uninstall.exe").c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr);
    for (const ReferenceRow& row : rows) {
        CImage image;
        image.SetFrameCount(row.frames);
        ASSERT_TRUE(image.LoadFromResource(row.id, program, CResourceRegistry::kImageResourceType)) << row.id;
        Gdiplus::Bitmap* made = image.PictureFor(150).bitmap;
        std::unique_ptr<Gdiplus::Bitmap> reference(Gdiplus::Bitmap::FromFile(row.file.c_str()));
        ASSERT_TRUE(reference && reference->GetLastStatus() == Gdiplus::Ok) << row.id;
        ASSERT_EQ(made->GetWidth(), reference->GetWidth()) << row.id;
        ASSERT_EQ(made->GetHeight(), reference->GetHeight()) << row.id;
        const Difference difference = Compare(PremultipliedPixels(*made), PremultipliedPixels(*reference));
        std::printf("picture %d at 150%%: mean difference %.2f of 255 per channel, %.2f%% of pixels off by > 64\n",
                    row.id, difference.meanPerChannel, difference.visiblePixels * 100);
        EXPECT_LE(difference.meanPerChannel, 3.0) << row.id;
        EXPECT_LE(difference.visiblePixels, 0.001) << row.id;
    }
    FreeLibrary(program);
}

}  // namespace
