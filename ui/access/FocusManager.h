// Keyboard use of a window's control tree: the focus order over the enabled, visible push buttons and
// check boxes (and the native edits that stand in for a control), where the focus starts when the window
// gets the keyboard, Tab and Shift+Tab along the order, the arrow keys to the nearest check box in their
// direction, Space pressing the focused control, Enter pressing the focused push button or else the
// window's default button, Esc pressing the window's close control, and the marks of the focused control
// and of the button Enter presses, drawn once the keyboard has been used.
#pragma once

#include <windows.h>

#include <map>
#include <vector>

class ILayerControl;
class ILayerWindow;
class CLayerControlGroup;

class CFocusManager {
public:
    CFocusManager(ILayerWindow& window, CLayerControlGroup& root);
    CFocusManager(const CFocusManager&) = delete;
    CFocusManager& operator=(const CFocusManager&) = delete;

    // A key pressed in the window or forwarded by one of its edits; true when it was used.
    bool OnKeyDown(UINT key, LPARAM flags);
    // The native window takes the control's place in the order: focusing the control shows and focuses it.
    void LinkNative(ILayerControl* control, HWND native);
    // The control Esc presses (the window's close button); without one Esc asks the window to close.
    void SetEscapeControl(int id) { escapeId_ = id; }
    // The push button Enter presses from anywhere in the window, unless another push button has the focus.
    void SetDefaultControl(int id) { defaultId_ = id; }
    // Where the focus starts when the window gets the keyboard; 0 (the default) is the first of the order.
    void SetInitialControl(int id) { initialId_ = id; }
    // The window has the keyboard focus: the focus goes to the focused control (the initial one when none
    // is focused yet), into its native window where it has one, and the marks show when the keyboard was
    // the last thing the user used in the program.
    void PlaceFocus();
    // The window shows another page: the focus starts over at its initial control.
    void FocusInitial();
    // A mouse press on a control (or on no control): the order goes on from it, and the next window that
    // opens hides its marks until the keyboard is used.
    void OnControlPressed(ILayerControl* control);
    // Moves the focus to a control of the order (null: none) and redraws the marks.
    void SetFocus(ILayerControl* control);
    // The focused control while it is still part of the order, else null.
    ILayerControl* Focused();
    // The controls that take the focus, in reading order (top to bottom, then left to right).
    std::vector<ILayerControl*> Order();
    // What Enter presses now: the focused push button, else the default button (when shown and enabled),
    // else the focused check box; null when there is nothing to press.
    ILayerControl* EnterTarget();
    // Draws the mark around the focused control and the corners of the button Enter presses when that is
    // another one (client coordinates, viewport at the client origin).
    void DrawMark(HDC dc);
    // Presses a control as a click does: down, then up in its middle.
    static void Press(ILayerControl* control);
    // Whether a reads before b: upper rows first, then from left to right.
    static bool ReadsBefore(ILayerControl* a, ILayerControl* b);
    // Moves the keyboard focus to a control of the order, or into the native window linked to it.
    void MoveFocusTo(ILayerControl* control);
    // The control whose native window has the keyboard focus, else the focused control.
    ILayerControl* Current();
    // The native window linked to a control, or null.
    HWND LinkedNative(ILayerControl* control) const;

private:
    void Collect(CLayerControlGroup& group, std::vector<ILayerControl*>& order);
    bool TakesFocus(ILayerControl* control) const;
    void Move(int step);
    // Moves to the check box nearest the focused one in the arrow's direction.
    void MoveAmongCheckBoxes(int dx, int dy);
    bool PressEscape();
    ILayerControl* FindById(CLayerControlGroup& group, int id);
    // A shown, enabled control of the tree by id (0: none).
    ILayerControl* ShownControl(int id);
    ILayerControl* InitialControl();
    // Whether the window or one of its native children has the keyboard focus.
    bool HasKeyboard() const;
    // The keyboard was used: marks show here and in the windows that open next.
    void ShowCues();

    ILayerWindow& window_;
    CLayerControlGroup& root_;
    ILayerControl* focused_ = nullptr;
    std::map<ILayerControl*, HWND> natives_;
    int escapeId_ = 0;
    int defaultId_ = 0;
    int initialId_ = 0;
    bool cuesShown_ = false;
};
