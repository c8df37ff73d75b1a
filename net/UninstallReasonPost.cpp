/*
 * Builds the survey's answers into form fields and posts them to the feedback service. Send reads
 * the machine id through CStatistic and formats the reasons and suggestion with the two static
 * builders. It then issues the POST through slot_, and OnTaskEvent only releases the finished
 * task.
 */
#include "net/UninstallReasonPost.h"

#include "base/StringUtil.h"
#include "net/ClientInfo.h"
#include "net/NetConstants.h"
#include "net/Statistic.h"

namespace {

// This is the capacity, in wide characters, of the machine id buffer in Send.
constexpr int kMachineIdChars = 260;

}  // namespace

std::wstring CUninstallReasonPost::BuildReason(const TickedBoxes& ticked)
{
    std::wstring reason;
    for (size_t i = 0; i < ticked.size(); ++i) {
        if (!ticked[i]) {
            continue;
        }
        if (!reason.empty()) {
            reason += L'|';
        }
        // Box index i becomes kFirstReasonNumber + i. With that number 11, ticking boxes 0 and 2
        // gives "11|13".
        reason += FormatString(L"%d", net::kFirstReasonNumber + static_cast<int>(i));
    }
    return reason;
}

std::string CUninstallReasonPost::BuildSuggest(const std::wstring& suggestion)
{
    // The tag and suggestion are joined before trimming, so spaces between them are kept and an
    // empty suggestion still sends the tag.
    return ToUtf8(Trim(std::wstring(net::kSuggestionTag) + suggestion));
}

void CUninstallReasonPost::Send(const TickedBoxes& ticked, const std::wstring& suggestion,
                                const std::wstring& mainProgram)
{
    wchar_t machineId[kMachineIdChars] = {};
    CStatistic::Instance()->GetMachineId(machineId, kMachineIdChars);

    HttpRequest request;
    request.method = httpmethod::kPost;
    request.url = ServiceUrl(net::kFeedbackHost, net::kReasonPath);
    request.fields = {
        HttpField::Wide("reason", BuildReason(ticked)),
        HttpField::Narrow("suggest", BuildSuggest(suggestion)),
        HttpField::Wide("appver", MainExeVersionText(mainProgram)),
        HttpField::Wide("modever", OwnVersionText()),
        HttpField::Wide("mid", machineId),
    };
    IssueHttpRequest(this, slot_, request);
}

// The answer's "errno" and "msg" mean nothing to the survey: the slot is only cleared.
void CUninstallReasonPost::OnTaskEvent(IHttpTask* task, const HttpTaskEvent* event)
{
    if (IsFinalEvent(event)) {
        slot_.ClearIf(task);
    }
}
