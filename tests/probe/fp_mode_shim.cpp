// Preloaded into the game: starts it in the SSE mode a fast-math start-up
// leaves (flush to zero and denormals are zero, 0x8040) and, when the
// program ends, writes the mode its main thread ran in to
// $FP_MODE_SHIM_OUT.
#include <xmmintrin.h>

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void StartInFastMathMode()
{
    _mm_setcsr(_mm_getcsr() | 0x8040);
}

__attribute__((destructor)) void WriteTheModeAtTheEnd()
{
    const char* path = std::getenv("FP_MODE_SHIM_OUT");
    if (!path) return;
    if (FILE* out = std::fopen(path, "w")) {
        std::fprintf(out, "mxcsr 0x%04x\n", _mm_getcsr());
        std::fclose(out);
    }
}

}  // namespace
