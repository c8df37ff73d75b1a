/*
 * Adds one control to a parent group per call. The Place template allocates nothing itself: it
 * creates the given control on the window's HWND with its id and box, adds it to the parent and
 * returns it with its own type, so callers can go on styling it. Unlike screens::CScreenBuilder,
 * the window is passed on every call and no id counter is kept.
 */
#include "ui/screens/ScreenControls.h"

#include "ui/framework/ResourceRegistry.h"

namespace screen {
namespace {

template <class Control>
Control* Place(Control* control, CLayerWindowBase& window, CLayerControlGroup& parent, int id, const ControlBox& box)
{
    control->Create(window.GetHWND(), &window, id, box.x, box.y, box.width, box.height, 0);
    parent.AddChild(control);
    return control;
}

// All four text properties are set every time, so an empty text clears any caption the control
// had.
void ApplyText(CLayerControlBase& control, const ControlText& text)
{
    control.SetText(text.text, 0);
    control.SetTextColor(text.color, 0);
    control.SetFont(CResourceRegistry::Instance()->GetFont(text.fontId));
    control.SetTextFormat(text.format);
}

}  // namespace

CLayerControlGroup* AddGroup(CLayerWindowBase& window, CLayerControlGroup& parent, int id, const ControlBox& box,
                             COLORREF background)
{
    CLayerControlGroup* group = Place(new CLayerControlGroup(), window, parent, id, box);
    group->SetBackgroundColor(background, 0);
    return group;
}

CLayerImageCtrl* AddImage(CLayerWindowBase& window, CLayerControlGroup& parent, int id, const ControlBox& box,
                          int imageId)
{
    CLayerImageCtrl* image = Place(new CLayerImageCtrl(), window, parent, id, box);
    // The image id is always looked up, whatever its value.
    image->SetImage(CResourceRegistry::Instance()->GetImage(imageId), 0);
    return image;
}

CLayerLabelCtrl* AddLabel(CLayerWindowBase& window, CLayerControlGroup& parent, int id, const ControlBox& box,
                          const ControlText& text)
{
    CLayerLabelCtrl* label = Place(new CLayerLabelCtrl(), window, parent, id, box);
    ApplyText(*label, text);
    return label;
}

CLayerButtonCtrl* AddButton(CLayerWindowBase& window, CLayerControlGroup& parent, int id, const ControlBox& box,
                            int imageId, const ControlText& text)
{
    CLayerButtonCtrl* button = Place(new CLayerButtonCtrl(), window, parent, id, box);
    button->SetImage(CResourceRegistry::Instance()->GetImage(imageId));
    ApplyText(*button, text);
    return button;
}

}  // namespace screen
