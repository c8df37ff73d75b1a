/*
 * Keeps the uninstall problem option numbers: the defaults first, then the server's
 * comma-separated list once a successful answer arrives. StartOptionsFetch appends the defaults
 * and issues the GET request through slot_. OnTaskEvent, on the task's thread, hands the final
 * event of the held task to HandleAnswer, which parses the list and sets received_. lock_ guards
 * the list and the flag, so GetFeedback can copy them from another thread at any moment.
 */
#include "net/UninstallFeedbackConfig.h"

#include "base/log/SmartLogger.h"
#include "net/ClientInfo.h"
#include "net/JsonAccess.h"
#include "net/NetConstants.h"

#include <cstdlib>

namespace {

// Every piece between commas, and the text after the last one, as a decimal number (0 without digits).
std::vector<int> SplitOptionNumbers(const std::wstring& text)
{
    // For "3,7,,x" this gives 3, 7, 0 and 0. Each piece adds exactly one number, even when empty
    // or non-numeric, so there is always one more number than there are commas.
    std::vector<int> numbers;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(L',', start);
        // When no comma is left, comma - start wraps to a huge count, which substr clamps to the
        // rest of the text.
        numbers.push_back(static_cast<int>(wcstol(text.substr(start, comma - start).c_str(), nullptr, 10)));
        if (comma == std::wstring::npos) {
            return numbers;
        }
        start = comma + 1;
    }
}

}  // namespace

void UninstallFeedbackConfig::StartOptionsFetch(const std::vector<int>& defaultIds, const Installation& installation)
{
    {
        _BaseModule::CAutoLocker guard(lock_);
        // The defaults are appended rather than assigned, so a second call adds them again after
        // those already in the list.
        options_.insert(options_.end(), defaultIds.begin(), defaultIds.end());
    }
    HttpRequest request;
    request.method = httpmethod::kGet;
    request.url = VersionQueryUrl(net::kFeedbackHost, net::kOptionsPathFormat, installation);
    IssueHttpRequest(this, slot_, request);
}

int UninstallFeedbackConfig::GetFeedback(std::vector<int>& options)
{
    int received = 0;
    {
        _BaseModule::CAutoLocker guard(lock_);
        options = options_;
        received = received_;
    }
    Log(L"UninstallFeedbackConfig::GetFeedback");
    return received;
}

void UninstallFeedbackConfig::TeardownOptions() { slot_.Clear(); }

void UninstallFeedbackConfig::OnTaskEvent(IHttpTask* task, const HttpTaskEvent* event)
{
    if (!IsFinalEvent(event) || !slot_.Holds(task)) {
        return;
    }
    HandleFinishedBody(event, [this](const char* body) { HandleAnswer(body); });
    slot_.ClearIf(task);
}

void UninstallFeedbackConfig::HandleAnswer(const char* body)
{
    const JsonDocument root = ParseJson(body);
    if (!IsSuccessAnswer(root.get())) {
        return;
    }
    const std::wstring data = GetJsonStringW(root.get(), "data", L"", net::kUtf8CodePage);
    // An empty or missing data string leaves the current list untouched and received_ at 0.
    if (data.empty()) {
        return;
    }
    _BaseModule::CAutoLocker guard(lock_);
    // The server's list replaces the whole list, defaults included, rather than being added to it.
    options_ = SplitOptionNumbers(data);
    received_ = 1;
}
