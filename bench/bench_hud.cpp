// One frame of the dogfight HUD (every item of its screen, loaded from the
// sample catalog by the first frame) drawn over a fixed picture, beside the
// yardstick: a full-screen colour-keyed blit of that picture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "FastestRunReporter.h"
#include "engine/YGameObjects.h"
#include "foundation/YCatalog.h"
#include "frontend/YAppLayout.h"
#include "game/YClientInfo.h"
#include "game/YPlane.h"
#include "game/YPowerUp.h"
#include "graphics2d/YDXDraw.h"
#include "graphics2d/YDXSurface.h"
#include "graphics2d/YSurfaceDC.h"
#include "world/YActorWorld.h"
#include "world/YGameRules.h"

namespace {
// setenv with overwrite 0 sets RCV_BACKEND to "headless" only when the environment does not
// already name a backend, and it runs during static initialisation, before main and before any Hud
// is built.
const int g_headless = setenv("RCV_BACKEND", "headless", 0);

// The dogfight screen's HUD, without the 3D view and the phase band.
const char kDogfightHud[] =
    "cacheimages\n"
    "reticle(320, 240)\n"
    "time(285, 32, 1)\n"
    "player(8, 32)\n"
    "opponent(632, 32)\n"
    "damageguage(64, 34)\n"
    "bbguage(64, 58)\n"
    "oppdamageguage(576, 34)\n"
    "oppbbguage(576, 58)\n"
    "poweruprangebox(6, 94)\n"
    "powerup(8, 96)\n"
    "opppowerup(632, 96)\n"
    "messages(0)\n"
    "uparrow(304, 62)\n"
    "downarrow(304, 390)\n"
    "leftarrow(8, 224)\n"
    "rightarrow(608, 224)\n"
    "fuelguage(8, 418)\n"
    "throttle(8, 440)\n"
    "radar(540, 375, 300)\n"
    "font(\"Fonts:Interface\")\n"
    "    compass(540, 375)\n"
    "endfont\n"
    "font(\"Fonts:Small\")\n"
    "    range(240, 460)\n"
    "endfont\n";

// Hands the layout the benchmark's display without owning it; m_display must outlive the layout,
// which holds in Hud because display is declared before layout.
class BenchLayout : public YAppLayout {
public:
    explicit BenchLayout(YDXDraw* display) : m_display(display) {}
    YDXDraw* GetDisplay() override { return m_display; }
    YDXDraw* m_display;
};

struct Hud {
    // The order matters: the display is created and its mode set before either surface, and the
    // catalog, planes, power-up and rules are given to the engine before the layout's first Draw
    // reads them.
    Hud()
    {
        YGameObjects* engine = YGameObjects::Instance();
        GUID primary;
        memset(&primary, 0, sizeof primary);
        display.Create(primary);
        display.SetMode(0, nullptr);
        screen.CreateSurface(&display, 640, 480, DDSCAPS_SYSTEMMEMORY, nullptr, 0, nullptr);
        picture.CreateSurface(&display, 640, 480, DDSCAPS_SYSTEMMEMORY, nullptr, 0, nullptr);
        // A fixed picture: bands of colour with a magenta square to key out.
        DDSURFACEDESC2 d;
        memset(&d, 0, sizeof d);
        // Each row's bytes, padding included (lPitch bytes), are set to y & 0xFF, so row 300 holds
        // 44 and the bands repeat after row 255; if Lock fails the picture is left as created.
        if (picture.Lock(&d)) {
            for (DWORD y = 0; y < d.dwHeight; ++y)
                memset(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch, static_cast<int>(y & 0xFF), d.lPitch);
            picture.Unlock();
        }
        // This key is what BltSurface honours in KeyedFullScreenBlit.
        picture.SetTransparentColor(RGB(255, 0, 255));

        // The engine owns the catalog and the rules from here.
        catalog = new YCatalog(RCV_DATA_DIR "/RC Volaro.cat");
        catalog->Mode() = 0;
        catalog->SetBaseDirectory(0, "");
        catalog->SetBaseDirectory(1, "");
        catalog->GetSearchDirectories().Add(RCV_DATA_DIR);
        // Raw pointers go to the engine here and are never deleted by Hud.
        engine->m_catalog = catalog;
        plane = new YPlane;
        opponent = new YPlane;
        opponent->m_position = YVector(60.0f, 0.0f, 150.0f);
        engine->m_world->AddActor(plane);
        engine->m_world->AddActor(opponent);
        engine->m_world->SetViewActor(plane);
        engine->m_localClient->m_plane = plane;
        engine->m_opponentPlane = opponent;
        engine->m_botLevel = 3;
        plane->m_fuel = 180.0f;
        plane->m_engineLevel = 200;
        plane->m_hitCount = 2;
        plane->m_ammo = 4;
        plane->m_cameraMode = 1;
        plane->m_signalState = 1;
        plane->m_crashState = YPlane::CrashStall;
        plane->m_targetRight = 1;
        held = new YPowerUp;
        held->m_type = YPowerUp::MachineGun;
        engine->m_world->AddActor(held);
        plane->m_heldPowerUp = held;
        plane->m_canUsePowerUp = 1;
        rules = new YGameRules;
        rules->m_mode = YGameRules::ModeDogfight;
        rules->m_secondsLeft = 95;
        engine->m_rules = rules;
        // MoveTo gives the layout its 640 x 480 rectangle before the script is parsed.
        layout.reset(new BenchLayout(&display));
        RECT whole = {0, 0, 640, 480};
        layout->MoveTo(&whole);
        layout->SetScript(kDogfightHud);
        dc.reset(new YSurfaceDC(&screen, 0));
        // Drawing once here keeps the first load of the script's items out of the timed loop.
        layout->Draw(dc.get());  // the first load
    }
    YDXDraw display;
    YDXSurface screen{"screen"}, picture{"picture"};
    YCatalog* catalog = nullptr;
    YPlane* plane = nullptr;
    YPlane* opponent = nullptr;
    YPowerUp* held = nullptr;
    YGameRules* rules = nullptr;
    std::unique_ptr<BenchLayout> layout;
    std::unique_ptr<YSurfaceDC> dc;
};

// Built on first use and never deleted, so both benchmarks share one set-up and no destructor runs
// at exit.
Hud& TheHud()
{
    static Hud* hud = new Hud;
    return *hud;
}

void DogfightHudFrame(benchmark::State& state)
{
    (void)g_headless;
    Hud& hud = TheHud();
    // DoNotOptimize keeps each Draw's result live so the call is not dropped.
    for (auto _ : state) benchmark::DoNotOptimize(hud.layout->Draw(hud.dc.get()));
}
BENCHMARK(DogfightHudFrame);

// Yardstick: the picture blitted whole, keyed, onto the same screen.
void KeyedFullScreenBlit(benchmark::State& state)
{
    Hud& hud = TheHud();
    // Reuses the HUD's screen context, so the blit writes to the same 640 x 480 target the HUD
    // frame draws on.
    for (auto _ : state) benchmark::DoNotOptimize(hud.dc->BltSurface(&hud.picture, 0, 0));
}
BENCHMARK(KeyedFullScreenBlit);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The names in the pair must match the registered benchmark names.
    PairRatioReporter reporter(PairRatioReporter::Pairs{{"DogfightHudFrame", "KeyedFullScreenBlit"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    YGameObjects* engine = YGameObjects::Instance();
    // Clears the engine's pointers to the planes once the benchmarks have run.
    engine->m_localClient->m_plane = nullptr;
    engine->m_opponentPlane = nullptr;
    return 0;
}
