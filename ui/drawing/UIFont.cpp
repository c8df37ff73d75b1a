/*
 * Picks the UI font face and creates its GDI fonts. Select enumerates the installed families
 * against the candidate list, or assumes a single candidate bit before major version 6. FaceFor
 * turns the bits into a face, falling back to a GB2312 face found by a second enumeration.
 * GetFont(dpi) then caches one scaled font per DPI.
 */
#include "ui/drawing/UIFont.h"

#include "sysinfo/NtVersion.h"

#include <cwchar>

namespace {

// A negative height asks GDI for this character height rather than cell height.
constexpr int kFontHeight = -12;
constexpr int kBaseDpi = 96;
constexpr BYTE kGb2312Charset = 134;
constexpr BYTE kPitchAndFamily = 0x20;

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM param)
{
    const wchar_t* fullName = reinterpret_cast<const ENUMLOGFONTW*>(font)->elfFullName;
    unsigned& found = *reinterpret_cast<unsigned*>(param);
    for (size_t i = 0; i < std::size(CUIFont::kCandidates); ++i) {
        if (_wcsicmp(fullName, CUIFont::kCandidates[i]) == 0) {
            // Each candidate whose name matches the family's full name sets its own bit;
            // enumeration continues through every family.
            found |= 1u << i;
        }
    }
    return 1;
}

struct ChineseFaces {
    std::wstring trueType;
    std::wstring other;
};

int CALLBACK CollectChineseFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM param)
{
    auto& faces = *reinterpret_cast<ChineseFaces*>(param);
    const wchar_t* name = font->lfFaceName;
    // '@' names are the vertical forms of the same faces.
    if (name[0] == L'\0' || name[0] == L'@') {
        return 1;
    }
    std::wstring& slot = (fontType & TRUETYPE_FONTTYPE) ? faces.trueType : faces.other;
    if (slot.empty()) {
        slot = name;
    }
    // Returning 0 stops enumeration as soon as a TrueType face is found; until then, the first
    // non-TrueType face is kept as a fallback.
    return faces.trueType.empty() ? 1 : 0;
}

// Font enumeration is trusted from Windows Vista (major version 6) on.
bool CanEnumerateFonts()
{
    NtVersion version;
    return GetNtVersionNumbers(version) && version.major >= 6;
}

}  // namespace

unsigned CUIFont::FindInstalledFaces()
{
    unsigned found = 0;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesW(screen, nullptr, CollectFace, reinterpret_cast<LPARAM>(&found));
    ReleaseDC(nullptr, screen);
    return found;
}

std::wstring CUIFont::FindChineseFace()
{
    LOGFONTW wanted = {};
    // With an empty face name and this charset, the enumeration lists one entry per face that
    // supports the charset.
    wanted.lfCharSet = kGb2312Charset;
    ChineseFaces faces;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, CollectChineseFace, reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, screen);
    return !faces.trueType.empty() ? faces.trueType : faces.other;
}

std::wstring CUIFont::FaceFor(unsigned foundBits)
{
    const std::wstring candidate = ChooseFace(foundBits);
    return !candidate.empty() ? candidate : FindChineseFace();
}

std::wstring CUIFont::ChooseFace(unsigned foundBits)
{
    for (size_t i = 0; i < std::size(kCandidates); ++i) {
        if (foundBits & (1u << i)) {
            return kCandidates[i];
        }
    }
    return std::wstring();
}

void CUIFont::Select()
{
    found_ = CanEnumerateFonts() ? FindInstalledFaces() : kSongTiBit;
    face_ = FaceFor(found_);
    font_ = MakeFont(kFontHeight, face_);
}

HFONT CUIFont::MakeFont(int height, const std::wstring& face)
{
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, kGb2312Charset, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, kPitchAndFamily, face.c_str());
}

HFONT CUIFont::GetFont(int dpi)
{
    if (dpi == kBaseDpi || dpi <= 0) {
        return font_;
    }
    // Looking up the map entry creates a null slot on first use, so each DPI creates a font only
    // once. For example, 144 DPI gives MulDiv(-12, 144, 96) = -18.
    HFONT& scaled = scaledFonts_[dpi];
    if (scaled == nullptr) {
        scaled = MakeFont(MulDiv(kFontHeight, dpi, kBaseDpi), face_);
    }
    return scaled;
}
