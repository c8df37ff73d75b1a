/*
 * Decides what the contact form's submit does with its four texts; only the phone text is checked,
 * against an 11-digit mobile pattern.
 */
#include "ui/screens/ContactFormCheck.h"

#include "base/StringUtil.h"

#include <cstring>

namespace {

constexpr size_t kMobileDigits = 11;

// The third digits a mobile number may have after its "1" and second digit, per second digit 0 to 9.
constexpr const char* kThirdDigits[10] = {"", "", "", "0123456789", "56789", "012356789", "2567", "012345678",
                                          "0123456789", "012356789"};

constexpr wchar_t kNothingEnteredHint[] = L"请输入您的联系方式";
constexpr wchar_t kBadPhoneHint[] = L"请输入 11 位手机号";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsMobileNumber(const std::string& phone)
{
    if (phone.size() != kMobileDigits || phone[0] != '1') {
        return false;
    }
    // Digits only, which keeps phone[1] - '0' inside the table's 0 to 9 below.
    for (const char c : phone) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    // For "13812345678" the second digit 3 selects "0123456789" and '8' is found; for
    // "14412345678" '4' is not in "56789"; second digits 0 to 2 select empty strings, so they
    // always fail.
    return std::strchr(kThirdDigits[phone[1] - '0'], phone[2]) != nullptr;
}

ContactVerdict CheckContact(const std::wstring& phone, const std::wstring& weixin, const std::wstring& qq,
                            const std::wstring& email)
{
    if (phone.empty() && weixin.empty() && qq.empty() && email.empty()) {
        return ContactVerdict::kNothingEntered;
    }
    // An empty phone passes when another text was filled, so a form with only a QQ number is sent.
    if (phone.empty() || IsMobileNumber(ToThreadAnsi(phone))) {
        return ContactVerdict::kSend;
    }
    return ContactVerdict::kBadPhone;
}

const wchar_t* ContactHintText(ContactVerdict verdict)
{
    switch (verdict) {
    case ContactVerdict::kNothingEntered:
        return kNothingEnteredHint;
    case ContactVerdict::kBadPhone:
        return kBadPhoneHint;
    default:
        return L"";
    }
}
