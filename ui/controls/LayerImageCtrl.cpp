/*
 * Shows either a borrowed registry image or an image it loads and owns from a file, in one of six
 * modes; the file image wins when present. Every change of image, file or mode calls
 * cache_.Invalidate(). Draw then passes the cache the picture, its pixel area from DrawnPixels and
 * a callback that draws the picture in the current mode. The caption is drawn outside the cache,
 * over the picture, on every Draw. A release posts the command only when the control is clickable.
 */
#include "ui/controls/LayerImageCtrl.h"

#include "base/PathUtil.h"
#include "base/StringUtil.h"
#include "ui/drawing/Drawing.h"
#include "ui/pictures/Image.h"
#include "ui/pictures/ImageCuts.h"
#include "ui/pictures/PictureWords.h"

namespace {

// How far a scaled piece of a cut picture may reach beyond its place, in pixels.
constexpr int kPieceReach = 2;

}  // namespace

CLayerImageCtrl::CLayerImageCtrl() : CLayerControlBase(layer::type::kImage) {}

CLayerImageCtrl::~CLayerImageCtrl() = default;

void CLayerImageCtrl::SetImage(CImage* image, bool redraw)
{
    image_ = image;
    cache_.Invalidate();
    // With flag bit 0 set, the control takes the image's size and keeps its top-left corner,
    // without a redraw of its own. e.g. a 48x32 image at left 10, top 5 gives right 58 and bottom
    // 37.
    if ((flags_ & 1) && image != nullptr) {
        RECT sized = rect_;
        sized.right = sized.left + image->GetWidth();
        sized.bottom = sized.top + image->GetHeight();
        SetRect(sized, false);
    }
    if (redraw) {
        Invalidate(nullptr);
    }
}

void CLayerImageCtrl::SetImageFile(const std::wstring& path, bool force, bool redraw)
{
    const bool exists = !path.empty() && FileExists(path);
    // The same path, in any case, is skipped when its image is loaded or the file is still
    // missing. A path that was missing and now exists is loaded, and force always reloads.
    if (!force && EqualsNoCase(path, filePath_) && (fileImage_ != nullptr || !exists)) {
        return;
    }
    filePath_ = path;
    // The old image is dropped before loading, so a failed load leaves no file image and
    // ShownImage falls back to image_.
    fileImage_.reset();
    cache_.Invalidate();
    if (exists) {
        auto loaded = std::make_unique<CImage>();
        if (loaded->LoadFromFile(path) && loaded->IsValid()) {
            fileImage_ = std::move(loaded);
        }
    }
    if (redraw) {
        Invalidate(nullptr);
    }
}

void CLayerImageCtrl::SetNineGrid(const RECT* centre)
{
    nineGrid_ = centre != nullptr ? *centre : RECT{};
    SetMode(kNineGrid);
}

void CLayerImageCtrl::SetThreePartV(int top, int bottomStart)
{
    threePartTop_ = top;
    threePartBottom_ = bottomStart;
    SetMode(kThreePartV);
}

void CLayerImageCtrl::SetThreePartH(int left, int rightStart)
{
    threePartLeft_ = left;
    threePartRight_ = rightStart;
    SetMode(kThreePartH);
}

void CLayerImageCtrl::SetFrame(int index)
{
    frame_ = index;
    SetMode(kOneFrame);
}

void CLayerImageCtrl::SetMode(int mode)
{
    mode_ = mode;
    cache_.Invalidate();
}

RECT CLayerImageCtrl::DrawnPixels(const CImage& image) const
{
    RECT units = rect_;
    // Only a centred picture can reach outside the control, and only when it is larger. e.g. a
    // picture 120 wide in a control 80 wide spans 20 units past each side, and the union takes
    // that in.
    if (mode_ == kCentered) {
        const int left = rect_.left + (rect_.right - rect_.left - image.GetWidth()) / 2;
        const int top = rect_.top + (rect_.bottom - rect_.top - image.GetHeight()) / 2;
        const RECT picture = {left, top, left + image.GetWidth(), top + image.GetHeight()};
        UnionRect(&units, &rect_, &picture);
    }
    // Left and top round down and right and bottom round up, so every partly covered pixel is
    // included; kPieceReach then adds two pixels on each side.
    RECT pixels = draw::GetScale().ToCoveringPixels(units);
    InflateRect(&pixels, kPieceReach, kPieceReach);
    return pixels;
}

const CImage* CLayerImageCtrl::ShownImage() const { return fileImage_ ? fileImage_.get() : image_; }

void CLayerImageCtrl::DrawImage(HDC dc, const CImage& image) const
{
    const int width = rect_.right - rect_.left;
    const int height = rect_.bottom - rect_.top;
    switch (mode_) {
    case kCentered:
        image.Draw(dc, rect_.left + (width - image.GetWidth()) / 2, rect_.top + (height - image.GetHeight()) / 2,
                   image.GetWidth(), image.GetHeight(), 0, 0, image.GetWidth(), image.GetHeight());
        break;
    case kNineGrid:
        draw::DrawNineGrid(dc, &image, rect_, nineGrid_);
        break;
    case kThreePartV:
        draw::DrawThreePartV(dc, &image, rect_, threePartTop_, threePartBottom_);
        break;
    case kThreePartH:
        draw::DrawThreePartH(dc, &image, rect_, threePartLeft_, threePartRight_);
        break;
    case kOneFrame:
        // Frame -1 is the value before any SetFrame call, and it draws nothing.
        if (frame_ != -1) {
            image.DrawFrame(dc, rect_.left, rect_.top, width, height, frame_);
        }
        break;
    case kStretched:
        image.Draw(dc, rect_.left, rect_.top, width, height, 0, 0, image.GetWidth(), image.GetHeight());
        break;
    }
}

void CLayerImageCtrl::Draw(HDC dc)
{
    if (const CImage* image = ShownImage()) {
        cache_.Draw(dc, image, DrawnPixels(*image), [&](HDC target) { DrawImage(target, *image); });
    }
    DrawCaption(dc, TextRect(), textColor_, true);
}

void CLayerImageCtrl::OnLButtonUp(UINT flags, int x, int y)
{
    if (clickable_) {
        NotifyCommand();
    }
}

std::wstring CLayerImageCtrl::GetAccessibleName()
{
    const std::wstring name = CLayerControlBase::GetAccessibleName();
    // When the base name is empty, falls back to the words of image_, the registry image.
    return !name.empty() ? name : WordsOfPicture(image_);
}
