/*
 * Serves screen readers the client area of a layered window as one IAccessible object whose
 * children are the controls of the window's tree, flattened into a list. Answer records the root
 * group and focus manager for the window in a map and hands out an object that holds only the
 * window handle. Every call looks the tree up again through Find, so once Disconnect erases the
 * entry or the window dies, calls return RPC_E_DISCONNECTED. Child ids are 1-based positions in
 * the list that Elements rebuilds on each call, with CHILDID_SELF for the window. Resolve turns an
 * id into a control, and RoleOf, StateOf and the focus manager's native-window link shape each
 * answer.
 */
#include "ui/access/LayerAccessible.h"

#include "ui/access/FocusManager.h"
#include "ui/controls/LayerControlGroup.h"
#include "ui/drawing/DpiScale.h"

#include <algorithm>
#include <map>

// Borrowed pointers to the root group and focus manager given to Answer; nothing here owns or
// frees them, so they must stay valid until Disconnect erases the entry.
struct CLayerAccessible::Tree {
    CLayerControlGroup* root;
    CFocusManager* focus;
};

namespace {

// The trees of the windows that answered WM_GETOBJECT, until they are destroyed (UI thread only).
std::map<HWND, CLayerAccessible::Tree>& Trees()
{
    // Created on first use; each WM_GETOBJECT overwrites its window's entry, so the latest root
    // and focus manager passed to Answer win.
    static std::map<HWND, CLayerAccessible::Tree> trees;
    return trees;
}

// Default action names: kPressAction for push buttons, kCheckAction or kUncheckAction for check
// boxes depending on their current state, kFocusAction for controls linked to a native window.
constexpr wchar_t kPressAction[] = L"按下";
constexpr wchar_t kCheckAction[] = L"选中";
constexpr wchar_t kUncheckAction[] = L"取消选中";
constexpr wchar_t kFocusAction[] = L"编辑";

// Whether the control and every group above it are shown (visible and on their group's page).
bool IsShown(ILayerControl* control)
{
    // Climbs from the control to the root. A hidden node anywhere on the path hides the control,
    // and so does any ancestor group whose page filter rejects the child on the path. A button
    // whose own IsVisible is true is still not shown when its group filters out its page.
    for (ILayerControl* node = control; node != nullptr; node = node->GetParent()) {
        if (!node->IsVisible()) {
            return false;
        }
        ILayerControl* parent = node->GetParent();
        if (parent != nullptr && parent->AsGroup() != nullptr && !parent->AsGroup()->PassesPageFilter(node)) {
            return false;
        }
    }
    return true;
}

// Empty text gives S_FALSE with a null BSTR, the IAccessible answer for "nothing". Otherwise the
// text is copied with its explicit length, and the caller owns and frees the BSTR.
HRESULT ReturnString(const std::wstring& text, BSTR* out)
{
    if (out == nullptr) {
        return E_INVALIDARG;
    }
    *out = nullptr;
    if (text.empty()) {
        return S_FALSE;
    }
    *out = SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Also used for roles and states: any VT_I4 result goes through here.
void SetChildId(VARIANT* out, LONG id)
{
    VariantInit(out);
    out->vt = VT_I4;
    out->lVal = id;
}

std::wstring WindowText(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    // The extra character leaves room for the null that GetWindowTextW writes. The resize trims
    // the string to the count actually copied, so an empty or failing window gives an empty
    // string.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, &text[0], length + 1)));
    return text;
}

}  // namespace

LRESULT CLayerAccessible::Answer(HWND window, WPARAM wParam, LPARAM lParam, CLayerControlGroup& root,
                                 CFocusManager& focus)
{
    // Only the client object is answered here. The cast compares the 32-bit object id whatever the
    // width of LPARAM.
    if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT)) {
        return 0;
    }
    // Registered before the object exists so that its first call already finds the tree.
    Trees()[window] = Tree{&root, &focus};
    auto* object = new CLayerAccessible(window);
    const LRESULT result = LresultFromObject(IID_IAccessible, wParam, object);
    // The object starts with one reference and LresultFromObject takes its own, so this drops the
    // creator's. If LresultFromObject fails, this Release deletes the object.
    object->Release();
    return result;
}

void CLayerAccessible::Disconnect(HWND window)
{
    Trees().erase(window);
}

CLayerAccessible::Tree* CLayerAccessible::Find() const
{
    const auto found = Trees().find(window_);
    // IsWindow also catches a handle that died without Disconnect having been called.
    return found != Trees().end() && IsWindow(window_) ? &found->second : nullptr;
}

