// Pictures decoded on a thread of their own while start-up goes on, so that the first screen finds them
// ready: decoding a screen's pictures, and loading the system's image codecs for the first of them, is a good
// part of the way to its first frame. The resource registry is only touched on the UI thread: the thread
// decodes into pictures of its own, which the registry takes over once the thread has ended.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

class CResourceRegistry;

class CPicturePreload {
public:
    // How long HandOver waits for the thread.
    static constexpr DWORD kWaitLimitMs = 10000;

    CPicturePreload() = default;
    CPicturePreload(const CPicturePreload&) = delete;
    CPicturePreload& operator=(const CPicturePreload&) = delete;

    // Starts decoding the registry's pictures ids, each also at scalePercent where that is above 100; ids
    // the registry does not know as a resource picture, or has decoded already, are left out. A second
    // start before the hand-over does nothing; without a thread nothing is decoded ahead.
    void Start(const CResourceRegistry& registry, const std::vector<int>& ids, int scalePercent);
    // Waits at most kWaitLimitMs for the thread and gives registry what it decoded; a picture the registry
    // decoded meanwhile stays. False when the thread is still running: it keeps its pictures, and GDI+
    // must stay up for it.
    bool HandOver(CResourceRegistry& registry);

private:
    struct State;

    static DWORD WINAPI Run(void* param);

    std::shared_ptr<State> state_;
};
