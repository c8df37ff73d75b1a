/*
 * Asks the configuration service by GET whether the end page should offer a questionnaire, and
 * keeps its address when the answer enables it. RequestConfig issues the request through slot_.
 * OnTaskEvent runs on the task's thread and passes only the final event of the task the slot still
 * holds to HandleAnswer. HandleAnswer stores the address under lock_, so GetQuestionnaireUrl can
 * read it from any thread.
 */
#include "net/UninstallConfig.h"

#include "base/StringUtil.h"
#include "net/ClientInfo.h"
#include "net/JsonAccess.h"
#include "net/NetConstants.h"

#include <cstdlib>
#include <cwctype>

bool CUninstallConfig::IsQuestionnaireProduct(const std::wstring& productId)
{
    // The id is trimmed and lowercased before the search, so surrounding spaces and letter case in
    // it do not matter.
    std::wstring lower = Trim(productId);
    for (wchar_t& c : lower) {
        c = static_cast<wchar_t>(towlower(c));
    }
    return lower.find(net::kQuestionnaireFamily) != std::wstring::npos;
}

void CUninstallConfig::RequestConfig(const Installation& installation)
{
    HttpRequest request;
    request.method = httpmethod::kGet;
    request.url = VersionQueryUrl(net::kConfigHost, net::kConfigPathFormat, installation);
    IssueHttpRequest(this, slot_, request);
}

void CUninstallConfig::RequestConfigForProduct(const Installation& installation)
{
    if (IsQuestionnaireProduct(installation.productId)) {
        RequestConfig(installation);
    }
}

std::wstring CUninstallConfig::GetQuestionnaireUrl()
{
    _BaseModule::CAutoLocker guard(lock_);
    return questionnaireUrl_;
}

void CUninstallConfig::OnTaskEvent(IHttpTask* task, const HttpTaskEvent* event)
{
    // Events before the final one are ignored, and so are events of a task the slot no longer
    // holds, such as after CancelRequest or a newer request.
    if (!IsFinalEvent(event) || !slot_.Holds(task)) {
        return;
    }
    HandleFinishedBody(event, [this](const char* body) { HandleAnswer(body); });
    slot_.ClearIf(task);
}

void CUninstallConfig::HandleAnswer(const char* body)
{
    const JsonDocument root = ParseJson(body);
    if (!IsSuccessAnswer(root.get())) {
        return;
    }
    const cJSON* questionnaire = GetJsonItem(GetJsonItem(root.get(), "data"), "uninstall_questionnaire");
    if (questionnaire == nullptr) {
        return;
    }
    // A missing status reads as "0", and atoi also gives 0 for non-numeric text. The questionnaire
    // therefore stays off unless the server sends a nonzero number.
    if (std::atoi(GetJsonString(questionnaire, "status", "0").c_str()) == 0) {
        return;
    }
    // An enabled answer without a url stores an empty address, the same as a disabled one. The
    // conversion runs before the lock is taken.
    const std::wstring url = FromUtf8(GetJsonString(questionnaire, "url", ""));
    _BaseModule::CAutoLocker guard(lock_);
    questionnaireUrl_ = url;
}
