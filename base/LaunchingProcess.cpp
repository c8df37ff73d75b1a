#include "base/LaunchingProcess.h"

#include <utility>

namespace {

CLaunchingProcess g_launchingProcess;

}  // namespace

void CLaunchingProcess::Hold(UniqueHandle process, DWORD limitMs)
{
    if (process_ || !process) {
        return;
    }
    process_ = std::move(process);
    heldAt_ = GetTickCount();
    limitMs_ = limitMs;
}

void CLaunchingProcess::WaitForEnd() const
{
    if (!process_) {
        return;
    }
    const DWORD passed = GetTickCount() - heldAt_;
    WaitForSingleObject(process_.Get(), passed < limitMs_ ? limitMs_ - passed : 0);
}

bool CLaunchingProcess::IsHolding() const
{
    return process_ && GetTickCount() - heldAt_ < limitMs_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
}

CLaunchingProcess& LaunchingProcess() { return g_launchingProcess; }
