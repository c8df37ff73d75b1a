/*
 * Decides whether this run may go on when it was started silently, and makes the token a silent
 * copy carries. A run that is not silent passes at once. A silent run must belong to the expected
 * product channel. After that, a run without the ready-uninstall switch passes only when its
 * parent process carries the maker's signature. A run with the switch passes only with a call
 * token that decrypts, under this machine's mid, to the token word.
 */
#include "startup/CallerCheck.h"

#include "base/Registry.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "crypto/StringCipher.h"
#include "engine/ResumeRecord.h"
#include "startup/CommandParser.h"
#include "sysinfo/MachineId.h"
#include "sysinfo/ParentProcess.h"
#include "trust/SignatureCheck.h"

namespace {

constexpr wchar_t kProductChannel[] = L"vezorire";
constexpr wchar_t kTokenWord[] = L"quorbal";

// The product's channel; once an interrupted uninstall removed it with the product's keys, the channel that
// uninstall recorded when it began.
std::wstring ProductChannel()
{
    // The resume record is consulted only when the registry value is absent, not when it is
    // present but empty.
    const std::optional<std::wstring> channel = RegReadString(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue);
    if (channel) {
        return Trim(*channel);
    }
    const std::optional<ResumeRecord> record = ReadResumeRecord();
    // With neither source, the channel is empty and the silent check refuses the run.
    return record ? Trim(record->channel) : std::wstring();
}

// The key of the call token: this machine's mid as the wide identifier text.
std::wstring MachineIdText()
{
    wchar_t text[MAX_PATH] = {};
    GetMidW(text, MAX_PATH);
    return text;
}

bool IsValidCallToken(const std::wstring& token)
{
    // A token is valid when its decryption under this machine's mid equals the token word in any
    // letter case.
    return EqualsNoCase(DecryptString(token, MachineIdText()), kTokenWord);
}

}  // namespace

// Encrypts the token word under this machine's mid, the same key IsValidCallToken decrypts with.
std::wstring MakeCallToken() { return EncryptString(kTokenWord, MachineIdText()); }

bool CheckLegalCall(std::wstring* refusal)
{
    std::wstring ignored;
    // A null refusal sends the reason into a local, so callers that do not want it may pass null.
    std::wstring& reason = refusal != nullptr ? *refusal : ignored;
    const CCommandParser& parser = *CCommandParser::Instance();
    if (!parser.IsSilent()) {
        return true;
    }
    // The channel is trimmed in ProductChannel and compared without case, so spaces around the
    // stored value and its letter case do not matter.
    if (!EqualsNoCase(ProductChannel(), kProductChannel)) {
        reason = L"a silent uninstall is not allowed for this product channel";
        return false;
    }
    if (!parser.HasSwitch(switches::kReadyUninstall)) {
        const std::wstring parent = GetParentProcessPath();
        // An empty parent path gets no signature check and is refused, with the empty path logged.
        if (!parent.empty() && VerifyMakerSignature(parent.c_str())) {
            return true;
        }
        Log(L"parent process = %s", parent.c_str());
        reason = L"the caller of a silent uninstall does not carry the maker's signature";
        return false;
    }
    std::wstring token;
    // A missing, empty or wrong token is refused with the same reason.
    if (!parser.GetValue(switches::kCallToken, token) || token.empty() || !IsValidCallToken(token)) {
        reason = L"the silent copy has no valid call token";
        return false;
    }
    return true;
}
