/*
 * Implements the pilot record. The constructor creates the owned list before Reset runs, because
 * Reset empties that list through ClearItems; the destructor deletes the owned objects and then
 * the list. GetAveragePing keeps its mean behind a dirty flag that Reset sets. TakePlane and
 * ForgetActor set and clear the actor pointers.
 */
#include "game/YClientInfo.h"

#include "game/YPlane.h"

IMPLEMENT_DYNCREATE(YClientInfo, CObject)

YClientInfo::YClientInfo() : m_owned(new CObList(10))
{
    // Reset does not touch m_auxVector, so it is zeroed only here.
    for (uint32_t& v : m_auxVector) v = 0;
    Reset();
}

YClientInfo::~YClientInfo()
{
    // The owned objects are deleted while the list that holds them still exists.
    ClearItems();
    delete m_owned;
}

void YClientInfo::ClearItems()
{
    while (!m_owned->IsEmpty()) delete m_owned->RemoveHead();
    m_listCount = 0;
}

int32_t YClientInfo::GetAveragePing()
{
    if (!m_averageDirty) return m_averagePing;
    int64_t sum = 0;
    int32_t count = 0;
    // Zero samples are skipped. For example, samples 100, 0 and 140 give a count of 2 and a mean
    // of 120.
    for (int32_t sample : m_samples) {
        if (!sample) continue;
        sum += static_cast<uint32_t>(sample);
        ++count;
    }
    if (count) m_averagePing = static_cast<int32_t>(sum / count);
    m_averageDirty = 0;
    return m_averagePing;
}

void YClientInfo::Reset()
{
    m_plane = nullptr;
    m_secondActor = nullptr;
    m_controlledPlane = nullptr;
    m_aimActor = nullptr;
    m_bodyActor = nullptr;
    m_furtherActor = nullptr;
    m_indexA = -1;
    m_indexB = -1;
    m_valueA = 0.0f;
    m_handlingIndex = 0;
    m_range = 200.0f;
    m_active = 1;
    m_flagB = 0;
    m_auxPointerA = nullptr;
    m_auxWordA = 0;
    m_auxWordB = 1;
    m_factor = 0.2f;
    for (int32_t& w : m_words) w = 0;
    for (uint8_t& b : m_bytes) b = 0;
    ClearItems();
    for (int32_t& s : m_samples) s = 0;
    for (int32_t& s : m_extraSamples) s = 0;
    m_averagePing = 0;
    // Marked dirty so that the first read recomputes the mean.
    m_averageDirty = 1;
    m_auxPointerB = nullptr;
}

void YClientInfo::TakePlane(YPlane* plane)
{
    m_plane = plane;
    m_controlledPlane = plane;
    m_aimActor = plane;
}

void YClientInfo::ForgetActor(const YActorSet& gone)
{
    // These two are YPlane pointers, so they are cast and checked one by one.
    if (gone.Holds(static_cast<YActor*>(m_plane))) m_plane = nullptr;
    if (gone.Holds(static_cast<YActor*>(m_controlledPlane))) m_controlledPlane = nullptr;
    for (YActor** held : {&m_secondActor, &m_aimActor, &m_bodyActor, &m_furtherActor})
        if (gone.Holds(*held)) *held = nullptr;
}
