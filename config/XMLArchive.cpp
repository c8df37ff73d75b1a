/*
 * Wraps the system XML DOM for read-only lookups. Open creates a DOM document through COM,
 * switches off external content, loads the file synchronously and refuses one that has a document
 * type; the archive keeps the document only on success. GetItems walks a path of element names
 * with getElementsByTagName, taking the first match at each step as the parent of the next search.
 * Items and item lists each hold their own COM references to the document and to their element or
 * node list, so they outlive the lookup that produced them. The static readers turn an item's
 * attribute into text or a long.
 */
#include "config/XMLArchive.h"

#include "base/PathUtil.h"

#include <cwchar>
#include <optional>
#include <vector>

namespace {

// The version-independent DOM document class and the interfaces used of it.
constexpr CLSID kDomDocumentClassId = {0x2933BF90, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
constexpr IID kDomDocumentId = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
constexpr IID kDomElementId = {0x2933BF86, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
constexpr IID kDomDocument2Id = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
constexpr wchar_t kProhibitDtdProperty[] = L"ProhibitDTD";

constexpr wchar_t kDeclarationTarget[] = L"xml";
constexpr wchar_t kPathSeparators[] = L"/\\";
// GetItems refuses paths longer than this before splitting them.
constexpr size_t kMaxPathChars = 2048;

constexpr wchar_t kLeadingBlanks[] = L" \t";
constexpr size_t kMinHexChars = 3;   // "0x" and one digit
constexpr size_t kMaxHexChars = 10;  // "0x" and eight digits
constexpr int kHexBase = 16;
constexpr int kDecimalBase = 10;

// The BSTR is built from the explicit length, so it keeps any embedded null characters.
UniqueBstr MakeBstr(const std::wstring& text)
{
    return UniqueBstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

// A new, running DOM document.
HRESULT CreateDocument(ComPtr<IXMLDOMDocument>& document)
{
    ComPtr<IUnknown> unknown;
    // COM must already be initialised on the calling thread; CLSCTX_ALL lets COM choose an
    // in-process or out-of-process server.
    HRESULT hr = CoCreateInstance(kDomDocumentClassId, nullptr, CLSCTX_ALL, IID_IUnknown, unknown.PutVoid());
    if (FAILED(hr)) {
        return hr;
    }
    // OleRun puts the object in its running state before the document interface is requested.
    hr = OleRun(unknown.Get());
    if (FAILED(hr)) {
        return hr;
    }
    return unknown->QueryInterface(kDomDocumentId, document.PutVoid());
}

// A document that reads nothing but the file it is given: no document type, no external entity.
void ProhibitExternalContent(IXMLDOMDocument* document)
{
    // External references are not resolved, and no validation runs during the parse.
    document->put_resolveExternals(VARIANT_FALSE);
    document->put_validateOnParse(VARIANT_FALSE);
    ComPtr<IXMLDOMDocument2> document2;
    // Without IXMLDOMDocument2 only the two settings above apply, and refusing a DTD then rests on
    // the check in Load.
    if (FAILED(document->QueryInterface(kDomDocument2Id, document2.PutVoid()))) {
        return;
    }
    const UniqueBstr name = MakeBstr(kProhibitDtdProperty);
    VARIANT prohibit = {};
    prohibit.vt = VT_BOOL;
    prohibit.boolVal = VARIANT_TRUE;
    document2->setProperty(name.Get(), prohibit);
}

bool HasDocumentType(IXMLDOMDocument* document)
{
    ComPtr<IXMLDOMDocumentType> type;
    // When the document has no type, get_doctype answers S_FALSE with no node, so both the result
    // code and the pointer are tested.
    return document->get_doctype(type.Put()) == S_OK && type;
}

// The element names of a path, empty ones included.
std::vector<std::wstring> SplitPath(const std::wstring& path)
{
    std::vector<std::wstring> names;
    size_t start = 0;
    for (;;) {
        // Either "/" or "\" separates names, and empty names are kept: "Setup//Main/" splits into
        // "Setup", "", "Main" and "". When end is npos, substr takes the rest of the string.
        const size_t end = path.find_first_of(kPathSeparators, start);
        names.push_back(path.substr(start, end - start));
        if (end == std::wstring::npos) {
            return names;
        }
        start = end + 1;
    }
}

std::optional<std::wstring> ReadAttributeText(const CXMLArchiveItem& item, const std::wstring& name)
{
    UniqueVariant value;
    // The DOM reports a missing attribute as VT_NULL, which the type check rejects, just as it
    // rejects an invalid item.
    if (!CXMLArchive::GetAttribute(item, name, *value.Put()) || value.Get().vt != VT_BSTR) {
        return std::nullopt;
    }
    const BSTR text = value.Get().bstrVal;
    // The BSTR's stored length is used, so the text is not cut off at an embedded null.
    return std::wstring(text, SysStringLen(text));
}

int HexDigitValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9') {
        return c - L'0';
    }
    if (c >= L'a' && c <= L'f') {
        return c - L'a' + 10;
    }
    if (c >= L'A' && c <= L'F') {
        return c - L'A' + 10;
    }
    return -1;
}

bool IsHexLiteral(const std::wstring& text)
{
    // The text must be between 3 and 10 characters and start with "0x" or "0X". "0x1F" qualifies;
    // "0x" alone or "0x123456789" does not and is read as decimal instead.
    return text.size() >= kMinHexChars && text.size() <= kMaxHexChars && text[0] == L'0' &&
           (text[1] == L'x' || text[1] == L'X');
}

// Hexadecimal digits up to the first other character.
long ParseHexDigits(const std::wstring& digits)
{
    unsigned long value = 0;
    for (const wchar_t c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            break;
        }
        // Each digit shifts the total by one hex place: "1F" gives 1*16+15 = 31, and "1G" stops at
        // G and gives 1. At most eight digits reach this point, so the total stays within 32 bits.
        value = value * kHexBase + static_cast<unsigned long>(digit);
    }
    return static_cast<long>(value);
}

// An attribute's integer: leading blanks skipped, then "0x" hexadecimal when short enough, else decimal.
long ParseAttributeInteger(const std::wstring& text)
{
    // Only spaces and tabs are skipped; an empty or all-blank text gives 0.
    const size_t start = text.find_first_not_of(kLeadingBlanks);
    if (start == std::wstring::npos) {
        return 0;
    }
    const std::wstring rest = text.substr(start);
    if (IsHexLiteral(rest)) {
        return ParseHexDigits(rest.substr(2));
    }
    // wcstol reads an optional sign and decimal digits and stops at the first other character, so
    // "12px" gives 12 and "abc" gives 0.
    return wcstol(rest.c_str(), nullptr, kDecimalBase);
}

}  // namespace

