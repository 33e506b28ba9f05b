/*
 * Picks and runs the per-pixel steps. Each configuration asks the AVX2 or SSE2 build (chosen once
 * in the constructor) to fill a Work from the settings, then picks a single-run and a many-run
 * drawing function; if the settings cannot be drawn, both are no-ops. ConfigureByRows keeps two
 * such sets, one without the Z test and one with it. DrawByRows then chooses between them for each
 * batch, using the row table the caller gave.
 */
#include "platform/Direct3DPixelPipeline.h"

#include "platform/Direct3DPixelPipelineWork.h"
#include "platform/backend/Environment.h"

#include <utility>

namespace platform {
// The two builds of the pixel steps (Direct3DPixelSteps.cpp).
namespace sse2 {
// Fills w for the settings and reports the coordinate sets and specular need through the
// references; returns false when nothing can be drawn.
bool Configure(Direct3DPixelPipeline::Work& w, const Direct3DPixelPipeline::Settings& settings, int& coordSets,
               bool& needSpecular);
Direct3DPixelPipeline::Work::SpanFn PickDraw(const Direct3DPixelPipeline::Work& w, bool needSpecular);
Direct3DPixelPipeline::Work::RunsFn PickDrawRuns(const Direct3DPixelPipeline::Work& w, bool needSpecular);
}  // namespace sse2
#if RCV_PIXEL_AVX2
namespace avx2 {
bool Configure(Direct3DPixelPipeline::Work& w, const Direct3DPixelPipeline::Settings& settings, int& coordSets,
               bool& needSpecular);
Direct3DPixelPipeline::Work::SpanFn PickDraw(const Direct3DPixelPipeline::Work& w, bool needSpecular);
Direct3DPixelPipeline::Work::RunsFn PickDrawRuns(const Direct3DPixelPipeline::Work& w, bool needSpecular);
}  // namespace avx2
#else
// A build without the AVX2 steps (the sanitized one) runs the baseline steps only.
namespace avx2 = sse2;
#endif

// RCV_FORCE=noavx2 keeps the baseline steps, so that both can be compared;
// read once per device, not on every draw.
Direct3DPixelPipeline::Direct3DPixelPipeline()
    : m_work(new Work), m_avx2(RCV_PIXEL_AVX2 && __builtin_cpu_supports("avx2") && !Environment::Forced("noavx2"))
{
}

// m_openWork exists only after a ConfigureByRows; deleting null does nothing.
Direct3DPixelPipeline::~Direct3DPixelPipeline()
{
    delete m_work;
    delete m_openWork;
}

bool Direct3DPixelPipeline::Choose(Work& work, const Settings& settings, DrawFn& draw, DrawRunsFn& drawRuns)
{
    // The coordinate-set and specular outputs go straight into the members that CoordinateSets and
    // UsesSpecular report.
    const bool drawable = m_avx2 ? avx2::Configure(work, settings, m_coordSets, m_needSpecular)
                                 : sse2::Configure(work, settings, m_coordSets, m_needSpecular);
    // An undrawable setup still gets callable functions, so Draw and Flush need no check of their
    // own.
    draw = !drawable ? DrawNothing
                     : (m_avx2 ? avx2::PickDraw(work, m_needSpecular) : sse2::PickDraw(work, m_needSpecular));
    drawRuns = !drawable ? DrawNoRuns
                         : (m_avx2 ? avx2::PickDrawRuns(work, m_needSpecular) : sse2::PickDrawRuns(work, m_needSpecular));
    return drawable;
}

bool Direct3DPixelPipeline::Configure(const Settings& settings)
{
    // Runs gathered under the old steps are drawn with them before the steps change.
    Flush();
    m_rows = nullptr;
    // Fields a draw's runs leave unset read as zero, as in a fresh run.
    for (Run& run : m_batch) run = Run();
    m_drawable = Choose(*m_work, settings, m_draw, m_drawRuns);
    return m_drawable;
}

bool Direct3DPixelPipeline::ConfigureByRows(const Settings& tested, const Settings& open, const uint8_t* rows)
{
    if (!m_openWork) m_openWork = new Work;
    if (!Configure(open)) return false;
    // The open steps just built move into the m_open slots, and the tested steps are built into
    // the other Work. CoordinateSets and UsesSpecular end up as the tested settings set them.
    std::swap(m_work, m_openWork);
    std::swap(m_draw, m_openDraw);
    std::swap(m_drawRuns, m_openDrawRuns);
    m_drawable = Choose(*m_work, tested, m_draw, m_drawRuns);
    // If the tested steps cannot draw, m_rows stays null from Configure and the open steps go
    // unused.
    if (m_drawable) m_rows = rows;
    return m_drawable;
}

void Direct3DPixelPipeline::DrawByRows(const Run* runs, int count)
{
    int open = 0, shut = 0;
    for (int i = 0; i < count; ++i) {
        // Each run lies on a single row, so that row's class decides it.
        const uint8_t row = m_rows[runs[i].y];
        open += row == kOpen;
        shut += row == kShut;
    }
    m_batched = 0;
    m_batchPixels = 0;
    // The batch is dropped before drawing. A batch wholly on covered rows draws nothing; one
    // wholly on open rows takes the untested steps. Any mix, e.g. two open runs and one tested,
    // uses the tested steps for all of them.
    if (shut == count) return;
    const bool untested = open == count;
    Work& work = untested ? *m_openWork : *m_work;
    // A lone run goes to the single-run function, as it does in Flush.
    if (count == 1) (untested ? m_openDraw : m_draw)(work, runs[0]);
    else (untested ? m_openDrawRuns : m_drawRuns)(work, runs, count);
}
}  // namespace platform
