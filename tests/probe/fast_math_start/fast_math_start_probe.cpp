// Built with a packager's -ffast-math: prints the SSE mode it finds on its
// first line, which only the toolchain's start-up code has run before, and
// whether its own code was compiled for fast math.
#include <xmmintrin.h>

#include <cstdio>

int main()
{
    const unsigned mode = _mm_getcsr();
#ifdef __FAST_MATH__
    const char* math = "fast";
#else
    const char* math = "exact";
#endif
    std::printf("mxcsr 0x%04x\nmath %s\n", mode, math);
    return 0;
}
