// The window module of the process: its instance handle and the message loop registered for each
// UI thread, so that windows and filters can find the loop of the thread they run on.
#pragma once

#include "base/Locker.h"
#include "ui/window/MessageLoop.h"

#include <windows.h>

#include <map>

class CWindowModule {
public:
    void Init(HINSTANCE instance);
    // Forgets every registered loop.
    void Term();
    HINSTANCE GetInstance() const { return instance_; }

    // Registers the calling thread's loop; false when the thread has one already.
    bool AddMessageLoop(CMessageLoop* loop);
    // Unregisters the calling thread's loop.
    void RemoveMessageLoop();
    // The calling thread's loop, or null.
    CMessageLoop* GetMessageLoop();

private:
    HINSTANCE instance_ = nullptr;
    _BaseModule::CCriticalSection lock_;
    std::map<DWORD, CMessageLoop*> loops_;
};

// The process's window module.
CWindowModule& WindowModule();
