// Preloaded into the game: the machine's clock set off by some seconds
// (RCV_CLOCK_AHEAD=SECONDS, negative for behind), as on a machine whose
// clock differs from its network home's server.  The files' times stay the
// folder's own.
#include <dlfcn.h>
#include <sys/time.h>
#include <time.h>

#include <cstdlib>

namespace {
long Ahead()
{
    const char* how = std::getenv("RCV_CLOCK_AHEAD");
    return how ? std::atol(how) : 0;
}
}  // namespace

extern "C" {
int clock_gettime(clockid_t clock, struct timespec* now)
{
    using Call = int (*)(clockid_t, struct timespec*);
    static const Call real = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "clock_gettime"));
    const int result = real(clock, now);
    if (result == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE)) now->tv_sec += Ahead();
    return result;
}
time_t time(time_t* out)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (out) *out = now.tv_sec;
    return now.tv_sec;
}
int gettimeofday(struct timeval* now, void* zone)
{
    struct timespec spec;
    clock_gettime(CLOCK_REALTIME, &spec);
    now->tv_sec = spec.tv_sec;
    now->tv_usec = spec.tv_nsec / 1000;
    (void)zone;
    return 0;
}
}
