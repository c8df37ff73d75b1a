#include "ui/screens/ContactFormCheck.h"

#include "base/StringUtil.h"

#include <regex>

namespace {

constexpr char kMobilePattern[] = "^1(3\\d|4[5-9]|5[0-35-9]|6[2567]|7[0-8]|8\\d|9[0-35-9])\\d{8}$";
constexpr wchar_t kNothingEnteredHint[] = L"请输入您的联系方式";
constexpr wchar_t kBadPhoneHint[] = L"请重新输入手机号";

}  // namespace

bool IsMobileNumber(const std::string& phone)
{
    static const std::regex mobile(kMobilePattern, std::regex::ECMAScript);
    return std::regex_match(phone, mobile);
}

ContactVerdict CheckContact(const std::wstring& phone, const std::wstring& weixin, const std::wstring& qq,
                            const std::wstring& email)
{
    if (phone.empty() && weixin.empty() && qq.empty() && email.empty()) {
        return ContactVerdict::kNothingEntered;
    }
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
