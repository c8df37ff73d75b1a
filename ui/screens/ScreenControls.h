// Building blocks of the screens' control trees: a group, an image, a label or a button added to a parent
// with the registry's image and font, in one call each.
#pragma once

#include "ui/framework/LayerButtonCtrl.h"
#include "ui/framework/LayerControlGroup.h"
#include "ui/framework/LayerImageCtrl.h"
#include "ui/framework/LayerLabelCtrl.h"
#include "ui/framework/LayerWindowBase.h"

#include <string>

namespace screen {

// Id of the controls that only decorate and send no command anybody handles.
inline constexpr int kDecorativeId = -1;

// A control's place in its parent: left, top, width, height.
struct ControlBox {
    int x, y, width, height;
};

// The text of a label or a button: its words, registered font, colour and text-format bits.
struct ControlText {
    std::wstring text;
    int fontId;
    COLORREF color;
    UINT format;
};

CLayerControlGroup* AddGroup(CLayerWindowBase& window, CLayerControlGroup& parent, int id, const ControlBox& box,
                             COLORREF background);
// imageId -1 leaves the control without a picture.
CLayerImageCtrl* AddImage(CLayerWindowBase& window, CLayerControlGroup& parent, int id, const ControlBox& box,
                          int imageId);
CLayerLabelCtrl* AddLabel(CLayerWindowBase& window, CLayerControlGroup& parent, int id, const ControlBox& box,
                          const ControlText& text);
// A button drawn from the registry's state strip imageId (-1: none) with an optional caption.
CLayerButtonCtrl* AddButton(CLayerWindowBase& window, CLayerControlGroup& parent, int id, const ControlBox& box,
                            int imageId, const ControlText& text);

}  // namespace screen
