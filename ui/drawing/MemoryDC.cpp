/*
 * Memory device contexts for off-screen drawing. CreateDib32 makes a 32-bit DIB section. CBitmapDC
 * lends an existing bitmap to a compatible context for as long as it lives. CMemoryDCEx makes its
 * own bitmap for a rectangle of a target and copies the rectangle back on destruction once
 * SetCopyBack(true) was called.
 */
#include "ui/drawing/MemoryDC.h"

HBITMAP CreateDib32(HDC reference, int width, int height, void** bits)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    // A positive biHeight is what makes the DIB bottom-up.
    HBITMAP bitmap = CreateDIBSection(reference, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bits != nullptr) {
        *bits = pixels;
    }
    return bitmap;
}

CBitmapDC::CBitmapDC(HBITMAP bitmap, HDC reference) : dc_(CreateCompatibleDC(reference))
{
    BITMAP info = {};
    // When the handle is not a bitmap, the sizes stay 0 and BlitTo copies an empty area.
    if (GetObjectW(bitmap, sizeof(info), &info) != 0) {
        width_ = info.bmWidth;
        height_ = info.bmHeight;
    }
    if (dc_) {
        old_ = SelectObject(dc_.Get(), bitmap);
    }
}

CBitmapDC::~CBitmapDC()
{
    if (dc_) {
        SelectObject(dc_.Get(), old_);
    }
}

void CBitmapDC::BlitTo(HDC target, int x, int y) const
{
    BitBlt(target, x, y, width_, height_, dc_.Get(), 0, 0, SRCCOPY);
}

CMemoryDCEx::CMemoryDCEx(HDC target, const RECT& rect, bool dib)
    : target_(target), rect_(rect), dc_(CreateCompatibleDC(target))
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    bitmap_.Reset(dib ? CreateDib32(target, width, height) : CreateCompatibleBitmap(target, width, height));
    if (dc_ && bitmap_) {
        old_ = SelectObject(dc_.Get(), bitmap_.Get());
        // Drawing at the rectangle's top-left lands at bitmap pixel (0, 0): with rect.left at 100,
        // logical x 100 maps to column 0.
        SetViewportOrgEx(dc_.Get(), -rect.left, -rect.top, nullptr);
    }
}

CMemoryDCEx::~CMemoryDCEx()
{
    if (!dc_ || !bitmap_) {
        return;
    }
    if (copyBack_) {
        // The source point is rect_'s corner because the shifted viewport still applies to dc_.
        BitBlt(target_, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top, dc_.Get(),
               rect_.left, rect_.top, SRCCOPY);
    }
    // The bitmap must leave the context before it is deleted.
    SelectObject(dc_.Get(), old_);
}
