// The screens' decisions that need no window: date texts and whole days installed, the escaping of
// report values and the completion of the questionnaire address.
#pragma once

#include <windows.h>

#include <string>

namespace screens {

// "%04d-%02d-%02d %02d:%02d:%02d" of the time's fields.
std::wstring FormatDateTime(const SYSTEMTIME& time);

// Whole calendar days from the install date's day to today's (both taken at midnight); 0 when the
// date does not read as six numbers in the format above.
int DaysInstalled(const std::wstring& installDate, const SYSTEMTIME& today);

// The text as UTF-8 with every byte outside letters, digits, "-", "_", ".", "~" and ":" written as %XX;
// cut before the escape that would make it longer than maxChars.
std::wstring EscapeUrlText(const std::wstring& text, size_t maxChars = 2600);

// The extra query text of the end report: the days installed and the escaped install date.
std::wstring UninstallEndExtra(int days, const std::wstring& installDate);

// The address unchanged when it contains "http" anywhere, else with "http://" in front.
std::wstring CompleteWebAddress(const std::wstring& address);

}  // namespace screens
