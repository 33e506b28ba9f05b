// The per-pixel half of the software device: for a run of pixels on one
// row it tests Z, interpolates colours, samples the texture stages,
// combines them, adds specular and fog, tests alpha, blends into the target
// and writes Z. Configure picks one function per step from the states, so
// the loops over pixels never look at a state again.
#pragma once

#include "platform/d3d.h"

#include <cstdint>

namespace platform {
class Direct3DTexture;
class DirectDrawSurface;

class Direct3DPixelPipeline {
public:
    static constexpr int kChunk = 128;
    static constexpr int kStages = 8;
    static constexpr int kStageStates = 25;

    // Start values at the run's first pixel and their steps per pixel (x)
    // and per row (y, for the MIP level).
    struct Run {
        int x = 0, y = 0, n = 0;
        float z = 0, dz = 0;
        float rhw = 1, drhw = 0, drhwdy = 0;
        float uw[2] = {0, 0}, duw[2] = {0, 0}, duwdy[2] = {0, 0};
        float vw[2] = {0, 0}, dvw[2] = {0, 0}, dvwdy[2] = {0, 0};
        float diffuse[4] = {0, 0, 0, 0}, ddiffuse[4] = {0, 0, 0, 0};  // b g r a, 0..255
        float specular[4] = {0, 0, 0, 0}, dspecular[4] = {0, 0, 0, 0};  // b g r fog
    };

    struct Settings {
        const DWORD* renderStates = nullptr;            // indexed by D3DRENDERSTATETYPE, 256 entries
        const DWORD (*stageStates)[kStageStates] = nullptr;  // [stage][D3DTEXTURESTAGESTATETYPE]
        DirectDrawSurface* const* textures = nullptr;   // kStages entries
        DirectDrawSurface* target = nullptr;
        DirectDrawSurface* zbuffer = nullptr;
    };

    Direct3DPixelPipeline();
    ~Direct3DPixelPipeline();
    Direct3DPixelPipeline(const Direct3DPixelPipeline&) = delete;
    Direct3DPixelPipeline& operator=(const Direct3DPixelPipeline&) = delete;

    // Chooses the steps; false when the target cannot be drawn into.
    bool Configure(const Settings& settings);
    // Chooses two sets of steps for the same draw, one testing Z and one
    // not, and which to take row by row: rows[y] is kOpen where every pixel
    // would pass the test (the untested steps draw), kShut where none would
    // (nothing is drawn) and kTested where it must be made. The rows stay
    // the caller's until the next Configure.
    enum RowTest : uint8_t { kOpen, kShut, kTested };
    bool ConfigureByRows(const Settings& tested, const Settings& open, const uint8_t* rows);
    // Texture coordinate sets the stages read (0, 1 or 2) and whether
    // specular colour or the vertex fog factor is interpolated.
    int CoordinateSets() const { return m_coordSets; }
    bool UsesSpecular() const { return m_needSpecular; }
    bool WritesAnything() const { return m_drawable; }

    struct Work;

    // Draws the run: at most kChunk pixels, inside the target. One call to
    // the routine Configure chose.
    void Draw(const Run& run)
    {
        if (m_batched) Flush();
        if (run.n <= 0) return;
        if (m_rows) {
            DrawByRows(&run, 1);
            return;
        }
        m_draw(*m_work, run);
    }

    // The runs of one triangle (the same steps, their own starts; no two
    // share a pixel) are gathered and drawn together, so that short runs
    // share their per-run work. Flush draws what was gathered; the runs of
    // the next triangle may only be pushed after it.
    static constexpr int kBatchRuns = 16;
    // The slot of the next run, of n > 0 pixels: the caller fills it whole
    // (starts and steps) before the next Push or Flush.
    Run& Push(int n)
    {
        const int size = (n + 3) & ~3;
        if (m_batched == kBatchRuns || m_batchPixels + size > kChunk) Flush();
        m_batchPixels += size;
        return m_batch[m_batched++];
    }
    // The slots of the gathered runs, all free, for a caller that knows its
    // runs fit together (no more than kBatchRuns, their pixels rounded up
    // to groups of four no more than kChunk): it fills the first count in
    // order, as Push would, and draws them with DrawSlots(count).
    Run* Slots()
    {
        if (m_batched) Flush();
        return m_batch;
    }
    void DrawSlots(int count)
    {
        m_batched = count;
        Flush();
    }
    void Flush()
    {
        if (m_rows) {
            if (m_batched) DrawByRows(m_batch, m_batched);
        } else if (m_batched == 1) {
            m_draw(*m_work, m_batch[0]);
        } else if (m_batched > 1) {
            m_drawRuns(*m_work, m_batch, m_batched);
        }
        m_batched = 0;
        m_batchPixels = 0;
    }

private:
    typedef void (*DrawFn)(Work& w, const Run& run);
    typedef void (*DrawRunsFn)(Work& w, const Run* runs, int count);
    static void DrawNothing(Work&, const Run&) {}
    static void DrawNoRuns(Work&, const Run*, int) {}
    // The runs with the steps their rows call for.
    void DrawByRows(const Run* runs, int count);
    bool Choose(Work& work, const Settings& settings, DrawFn& draw, DrawRunsFn& drawRuns);

    Work* m_work;
    Work* m_openWork = nullptr;  // made on the first ConfigureByRows
    DrawFn m_openDraw = DrawNothing;
    DrawRunsFn m_openDrawRuns = DrawNoRuns;
    const uint8_t* m_rows = nullptr;
    DrawFn m_draw = DrawNothing;
    DrawRunsFn m_drawRuns = DrawNoRuns;
    Run m_batch[kBatchRuns];
    int m_batched = 0;
    int m_batchPixels = 0;  // the gathered runs' pixels, each run's rounded up to a group of four
    int m_coordSets = 0;
    bool m_needSpecular = false;
    bool m_drawable = false;
    bool m_avx2 = false;  // the steps built for AVX2 run
};
}  // namespace platform
