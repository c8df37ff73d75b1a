/*
 * Loads and draws CImage. Resource bytes are copied into a movable global block, wrapped in a
 * stream that takes the block over, and decoded by GDI+. LoadFromResource keeps the id, module and
 * type so that PictureFor can later decode larger scales under the type with the scale appended,
 * caching each result, null included, in scaled_. When a scale is not carried, LoadPicture shrinks
 * the first larger listed scale that decodes, using ShrinkStrip. Every draw ends in DrawOn, which
 * picks the picture for the current drawing scale.
 */
#include "ui/pictures/Image.h"

#include "base/ScopedHandle.h"
#include "base/StringUtil.h"
#include "ui/drawing/DpiScale.h"
#include "ui/pictures/StripShrinker.h"

#include <cstring>

namespace {

struct GlobalMemTraits {
    using Type = HGLOBAL;
    static Type Invalid() { return nullptr; }
    static bool IsInvalid(Type h) { return h == nullptr; }
    static void Close(Type h) { GlobalFree(h); }
};
using UniqueGlobalMem = UniqueResource<GlobalMemTraits>;

// The resource's bytes in a movable block that a stream can own.
UniqueGlobalMem CopyResource(int resourceId, HMODULE module, const wchar_t* resourceType)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resourceId), resourceType);
    if (found == nullptr) {
        return UniqueGlobalMem();
    }
    const DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    // A zero-size resource counts as missing.
    if (bytes == nullptr || size == 0) {
        return UniqueGlobalMem();
    }
    // CreateStreamOnHGlobal needs an HGLOBAL, so the locked resource bytes are copied into a
    // movable block that is locked only for the copy.
    UniqueGlobalMem block(GlobalAlloc(GMEM_MOVEABLE, size));
    void* target = block ? GlobalLock(block.Get()) : nullptr;
    if (target == nullptr) {
        return UniqueGlobalMem();
    }
    std::memcpy(target, bytes, size);
    GlobalUnlock(block.Get());
    return block;
}

// A bitmap decoded from a resource; null when it is missing or does not decode.
std::unique_ptr<Gdiplus::Bitmap> DecodeResource(int resourceId, HMODULE module, const wchar_t* resourceType)
{
    UniqueGlobalMem block = CopyResource(resourceId, module, resourceType);
    if (!block) {
        return nullptr;
    }
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(block.Get(), TRUE, stream.Put()))) {
        return nullptr;
    }
    // If the stream cannot be created, the block is still held by the wrapper, which frees it on
    // return.
    block.Release();  // the stream frees it now
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream.Get()));
    // A zero width or height is rejected too, since both later divide the scale ratios in
    // PictureFor.
    if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0) {
        return nullptr;
    }
    return bitmap;
}

}  // namespace

CImage::~CImage() = default;

void CImage::Reset()
{
    bitmap_.reset();
    scaled_.clear();
    resourceType_.clear();
    width_ = 0;
    height_ = 0;
}

void CImage::TakeBitmap(Gdiplus::Bitmap* bitmap)
{
    bitmap_.reset(bitmap);
    // For a null or failed bitmap the size stays 0, so IsValid stays false even though bitmap_ may
    // be set.
    if (bitmap_ && bitmap_->GetLastStatus() == Gdiplus::Ok) {
        width_ = static_cast<int>(bitmap_->GetWidth());
        height_ = static_cast<int>(bitmap_->GetHeight());
    }
}

bool CImage::LoadFromResource(int resourceId, HMODULE module, const wchar_t* resourceType)
{
    Reset();
    TakeBitmap(DecodeResource(resourceId, module, resourceType).release());
    // A failed decode is reset fully, so no stale id, module or type leads PictureFor to look for
    // larger pictures.
    if (!IsValid()) {
        Reset();
        return false;
    }
    resourceId_ = resourceId;
    module_ = module;
    resourceType_ = resourceType;
    return true;
}

CImage::Picture CImage::PictureFor(int scalePercent) const
{
    const Picture whole = {bitmap_.get(), 1.0f, 1.0f};
    // At or below 100 per cent, for a file image (empty type) or for an invalid one, the base
    // picture is used with ratios of 1.
    if (scalePercent <= 100 || resourceType_.empty() || !IsValid()) {
        return whole;
    }
    auto found = scaled_.find(scalePercent);
    if (found == scaled_.end()) {
        // A null result is cached too, so a scale that is not carried is looked up only once.
        found = scaled_.emplace(scalePercent, LoadPicture(scalePercent)).first;
    }
    Gdiplus::Bitmap* scaled = found->second.get();
    if (scaled == nullptr) {
        return whole;
    }
    // The ratios are picture pixels per image unit: a 40 by 20 image with an 80 by 40 picture
    // gives 2 and 2.
    return {scaled, static_cast<Gdiplus::REAL>(scaled->GetWidth()) / width_,
            static_cast<Gdiplus::REAL>(scaled->GetHeight()) / height_};
}

std::unique_ptr<Gdiplus::Bitmap> CImage::LoadPicture(int scalePercent) const
{
    std::unique_ptr<Gdiplus::Bitmap> carried = DecodeScale(scalePercent);
    if (carried) {
        return carried;
    }
    for (int larger : CDpiScale::kPictureScales) {
        if (larger <= scalePercent) {
            continue;
        }
        std::unique_ptr<Gdiplus::Bitmap> source = DecodeScale(larger);
        if (source) {
            // Rounded to the nearest pixel: a 30-pixel frame at 150 per cent becomes (4500 + 50) /
            // 100 = 45.
            const int frameWidth = (GetFrameWidth() * scalePercent + 50) / 100;
            return ShrinkStrip(*source, GetFrameCount(), frameWidth, (height_ * scalePercent + 50) / 100);
        }
    }
    return nullptr;
}

std::unique_ptr<Gdiplus::Bitmap> CImage::DecodeScale(int scalePercent) const
{
    // The type searched is the base type followed by the number, as in <type>150.
    const std::wstring type = resourceType_ + FormatString(L"%d", scalePercent);
    return DecodeResource(resourceId_, module_, type.c_str());
}

bool CImage::LoadFromFile(const std::wstring& path)
{
    Reset();
    TakeBitmap(Gdiplus::Bitmap::FromFile(path.c_str()));
    return bitmap_ != nullptr;
}

void CImage::DrawFrame(HDC dc, int x, int y, int width, int height, int index) const
{
    if (!IsValid()) {
        return;
    }
    const int frames = GetFrameCount();
    // A negative index, like one past the last, falls back to frame 0's offset of 0.
    const int srcX = index >= 0 && index <= frames - 1 ? GetFrameWidth() * index : 0;
    Draw(dc, x, y, width, height, srcX, 0, width, height_);
}

void CImage::Draw(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight) const
{
    if (!IsValid() || dc == nullptr) {
        return;
    }
    draw::CCanvas canvas(dc);
    DrawOn(canvas, {x, y, x + width, y + height}, {srcX, srcY, srcX + srcWidth, srcY + srcHeight});
}

void CImage::DrawOn(draw::CCanvas& canvas, const RECT& dest, const RECT& source) const
{
    // PictureFor fills the mutable cache, so the first draw at a new scale decodes and may shrink
    // a picture.
    canvas.DrawPicture(PictureFor(draw::GetScale().PictureScale()), dest, source);
}
