/*
 * Keeps three maps from id to entry; registering only records how to make a resource, and
 * GetImage, GetFont and GetCursor create it on first request and cache it in the entry.
 * ImageSource and AdoptImage let another thread decode an image from the recorded source while the
 * entry stays undecoded.
 */
#include "ui/pictures/ResourceRegistry.h"

#include "base/PathUtil.h"

int CResourceRegistry::RegisterImage(int id, int resourceId, int frameCount)
{
    if (images_.count(id) != 0) {
        return 0;
    }
    ImageEntry& entry = images_[id];
    entry.resourceId = resourceId;
    entry.frameCount = frameCount;
    return 1;
}

int CResourceRegistry::RegisterImageFile(int id, const std::wstring& path, int frameCount)
{
    // A file image is decoded here and marked loaded, so ImageSource refuses it and GetImage never
    // goes to the resources for it.
    if (!FileExists(path) || images_.count(id) != 0) {
        return 0;
    }
    ImageEntry& entry = images_[id];
    entry.image = std::make_unique<CImage>();
    entry.image->SetFrameCount(frameCount);
    entry.image->LoadFromFile(path);
    entry.frameCount = frameCount;
    entry.loaded = true;
    return 1;
}

int CResourceRegistry::RegisterFont(int id, const std::wstring& face, int sizePixels, int style)
{
    if (fonts_.count(id) != 0) {
        return 0;
    }
    FontEntry& entry = fonts_[id];
    entry.face = face;
    entry.size = sizePixels;
    entry.style = style;
    return 1;
}

void CResourceRegistry::RegisterCursor(int id, const wchar_t* nameOrId, bool fromSystem)
{
    // operator[] creates the entry or reuses the existing one; resetting it drops any cursor
    // already loaded, so the new name is loaded on the next GetCursor.
    CursorEntry& entry = cursors_[id];
    entry = CursorEntry();
    entry.name = nameOrId;
    entry.fromSystem = fromSystem;
}

CImage* CResourceRegistry::GetImage(int id, HMODULE module)
{
    const auto found = id == -1 ? images_.end() : images_.find(id);
    if (found == images_.end()) {
        return nullptr;
    }
    ImageEntry& entry = found->second;
    if (!entry.loaded) {
        entry.image = DecodeImage(entry.resourceId, entry.frameCount, module);
        // Marked loaded whatever the result, so a picture that failed to decode is not decoded
        // again on every call.
        entry.loaded = true;
    }
    return entry.image.get();
}

std::unique_ptr<CImage> CResourceRegistry::DecodeImage(int resourceId, int frameCount, HMODULE module)
{
    auto image = std::make_unique<CImage>();
    image->SetFrameCount(frameCount);
    image->LoadFromResource(resourceId, module, kImageResourceType);
    return image;
}

bool CResourceRegistry::ImageSource(int id, int& resourceId, int& frameCount) const
{
    const auto found = images_.find(id);
    if (found == images_.end() || found->second.loaded) {
        return false;
    }
    resourceId = found->second.resourceId;
    frameCount = found->second.frameCount;
    return true;
}

void CResourceRegistry::AdoptImage(int id, std::unique_ptr<CImage> image)
{
    const auto found = images_.find(id);
    // An entry already loaded, by GetImage or an earlier adoption, keeps its own image and the
    // offered one is destroyed on return; a null image leaves the entry for GetImage to decode.
    if (found == images_.end() || found->second.loaded || !image) {
        return;
    }
    found->second.image = std::move(image);
    found->second.loaded = true;
}

Gdiplus::Font* CResourceRegistry::GetFont(int id)
{
    const auto found = id == -1 ? fonts_.end() : fonts_.find(id);
    if (found == fonts_.end()) {
        return nullptr;
    }
    FontEntry& entry = found->second;
    if (!entry.created) {
        // Set before creating, so a face that fails is tried only once; a FontFamily with a null
        // collection looks among the installed fonts.
        entry.created = true;
        const Gdiplus::FontFamily family(entry.face.c_str(), nullptr);
        if (family.GetLastStatus() == Gdiplus::Ok) {
            entry.font = std::make_unique<Gdiplus::Font>(&family, static_cast<Gdiplus::REAL>(entry.size),
                                                         entry.style, Gdiplus::UnitPixel);
        }
        // A face that is not installed gives no usable font: the controls then draw no text.
        if (entry.font && entry.font->GetLastStatus() != Gdiplus::Ok) {
            entry.font.reset();
        }
    }
    return entry.font.get();
}

HCURSOR CResourceRegistry::GetCursor(int id)
{
    const auto found = id == -1 ? cursors_.end() : cursors_.find(id);
    if (found == cursors_.end()) {
        return nullptr;
    }
    CursorEntry& entry = found->second;
    if (!entry.loaded) {
        entry.cursor = LoadCursorW(entry.fromSystem ? nullptr : GetModuleHandleW(nullptr), entry.name);
        entry.loaded = true;
    }
    return entry.cursor;
}

void CResourceRegistry::ReleaseResources()
{
    // Cursors stay registered and cached, so GetCursor still answers after this.
    images_.clear();
    fonts_.clear();
}