std::vector<ILayerControl*> CLayerAccessible::Elements(Tree& tree) const
{
    std::vector<ILayerControl*> elements;
    // Depth first in tree order: a group's children take its place.
    std::vector<std::pair<CLayerControlGroup*, size_t>> stack = {{tree.root, 0}};
    while (!stack.empty()) {
        // These references are not used after emplace_back, which may reallocate the stack; each
        // push is followed by continue.
        auto& [group, next] = stack.back();
        if (next >= group->Children().size()) {
            stack.pop_back();
            continue;
        }
        ILayerControl* child = group->Children()[next++];
        // Groups never become elements; their children are inlined in their place.
        if (CLayerControlGroup* inner = child->AsGroup()) {
            stack.emplace_back(inner, 0);
            continue;
        }
        // A progress bar shows even without a name; other controls only with one.
        const ControlRole role = child->GetRole();
        // A control linked to a native window always counts, whatever its role. A kNone control
        // without such a link never counts, and a picture or button with an empty name is skipped.
        const bool seen = tree.focus->LinkedNative(child) != nullptr || role == ControlRole::kProgressBar ||
                          (role != ControlRole::kNone && !child->GetAccessibleName().empty());
        if (seen) {
            elements.push_back(child);
        }
    }
    // In reading order, the order the Tab key follows, whatever the order the screen built its tree in.
    std::stable_sort(elements.begin(), elements.end(), CFocusManager::ReadsBefore);
    return elements;
}

HRESULT CLayerAccessible::Resolve(const VARIANT& child, Tree*& tree, ILayerControl*& control) const
{
    // The tree is looked up first, so a disconnected window reports RPC_E_DISCONNECTED even for a
    // malformed id.
    tree = Find();
    control = nullptr;
    if (tree == nullptr) {
        return RPC_E_DISCONNECTED;
    }
    if (child.vt != VT_I4) {
        return E_INVALIDARG;
    }
    if (child.lVal == CHILDID_SELF) {
        return S_OK;
    }
    const std::vector<ILayerControl*> elements = Elements(*tree);
    // Valid ids run from 1 to the element count; id 3 maps to elements[2]. Because the list is
    // rebuilt, the same id can name a different control after the tree changes.
    if (child.lVal < 1 || child.lVal > static_cast<LONG>(elements.size())) {
        return E_INVALIDARG;
    }
    control = elements[static_cast<size_t>(child.lVal - 1)];
    return S_OK;
}

HWND CLayerAccessible::NativeOf(Tree& tree, ILayerControl* control) const
{
    return tree.focus->LinkedNative(control);
}

LONG CLayerAccessible::RoleOf(Tree& tree, ILayerControl* control) const
{
    if (control == nullptr) {
        return ROLE_SYSTEM_CLIENT;
    }
    // The native link is checked before the control's own role, so a linked control always reads
    // as editable text; kPicture and kNone fall through to graphic.
    if (NativeOf(tree, control) != nullptr) {
        return ROLE_SYSTEM_TEXT;
    }
    switch (control->GetRole()) {
    case ControlRole::kPushButton:
        return ROLE_SYSTEM_PUSHBUTTON;
    case ControlRole::kCheckBox:
        return ROLE_SYSTEM_CHECKBUTTON;
    case ControlRole::kStaticText:
        return ROLE_SYSTEM_STATICTEXT;
    case ControlRole::kProgressBar:
        return ROLE_SYSTEM_PROGRESSBAR;
    default:
        return ROLE_SYSTEM_GRAPHIC;
    }
}

LONG CLayerAccessible::StateOf(Tree& tree, ILayerControl* control) const
{
    if (control == nullptr) {
        // The window itself is always focusable.
        LONG state = STATE_SYSTEM_FOCUSABLE;
        if (GetFocus() == window_) {
            state |= STATE_SYSTEM_FOCUSED;
        }
        if (!IsWindowVisible(window_)) {
            state |= STATE_SYSTEM_INVISIBLE;
        }
        return state;
    }
    LONG state = 0;
    if (!IsShown(control)) {
        state |= STATE_SYSTEM_INVISIBLE;
    }
    if (!control->IsEnabled()) {
        state |= STATE_SYSTEM_UNAVAILABLE;
    }
    // Focusable only when the control is in the focus manager's Tab order.
    const std::vector<ILayerControl*> order = tree.focus->Order();
    if (std::find(order.begin(), order.end(), control) != order.end()) {
        state |= STATE_SYSTEM_FOCUSABLE;
    }
    HWND native = NativeOf(tree, control);
    // A linked control is focused when its native window holds the system focus. Any other control
    // is focused when the layered window holds it and the focus manager's current control is this
    // one.
    const bool focused = native != nullptr ? GetFocus() == native
                                           : GetFocus() == window_ && tree.focus->Current() == control;
    if (focused) {
        state |= STATE_SYSTEM_FOCUSED;
    }
    if (control->IsChecked()) {
        state |= STATE_SYSTEM_CHECKED;
    }
    if (control->IsPressed()) {
        state |= STATE_SYSTEM_PRESSED;
    }
    if (control->IsHot()) {
        state |= STATE_SYSTEM_HOTTRACKED;
    }
    return state;
}

