/*
 * Writes the restart batch file one line at a time in the thread's ANSI code page. The first
 * WriteLine creates a uniquely named .bat in the temporary folder and keeps its handle in file_.
 * Every later line is appended through that handle until Close. ToAnsiPath and FromAnsiPath
 * convert between the two encodings in two passes: the first asks for the size, the second
 * converts.
 */
#include "engine/BatchWriter.h"

#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"

#include <windows.h>

namespace {

constexpr char kNamePrefix[] = "vtm";

}  // namespace

std::string ToAnsiPath(const std::wstring& path)
{
    if (path.empty()) {
        return std::string();
    }
    // This pass only measures. A result of 0 means the conversion failed, and the function then
    // returns an empty string instead of sizing a buffer from it.
    const int size = WideCharToMultiByte(CP_THREAD_ACP, 0, path.c_str(), static_cast<int>(path.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string text(size > 0 ? size : 0, '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_THREAD_ACP, 0, path.c_str(), static_cast<int>(path.size()), &text[0], size, nullptr,
                            nullptr);
    }
    return text;
}

std::wstring FromAnsiPath(const std::string& path)
{
    if (path.empty()) {
        return std::wstring();
    }
    const int size = MultiByteToWideChar(CP_THREAD_ACP, 0, path.c_str(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring text(size > 0 ? size : 0, L'\0');
    if (size > 0) {
        MultiByteToWideChar(CP_THREAD_ACP, 0, path.c_str(), static_cast<int>(path.size()), &text[0], size);
    }
    return text;
}

bool CBatchWriter::Create()
{
    char tempDir[MAX_PATH] = {};
    char name[MAX_PATH] = {};
    const DWORD length = GetTempPathA(MAX_PATH, tempDir);
    // GetTempPathA returns the size it needs, which is larger than MAX_PATH, when the buffer is
    // too small, so that result is refused as well as zero. With unique number 0, GetTempFileNameA
    // creates an empty file under a fresh name such as vtm1A2B.tmp.
    if (length == 0 || length >= MAX_PATH || GetTempFileNameA(tempDir, kNamePrefix, 0, name) == 0) {
        Log(L"create runonce bat failed, error=%d", static_cast<int>(GetLastError()));
        return false;
    }
    // Only the unique name is kept. The placeholder file is deleted and its extension replaced, so
    // C:\Temp\vtm1A2B.tmp becomes C:\Temp\vtm1A2B.bat.
    DeleteFileA(name);
    std::string path = name;
    const size_t dot = path.rfind('.');
    path = (dot == std::string::npos ? path : path.substr(0, dot)) + ".bat";
    // An old .bat with the same name is deleted first, so that OPEN_ALWAYS normally starts from an
    // empty file.
    DeleteFileA(path.c_str());
    file_.Reset(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_) {
        Log(L"create runonce bat failed, error=%d", static_cast<int>(GetLastError()));
        return false;
    }
    path_ = path;
    return true;
}

bool CBatchWriter::WriteLine(const char* format, const std::wstring& path)
{
    // The file is created lazily on the first line. Once file_ holds a handle, Create is not
    // called again.
    if (!file_ && !Create()) {
        return false;
    }
    const std::string line = FormatBytes(format, ToAnsiPath(path).c_str());
    // An overlong line is cut, not rejected: a 600-byte line writes only its first 519 bytes.
    const DWORD bytes = static_cast<DWORD>(line.size() > kMaxLineChars ? kMaxLineChars : line.size());
    DWORD written = 0;
    // The call succeeds only when every byte of the possibly cut line was written.
    return WriteFile(file_.Get(), line.data(), bytes, &written, nullptr) && written == bytes;
}
