// The hold on the first launch: the copy's reports and removal wait for its end, and never longer than the
// hold's limit. Events stand in for the process: any waitable handle is held the same way.
#include "base/LaunchingProcess.h"

#include "base/ScopedHandle.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace {

constexpr DWORD kLongLimitMs = 60000;

UniqueHandle NewEvent() { return UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr)); }

UniqueHandle Duplicate(const UniqueHandle& handle)
{
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), handle.Get(), GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
    return UniqueHandle(copy);
}

bool IsSignalled(const UniqueHandle& handle) { return WaitForSingleObject(handle.Get(), 0) == WAIT_OBJECT_0; }

// Ends the stand-in process a moment after the wait for it began.
std::thread EndSoon(const UniqueHandle& process)
{
    return std::thread([&process] {
        Sleep(100);
        SetEvent(process.Get());
    });
}

TEST(LaunchingProcessTest, WaitsUntilTheHeldProcessEnds)
{
    CLaunchingProcess hold;
    UniqueHandle ended = NewEvent();
    hold.Hold(Duplicate(ended), kLongLimitMs);
    EXPECT_TRUE(hold.IsHolding());
    std::thread ender = EndSoon(ended);
    hold.WaitForEnd();
    EXPECT_TRUE(IsSignalled(ended));
    EXPECT_FALSE(hold.IsHolding());
    ender.join();
}

TEST(LaunchingProcessTest, StopsWaitingAtTheLimitOfTheHold)
{
    CLaunchingProcess hold;
    UniqueHandle neverEnds = NewEvent();
    hold.Hold(Duplicate(neverEnds), 100);
    hold.WaitForEnd();
    EXPECT_FALSE(IsSignalled(neverEnds));
    EXPECT_FALSE(hold.IsHolding());
    // The limit counts from the hold, not from each wait.
    hold.WaitForEnd();
    EXPECT_FALSE(IsSignalled(neverEnds));
}

TEST(LaunchingProcessTest, OnlyTheFirstValidHoldCounts)
{
    CLaunchingProcess nothingHeld;
    EXPECT_FALSE(nothingHeld.IsHolding());
    nothingHeld.WaitForEnd();
    nothingHeld.Hold(UniqueHandle(), kLongLimitMs);
    nothingHeld.WaitForEnd();

    CLaunchingProcess hold;
    UniqueHandle first = NewEvent();
    UniqueHandle second = NewEvent();
    SetEvent(second.Get());
    hold.Hold(UniqueHandle(), kLongLimitMs);
    hold.Hold(Duplicate(first), kLongLimitMs);
    hold.Hold(Duplicate(second), kLongLimitMs);
    std::thread ender = EndSoon(first);
    hold.WaitForEnd();
    EXPECT_TRUE(IsSignalled(first));
    ender.join();
}

}  // namespace
