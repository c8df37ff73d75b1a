/*
 * Starts a program through the shell's "open" verb with its path quoted. Optionally it first
 * checks that the file is signed by its maker, waits for the process and reports the exit code.
 */
#include "engine/RunProgram.h"

#include "base/PathUtil.h"
#include "base/ScopedHandle.h"
#include "trust/VerifiedFile.h"

#include <shellapi.h>

#include <cwchar>

namespace {

constexpr size_t kMaxPathChars = MAX_PATH;
constexpr size_t kQuotedFileChars = 1022;

}  // namespace

bool RunProgram(const wchar_t* path, const wchar_t* parameters, int show, bool verify, bool wait,
                DWORD* exitCode, DWORD waitMs)
{
    // A path longer than MAX_PATH is refused, so the path and its two quotes always fit the buffer
    // below.
    if (path == nullptr || *path == L'\0' || wcslen(path) > kMaxPathChars || !PathExists(path)) {
        return false;
    }
    // The checked file stays open against changes until the new process has mapped it.
    CVerifiedFile checked;
    if (verify && !checked.OpenMakerSigned(path)) {
        return false;
    }

    wchar_t quoted[kQuotedFileChars + 1];
    const int length = _snwprintf(quoted, kQuotedFileChars, L"\"%s\"", path);
    // A negative length means the text did not fit; nothing is started then.
    if (length < 0) {
        return false;
    }
    quoted[length] = L'\0';

    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = quoted;
    info.lpParameters = parameters;
    info.nShow = show;
    const bool started = ShellExecuteExW(&info) != FALSE;
    // With SEE_MASK_NOCLOSEPROCESS the handle is the caller's to close, and UniqueHandle owns it;
    // the shell may leave it null when it started no new process.
    UniqueHandle process(info.hProcess);

    if (started && wait && process) {
        WaitForSingleObject(process.Get(), waitMs);
    }
    if (exitCode != nullptr) {
        // When an exit code is asked for, a failed start returns false and leaves it unwritten.
        if (!started) {
            return false;
        }
        // STILL_ACTIVE stays the reported code when there is no process handle or the wait ended
        // before the process did.
        DWORD code = STILL_ACTIVE;
        if (process) {
            GetExitCodeProcess(process.Get(), &code);
        }
        *exitCode = code;
    }
    return started;
}
