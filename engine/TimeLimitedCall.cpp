#include "engine/TimeLimitedCall.h"

#include "base/ScopedHandle.h"

#include <memory>
#include <new>

namespace {

DWORD WINAPI RunWork(void* param)
{
    std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(param));
    (*work)();
    return 0;
}

}  // namespace

bool RunWithTimeLimit(std::function<void()> work, DWORD limitMs)
{
    auto* owned = new (std::nothrow) std::function<void()>(std::move(work));
    if (owned == nullptr) {
        work();
        return true;
    }
    UniqueHandle thread(CreateThread(nullptr, 0, &RunWork, owned, 0, nullptr));
    if (!thread) {
        RunWork(owned);
        return true;
    }
    return WaitForSingleObject(thread.Get(), limitMs) == WAIT_OBJECT_0;
}
