/*
 * Builds the layered controls of a screen on one window host. Each Add function allocates its
 * control, passes it to Place, which creates it with its id and rectangle and adds it to the
 * parent group, and then styles it from the CResourceRegistry singleton. AddButton is built on
 * AddPictureButton, so captioned buttons follow the same Tab-stop rule. The free functions choose
 * skin images that can really be drawn, set window titles and size a window at its peer by display
 * scale.
 */
#include "ui/screens/ScreenBuilder.h"

#include "config/ProductInfo.h"
#include "ui/controls/LayerButtonCtrl.h"
#include "ui/controls/LayerCheckboxCtrl.h"
#include "ui/controls/LayerControlGroup.h"
#include "ui/controls/LayerImageCtrl.h"
#include "ui/controls/LayerLabelCtrl.h"
#include "ui/drawing/DpiScale.h"
#include "ui/pictures/Image.h"
#include "ui/pictures/ResourceIds.h"
#include "ui/pictures/ResourceRegistry.h"
#include "ui/screens/ScreenImages.h"
#include "ui/window/WindowImpl.h"

namespace screens {

namespace {

CResourceRegistry& Registry() { return *CResourceRegistry::Instance(); }

// A null text keeps the control's current text, but the colour and font are always set.
void SetCaption(CLayerControlBase& control, const wchar_t* text, COLORREF color, int fontId)
{
    if (text != nullptr) {
        control.SetText(text, 0);
    }
    control.SetTextColor(color, 0);
    control.SetFont(Registry().GetFont(fontId));
}

}  // namespace

// The client area is converted from pixels to layout units, the units the controls are placed in;
// its origin is always 0,0.
Bounds CScreenBuilder::ClientBounds() const
{
    RECT client = {};
    GetClientRect(window_.GetHWND(), &client);
    client = CDpiScale::ForWindow(window_.GetHWND()).ToUnits(client);
    return {0, 0, client.right - client.left, client.bottom - client.top};
}

// The control is created on the host's HWND before it joins the parent group.
void CScreenBuilder::Place(CLayerControlGroup& parent, CLayerControlBase* control, int id, const Bounds& bounds)
{
    control->Create(window_.GetHWND(), &window_, id, bounds.x, bounds.y, bounds.width, bounds.height, 0);
    parent.AddChild(control);
}

CLayerImageCtrl* CScreenBuilder::AddImage(CLayerControlGroup& parent, int id, const Bounds& bounds, int imageId)
{
    auto* image = new CLayerImageCtrl();
    Place(parent, image, id, bounds);
    image->SetImage(Registry().GetImage(imageId), 0);
    // Centred is only the starting mode: the survey switches its background and frame to
    // nine-grid.
    image->SetCentered();
    return image;
}

CLayerLabelCtrl* CScreenBuilder::AddLabel(CLayerControlGroup& parent, int id, const Bounds& bounds,
                                          const wchar_t* text, const TextStyle& style)
{
    auto* label = new CLayerLabelCtrl();
    Place(parent, label, id, bounds);
    SetCaption(*label, text, style.color, style.fontId);
    label->SetTextFormat(style.format);
    return label;
}

CLayerButtonCtrl* CScreenBuilder::AddButton(CLayerControlGroup& parent, int id, const Bounds& bounds, int imageId,
                                            const wchar_t* text, COLORREF color, int fontId)
{
    // The picture button's Tab rule is applied first, and the caption is added after it.
    CLayerButtonCtrl* button = AddPictureButton(parent, id, bounds, imageId);
    SetCaption(*button, text, color, fontId);
    return button;
}

CLayerButtonCtrl* CScreenBuilder::AddPictureButton(CLayerControlGroup& parent, int id, const Bounds& bounds,
                                                   int imageId)
{
    auto* button = new CLayerButtonCtrl();
    Place(parent, button, id, bounds);
    // With kNoImage no picture is set, leaving a click area that draws nothing.
    if (imageId != kNoImage) {
        button->SetImage(Registry().GetImage(imageId));
    }
    // Like a window's caption buttons, close and minimise stay out of the Tab order (Esc closes); so do the
    // decorative pictures.
    if (imageId == img::kClose || imageId == img::kMinimise || id >= CScreenBuilder::kFirstDecorativeId) {
        button->SetTabStop(0);
    }
    return button;
}

CLayerCheckboxCtrl* CScreenBuilder::AddCheckbox(CLayerControlGroup& parent, int id, const Bounds& bounds,
                                                int imageId, const wchar_t* text, const TextStyle& style)
{
    auto* box = new CLayerCheckboxCtrl();
    Place(parent, box, id, bounds);
    // Unlike buttons, check boxes have no kNoImage case; the image id is always looked up.
    box->SetImage(Registry().GetImage(imageId));
    SetCaption(*box, text, style.color, style.fontId);
    box->SetTextFormat(style.format);
    return box;
}

CLayerControlGroup* CScreenBuilder::AddGroup(CLayerControlGroup& parent, int id, const Bounds& bounds,
                                             COLORREF background)
{
    auto* group = new CLayerControlGroup();
    Place(parent, group, id, bounds);
    group->SetBackgroundColor(background, 0);
    return group;
}

HCURSOR HandCursor() { return Registry().GetCursor(res::kHandCursor); }

int SkinImageOr(const wchar_t* key, int fallback)
{
    return DrawableImageOr(GetSkinImageId(key), fallback);
}

int DrawableImageOr(int imageId, int fallback)
{
    // An id the program does not carry, or a picture that does not decode, would leave the screen without
    // its picture: the screen's own picture is drawn instead.
    const CImage* picture = imageId != 0 ? Registry().GetImage(imageId) : nullptr;
    return picture != nullptr && picture->IsValid() ? imageId : fallback;
}

void SetScreenTitle(HWND window, const wchar_t* purpose)
{
    // The product name and the purpose are joined with a single space.
    const std::wstring title = GetProductName() + L" " + purpose;
    SetWindowTextW(window, title.c_str());
}

void PlaceAtPeer(HWND window, HWND peer, int width, int height)
{
    RECT peerRect = {};
    // When there is no peer, peerRect stays all zero and the window goes to 0,0.
    if (peer != nullptr) {
        GetWindowRect(peer, &peerRect);
    }
    const CDpiScale scale = CDpiScale::ForWindow(window);
    // Only the size is scaled, at the window's own display scale; the peer's corner is used in
    // pixels as it is.
    SetWindowPos(window, nullptr, peerRect.left, peerRect.top, scale.ToPixels(width), scale.ToPixels(height),
                 SWP_NOREDRAW | SWP_NOZORDER);
    // The work-area check runs after the final size is known, so the whole window is kept inside.
    KeepInsideWorkArea(window);
}

}  // namespace screens
