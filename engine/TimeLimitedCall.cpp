#include "engine/TimeLimitedCall.h"

#include "base/Thread.h"

#include <memory>
#include <utility>

bool RunWithTimeLimit(std::function<void()> work, DWORD limitMs)
{
    // The work is shared with its thread, so that it can still run here when no thread starts.
    auto shared = std::make_shared<std::function<void()>>(std::move(work));
    const UniqueHandle thread = StartThread([shared] { (*shared)(); });
    if (!thread) {
        (*shared)();
        return true;
    }
    return WaitForSingleObject(thread.Get(), limitMs) == WAIT_OBJECT_0;
}
