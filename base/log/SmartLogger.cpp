/*
 * Implements the process-wide logger. Log and LogV format each message into a fixed buffer and add
 * a time stamp. The line is queued under lock_ and then written at once. WriteQueue opens the file
 * on first use and writes a start-of-log header on the logger's first successful open. It then
 * writes every queued line as one WriteFile call, in code page 936 with CR LF line ends. The path
 * must be set through SetPath before anything reaches the file; until then, lines stay queued.
 */
#include "base/log/SmartLogger.h"

#include "base/PathUtil.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

// Lines queued beyond this count are written without waiting for the end of the call.
constexpr size_t kQueueFlushThreshold = 100;

std::wstring TimeStamp()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t text[32];
    // The count of 32 with the explicit terminator below keeps the text terminated even if it is
    // truncated.
    _snwprintf(text, 32, L"%04d-%02d-%02d %02d:%02d:%02d ", now.wYear, now.wMonth, now.wDay, now.wHour,
               now.wMinute, now.wSecond);
    text[31] = L'\0';
    return text;
}

// Gives 0 when the file cannot be opened or measured, so SetPath then keeps the file.
unsigned long long ExistingFileSize(const std::wstring& path)
{
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.Get(), &size)) {
        return 0;
    }
    return static_cast<unsigned long long>(size.QuadPart);
}

bool WriteAll(HANDLE file, const std::string& bytes)
{
    DWORD written = 0;
    // A partial write counts as a failure.
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// A namespace-scope object, constructed during static initialization before the entry point runs.
CSmartLogger g_logger;

}  // namespace

CSmartLogger::CSmartLogger() = default;

CSmartLogger::~CSmartLogger()
{
    _BaseModule::CAutoLocker guard(lock_);
    queue_.clear();
}

void CSmartLogger::SetPath(const std::wstring& path)
{
    {
        _BaseModule::CAutoLocker guard(lock_);
        path_ = path;
    }
    CloseFile();
    // The size limit is checked on the new path after the old file is closed.
    if (FileExists(path) && ExistingFileSize(path) > kMaxFileSize) {
        DeleteFileW(path.c_str());
    }
}

void CSmartLogger::SetHeaderDetail(const std::wstring& detail)
{
    _BaseModule::CAutoLocker guard(lock_);
    headerDetail_ = detail.substr(0, kMaxMessage);
}

void CSmartLogger::CloseFile()
{
    _BaseModule::CAutoLocker guard(lock_);
    file_.Reset();
}

bool CSmartLogger::FormatMessageText(wchar_t (&buffer)[kMaxMessage + 1], const wchar_t* format, va_list args)
{
    if (format == nullptr) {
        return false;
    }
    // Passing kMaxMessage rather than the full array size leaves room for the terminator at
    // buffer[written]; a message that is too long makes the call fail, and it is dropped.
    const int written = _vsnwprintf(buffer, kMaxMessage, format, args);
    if (written < 0 || static_cast<size_t>(written) > kMaxMessage) {
        return false;
    }
    buffer[written] = L'\0';
    return true;
}

void CSmartLogger::LogV(const wchar_t* format, va_list args)
{
    wchar_t buffer[kMaxMessage + 1];
    if (!FormatMessageText(buffer, format, args)) {
        return;
    }
    Append(buffer);
    WriteQueue();
}

void CSmartLogger::Append(const std::wstring& message)
{
    std::wstring line = TimeStamp() + message;
    // A message that already ends with a line feed gets no extra one.
    if (!message.empty() && message.back() != L'\n') {
        line += L'\n';
    }
    _BaseModule::CAutoLocker guard(lock_);
    queue_.push_back(std::move(line));
    // Lines are written early once the queue passes this threshold.
    if (queue_.size() > kQueueFlushThreshold) {
        WriteQueue();
    }
}

std::string CSmartLogger::EncodeLine(const std::wstring& line)
{
    std::wstring text;
    text.reserve(line.size() + 2);
    for (const wchar_t c : line) {
        // Each LF is preceded by a CR, so "a\nb" becomes "a\r\nb".
        if (c == L'\n') {
            text += L'\r';
        }
        text += c;
    }
    if (text.empty()) {
        return std::string();
    }
    const int length = static_cast<int>(text.size());
    // WC_NO_BEST_FIT_CHARS writes '?' for any character without an exact mapping, instead of a
    // look-alike.
    const int size = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, "?", nullptr);
    std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, text.data(), length, &bytes[0], size, "?", nullptr);
    }
    return bytes;
}

bool CSmartLogger::OpenFile()
{
    if (file_) {
        return true;
    }
    // The parent directories are created first, because CreateFileW cannot create missing
    // directories.
    if (!CreateDirectoryTree(PathDirectory(path_))) {
        return false;
    }
    // Appending only, so that lines of other processes logging to the same file never overlap ours; shared
    // in every way, so that other programs can read, write and delete the file while it is open here.
    file_.Reset(CreateFileW(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file_.IsValid();
}

bool CSmartLogger::WriteQueue()
{
    _BaseModule::CAutoLocker guard(lock_);
    // Without a path, the function returns before the queue is cleared, so lines logged before
    // SetPath are kept and written later.
    if (path_.empty()) {
        return false;
    }
    bool written = false;
    if (OpenFile()) {
        std::string bytes;
        // The header is written once per logger, on the first write after a successful open.
        if (firstWrite_) {
            bytes = EncodeLine(L"\r\n================== Start Log:" + TimeStamp() + L" ==================\n");
            if (!headerDetail_.empty()) {
                bytes += EncodeLine(TimeStamp() + headerDetail_ + L"\n");
            }
            firstWrite_ = false;
        }
        for (const std::wstring& line : queue_) {
            bytes += EncodeLine(line);
        }
        written = WriteAll(file_.Get(), bytes);
        if (!written) {
            // Opened again for the next line, which may find the file writable again.
            file_.Reset();
        }
    }
    // The queue is emptied even after a failed write, so those lines are lost.
    queue_.clear();
    return written;
}

CSmartLogger& Logger() { return g_logger; }

void Log(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    g_logger.LogV(format, args);
    va_end(args);
}
