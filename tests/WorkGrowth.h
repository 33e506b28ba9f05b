#pragma once
// How a piece of work grows with its size, measured against itself: the
// same work at a small size is the linear reference, taken in the same run.
// The processor time of the calling thread is compared, never a limit in
// seconds, so that a loaded or a sanitized machine changes neither side's
// share.
#include <algorithm>
#include <ctime>

namespace work_growth {

// The processor time this thread has used so far.
inline double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The least processor time of `tries` runs of run() (a cold start or a busy
// moment counts for none).
template <class Run>
double Least(Run run, int tries = 2)
{
    double best = 1e30;
    for (int i = 0; i < tries; ++i) {
        const double start = ThreadSeconds();
        run();
        best = std::min(best, ThreadSeconds() - start);
    }
    return std::max(best, 1e-6);
}

// run(large)'s processor time over run(small)'s.  Linear work gives about
// large / small (up to a few times that as the larger work outgrows the
// processor's caches); a walk of everything per element its square.
template <class Run>
double Ratio(Run run, int small, int large, int tries = 2)
{
    return Least([&] { run(large); }, tries) / Least([&] { run(small); }, tries);
}

}  // namespace work_growth
