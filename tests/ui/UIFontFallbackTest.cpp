// The UI's face when none of its candidate faces is installed: an installed face that has the glyphs of the
// screens' Chinese captions, with which GDI+ draws them.
#include "ui/drawing/UIFont.h"

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr wchar_t kCaption[] = L"继续卸载解决问题";

// How many characters of the text the face has no glyph for (font linking left out).
int MissingGlyphs(const std::wstring& face, const std::wstring& text)
{
    HFONT font = CreateFontW(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size(), 0);
    GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    int missing = 0;
    for (WORD glyph : glyphs) {
        missing += glyph == 0xFFFF ? 1 : 0;
    }
    return missing;
}

TEST(UIFontFallbackTest, WithoutAnyCandidateAnInstalledFaceWithTheCaptionsGlyphsIsChosen)
{
    const std::wstring face = CUIFont::FaceFor(0);
    ASSERT_FALSE(face.empty());
    EXPECT_NE(face[0], L'@') << "a vertical face";
    EXPECT_EQ(MissingGlyphs(face, kCaption), 0);
    // A candidate, when one is installed, still wins.
    EXPECT_EQ(CUIFont::FaceFor(0x20), L"Tahoma");
}

TEST(UIFontFallbackTest, GdiPlusDrawsTheCaptionsInTheFallbackFace)
{
    Gdiplus::FontFamily family(CUIFont::FaceFor(0).c_str());
    ASSERT_EQ(family.GetLastStatus(), Gdiplus::Ok);
    Gdiplus::Font font(&family, 15, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    Gdiplus::Bitmap bitmap(96, 35, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        Gdiplus::SolidBrush brush(Gdiplus::Color(254, 62, 215, 255));
        graphics.DrawString(L"继续卸载", -1, &font, Gdiplus::PointF(4, 8), &brush);
    }
    int inked = 0;
    for (UINT y = 0; y < bitmap.GetHeight(); ++y) {
        for (UINT x = 0; x < bitmap.GetWidth(); ++x) {
            Gdiplus::Color pixel;
            bitmap.GetPixel(x, y, &pixel);
            inked += pixel.GetA() != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 100);
}

}  // namespace