HRESULT CLayerAccessible::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) {
        return E_POINTER;
    }
    // IAccessible derives from IDispatch, which derives from IUnknown, so one pointer serves all
    // three ids.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CLayerAccessible::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG CLayerAccessible::Release()
{
    // The count returned is the one left after the decrement; the object deletes itself at zero.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
        delete this;
    }
    return static_cast<ULONG>(left);
}

HRESULT CLayerAccessible::GetTypeInfoCount(UINT* count)
{
    if (count == nullptr) {
        return E_INVALIDARG;
    }
    *count = 0;
    return S_OK;
}

HRESULT CLayerAccessible::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT CLayerAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT CLayerAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return E_NOTIMPL;
}

HRESULT CLayerAccessible::get_accParent(IDispatch** parent)
{
    if (parent == nullptr) {
        return E_INVALIDARG;
    }
    *parent = nullptr;
    if (Find() == nullptr) {
        return RPC_E_DISCONNECTED;
    }
    // The parent is the system's window object for the same handle.
    return AccessibleObjectFromWindow(window_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                      reinterpret_cast<void**>(parent));
}

HRESULT CLayerAccessible::get_accChildCount(LONG* count)
{
    if (count == nullptr) {
        return E_INVALIDARG;
    }
    Tree* tree = Find();
    if (tree == nullptr) {
        return RPC_E_DISCONNECTED;
    }
    *count = static_cast<LONG>(Elements(*tree).size());
    return S_OK;
}

HRESULT CLayerAccessible::get_accChild(VARIANT child, IDispatch** dispatch)
{
    if (dispatch == nullptr) {
        return E_INVALIDARG;
    }
    *dispatch = nullptr;
    Tree* tree = nullptr;
    ILayerControl* control = nullptr;
    // Resolve only validates the id here.
    if (const HRESULT resolved = Resolve(child, tree, control); FAILED(resolved)) {
        return resolved;
    }
    // The controls are simple elements of this object.
    return S_FALSE;
}

HRESULT CLayerAccessible::get_accName(VARIANT child, BSTR* name)
{
    Tree* tree = nullptr;
    ILayerControl* control = nullptr;
    if (const HRESULT resolved = Resolve(child, tree, control); FAILED(resolved)) {
        return resolved;
    }
    // For the window itself, the name is its window text.
    return ReturnString(control == nullptr ? WindowText(window_) : control->GetAccessibleName(), name);
}

HRESULT CLayerAccessible::get_accValue(VARIANT child, BSTR* value)
{
    Tree* tree = nullptr;
    ILayerControl* control = nullptr;
    if (const HRESULT resolved = Resolve(child, tree, control); FAILED(resolved)) {
        return resolved;
    }
    if (control == nullptr) {
        return ReturnString(std::wstring(), value);
    }
    // A linked control's value is the text of its native window rather than its own value.
    if (HWND native = NativeOf(*tree, control)) {
        return ReturnString(WindowText(native), value);
    }
    return ReturnString(control->GetAccessibleValue(), value);
}

HRESULT CLayerAccessible::get_accDescription(VARIANT, BSTR* description)
{
    return ReturnString(std::wstring(), description);
}

HRESULT CLayerAccessible::get_accRole(VARIANT child, VARIANT* role)
{
    if (role == nullptr) {
        return E_INVALIDARG;
    }
    Tree* tree = nullptr;
    ILayerControl* control = nullptr;
    if (const HRESULT resolved = Resolve(child, tree, control); FAILED(resolved)) {
        return resolved;
    }
    SetChildId(role, RoleOf(*tree, control));
    return S_OK;
}

