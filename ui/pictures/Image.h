// A decoded PNG image (from the executable's resources or a file), drawn as a horizontal strip of frames.
// Its size is that of its 100 per cent picture; a resource image also has larger pictures of itself, drawn
// at higher display scales, under the resource types <type>150 and <type>200, decoded on first use. A scale
// not carried is made from the next larger carried picture, each frame shrunk on its own to
// round(frame width x scale) by round(height x scale) pixels.
#pragma once

#include "ui/drawing/Drawing.h"

#include <windows.h>
#include <gdiplus.h>

#include <map>
#include <memory>
#include <string>

class CImage {
public:
    CImage() = default;
    virtual ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // One picture of the image and its pixels per image unit across and down.
    using Picture = draw::Picture;

    // Decodes the resource id of the given type from module (null: the executable); true when valid.
    bool LoadFromResource(int resourceId, HMODULE module, const wchar_t* resourceType);
    // Decodes a file; true when a bitmap object exists, even if decoding failed.
    bool LoadFromFile(const std::wstring& path);

    // The strip holds this many equally wide frames; values below 1 count as 1.
    void SetFrameCount(int count) { frameCount_ = count; }
    int GetFrameCount() const { return frameCount_ < 1 ? 1 : frameCount_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetFrameWidth() const { return width_ / GetFrameCount(); }
    bool IsValid() const { return bitmap_ && width_ != 0 && height_ != 0; }
    Gdiplus::Bitmap* GetBitmap() const { return bitmap_.get(); }
    // The picture carried at that scale in per cent; the 100 per cent one when there is none.
    Picture PictureFor(int scalePercent) const;

    // Draws frame index (frame 0 for an index past the last) into the destination; the source is as
    // wide as the destination and as high as the image.
    void DrawFrame(HDC dc, int x, int y, int width, int height, int index) const;
    // Stretches a source rectangle of the image onto a destination rectangle.
    void Draw(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight) const;
    // The same on a canvas, from the picture for the drawing scale; for a valid image only.
    void DrawOn(draw::CCanvas& canvas, const RECT& dest, const RECT& source) const;

private:
    void Reset();
    // The picture at a scale above 100 per cent, carried or made from a larger one; null when neither exists.
    std::unique_ptr<Gdiplus::Bitmap> LoadPicture(int scalePercent) const;
    std::unique_ptr<Gdiplus::Bitmap> DecodeScale(int scalePercent) const;
    void TakeBitmap(Gdiplus::Bitmap* bitmap);

    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
    // The larger pictures by scale; null where no picture of that scale or above is carried or decodes.
    mutable std::map<int, std::unique_ptr<Gdiplus::Bitmap>> scaled_;
    int resourceId_ = 0;
    HMODULE module_ = nullptr;
    std::wstring resourceType_;
    int width_ = 0;
    int height_ = 0;
    int frameCount_ = 1;
};
