#include "platform/Direct3DPixelPipeline.h"

#include "platform/Direct3DPixelPipelineWork.h"
#include "platform/backend/Environment.h"

namespace platform {
// The two builds of the pixel steps (Direct3DPixelSteps.cpp).
namespace sse2 {
bool Configure(Direct3DPixelPipeline::Work& w, const Direct3DPixelPipeline::Settings& settings, int& coordSets,
               bool& needSpecular);
Direct3DPixelPipeline::Work::SpanFn PickDraw(const Direct3DPixelPipeline::Work& w, bool needSpecular);
Direct3DPixelPipeline::Work::RunsFn PickDrawRuns(const Direct3DPixelPipeline::Work& w, bool needSpecular);
}  // namespace sse2
namespace avx2 {
bool Configure(Direct3DPixelPipeline::Work& w, const Direct3DPixelPipeline::Settings& settings, int& coordSets,
               bool& needSpecular);
Direct3DPixelPipeline::Work::SpanFn PickDraw(const Direct3DPixelPipeline::Work& w, bool needSpecular);
Direct3DPixelPipeline::Work::RunsFn PickDrawRuns(const Direct3DPixelPipeline::Work& w, bool needSpecular);
}  // namespace avx2

// RCV_FORCE=noavx2 keeps the baseline steps, so that both can be compared;
// read once per device, not on every draw.
Direct3DPixelPipeline::Direct3DPixelPipeline()
    : m_work(new Work), m_avx2(__builtin_cpu_supports("avx2") && !Environment::Forced("noavx2"))
{
}

Direct3DPixelPipeline::~Direct3DPixelPipeline()
{
    delete m_work;
}

bool Direct3DPixelPipeline::Configure(const Settings& settings)
{
    Flush();
    // Fields a draw's runs leave unset read as zero, as in a fresh run.
    for (Run& run : m_batch) run = Run();
    m_drawable = m_avx2 ? avx2::Configure(*m_work, settings, m_coordSets, m_needSpecular)
                        : sse2::Configure(*m_work, settings, m_coordSets, m_needSpecular);
    m_draw = !m_drawable ? DrawNothing
                         : (m_avx2 ? avx2::PickDraw(*m_work, m_needSpecular) : sse2::PickDraw(*m_work, m_needSpecular));
    m_drawRuns = !m_drawable ? DrawNoRuns
                             : (m_avx2 ? avx2::PickDrawRuns(*m_work, m_needSpecular)
                                       : sse2::PickDrawRuns(*m_work, m_needSpecular));
    return m_drawable;
}
}  // namespace platform