HRESULT CLayerAccessible::get_accState(VARIANT child, VARIANT* state)
{
    if (state == nullptr) {
        return E_INVALIDARG;
    }
    Tree* tree = nullptr;
    ILayerControl* control = nullptr;
    if (const HRESULT resolved = Resolve(child, tree, control); FAILED(resolved)) {
        return resolved;
    }
    SetChildId(state, StateOf(*tree, control));
    return S_OK;
}

HRESULT CLayerAccessible::get_accHelp(VARIANT, BSTR* help) { return ReturnString(std::wstring(), help); }

HRESULT CLayerAccessible::get_accHelpTopic(BSTR* file, VARIANT, LONG* topic)
{
    if (file != nullptr) {
        *file = nullptr;
    }
    if (topic != nullptr) {
        *topic = 0;
    }
    return S_FALSE;
}

HRESULT CLayerAccessible::get_accKeyboardShortcut(VARIANT, BSTR* shortcut)
{
    return ReturnString(std::wstring(), shortcut);
}

HRESULT CLayerAccessible::get_accFocus(VARIANT* child)
{
    if (child == nullptr) {
        return E_INVALIDARG;
    }
    VariantInit(child);
    Tree* tree = Find();
    if (tree == nullptr) {
        return RPC_E_DISCONNECTED;
    }
    const HWND focus = GetFocus();
    ILayerControl* current = tree->focus->Current();
    // Focus counts as inside when it is on the layered window or on the current control's native
    // window. Otherwise the answer is S_FALSE with VT_EMPTY.
    const bool inWindow = focus == window_ || (current != nullptr && focus == NativeOf(*tree, current));
    if (!inWindow) {
        return S_FALSE;
    }
    const std::vector<ILayerControl*> elements = Elements(*tree);
    const auto found = std::find(elements.begin(), elements.end(), current);
    // A current control that is null or not among the elements reports the window itself. A
    // current control that is the third element reports id 3.
    SetChildId(child, found == elements.end() ? CHILDID_SELF : static_cast<LONG>(found - elements.begin()) + 1);
    return S_OK;
}

HRESULT CLayerAccessible::get_accSelection(VARIANT* children)
{
    if (children == nullptr) {
        return E_INVALIDARG;
    }
    // No selection exists, so the answer is always S_FALSE with VT_EMPTY.
    VariantInit(children);
    return S_FALSE;
}

HRESULT CLayerAccessible::get_accDefaultAction(VARIANT child, BSTR* action)
{
    Tree* tree = nullptr;
    ILayerControl* control = nullptr;
    if (const HRESULT resolved = Resolve(child, tree, control); FAILED(resolved)) {
        return resolved;
    }
    if (control == nullptr) {
        return ReturnString(std::wstring(), action);
    }
    // The same precedence as RoleOf: a native link wins over the role.
    if (NativeOf(*tree, control) != nullptr) {
        return ReturnString(kFocusAction, action);
    }
    switch (control->GetRole()) {
    case ControlRole::kPushButton:
        return ReturnString(kPressAction, action);
    case ControlRole::kCheckBox:
        // Names the action that toggles the check box to its opposite state.
        return ReturnString(control->IsChecked() ? kUncheckAction : kCheckAction, action);
    default:
        return ReturnString(std::wstring(), action);
    }
}

HRESULT CLayerAccessible::accSelect(LONG flags, VARIANT child)
{
    Tree* tree = nullptr;
    ILayerControl* control = nullptr;
    if (const HRESULT resolved = Resolve(child, tree, control); FAILED(resolved)) {
        return resolved;
    }
    // Only SELFLAG_TAKEFOCUS is supported. It is tested after Resolve, so a bad id or a
    // disconnected window is still reported first.
    if (!(flags & SELFLAG_TAKEFOCUS)) {
        return DISP_E_MEMBERNOTFOUND;
    }
    if (control == nullptr) {
        SetFocus(window_);
        return S_OK;
    }
    const std::vector<ILayerControl*> order = tree->focus->Order();
    // A control outside the Tab order gets S_FALSE and the focus does not move.
    if (std::find(order.begin(), order.end(), control) == order.end()) {
        return S_FALSE;
    }
    tree->focus->MoveFocusTo(control);
    return S_OK;
}

