/*
 * Posts the user's contact details to the feedback service and passes the server's answer on. Send
 * issues one POST through the requester's slot, and the library then calls OnTaskEvent on its own
 * thread. Only the final event of the task that the slot still holds is read. A parsed answer with
 * errno 0 posts the owner's notify message; any other parsed answer gives its msg text to the
 * refusal handler, if one was given.
 */
#include "net/ContactFeedbackPost.h"

#include "base/StringUtil.h"
#include "net/ClientInfo.h"
#include "net/JsonAccess.h"
#include "net/NetConstants.h"

#include <utility>

CContactFeedbackPost::CContactFeedbackPost(HWND notifyWindow, UINT notifyMessage, RefusalHandler onRefused)
    : notifyWindow_(notifyWindow), notifyMessage_(notifyMessage), onRefused_(std::move(onRefused))
{
}

void CContactFeedbackPost::Send(const std::wstring& phone, const std::wstring& weixin, const std::wstring& qq,
                                const std::wstring& email)
{
    HttpRequest request;
    request.method = httpmethod::kPost;
    request.url = ServiceUrl(net::kFeedbackHost, net::kContactPath);
    // Each value is converted by ToThreadAnsi and sent as a narrow form field.
    request.fields = {
        HttpField::Narrow("phone", ToThreadAnsi(phone)),
        HttpField::Narrow("weixin", ToThreadAnsi(weixin)),
        HttpField::Narrow("qq", ToThreadAnsi(qq)),
        HttpField::Narrow("email", ToThreadAnsi(email)),
    };
    request.idOut = &taskId_;
    IssueHttpRequest(this, slot_, request);
}

void CContactFeedbackPost::OnTaskEvent(IHttpTask* task, const HttpTaskEvent* event)
{
    if (!IsFinalEvent(event) || !slot_.Holds(task)) {
        return;
    }
    HandleFinishedBody(event, [this](const char* body) { HandleAnswer(body); });
    // The slot is cleared only if it still holds this task, so a task from a newer Send stays in
    // place.
    slot_.ClearIf(task);
}

void CContactFeedbackPost::HandleAnswer(const char* body)
{
    const JsonDocument root = ParseJson(body);
    if (!root) {
        return;
    }
    // A missing errno counts as 1, so an answer without it is handled as a refusal.
    const int code = GetJsonInt(root.get(), "errno", 1);
    const std::wstring message = FromUtf8(GetJsonString(root.get(), "msg", ""));
    if (code == 0) {
        PostMessageW(notifyWindow_, notifyMessage_, 0, 0);
        return;
    }
    if (onRefused_) {
        onRefused_(message);
    }
}
