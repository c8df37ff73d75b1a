/*
 * Reads a window's controls the way a screen reader does. ReadTree asks for the accessibility
 * object of the window's client area, reads its own name, then walks child ids 1 to the reported
 * count and collects each child's name, role, state and value into an Element. Named searches such
 * a list by exact name. ShowsElement and DoDefaultAction each read a fresh tree on every call and
 * look the control up by name. DoDefaultAction then asks for the client object again to invoke the
 * action by child id.
 */
#include "screens/ScreenReader.h"

#include "base/ScopedHandle.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>

namespace screentest {

namespace {

// The copy uses the BSTR's stored length, so embedded nulls are kept. A null BSTR gives an empty
// string, and the BSTR is freed in both cases.
std::wstring TakeBstr(BSTR text)
{
    std::wstring result = text != nullptr ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return result;
}

// CHILDID_SELF addresses the object itself, and ids 1 to count address its children.
VARIANT ChildId(LONG id)
{
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

// Failure is left to the caller, which tests the pointer for emptiness, as ReadTree does.
ComPtr<IAccessible> ClientObject(HWND window)
{
    ComPtr<IAccessible> object;
    AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                               reinterpret_cast<void**>(object.Put()));
    return object;
}

}  // namespace

// ADD_FAILURE is used instead of an ASSERT because gtest's ASSERT macros only work in functions
// returning void. This way the test is marked failed and an empty list still comes back.
std::vector<Element> ReadTree(HWND window, std::wstring* windowName)
{
    std::vector<Element> elements;
    ComPtr<IAccessible> object = ClientObject(window);
    if (!object) {
        ADD_FAILURE() << "no accessible object for the window";
        return elements;
    }
    BSTR name = nullptr;
    // The result is ignored. On failure name stays null and reads as an empty string.
    object->get_accName(ChildId(CHILDID_SELF), &name);
    if (windowName != nullptr) {
        *windowName = TakeBstr(name);
    } else {
        SysFreeString(name);
    }
    LONG count = 0;
    EXPECT_EQ(object->get_accChildCount(&count), S_OK);
    for (LONG id = 1; id <= count; ++id) {
        Element element = {id, L"", 0, 0, L""};
        BSTR text = nullptr;
        object->get_accName(ChildId(id), &text);
        element.name = TakeBstr(text);
        VARIANT role;
        VariantInit(&role);
        object->get_accRole(ChildId(id), &role);
        // A role or state that is not a VT_I4 is recorded as 0.
        element.role = role.vt == VT_I4 ? role.lVal : 0;
        VARIANT state;
        VariantInit(&state);
        object->get_accState(ChildId(id), &state);
        element.state = state.vt == VT_I4 ? state.lVal : 0;
        BSTR value = nullptr;
        object->get_accValue(ChildId(id), &value);
        element.value = TakeBstr(value);
        elements.push_back(element);
    }
    return elements;
}

const Element* Named(const std::vector<Element>& elements, const std::wstring& name)
{
    // Duplicates are not reported: the first exact match wins.
    const auto found = std::find_if(elements.begin(), elements.end(), [&](const Element& e) { return e.name == name; });
    return found != elements.end() ? &*found : nullptr;
}

bool ShowsElement(HWND window, const std::wstring& name)
{
    const std::vector<Element> elements = ReadTree(window);
    const Element* element = Named(elements, name);
    // A missing element counts as not shown.
    return element != nullptr && (element->state & STATE_SYSTEM_INVISIBLE) == 0;
}

bool DoDefaultAction(HWND window, const std::wstring& name)
{
    const std::vector<Element> elements = ReadTree(window);
    const Element* element = Named(elements, name);
    ComPtr<IAccessible> object = ClientObject(window);
    // This relies on the child id read a moment earlier still naming the same control. The action
    // is only attempted when both the element and the object were found.
    return element != nullptr && object && object->accDoDefaultAction(ChildId(element->id)) == S_OK;
}

}  // namespace screentest
