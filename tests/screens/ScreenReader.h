// Reads a running uninstaller's screen as a screen reader does: through the accessibility interface of the
// window's client area, its controls with their names, roles, states and values, and their default actions.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace screentest {

// One control as a screen reader reads it; id is its child id.
struct Element {
    LONG id;
    std::wstring name;
    LONG role;
    LONG state;
    std::wstring value;
};

// The window's controls in the order the interface lists them; windowName receives the window's own name.
std::vector<Element> ReadTree(HWND window, std::wstring* windowName = nullptr);

// The first element of that name, or null.
const Element* Named(const std::vector<Element>& elements, const std::wstring& name);

// Whether the named element is there and shown (not marked invisible).
bool ShowsElement(HWND window, const std::wstring& name);

// Presses the named control through its default action; false when there is none.
bool DoDefaultAction(HWND window, const std::wstring& name);

}  // namespace screentest
