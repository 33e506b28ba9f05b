// The one clock of the program, and the Windows run-time's rand/srand.
#include "platform/win32.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/backend/Environment.h"

namespace {
// While this is set, Now returns g_manualNow, which moves only through Advance, Set or a Sleep
// call.
bool g_manual = false;
DWORD g_manualNow = 0;
// Taken at static initialisation, so real readings count milliseconds from program start and begin
// near zero.
const auto g_start = std::chrono::steady_clock::now();

DWORD RealNow()
{
    auto elapsed = std::chrono::steady_clock::now() - g_start;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    // Narrowed to 32 bits, so real time wraps after 2^32 ms, about 49.7 days, as tick counts do.
    return static_cast<DWORD>(static_cast<uint64_t>(ms));
}

// The rand state starts at 1, so rand without srand gives the same sequence every run; g_draws
// counts rand calls since the last srand.
uint32_t g_holdrand = 1;
uint32_t g_draws = 0;
bool g_seedFixed = false;
unsigned int g_fixedSeed = 0;
}  // namespace

namespace platform {
DWORD Clock::Now()
{
    return g_manual ? g_manualNow : RealNow();
}

void Clock::SetManual(bool manual)
{
    // Turning manual on freezes the clock at the current real reading, so Now does not jump;
    // turning it on again while already manual keeps the manual value.
    if (manual && !g_manual) g_manualNow = RealNow();
    g_manual = manual;
}

bool Clock::IsManual()
{
    return g_manual;
}

void Clock::Advance(DWORD milliseconds)
{
    g_manualNow += milliseconds;  // wraps like the system's tick count
}

void Clock::Set(DWORD milliseconds)
{
    g_manualNow = milliseconds;
}
}  // namespace platform

namespace platform {
unsigned int Seed::Next()
{
    // Precedence: a fixed seed first, then one the environment supplies, then wall-clock seconds.
    if (g_seedFixed) return g_fixedSeed;
    unsigned int seed = 0;
    if (Environment::Seed(seed)) return seed;
    return static_cast<unsigned int>(std::time(nullptr));
}

void Seed::Fix(unsigned int seed)
{
    g_seedFixed = true;
    g_fixedSeed = seed;
}

void Seed::Release()
{
    g_seedFixed = false;
}

uint32_t Seed::State() { return g_holdrand; }

uint32_t Seed::Draws() { return g_draws; }
}  // namespace platform

DWORD GetTickCount()
{
    return platform::Clock::Now();
}

void Sleep(DWORD milliseconds)
{
    // In manual mode a sleep costs no real time: it returns at once after moving the manual clock
    // forward.
    if (platform::Clock::IsManual()) {
        platform::Clock::Advance(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

extern "C" {
void srand(unsigned int seed) noexcept
{
    g_holdrand = seed;
    g_draws = 0;
}

int rand(void) noexcept
{
    // Each call steps the state once; the result is bits 16 to 30, so it always lies in 0..32767.
    g_holdrand = g_holdrand * 214013u + 2531011u;
    ++g_draws;
    return static_cast<int>((g_holdrand >> 16) & 0x7fff);
}
}