CXMLArchiveItem::CXMLArchiveItem() = default;

CXMLArchiveItem::CXMLArchiveItem(const ComPtr<IXMLDOMDocument>& document, const ComPtr<IXMLDOMElement>& element)
    : document_(document), element_(element)
{
}

CXMLArchiveItem::~CXMLArchiveItem() = default;

// A default-constructed item, or one from a failed lookup, has neither pointer.
bool CXMLArchiveItem::IsValid() const { return document_ && element_; }

CXMLArchiveItemList CXMLArchiveItem::GetItems(const std::wstring& name) const
{
    if (!IsValid()) {
        return CXMLArchiveItemList();
    }
    ComPtr<IXMLDOMNodeList> list;
    const UniqueBstr tagName = MakeBstr(name);
    // The search covers all descendants, not only direct children.
    if (FAILED(element_->getElementsByTagName(tagName.Get(), list.Put()))) {
        return CXMLArchiveItemList();
    }
    return CXMLArchiveItemList(document_, list);
}

IXMLDOMElement* CXMLArchiveItem::Element() const { return element_.Get(); }

CXMLArchiveItemList::CXMLArchiveItemList() = default;

CXMLArchiveItemList::CXMLArchiveItemList(const ComPtr<IXMLDOMDocument>& document,
                                         const ComPtr<IXMLDOMNodeList>& list)
{
    long count = 0;
    // When the length cannot be read, the list stays empty with count 0, so Item never touches a
    // null list.
    if (!list || FAILED(list->get_length(&count))) {
        return;
    }
    count_ = count;
    list_ = list;
    document_ = document;
}

CXMLArchiveItemList::~CXMLArchiveItemList() = default;

long CXMLArchiveItemList::GetCount() const { return count_; }

CXMLArchiveItem CXMLArchiveItemList::Item(long index) const
{
    if (index < 0 || index >= count_) {
        return CXMLArchiveItem();
    }
    ComPtr<IXMLDOMNode> node;
    if (FAILED(list_->get_item(index, node.Put())) || !node) {
        return CXMLArchiveItem();
    }
    ComPtr<IXMLDOMElement> element;
    // A node that is not an element gives an empty item.
    if (FAILED(node->QueryInterface(kDomElementId, element.PutVoid()))) {
        return CXMLArchiveItem();
    }
    return CXMLArchiveItem(document_, element);
}

CXMLArchiveItemList CXMLArchiveItemList::GetChildren(long index, const std::wstring& name) const
{
    return Item(index).GetItems(name);
}

CXMLArchive::CXMLArchive(const std::wstring& declaration) : declaration_(declaration) {}

CXMLArchive::~CXMLArchive() = default;

HRESULT CXMLArchive::Open(const std::wstring& path, bool create)
{
    // The old document is dropped first, so a failed open leaves the archive with no document.
    document_.Reset();
    ComPtr<IXMLDOMDocument> document;
    HRESULT hr = CreateDocument(document);
    if (FAILED(hr)) {
        return hr;
    }
    // Both are stored before loading, because Load reads path_ and GetItems checks create_.
    path_ = path;
    create_ = create;
    document->put_preserveWhiteSpace(VARIANT_TRUE);
    // With async off, load returns only after the whole file is parsed, so loaded holds the final
    // outcome.
    document->put_async(VARIANT_FALSE);
    // This must run before the load so that its settings govern the parse.
    ProhibitExternalContent(document.Get());
    hr = create ? AddDeclaration(document.Get()) : Load(document.Get());
    if (FAILED(hr)) {
        return hr;
    }
    document_ = std::move(document);
    return S_OK;
}

