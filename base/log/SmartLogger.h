// The program's one log: time-stamped lines appended to a text file in the user's temporary directory.
// The file is opened at the first line and kept open, shared with other programs, until the process ends;
// each finished line is handed to the system at once, in code page 936.
#pragma once

#include "base/Locker.h"
#include "base/ScopedHandle.h"

#include <cstdarg>
#include <string>
#include <vector>

class CSmartLogger {
public:
    // Longest message, in characters, that is logged; longer ones are dropped whole.
    static constexpr size_t kMaxMessage = 511;
    // A log file larger than this at start is deleted.
    static constexpr unsigned long long kMaxFileSize = 1073741824ull;
    // The code page of the file; characters it lacks are written as '?'.
    static constexpr unsigned kCodePage = 936;

    CSmartLogger();
    virtual ~CSmartLogger();
    CSmartLogger(const CSmartLogger&) = delete;
    CSmartLogger& operator=(const CSmartLogger&) = delete;

    // Stores the file path, closes a file opened under an earlier path, and deletes an existing file that
    // is larger than the limit.
    void SetPath(const std::wstring& path);

    // A line written, time-stamped, right after every start-of-log header (what the run is); cut to the
    // longest message.
    void SetHeaderDetail(const std::wstring& detail);

    // Closes the file; the next line opens it again. For a caller about to delete or replace the file.
    void CloseFile();

    // Formats the message (at most 511 characters, else dropped), queues it with a time stamp and writes the queue.
    void LogV(const wchar_t* format, va_list args);

    // Formats into buffer with the log's limit; false when the text does not fit or formatting fails.
    static bool FormatMessageText(wchar_t (&buffer)[kMaxMessage + 1], const wchar_t* format, va_list args);

    // The bytes a line takes in the file: every line feed as CR LF, the whole text in the log's code page.
    static std::string EncodeLine(const std::wstring& line);

private:
    void Append(const std::wstring& message);
    bool WriteQueue();
    // Opens the file for appending unless it is open; false when it cannot be opened now.
    bool OpenFile();

    _BaseModule::CCriticalSection lock_;
    std::vector<std::wstring> queue_;
    std::wstring path_;
    bool firstWrite_ = true;
    std::wstring headerDetail_;
    UniqueHandle file_;
};

// The process's logger, constructed before the entry point runs.
CSmartLogger& Logger();

// The program-wide logging call: wide printf rules, one time-stamped line per call.
void Log(const wchar_t* format, ...);
