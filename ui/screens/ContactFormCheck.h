// The contact form's input check: which hint an input earns, and the mobile number rule.
#pragma once

#include <string>

// What Submit does with the four texts.
enum class ContactVerdict {
    kSend,
    kNothingEntered,
    kBadPhone,
};

// Whether a narrow text (thread ANSI code page) is a mainland mobile number: 11 digits, "1" and a known
// second and third digit, the whole text and nothing else.
bool IsMobileNumber(const std::string& phone);

// All four empty: nothing entered; a phone number that is not a mobile number: bad phone; else send.
// The WeChat, QQ and e-mail texts are not checked.
ContactVerdict CheckContact(const std::wstring& phone, const std::wstring& weixin, const std::wstring& qq,
                            const std::wstring& email);

// The red hint line's text for a verdict that stops the post, saying what is expected; empty for kSend.
const wchar_t* ContactHintText(ContactVerdict verdict);
