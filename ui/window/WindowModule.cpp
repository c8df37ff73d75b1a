/*
 * Stores the instance handle and, under one lock, a map from thread id to message loop, so each
 * thread adds, finds and removes only its own entry.
 */
#include "ui/window/WindowModule.h"

void CWindowModule::Init(HINSTANCE instance) { instance_ = instance; }

void CWindowModule::Term()
{
    _BaseModule::CAutoLocker guard(lock_);
    loops_.clear();
}

bool CWindowModule::AddMessageLoop(CMessageLoop* loop)
{
    _BaseModule::CAutoLocker guard(lock_);
    // emplace keeps an existing entry, so a repeat call from the same thread returns false and
    // leaves the first loop registered.
    return loops_.emplace(GetCurrentThreadId(), loop).second;
}

void CWindowModule::RemoveMessageLoop()
{
    _BaseModule::CAutoLocker guard(lock_);
    loops_.erase(GetCurrentThreadId());
}

CMessageLoop* CWindowModule::GetMessageLoop()
{
    _BaseModule::CAutoLocker guard(lock_);
    const auto found = loops_.find(GetCurrentThreadId());
    return found != loops_.end() ? found->second : nullptr;
}

CWindowModule& WindowModule()
{
    // Built on first call, and C++11 makes that initialization thread-safe.
    static CWindowModule module;
    return module;
}
