/*
 * Keeps one process-wide hold on the process that launched this copy. Hold stores its handle once
 * with a start tick and a limit. WaitForEnd and IsHolding measure what is left of the limit from
 * that tick.
 */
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

DWORD CLaunchingProcess::RemainingMs() const
{
    // Unsigned subtraction stays right across a tick wrap: a hold at 0xFFFFFF00 read at 0x100
    // gives 0x200 passed. With a 5000 ms limit, 1200 passed leaves 3800.
    const DWORD passed = GetTickCount() - heldAt_;
    return passed < limitMs_ ? limitMs_ - passed : 0;
}

void CLaunchingProcess::WaitForEnd() const
{
    if (process_) {
        WaitForSingleObject(process_.Get(), RemainingMs());
    }
}

bool CLaunchingProcess::IsHolding() const
{
    return process_ && RemainingMs() > 0 && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
}

CLaunchingProcess& LaunchingProcess() { return g_launchingProcess; }
