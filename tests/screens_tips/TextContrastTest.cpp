// The contrast of the screens' hint texts on the white under them, as the contrast ratio of WCAG 2 computes
// it from the colours' relative luminance: the grey cue of the input boxes and the hint line's red as the code
// draws them, and the prompts, subtitle and footer that the pictures carry, at 100 and 200 per cent, from their
// darkest pixel (the text's own colour where a stroke covers the pixel whole).
#include "ui/pictures/Image.h"
#include "ui/pictures/ResourceRegistry.h"
#include "ui/screens/QuestionInputWnd.h"
#include "ui/screens/ScreenImages.h"
#include "ui/window/EditEx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLeastContrast = 4.5;
constexpr COLORREF kWhite = 0xFFFFFF;

double Linear(BYTE channel)
{
    const double value = channel / 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(BYTE r, BYTE g, BYTE b) { return 0.2126 * Linear(r) + 0.7152 * Linear(g) + 0.0722 * Linear(b); }

double Luminance(COLORREF color) { return Luminance(GetRValue(color), GetGValue(color), GetBValue(color)); }

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

TEST(TextContrastTest, TheHintColoursTheScreensDrawReadAtFourAndAHalfToOneOnWhite)
{
    struct Hint {
        const char* name;
        COLORREF color;
    };
    for (const Hint& hint : {Hint{"input box cue", CEditEx::kCueColor},
                             Hint{"contact form hint line", QuestionInputWnd::kHintColor}}) {
        EXPECT_GE(Contrast(Luminance(hint.color), Luminance(kWhite)), kLeastContrast) << hint.name;
    }
}

TEST(TextContrastTest, TheHintTextsOfThePicturesReadAtFourAndAHalfToOneOnWhite)
{
    struct PictureText {
        const char* name;
        int imageId;
        RECT rect;  // in the picture's units, text on white and nothing else
    };
    const PictureText texts[] = {
        {"phone prompt", screens::img::kContactFormBackground, {181, 165, 290, 181}},
        {"WeChat prompt", screens::img::kContactFormBackground, {181, 220, 280, 236}},
        {"e-mail prompt", screens::img::kContactFormBackground, {181, 275, 290, 291}},
        {"QQ prompt", screens::img::kContactFormBackground, {181, 330, 290, 346}},
        {"contact form subtitle", screens::img::kContactFormBackground, {140, 112, 400, 128}},
        {"survey footer", screens::img::kSurveyBackground, {25, 352, 105, 368}},
    };
    for (const PictureText& text : texts) {
        const CImage* image = CResourceRegistry::Instance()->GetImage(text.imageId);
        ASSERT_NE(image, nullptr) << text.name;
        for (const int scale : {100, 200}) {
            const CImage::Picture picture = image->PictureFor(scale);
            ASSERT_NE(picture.bitmap, nullptr) << text.name;
            double darkest = 1.0;
            for (int y = text.rect.top; y < text.rect.bottom; ++y) {
                for (int x = text.rect.left; x < text.rect.right; ++x) {
                    Gdiplus::Color pixel;
                    picture.bitmap->GetPixel(static_cast<INT>(x * picture.scaleX), static_cast<INT>(y * picture.scaleY),
                                             &pixel);
                    darkest = std::min(darkest, Luminance(pixel.GetR(), pixel.GetG(), pixel.GetB()));
                }
            }
            EXPECT_GE(Contrast(darkest, Luminance(kWhite)), kLeastContrast) << text.name << " at " << scale << " %";
        }
    }
}

}  // namespace
