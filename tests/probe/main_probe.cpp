// Preloaded into a program: wraps its main, which the C library calls once
// the loader and the program's static initialisers are done.
//  - Before main it writes "main begins" to descriptor -1, a call that does
//    nothing but shows in a trace where the program's own calls start.
//  - With MAIN_PROBE_MODE_OUT set it writes the SSE mode main would begin in
//    ("mxcsr 0x...."), which only start-up code has set, to that file and
//    ends without running main.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace {
typedef int (*Main)(int, char**, char**);
Main g_main = nullptr;

int Wrapped(int argc, char** argv, char** env)
{
    if (const char* out = std::getenv("MAIN_PROBE_MODE_OUT")) {
        FILE* file = std::fopen(out, "w");
        if (!file) return 2;
#if defined(__x86_64__) || defined(__i386__)
        std::fprintf(file, "mxcsr 0x%04x\n", _mm_getcsr());
#else
        std::fprintf(file, "mxcsr none\n");
#endif
        return std::fclose(file) == 0 ? 0 : 2;
    }
    static const char kMarker[] = "main begins";
    (void)!write(-1, kMarker, sizeof kMarker - 1);
    return g_main(argc, argv, env);
}
}  // namespace

extern "C" int __libc_start_main(Main main, int argc, char** argv, void (*init)(), void (*fini)(),
                                 void (*loaderFini)(), void* stackEnd)
{
    typedef int (*Start)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);
    const Start start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
    if (!start) std::abort();
    g_main = main;
    return start(Wrapped, argc, argv, init, fini, loaderFini, stackEnd);
}
