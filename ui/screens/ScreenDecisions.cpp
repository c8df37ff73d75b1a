/*
 * Holds the screens' decisions that need no window. DaysInstalled reads the install date with
 * ReadDateTime and subtracts the DaysFromCivil day numbers of the two dates. UninstallEndExtra
 * escapes the install date through EscapeUrlText before it goes into the report text. NotesFor
 * turns an uninstall summary into the completion page's notes.
 */
#include "ui/screens/ScreenDecisions.h"

#include "base/StringUtil.h"
#include "config/ProductConstants.h"

#include <cwchar>
#include <cwctype>

namespace screens {

namespace {

// Reads "<year>-<month>-<day> <hour>:<minute>:<second>" as the C library's scanf pattern "%d-%d-%d %d:%d:%d"
// does: each number may have leading white space and a sign, the blank stands for any white space or none.
// False unless all six numbers are there.
bool ReadDateTime(const wchar_t* text, int (&fields)[6])
{
    // These are the separators after numbers one to five; the blank means any run of white space,
    // including none.
    static constexpr wchar_t kSeparators[] = L"-- ::";
    for (int i = 0; i < 6; ++i) {
        wchar_t* end = nullptr;
        fields[i] = static_cast<int>(wcstol(text, &end, 10));
        if (end == text) {
            return false;
        }
        text = end;
        // Nothing after the sixth number is checked, so trailing text is accepted.
        if (i == 5) {
            break;
        }
        if (kSeparators[i] == L' ') {
            while (iswspace(*text)) {
                ++text;
            }
        } else if (*text++ != kSeparators[i]) {
            return false;
        }
    }
    return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1 to 12).
long long DaysFromCivil(int year, int month, int day)
{
    // Years are counted from March, so a leap day falls at the end of its year. January counts as
    // month 10 of the previous year: (153*10+2)/5 gives 306 days after the first of March.
    year -= month <= 2 ? 1 : 0;
    // An era is 400 years of 146097 days; subtracting 399 first makes the division round down for
    // negative years.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153LL * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace

std::wstring FormatDateTime(const SYSTEMTIME& time)
{
    return FormatString(product::kDateTimeFormat, time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
                        time.wSecond);
}

int DaysInstalled(const std::wstring& installDate, const SYSTEMTIME& today)
{
    int fields[6] = {};
    // The time fields are read but not used: only the calendar days count.
    if (installDate.empty() || !ReadDateTime(installDate.c_str(), fields)) {
        return 0;
    }
    const int year = fields[0];
    const int month = fields[1];
    const int day = fields[2];
    // Only the month is range-checked; an out-of-range day simply shifts the day number. The
    // result is negative when the install date is later than today.
    if (month < 1 || month > 12) {
        return 0;
    }
    return static_cast<int>(DaysFromCivil(today.wYear, today.wMonth, today.wDay) - DaysFromCivil(year, month, day));
}

std::wstring EscapeUrlText(const std::wstring& text, size_t maxChars) { return PercentEncode(text, maxChars); }

std::wstring UninstallEndExtra(int days, const std::wstring& installDate)
{
    // The day count is a plain number; only the date text needs escaping, and it uses the default
    // limit of 2600.
    return FormatString(L"&ex1=%d&ex2=%s", days, EscapeUrlText(installDate).c_str());
}

std::wstring CompleteWebAddress(const std::wstring& address)
{
    if (address.find(L"http") != std::wstring::npos) {
        return address;
    }
    return L"http://" + address;
}

CompletionNotes NotesFor(const UninstallSummary& summary, bool installDirLeft)
{
    CompletionNotes notes;
    // Kept entries count only while the installation directory is still there, while pending
    // restart entries count either way.
    notes.userFilesKept = installDirLeft && summary.keptAsUsers > 0;
    notes.restartPending = summary.leftForRestart > 0;
    return notes;
}

}  // namespace screens
