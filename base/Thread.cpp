/*
 * Starts a thread that takes ownership of a heap copy of the callable and frees it when the
 * callable returns.
 */
#include "base/Thread.h"

#include <windows.h>

namespace {

DWORD WINAPI RunWork(void* parameter)
{
    // The unique_ptr frees the callable after it returns, even if it throws.
    std::unique_ptr<UniqueFunction<void()>> work(static_cast<UniqueFunction<void()>*>(parameter));
    (*work)();
    return 0;
}

}  // namespace

UniqueHandle StartThread(UniqueFunction<void()> work)
{
    auto* owned = new UniqueFunction<void()>(std::move(work));
    UniqueHandle thread(CreateThread(nullptr, 0, &RunWork, owned, 0, nullptr));
    if (!thread) {
        // The thread never started, so nothing else will free the callable.
        delete owned;
    }
    return thread;
}
