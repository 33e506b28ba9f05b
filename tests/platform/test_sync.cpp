#include "platform/mfc.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point since)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

pid_t ThreadId()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

// The kernel's state letter of a thread of this process: 'S' while it sleeps
// (as in a lock's wait), '?' when it cannot be read.
char ThreadState(pid_t thread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t name = text.rfind(')');
    return name != std::string::npos && name + 2 < text.size() ? text[name + 2] : '?';
}

// Returns once the thread sleeps, having said it was about to wait, or has
// said it is done: no sleep decides how long the holder keeps the section.
void UntilAsleepOrDone(const std::atomic<pid_t>& thread, const std::atomic<bool>& done)
{
    while (!done && (thread == 0 || ThreadState(thread) != 'S')) std::this_thread::yield();
}

TEST(CCriticalSectionTest, IsRecursiveForItsOwner)
{
    CCriticalSection section;
    EXPECT_TRUE(section.IsKindOf(RUNTIME_CLASS(CSyncObject)));
    EXPECT_FALSE(section.Unlock());  // not held
    ASSERT_TRUE(section.Lock());
    ASSERT_TRUE(section.Lock(0));
    ASSERT_TRUE(section.Lock(10));
    EXPECT_TRUE(section.IsHeldByCurrentThread());
    EXPECT_TRUE(section.Unlock());
    EXPECT_TRUE(section.Unlock());
    EXPECT_TRUE(section.IsHeldByCurrentThread());
    EXPECT_TRUE(section.Unlock());
    EXPECT_FALSE(section.IsHeldByCurrentThread());
    EXPECT_FALSE(section.Unlock());
}

TEST(CSingleLockTest, TimesOutWhileAnotherThreadHoldsTheSection)
{
    CCriticalSection section;
    CSingleLock holder(&section, TRUE);
    ASSERT_TRUE(holder.IsLocked());
    const DWORD timeouts[] = {0, 30, 120};
    for (DWORD timeout : timeouts) {
        BOOL got = TRUE;
        BOOL lockedAfter = TRUE;
        long waited = -1;
        std::thread other([&] {
            CSingleLock lock(&section);
            auto start = Clock::now();
            got = lock.Lock(timeout);
            waited = ElapsedMs(start);
            lockedAfter = lock.IsLocked();
        });
        other.join();
        EXPECT_FALSE(got) << timeout;
        EXPECT_FALSE(lockedAfter) << timeout;
        EXPECT_GE(waited + 2, static_cast<long>(timeout)) << timeout;  // slack for clock granularity
        EXPECT_LT(waited, static_cast<long>(timeout) + 2000) << timeout;
    }
    // The owner's thread can still enter, recursively.
    CSingleLock again(&section, TRUE);
    EXPECT_TRUE(again.IsLocked());
}

TEST(CSingleLockTest, WaiterGetsTheSectionWhenReleased)
{
    CCriticalSection section;
    auto holder = std::make_unique<CSingleLock>(&section, TRUE);
    std::atomic<bool> released{false};
    std::atomic<pid_t> waiting{0};
    std::atomic<bool> returned{false};
    std::atomic<bool> acquiredBeforeRelease{false};
    BOOL got = FALSE, gotAtOnce = TRUE;
    // The waiter first tries without waiting, which must fail while the
    // section is held, then waits. The section is released only once the
    // waiter sleeps in its wait; a lock that let it through while held
    // brings it back first, the section still held.
    std::thread waiter([&] {
        CSingleLock lock(&section);
        gotAtOnce = lock.Lock(0);
        if (gotAtOnce) lock.Unlock();
        waiting = ThreadId();
        got = lock.Lock(INFINITE);
        acquiredBeforeRelease = !released.load();
        returned = true;
    });
    UntilAsleepOrDone(waiting, returned);
    released = true;
    holder.reset();  // the destructor unlocks
    waiter.join();
    EXPECT_FALSE(gotAtOnce) << "the section was held";
    EXPECT_TRUE(got);
    EXPECT_FALSE(acquiredBeforeRelease);

    // A generous time-out succeeds once the section is free in time.
    holder = std::make_unique<CSingleLock>(&section, TRUE);
    BOOL timed = FALSE;
    std::atomic<pid_t> timedWaiting{0};
    std::atomic<bool> timedReturned{false};
    std::thread timedWaiter([&] {
        CSingleLock lock(&section);
        timedWaiting = ThreadId();
        timed = lock.Lock(5000);
        timedReturned = true;
    });
    UntilAsleepOrDone(timedWaiting, timedReturned);
    holder->Unlock();
    EXPECT_FALSE(holder->IsLocked());
    timedWaiter.join();
    EXPECT_TRUE(timed);
}

TEST(CSingleLockTest, KeepsThreadsOutOfEachOther)
{
    CCriticalSection section;
    long counter = 0;  // guarded by the section only
    int inside = 0;
    bool overlapped = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                CSingleLock lock(&section, TRUE);
                if (++inside != 1) overlapped = true;
                ++counter;
                --inside;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(counter, 4 * 5000);
    EXPECT_FALSE(overlapped);
}

TEST(CSingleLockTest, LockAndUnlockAreIdempotent)
{
    CCriticalSection section;
    {
        CSingleLock lock(&section);
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_TRUE(lock.Unlock());  // nothing held: already unlocked
        EXPECT_TRUE(lock.Lock());
        EXPECT_TRUE(lock.Lock());  // still held once
        EXPECT_TRUE(lock.Unlock());
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_FALSE(section.IsHeldByCurrentThread());
        EXPECT_TRUE(lock.Lock(0));
    }  // released by the destructor
    EXPECT_FALSE(section.IsHeldByCurrentThread());
    BOOL free = FALSE;
    std::thread other([&] {
        CSingleLock lock(&section);
        free = lock.Lock(0);
    });
    other.join();
    EXPECT_TRUE(free);
}

TEST(CSingleLockTest, ForeignThreadCannotUnlock)
{
    CCriticalSection section;
    CSingleLock holder(&section, TRUE);
    BOOL unlocked = TRUE;
    std::thread other([&] { unlocked = section.Unlock(); });
    other.join();
    EXPECT_FALSE(unlocked);
    EXPECT_TRUE(section.IsHeldByCurrentThread());
}

}  // namespace
