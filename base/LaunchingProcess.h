// The first launch that started this copy. It ends only once its own report has gone out or its wait for
// it has passed, so the copy's reports wait for its end in order to arrive after that report, and the
// removal waits for it because its program file lies in the installation directory. Every wait ends at
// the hold's limit at the latest.
#pragma once

#include "base/ScopedHandle.h"

#include <windows.h>

class CLaunchingProcess {
public:
    CLaunchingProcess() = default;
    CLaunchingProcess(const CLaunchingProcess&) = delete;
    CLaunchingProcess& operator=(const CLaunchingProcess&) = delete;

    // Holds process (any waitable handle, owned from now on) for at most limitMs from now. Called once,
    // before any report or removal starts; later calls do nothing.
    void Hold(UniqueHandle process, DWORD limitMs);
    // Waits until the held process has ended or the hold's limit has passed; returns at once when
    // nothing is held.
    void WaitForEnd() const;
    // Whether WaitForEnd would wait now: the held process runs and the hold's limit has not passed.
    bool IsHolding() const;

private:
    // What is left of the hold's limit.
    DWORD RemainingMs() const;

    UniqueHandle process_;
    DWORD heldAt_ = 0;
    DWORD limitMs_ = 0;
};

CLaunchingProcess& LaunchingProcess();
