// The screens' decisions that need no window: date texts and whole days installed, the escaping of
// report values, the completion of the questionnaire address and what the completion page adds to its
// farewell.
#pragma once

#include "engine/UninstallSummary.h"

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

// What the completion page tells besides its farewell: that the user's own files stayed in the installation
// directory, and that some files go at the next start of Windows.
struct CompletionNotes {
    bool userFilesKept = false;
    bool restartPending = false;
};

// The notes an uninstall earns: its kept entries count while the installation directory is still there.
CompletionNotes NotesFor(const UninstallSummary& summary, bool installDirLeft);

}  // namespace screens
