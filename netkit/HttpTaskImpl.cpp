/*
 * Carries out one HTTP GET or POST with WinHTTP on a thread of its own. It reports to a callback a
 * started event, then a finished or failed one. The object is reference counted: the owner holds
 * the first reference and Start adds one for the thread. Whichever of Release and the end of Run
 * drops the last reference deletes the object. lock_ guards the callback, the flags and the
 * fields, so Release, AddField and the thread's delivery can come from different threads.
 */
#include "netkit/HttpTaskImpl.h"

#include "base/ScopedHandle.h"

#include <winhttp.h>

#include <cstring>
#include <vector>

namespace {

struct InternetHandleTraits {
    using Type = HINTERNET;
    static Type Invalid() { return nullptr; }
    static bool IsInvalid(Type h) { return h == nullptr; }
    static void Close(Type h) { WinHttpCloseHandle(h); }
};
using UniqueInternet = UniqueResource<InternetHandleTraits>;

// Short enough that an unreachable host ends the task within a few seconds.
constexpr int kResolveTimeoutMs = 3000;
constexpr int kConnectTimeoutMs = 3000;
constexpr int kSendTimeoutMs = 5000;
constexpr int kReceiveTimeoutMs = 10000;
// The largest answer a request accepts; a longer one ends the request as a failure.
constexpr size_t kMaxBodyBytes = 64 * 1024;
constexpr wchar_t kUserAgent[] = L"NetKit/1.0";
// This header is sent only with POST bodies, which EncodeForm builds from the gathered fields.
constexpr wchar_t kFormHeader[] = L"Content-Type: application/x-www-form-urlencoded\r\n";

// Ids are shared by every task in the process and start at 1; each constructor takes the next one.
std::atomic<int32_t> g_nextId{1};

struct UrlParts {
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring pathAndQuery;
    bool secure = false;
};

bool SplitUrl(const std::wstring& url, UrlParts& parts)
{
    URL_COMPONENTS components = {};
    components.dwStructSize = sizeof(components);
    // A nonzero length with a null pointer makes WinHttpCrackUrl point each component into url
    // itself. The parts must therefore be copied out while url is unchanged.
    components.dwHostNameLength = static_cast<DWORD>(-1);
    components.dwUrlPathLength = static_cast<DWORD>(-1);
    components.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &components)) {
        return false;
    }
    parts.host.assign(components.lpszHostName, components.dwHostNameLength);
    parts.port = components.nPort;
    parts.pathAndQuery.assign(components.lpszUrlPath, components.dwUrlPathLength);
    parts.pathAndQuery.append(components.lpszExtraInfo, components.dwExtraInfoLength);
    parts.secure = components.nScheme == INTERNET_SCHEME_HTTPS;
    // A URL whose host part is empty is rejected.
    return !parts.host.empty();
}

bool ReadBody(HINTERNET request, std::string& body)
{
    for (;;) {
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(request, &available)) {
            return false;
        }
        // Zero bytes available means the body has ended.
        if (available == 0) {
            return true;
        }
        // The check is written as a subtraction because body never exceeds kMaxBodyBytes, so the
        // difference cannot wrap. With 60 KiB already read, a 5 KiB chunk exceeds the 4 KiB left
        // and fails the request.
        if (available > kMaxBodyBytes - body.size()) {
            return false;
        }
        std::vector<char> chunk(available);
        DWORD read = 0;
        if (!WinHttpReadData(request, chunk.data(), available, &read)) {
            return false;
        }
        // Only the bytes actually read are appended, which can be fewer than available.
        body.append(chunk.data(), read);
    }
}

}  // namespace

CHttpTaskImpl::CHttpTaskImpl() : id_(g_nextId.fetch_add(1)) {}

void CHttpTaskImpl::SetCallback(IHttpTaskCallback* callback)
{
    _BaseModule::CAutoLocker guard(lock_);
    // Once Release has run, callback_ stays null, so a late SetCallback cannot bring delivery
    // back.
    if (!released_) {
        callback_ = callback;
    }
}

int CHttpTaskImpl::Start(int method, const wchar_t* url)
{
    // A null url or a method other than GET and POST is refused before any state changes.
    if (url == nullptr || (method != httpmethod::kGet && method != httpmethod::kPost)) {
        return 0;
    }
    {
        _BaseModule::CAutoLocker guard(lock_);
        // A task starts at most once; a second Start, or one after Release, returns 0.
        if (started_ || released_) {
            return 0;
        }
        started_ = true;
        method_ = method;
        url_ = url;
    }
    // The thread's reference is taken before the thread exists, so a Release racing with the
    // thread's start cannot delete the object. If the thread cannot be created, that reference is
    // dropped again.
    AddRef();
    HANDLE thread = CreateThread(nullptr, 0, &CHttpTaskImpl::ThreadMain, this, 0, nullptr);
    if (thread == nullptr) {
        Unref();
        return 0;
    }
    // Closing the handle only detaches the thread. It keeps running and drops its own reference at
    // the end of Run.
    CloseHandle(thread);
    return 1;
}

void CHttpTaskImpl::Release()
{
    {
        _BaseModule::CAutoLocker guard(lock_);
        released_ = true;
        callback_ = nullptr;
    }
    // If the thread has already ended, this drops the last reference and deletes the object. The
    // caller must not touch the task after Release.
    Unref();
}

int CHttpTaskImpl::AddField(const char* name, const char* value)
{
    if (name == nullptr) {
        return 0;
    }
    _BaseModule::CAutoLocker guard(lock_);
    // A null value is stored as an empty field; a null name is refused with 0.
    fields_.emplace_back(name, value != nullptr ? value : "");
    return 1;
}

