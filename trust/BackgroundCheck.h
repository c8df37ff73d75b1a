// A maker-signature check of one product file on a thread of its own, so that hashing a large file runs
// alongside other start-up work. The file is opened before the thread starts and stays open, denying
// writes and deletion, until Release or the end of the object: a file loaded after Wait accepted it
// and before Release is the file that was checked.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

class CBackgroundCheck {
public:
    // How long Wait waits for a check before it counts the file as refused.
    static constexpr DWORD kWaitLimitMs = 60000;

    CBackgroundCheck() = default;
    CBackgroundCheck(const CBackgroundCheck&) = delete;
    CBackgroundCheck& operator=(const CBackgroundCheck&) = delete;

    // Opens path and starts its check (on this thread when no thread can be started); a second call
    // does nothing. A file that cannot be opened is refused at once.
    void Start(const std::wstring& path);
    bool IsStarted() const { return state_ != nullptr; }
    const std::wstring& Path() const { return path_; }
    // Waits at most kWaitLimitMs for the check; true when it finished and accepted the file. False when
    // the check was never started.
    bool Wait();
    // Lets the file go once it has been loaded, so that it can be moved aside or deleted like any loaded
    // library; a check still running keeps it until it ends.
    void Release();

private:
    struct State;

    std::wstring path_;
    std::shared_ptr<State> state_;
};