// Starts a new document with its XML declaration.
HRESULT CXMLArchive::AddDeclaration(IXMLDOMDocument* document) const
{
    const UniqueBstr target = MakeBstr(kDeclarationTarget);
    // The configured declaration is used, or the UTF-16 default when it is empty.
    const UniqueBstr text = MakeBstr(declaration_.empty() ? std::wstring(kXmlUtf16Declaration) : declaration_);
    ComPtr<IXMLDOMProcessingInstruction> instruction;
    HRESULT hr = document->createProcessingInstruction(target.Get(), text.Get(), instruction.Put());
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IXMLDOMNode> added;
    return document->appendChild(instruction.Get(), added.Put());
}

// Loads the stored path synchronously; a missing file or an unsuccessful load is a generic failure.
HRESULT CXMLArchive::Load(IXMLDOMDocument* document) const
{
    if (!FileExists(path_)) {
        return E_FAIL;
    }
    UniqueVariant source;
    VARIANT* sourceValue = source.Put();
    sourceValue->vt = VT_BSTR;
    sourceValue->bstrVal = MakeBstr(path_).Release();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // A parse error does not produce a failed HRESULT; it shows up as loaded being false, which is
    // checked next.
    const HRESULT hr = document->load(source.Get(), &loaded);
    if (FAILED(hr)) {
        return hr;
    }
    // Where the parser does not refuse a document type itself, the document is refused here.
    return loaded == VARIANT_TRUE && !HasDocumentType(document) ? S_OK : E_FAIL;
}

CXMLArchiveItemList CXMLArchive::FindInDocument(const std::wstring& name) const
{
    ComPtr<IXMLDOMNodeList> list;
    const UniqueBstr tagName = MakeBstr(name);
    if (FAILED(document_->getElementsByTagName(tagName.Get(), list.Put()))) {
        return CXMLArchiveItemList();
    }
    return CXMLArchiveItemList(document_, list);
}

CXMLArchiveItemList CXMLArchive::GetItems(const std::wstring& path) const
{
    // A created document, an empty path, or a path over 2048 characters finds nothing.
    if (!document_ || create_ || path.empty() || path.size() > kMaxPathChars) {
        return CXMLArchiveItemList();
    }
    const std::vector<std::wstring> names = SplitPath(path);
    // A leading separator gives an empty first name, which finds nothing.
    if (names.front().empty()) {
        return CXMLArchiveItemList();
    }
    // For "Setup/Main" this is the first Setup element anywhere, and the loop then searches for
    // Main below it. With a single name the loop never runs and current stays empty.
    CXMLArchiveItem parent = FindInDocument(names.front()).Item(0);
    CXMLArchiveItemList current;
    // The walk stops at an empty name, or when a step finds no first element, and returns the last
    // list obtained. "Setup/Main/" returns the Main list, while "Setup//Main" stops at once and
    // returns an empty list.
    for (size_t i = 1; i < names.size() && !names[i].empty() && parent.IsValid(); ++i) {
        current = parent.GetItems(names[i]);
        parent = current.Item(0);
    }
    return current;
}

CXMLArchiveItem CXMLArchive::GetItem(const std::wstring& path) const { return GetItems(path).Item(0); }

bool CXMLArchive::GetAttributeString(const CXMLArchiveItem& item, const std::wstring& name, std::wstring& output,
                                     const wchar_t* defaultText)
{
    if (name.empty()) {
        return false;
    }
    const std::optional<std::wstring> text = ReadAttributeText(item, name);
    if (!text) {
        output = defaultText != nullptr ? defaultText : L"";
        return false;
    }
    output = *text;
    return true;
}

bool CXMLArchive::GetAttributeInt(const CXMLArchiveItem& item, const std::wstring& name, long& output,
                                  long defaultValue)
{
    if (name.empty()) {
        return false;
    }
    // Output is set before reading, so every failure after the name check leaves the default in
    // place.
    output = defaultValue;
    const std::optional<std::wstring> text = ReadAttributeText(item, name);
    if (!text) {
        return false;
    }
    output = ParseAttributeInteger(*text);
    return true;
}

bool CXMLArchive::GetAttribute(const CXMLArchiveItem& item, const std::wstring& name, VARIANT& output)
{
    if (!item.IsValid()) {
        return false;
    }
    const UniqueBstr attributeName = MakeBstr(name);
    // getAttribute succeeds with VT_NULL for a missing attribute, so true does not mean that the
    // attribute exists.
    return SUCCEEDED(item.Element()->getAttribute(attributeName.Get(), &output));
}
