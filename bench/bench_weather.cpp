// One weather element update at "MaxElements" particles (a move tick with
// wind, the player's motion and recycling), beside the yardstick: moving and
// recycling the same number of points in a plain float array. The ratio
// comes last.
#include <benchmark/benchmark.h>

#include "FastestRunReporter.h"

#include <cstdlib>
#include <vector>

#include "engine/YGameObjects.h"
#include "foundation/YDataCollection.h"
#include "game/YClientInfo.h"
#include "game/YPlane.h"
#include "game/YWeatherElement.h"
#include "world/YActorWorld.h"

namespace {
const int kParticles = 600;  // the sample rain's MaxElements

WeatherElementParams Rain()
{
    WeatherElementParams p;
    p.m_minElements = p.m_maxElements = kParticles;
    p.m_boxSize = 40;
    p.m_fallRate = 14.0f;
    p.m_dropRange = 6.0f;
    p.m_dragFactor = 0.6f;
    p.m_intensity = 1.0f;
    return p;
}

void ElementUpdate(benchmark::State& state)
{
    YGameObjects* engine = YGameObjects::Instance();
    YActorWorld world;
    engine->m_world = &world;
    YPlane* plane = new YPlane;
    plane->m_velocity = YVector(3.0f, 0.0f, 20.0f);
    world.AddActor(plane);
    engine->m_localClient->m_plane = plane;
    engine->m_settings->SetFloat(4, 45.0f);
    engine->m_settings->SetFloat(5, 6.0f);
    YWeatherElement* element = new YWeatherElement;
    element->m_params = Rain();
    element->Init();
    world.AddActor(element);
    while (element->GetCount() < kParticles) element->PlacePoint(1, nullptr);
    for (auto _ : state) {
        engine->m_gameClock += 34;
        element->Update(0.034f);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
    engine->m_localClient->m_plane = nullptr;
    world.Clear();
    engine->m_world = nullptr;
}
BENCHMARK(ElementUpdate);

// The same work on plain floats: fall, wind and motion, then a box test
// that puts a point that left back in at the top.
void PlainPoints(benchmark::State& state)
{
    std::vector<float> p(size_t(kParticles) * 3);
    for (float& v : p) v = float(rand() % 40) - 20.0f;
    const float half = 20.0f, step[3] = {0.05f, -0.45f, 0.12f};
    for (auto _ : state) {
        const float k = (0.8f + 0.2f * float(rand()) / 32767.0f) * 0.067f;
        for (int i = 0; i < kParticles; ++i) {
            float* q = &p[size_t(i) * 3];
            q[0] += step[0] * k, q[1] += step[1] * k * 30.0f, q[2] += step[2] * k;
            if (q[1] < -half) {
                q[0] = float(rand()) / 32767.0f * 40.0f - half;
                q[1] = half - float(rand()) / 32767.0f * 6.0f;
                q[2] = float(rand()) / 32767.0f * 40.0f - half;
            } else if (q[0] < -half || q[0] > half || q[2] < -half || q[2] > half) {
                q[0] = -q[0], q[2] = -q[2];
            }
        }
        benchmark::DoNotOptimize(p.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(PlainPoints);
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    PairRatioReporter reporter(PairRatioReporter::Pairs{{"ElementUpdate", "PlainPoints"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
