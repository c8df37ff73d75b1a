// What screen readers see of a layered window: an IAccessible object for the window's client area whose
// children are the controls of its tree (push buttons, check boxes, static texts, progress bars, pictures
// with words, and the native edits standing in for controls) in reading order, the order of the Tab key,
// with their names, states, places and default actions. The object reaches the tree through the window handle, so one that outlives its window
// answers every call with RPC_E_DISCONNECTED.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>
#include <vector>

class CFocusManager;
class CLayerControlGroup;
class ILayerControl;

class CLayerAccessible : public IAccessible {
public:
    // A window's control tree and focus manager.
    struct Tree;

    // The answer to WM_GETOBJECT for the client area (the window's tree and focus manager), or 0 to let
    // default processing answer other object ids.
    static LRESULT Answer(HWND window, WPARAM wParam, LPARAM lParam, CLayerControlGroup& root, CFocusManager& focus);
    // The window is being destroyed: objects handed out for it answer nothing from now on.
    static void Disconnect(HWND window);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch: no type information; clients use the IAccessible slots.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** dispatch) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

private:
    explicit CLayerAccessible(HWND window) : window_(window) {}
    virtual ~CLayerAccessible() = default;

    // The window's tree while it lives, else null.
    Tree* Find() const;
    // The controls screen readers see, in reading order; child id n is element n - 1.
    std::vector<ILayerControl*> Elements(Tree& tree) const;
    // The control of a child id (null for the window itself): RPC_E_DISCONNECTED once the window's tree is
    // gone, E_INVALIDARG for an id that names nothing.
    HRESULT Resolve(const VARIANT& child, Tree*& tree, ILayerControl*& control) const;
    LONG StateOf(Tree& tree, ILayerControl* control) const;
    LONG RoleOf(Tree& tree, ILayerControl* control) const;
    HWND NativeOf(Tree& tree, ILayerControl* control) const;

    HWND window_;
    LONG references_ = 1;
};
