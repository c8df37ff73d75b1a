/*
 * Talks to the local test service over WinHTTP from the test process. Call makes one synchronous
 * request to localhost:kPort and returns the response body. The control helpers post to /__control
 * paths, and Journal parses the service's JSON journal into Request records with cJSON.
 * WaitForRequests polls that journal until enough matching requests arrive or the time runs out.
 * Reply, NoAnswer and DroppedConnection only build JSON texts for SetReplies, so all shared state
 * lives in the service between Reset calls.
 */
#include "net/TestService.h"

#include "base/ScopedHandle.h"

#include <cJSON.h>
#include <winhttp.h>

#include <cstdio>

namespace testservice {
namespace {

// Lets UniqueResource close WinHTTP handles. In Call they are destroyed in reverse order: request,
// then connection, then session.
struct InternetTraits {
    using Type = HINTERNET;
    static Type Invalid() { return nullptr; }
    static bool IsInvalid(Type h) { return h == nullptr; }
    static void Close(Type h) { WinHttpCloseHandle(h); }
};
using UniqueInternet = UniqueResource<InternetTraits>;

// One synchronous request to the service; the answer's body, or empty on failure.
std::string Call(const wchar_t* verb, const wchar_t* path, const std::string& body = std::string())
{
    UniqueInternet session(
        WinHttpOpen(L"TestService", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    UniqueInternet connection(WinHttpConnect(session.Get(), L"localhost", kPort, 0));
    UniqueInternet request(WinHttpOpenRequest(connection.Get(), verb, path, nullptr, WINHTTP_NO_REFERER,
                                              WINHTTP_DEFAULT_ACCEPT_TYPES, 0));
    // If the session or connection failed, the request cannot be opened either, so this single
    // check covers all three.
    if (!request) {
        return std::string();
    }
    // The body is sent whole as the request's optional data. An empty body sends 0 bytes.
    const DWORD bytes = static_cast<DWORD>(body.size());
    if (!WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, const_cast<char*>(body.data()), bytes,
                            bytes, 0) ||
        !WinHttpReceiveResponse(request.Get(), nullptr)) {
        return std::string();
    }
    std::string answer;
    for (;;) {
        DWORD available = 0;
        // Zero bytes available marks the end of the response, so the body read so far is returned.
        if (!WinHttpQueryDataAvailable(request.Get(), &available) || available == 0) {
            return answer;
        }
        std::string chunk(available, '\0');
        DWORD read = 0;
        WinHttpReadData(request.Get(), &chunk[0], available, &read);
        // Appends only the bytes actually read, which can be fewer than available.
        answer.append(chunk.data(), read);
    }
}

std::string StringMember(const cJSON* object, const char* name)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, name);
    // A missing member or one that is not a string gives an empty text.
    return cJSON_IsString(item) ? item->valuestring : "";
}

Pairs PairsMember(const cJSON* object, const char* name)
{
    Pairs pairs;
    const cJSON* list = cJSON_GetObjectItemCaseSensitive(object, name);
    const cJSON* pair = nullptr;
    cJSON_ArrayForEach(pair, list)
    {
        // Each entry is read as a two-element array of name and value.
        pairs.emplace_back(cJSON_GetArrayItem(pair, 0)->valuestring, cJSON_GetArrayItem(pair, 1)->valuestring);
    }
    return pairs;
}

}  // namespace

// Searches only queryFields and returns the first match. "<missing>" tells an absent name from one
// sent with an empty value.
std::string Request::QueryValue(const std::string& name) const
{
    for (const auto& field : queryFields) {
        if (field.first == name) {
            return field.second;
        }
    }
    return "<missing>";
}

std::vector<std::string> Request::FormNames() const
{
    std::vector<std::string> names;
    for (const auto& field : form) {
        names.push_back(field.first);
    }
    return names;
}

// The answer is ignored, so a failed reset goes unnoticed here.
void Reset() { Call(L"POST", L"/__control/reset"); }

void SetReplies(const std::string& json) { Call(L"POST", L"/__control/replies", json); }

std::string Reply(int status, const std::string& body, int delayMs)
{
    char head[64];
    // For example, Reply(200, "ok") gives {"status":200,"delay_ms":0,"body":"ok"}.
    std::snprintf(head, sizeof(head), "{\"status\":%d,\"delay_ms\":%d,\"body\":", status, delayMs);
    return head + JsonQuote(body) + "}";
}

std::string NoAnswer() { return "{\"no_answer\":true}"; }

std::string DroppedConnection() { return "{\"drop\":true}"; }

std::vector<Request> Journal()
{
    std::vector<Request> requests;
    // If Call fails it returns "", which parses to null. The loop then runs zero times and an
    // empty journal is returned.
    cJSON* root = cJSON_Parse(Call(L"GET", L"/__control/journal").c_str());
    const cJSON* entry = nullptr;
    cJSON_ArrayForEach(entry, root)
    {
        Request request;
        request.method = StringMember(entry, "method");
        request.path = StringMember(entry, "path");
        request.query = StringMember(entry, "query");
        request.body = StringMember(entry, "body");
        request.queryFields = PairsMember(entry, "query_fields");
        request.form = PairsMember(entry, "form");
        // Header names are looked up in lower case, as the service's journal is expected to store
        // them.
        request.contentType = StringMember(cJSON_GetObjectItemCaseSensitive(entry, "headers"), "content-type");
        const cJSON* time = cJSON_GetObjectItemCaseSensitive(entry, "time");
        request.time = cJSON_IsNumber(time) ? time->valuedouble : 0.0;
        requests.push_back(request);
    }
    cJSON_Delete(root);
    return requests;
}

double UnixSeconds()
{
    // FILETIME counts 100 ns steps since 1601; 11644473600 s lie between 1601 and 1970.
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    // Joins the two 32-bit halves into one 64-bit count of 100 ns steps.
    const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return static_cast<double>(ticks) / 1e7 - 11644473600.0;
}

std::vector<Request> WaitForRequests(const std::string& path, size_t count, DWORD timeoutMs,
                                     const std::string& queryPart)
{
    // With timeoutMs 0 the journal is read once and whatever matches is returned. With count 0 the
    // first read always returns.
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        std::vector<Request> matching;
        for (const Request& request : Journal()) {
            if (request.path == path && request.query.find(queryPart) != std::string::npos) {
                matching.push_back(request);
            }
        }
        if (matching.size() >= count || GetTickCount64() >= deadline) {
            return matching;
        }
        // Polls every 50 ms, so an arrival is seen within about one interval plus one journal
        // read.
        Sleep(50);
    }
}

std::string JsonQuote(const std::string& text)
{
    // cJSON adds the quotes and escapes the text. For example, a"b becomes "a\"b".
    cJSON* item = cJSON_CreateString(text.c_str());
    char* printed = cJSON_PrintUnformatted(item);
    std::string quoted = printed;
    cJSON_free(printed);
    cJSON_Delete(item);
    return quoted;
}

}  // namespace testservice
