// Draws the device holds back, as a tiled GPU does, until it knows which of
// their pixels stay in view. A draw that leaves Z alone (a sky box drawn
// before the depth clear) is recorded as the primitives it makes. Once Z is
// cleared to its far value over everything recorded, draws that write
// colour and Z without blending cover pixels, each leaving a nearer depth
// there. Before anything else reads or changes the target (a blended draw,
// a lock, a blit, the end of the scene) the held draws are drawn after all,
// only where Z still holds its far value: the pixels come out as if they
// had been drawn in order.
#pragma once

#include "platform/Direct3DPixelPipeline.h"
#include "platform/Direct3DRasterizer.h"
#include "platform/DirectDrawSurface.h"

#include <vector>

namespace platform {
class Direct3DHeldDraws : public DirectDrawSurface::PendingDraws,
                          public Direct3DRasterizer::Recorder,
                          public Direct3DRasterizer::DepthWatch {
public:
    static constexpr int kMaxDraws = 64;

    Direct3DHeldDraws();
    ~Direct3DHeldDraws();
    Direct3DHeldDraws(const Direct3DHeldDraws&) = delete;
    Direct3DHeldDraws& operator=(const Direct3DHeldDraws&) = delete;

    bool Holding() const { return !m_draws.empty(); }
    // Whether a draw that leaves Z alone, inside the scissor, can be held.
    bool CanHold(const RECT& scissor) const;
    // Starts recording a draw with these settings: the primitives the
    // rasterizer is given until EndHold.
    void BeginHold(const Direct3DPixelPipeline::Settings& settings, const RECT& scissor);
    void EndHold();
    // A clear of Z to value over area: true when it goes on under the held
    // draws (they were all inside it, and value is the far one).
    bool TakeZClear(const RECT& area, uint32_t value);
    // Whether a draw writing colour and Z without blending may cover held
    // pixels, and how its Z values are made: a pixel given the far value
    // could not be told from one left in view, so the held draws are drawn
    // before it (the watch).
    bool CanCover() const { return Holding() && m_zCleared; }
    void StartCover() { m_covered = true; }
    Direct3DRasterizer::DepthScale CoverDepth(const DWORD* renderStates) const;
    // Draws what is held where it is still in view, and lets go.
    void Finish();

    void FinishDraws() override { Finish(); }
    void DepthReached() override { Finish(); }
    void Triangle(const Direct3DScreenVertex& a, const Direct3DScreenVertex& b, const Direct3DScreenVertex& c,
                  bool flat) override;
    void Line(const Direct3DScreenVertex& a, const Direct3DScreenVertex& b, bool flat) override;
    void Point(const Direct3DScreenVertex& a) override;

private:
    enum Kind { kTriangle, kLine, kPoint };
    struct Primitive {
        Kind kind;
        bool flat;
        Direct3DScreenVertex v[3];
    };
    struct Draw {
        DWORD renderStates[256];
        DWORD stageStates[Direct3DPixelPipeline::kStages][Direct3DPixelPipeline::kStageStates];
        DirectDrawSurface* textures[Direct3DPixelPipeline::kStages];
        RECT scissor;
        size_t first, count;  // in m_primitives
    };
    void Keep(DirectDrawSurface* surface);
    // Which rows of the held area Z leaves wholly in view, wholly covered,
    // or in part.
    void SortRows();

    std::vector<Draw> m_draws;
    std::vector<Primitive> m_primitives;
    std::vector<DirectDrawSurface*> m_kept;  // one reference each, marked pending
    std::vector<uint8_t> m_rows;             // Direct3DPixelPipeline::RowTest of each target row
    std::vector<uint8_t> m_farRow;           // a row of far Z values
    DirectDrawSurface* m_target = nullptr;
    DirectDrawSurface* m_zbuffer = nullptr;
    RECT m_bounds = {0, 0, 0, 0};  // of the held draws' scissors
    RECT m_cleared = {0, 0, 0, 0};
    bool m_zCleared = false;
    bool m_covered = false;  // a draw covered pixels: nothing more is held
    Direct3DPixelPipeline m_pixels;
    Direct3DRasterizer m_rasterizer;
};
}  // namespace platform
