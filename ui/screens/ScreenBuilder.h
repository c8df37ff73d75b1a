// Builds a screen's control tree (each control created with its id and rectangle, styled from the
// resource registry and added to its group; decorative controls get ids from a counter from 2000), and
// the placing, skin choices and caption white the screens share.
#pragma once

#include "ui/controls/ILayerWindow.h"
#include "ui/window/LayerWindowBase.h"

#include <windows.h>

class CLayerButtonCtrl;
class CLayerCheckboxCtrl;
class CLayerControlGroup;
class CLayerControlBase;
class CLayerImageCtrl;
class CLayerLabelCtrl;

namespace screens {

// A control rectangle: position in its group, width and height.
struct Bounds {
    int x, y, width, height;
};

// Text colour, registry font id and text-format bits of a caption.
struct TextStyle {
    COLORREF color;
    int fontId;
    UINT format;
};

// No picture for a button.
inline constexpr int kNoImage = -1;

// The white of the screens' captions and panels.
inline constexpr COLORREF kWhite = 0xFFFFFF;

class CScreenBuilder {
public:
    // Decorative controls (pictures, captions nobody presses) have ids from here on.
    static constexpr int kFirstDecorativeId = 2000;

    explicit CScreenBuilder(CLayerWindowBase& window) : window_(window.GetHost()) {}

    // The window's client area as a control rectangle.
    Bounds ClientBounds() const;
    // The next decorative id (2000, 2001, ...).
    int NextDecorativeId() { return nextDecorativeId_++; }

    // A registry image, centred at its natural size until the caller picks another mode.
    CLayerImageCtrl* AddImage(CLayerControlGroup& parent, int id, const Bounds& bounds, int imageId);
    CLayerLabelCtrl* AddLabel(CLayerControlGroup& parent, int id, const Bounds& bounds, const wchar_t* text,
                              const TextStyle& style);
    // A button of a 3-frame strip (or none) with an optional caption in the control's default format.
    CLayerButtonCtrl* AddButton(CLayerControlGroup& parent, int id, const Bounds& bounds, int imageId,
                                const wchar_t* text, COLORREF color, int fontId);
    // A button drawn by its picture alone, without caption (kNoImage: an invisible click area).
    CLayerButtonCtrl* AddPictureButton(CLayerControlGroup& parent, int id, const Bounds& bounds, int imageId);
    CLayerCheckboxCtrl* AddCheckbox(CLayerControlGroup& parent, int id, const Bounds& bounds, int imageId,
                                    const wchar_t* text, const TextStyle& style);
    // A group over a background colour (layer::kNoColor: none).
    CLayerControlGroup* AddGroup(CLayerControlGroup& parent, int id, const Bounds& bounds, COLORREF background);
    // Creates any control at its rectangle and adds it to the group.
    void Place(CLayerControlGroup& parent, CLayerControlBase* control, int id, const Bounds& bounds);

private:
    ILayerWindow& window_;
    int nextDecorativeId_ = kFirstDecorativeId;
};

// The system hand cursor of clickable captions.
HCURSOR HandCursor();

// The registry image id that the product identity gives for a skin key, or the fallback when it gives none
// or one whose picture cannot be drawn.
int SkinImageOr(const wchar_t* key, int fallback);
// The image id when the registry holds a picture under it that decodes, else the fallback.
int DrawableImageOr(int imageId, int fallback);

// Gives a screen its window text: the product's name and the screen's purpose ("凯洛壁纸 卸载"), which the
// taskbar, Alt+Tab and screen readers show.
void SetScreenTitle(HWND window, const wchar_t* purpose);

// Moves the window to the top-left corner of the peer window (the screen's origin when there is none)
// and gives it the size in layout units at its display scale, without redrawing or changing the z-order;
// then moves it into its monitor's work area where it reaches out of it.
void PlaceAtPeer(HWND window, HWND peer, int width, int height);

}  // namespace screens
