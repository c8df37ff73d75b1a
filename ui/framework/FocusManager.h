// Keyboard use of a window's control tree: the focus order over the enabled, visible push buttons and
// check boxes (and the native edits that stand in for a control), Tab and Shift+Tab along it, the arrow
// keys among neighbouring check boxes, Space and Enter pressing the focused control, Esc pressing the
// window's close control, and the focus mark, drawn once the keyboard has been used.
#pragma once

#include <windows.h>

#include <map>
#include <vector>

class ILayerControl;
class ILayerWindow;
class CLayerControlGroup;

class CFocusManager {
public:
    CFocusManager(ILayerWindow& window, CLayerControlGroup& root) : window_(window), root_(root) {}
    CFocusManager(const CFocusManager&) = delete;
    CFocusManager& operator=(const CFocusManager&) = delete;

    // A key pressed in the window or forwarded by one of its edits; true when it was used.
    bool OnKeyDown(UINT key, LPARAM flags);
    // The native window takes the control's place in the order: focusing the control shows and focuses it.
    void LinkNative(ILayerControl* control, HWND native);
    // The control Esc presses (the window's close button); without one Esc asks the window to close.
    void SetEscapeControl(int id) { escapeId_ = id; }
    // A mouse press on a control: the order goes on from it.
    void OnControlPressed(ILayerControl* control);
    // Moves the focus to a control of the order (null: none) and redraws the mark.
    void SetFocus(ILayerControl* control);
    // The focused control while it is still part of the order, else null.
    ILayerControl* Focused();
    // Whether the focused control is drawn with its mark: after keyboard use, while the window has the focus.
    bool MarkShown();
    bool CuesShown() const { return cuesShown_; }
    // The controls that take the focus, in reading order (top to bottom, then left to right).
    std::vector<ILayerControl*> Order();
    // Draws the mark around the focused control (client coordinates, viewport at the client origin).
    void DrawMark(HDC dc);
    // Presses a control as a click does: down, then up in its middle.
    static void Press(ILayerControl* control);
    // Moves the keyboard focus to a control of the order, or into the native window linked to it.
    void MoveFocusTo(ILayerControl* control);
    // The control whose native window has the keyboard focus, else the focused control.
    ILayerControl* Current();
    // The native window linked to a control, or null.
    HWND LinkedNative(ILayerControl* control) const;

private:
    void Collect(CLayerControlGroup& group, std::vector<ILayerControl*>& order);
    bool TakesFocus(ILayerControl* control) const;
    void Move(int step, bool checkBoxesOnly);
    bool PressEscape();
    ILayerControl* FindById(CLayerControlGroup& group, int id);

    ILayerWindow& window_;
    CLayerControlGroup& root_;
    ILayerControl* focused_ = nullptr;
    std::map<ILayerControl*, HWND> natives_;
    int escapeId_ = 0;
    bool cuesShown_ = false;
};