int CHttpTaskImpl::AddFieldW(const wchar_t* name, const wchar_t* value)
{
    if (name == nullptr) {
        return 0;
    }
    _BaseModule::CAutoLocker guard(lock_);
    // Wide names and values are stored as UTF-8, the same form AddField stores.
    fields_.emplace_back(WideToUtf8(name), WideToUtf8(value != nullptr ? value : L""));
    return 1;
}

int CHttpTaskImpl::SetOption(const char* name, int value)
{
    if (name == nullptr) {
        return 0;
    }
    const bool known = std::strcmp(name, "gzip") == 0 || std::strcmp(name, "ungzip") == 0;
    // Only "gzip" or "ungzip" with value 0 return 1. Switching either on, or any other name,
    // returns 0, and nothing is stored in either case.
    return known && value == 0 ? 1 : 0;
}

void CHttpTaskImpl::Unref()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    if (refs_.fetch_sub(1) == 1) {
        delete this;
    }
}

// The thread keeps the library loaded until it has left the library's code.
DWORD WINAPI CHttpTaskImpl::ThreadMain(void* param)
{
    HMODULE self = nullptr;
    // Without the unchanged-refcount flag, this lookup raises the module's reference count.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&CHttpTaskImpl::ThreadMain),
                       &self);
    static_cast<CHttpTaskImpl*>(param)->Run();
    // This drops that module reference and ends the thread in one call, so no code of the library
    // runs after the drop.
    FreeLibraryAndExitThread(self, 0);
    return 0;
}

// An exception (from the caller's callback) ends this request only, never the process.
void CHttpTaskImpl::Run()
{
    try {
        Deliver(httpevent::kStarted, 0, std::string());
        DWORD status = 0;
        std::string body;
        // Only a 2xx status counts as success. Any other status is reported as failed with an
        // empty body but keeps its status; a transfer that never got a status reports 0.
        const bool usable = TransferSafely(status, body) && status >= 200 && status < 300;
        Deliver(usable ? httpevent::kFinished : httpevent::kFailed, status, usable ? body : std::string());
    } catch (...) {
    }
    // The thread's reference is dropped even when a callback threw, whichever event was reached.
    Unref();
}

// Memory running out while the request is sent or its answer read is a failed request.
bool CHttpTaskImpl::TransferSafely(DWORD& status, std::string& body)
{
    try {
        return Transfer(status, body);
    } catch (...) {
        body.clear();
        return false;
    }
}

bool CHttpTaskImpl::Transfer(DWORD& status, std::string& body)
{
    UrlParts parts;
    if (!SplitUrl(url_, parts)) {
        return false;
    }
    // Each task opens its own session, so the timeouts set on it apply to this request only.
    UniqueInternet session(WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) {
        return false;
    }
    WinHttpSetTimeouts(session.Get(), kResolveTimeoutMs, kConnectTimeoutMs, kSendTimeoutMs, kReceiveTimeoutMs);
    UniqueInternet connection(WinHttpConnect(session.Get(), parts.host.c_str(), parts.port, 0));
    if (!connection) {
        return false;
    }
    const bool post = method_ == httpmethod::kPost;
    UniqueInternet request(WinHttpOpenRequest(connection.Get(), post ? L"POST" : L"GET", parts.pathAndQuery.c_str(),
                                              nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                              parts.secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request) {
        return false;
    }
    // The wait for the answer's headers has a limit of its own (90 s by default); a silent service
    // gets the same 10 s as a silent body.
    DWORD responseTimeout = kReceiveTimeoutMs;
    WinHttpSetOption(request.Get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout, sizeof(responseTimeout));
    std::string form;
    if (post) {
        // Fields are encoded under the lock because AddField may still run on the caller's thread
        // while this thread works.
        _BaseModule::CAutoLocker guard(lock_);
        form = EncodeForm(fields_);
    }
    // For POST, the header length -1 lets WinHTTP find the end of the null-terminated header. The
    // form goes whole as the optional data, so the total length equals its size. For GET,
    // formBytes is 0.
    const DWORD formBytes = static_cast<DWORD>(form.size());
    const BOOL sent = WinHttpSendRequest(request.Get(), post ? kFormHeader : WINHTTP_NO_ADDITIONAL_HEADERS,
                                         post ? static_cast<DWORD>(-1) : 0,
                                         post ? const_cast<char*>(form.data()) : WINHTTP_NO_REQUEST_DATA, formBytes,
                                         formBytes, 0);
    if (!sent || !WinHttpReceiveResponse(request.Get(), nullptr)) {
        return false;
    }
    DWORD statusSize = sizeof(status);
    // WINHTTP_QUERY_FLAG_NUMBER writes the status as a number straight into the DWORD.
    if (!WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize, WINHTTP_NO_HEADER_INDEX)) {
        return false;
    }
    return ReadBody(request.Get(), body);
}

// Runs under the task's lock, so a Release on another thread waits until the event has been handled.
void CHttpTaskImpl::Deliver(int32_t kind, DWORD status, const std::string& body)
{
    _BaseModule::CAutoLocker guard(lock_);
    if (released_ || callback_ == nullptr) {
        return;
    }
    // The body pointer lives only as long as this call, so a callback must copy what it keeps.
    // Bodies are capped at 64 KiB, so the size fits in int32_t.
    HttpTaskEvent event = {id_, kind, static_cast<int32_t>(status), static_cast<int32_t>(body.size()), body.c_str()};
    callback_->OnTaskEvent(this, &event);
}