HRESULT CLayerAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child)
{
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
        return E_INVALIDARG;
    }
    Tree* tree = nullptr;
    ILayerControl* control = nullptr;
    if (const HRESULT resolved = Resolve(child, tree, control); FAILED(resolved)) {
        return resolved;
    }
    RECT rect = {};
    if (control == nullptr) {
        // The client rectangle starts at 0,0, so converting its origin below gives the client
        // area's screen position.
        GetClientRect(window_, &rect);
    } else {
        control->GetWindowRect(&rect);
        // Control rectangles are in window coordinates measured in units; the conversion turns
        // them into client pixels before mapping to the screen.
        rect = CDpiScale::ForWindow(window_).ToPixels(rect);
    }
    POINT origin = {rect.left, rect.top};
    ClientToScreen(window_, &origin);
    *left = origin.x;
    *top = origin.y;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return S_OK;
}

HRESULT CLayerAccessible::accNavigate(LONG direction, VARIANT start, VARIANT* end)
{
    if (end == nullptr) {
        return E_INVALIDARG;
    }
    VariantInit(end);
    Tree* tree = nullptr;
    ILayerControl* control = nullptr;
    if (const HRESULT resolved = Resolve(start, tree, control); FAILED(resolved)) {
        return resolved;
    }
    // start.lVal is safe to read below because Resolve accepted it only as VT_I4.
    const LONG count = static_cast<LONG>(Elements(*tree).size());
    LONG target = 0;
    switch (direction) {
    case NAVDIR_FIRSTCHILD:
        // First and last child exist only for the window; next and previous exist only between
        // children, as id plus or minus one.
        target = control == nullptr ? 1 : 0;
        break;
    case NAVDIR_LASTCHILD:
        target = control == nullptr ? count : 0;
        break;
    case NAVDIR_NEXT:
        target = control == nullptr ? 0 : start.lVal + 1;
        break;
    case NAVDIR_PREVIOUS:
        target = control == nullptr ? 0 : start.lVal - 1;
        break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    // With 4 elements: NEXT from id 4 gives 5 and PREVIOUS from id 1 gives 0, both S_FALSE.
    // LASTCHILD from the window gives 4, or 0 and S_FALSE when there are no elements.
    if (target < 1 || target > count) {
        return S_FALSE;
    }
    SetChildId(end, target);
    return S_OK;
}

HRESULT CLayerAccessible::accHitTest(LONG x, LONG y, VARIANT* child)
{
    if (child == nullptr) {
        return E_INVALIDARG;
    }
    VariantInit(child);
    Tree* tree = Find();
    if (tree == nullptr) {
        return RPC_E_DISCONNECTED;
    }
    POINT point = {x, y};
    ScreenToClient(window_, &point);
    RECT client = {};
    GetClientRect(window_, &client);
    // A point outside the client area leaves VT_EMPTY and returns S_FALSE.
    if (!PtInRect(&client, point)) {
        return S_FALSE;
    }
    // HitTest takes window coordinates in units, so the client pixel point is converted first.
    const POINT unit = CDpiScale::ForWindow(window_).PointToUnits(point.x, point.y);
    const std::vector<ILayerControl*> elements = Elements(*tree);
    // The last one drawn lies on top.
    for (size_t i = elements.size(); i > 0; --i) {
        ILayerControl* control = elements[i - 1];
        if (IsShown(control) && control->HitTest(unit.x, unit.y)) {
            // i counts from the list's size down to 1, so it is already the 1-based child id.
            SetChildId(child, static_cast<LONG>(i));
            return S_OK;
        }
    }
    // A point inside the client area that hits no shown element belongs to the window itself.
    SetChildId(child, CHILDID_SELF);
    return S_OK;
}

HRESULT CLayerAccessible::accDoDefaultAction(VARIANT child)
{
    Tree* tree = nullptr;
    ILayerControl* control = nullptr;
    if (const HRESULT resolved = Resolve(child, tree, control); FAILED(resolved)) {
        return resolved;
    }
    // The window itself, hidden controls and disabled controls have no action.
    if (control == nullptr || !IsShown(control) || !control->IsEnabled()) {
        return DISP_E_MEMBERNOTFOUND;
    }
    if (NativeOf(*tree, control) != nullptr) {
        // For a linked control, the default action is moving the focus to it, which matches
        // kFocusAction.
        tree->focus->MoveFocusTo(control);
        return S_OK;
    }
    const ControlRole role = control->GetRole();
    if (role != ControlRole::kPushButton && role != ControlRole::kCheckBox) {
        return DISP_E_MEMBERNOTFOUND;
    }
    // Only push buttons and check boxes are pressed; every other role was refused above.
    CFocusManager::Press(control);
    return S_OK;
}

// Names and values are read-only through this interface.
HRESULT CLayerAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }

HRESULT CLayerAccessible::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }
