/*
 * The 3D view item. Its script arguments give the view rectangle (0 to 3), an optional field of
 * view (4) and an optional flag (5) to put the renderer's previous view back after drawing. Each
 * draw resolves the rectangle, places it in its group and renders only when it lies wholly inside
 * the group and the renderer is in a session and ready. When the rectangle or field of view
 * differs from the renderer's, both are set before the frame and, with the flag, restored after
 * it.
 */
#include "frontend/YAppLayoutItemRender.h"

#include "engine/YGameObjects.h"
#include "gui/YLayout.h"
#include "platform/backend/Backend.h"
#include "renderer/YD3D6Parser.h"

IMPLEMENT_DYNAMIC(YAppLayoutItemRender, YLayoutItem)

YAppLayoutItemRender::YAppLayoutItemRender() : m_bRestoreView(0) {}

void YAppLayoutItemRender::Load(YDC* dc)
{
    m_bRestoreView = 0;
    // Argument 5 is read once per load; any nonzero value sets the restore flag.
    if (GetArgCount() >= 6 && m_layout) m_bRestoreView = m_layout->ResolveValue(m_args[5], dc, m_parentGroup) != 0;
    m_loaded = 1;
}

int YAppLayoutItemRender::Draw(YDC* dc)
{
    // m_cost is written only when the draw reaches its end; every early return leaves the previous
    // cost in place.
    const DWORD start = GetTickCount();
    if (!m_loaded) Load(dc);
    YGameObjects* engine = YGameObjects::Existing();
    YD3D6Parser* renderer = engine ? dynamic_cast<YD3D6Parser*>(engine->m_renderer) : nullptr;
    // The scripts always give the rectangle; without it there is nothing to draw.
    if (!renderer || !m_layout || GetArgCount() < 4) return 0;
    RECT rect;
    rect.left = m_layout->ResolveValue(m_args[0], dc, m_parentGroup);
    rect.top = m_layout->ResolveValue(m_args[1], dc, m_parentGroup);
    rect.right = m_layout->ResolveValue(m_args[2], dc, m_parentGroup);
    rect.bottom = m_layout->ResolveValue(m_args[3], dc, m_parentGroup);
    RECT group;
    rect = PlaceInGroup(dc, rect, &group);
    // Without a fifth argument the default field of view is used.
    const float fov = GetArgCount() >= 5 ? m_layout->ResolveFloat(m_args[4], dc, m_parentGroup) : kDefaultFieldOfView;

    RECT inside;
    IntersectRect(&inside, &rect, &group);
    // A rectangle sticking out of its group, e.g. right 700 in a group ending at 640, makes the
    // intersection differ from it and the frame is skipped.
    if (!EqualRect(&inside, &rect) || !renderer->GetSessionMode() || !renderer->IsReady()) return 0;
    // A field of view of 0 or less, or of 180 or more, has no projection.
    if (!(fov > 0.0f && fov < 180.0f)) return 0;

    float projection[4];
    // Only the first value, the field of view, is compared and replaced; the other three go back
    // to the renderer unchanged.
    renderer->GetProjection(&projection[0], &projection[1], &projection[2], &projection[3]);
    RECT view, second;
    renderer->GetViewRects(&view, &second);
    bool changed = false;
    if (!EqualRect(&rect, &view) || fov != projection[0]) {
        // Both view rectangles are set to the item's rectangle; the second one read above is kept
        // for the restore.
        renderer->SetViewRects(rect.left, rect.top, rect.right, rect.bottom, rect.left, rect.top, rect.right,
                               rect.bottom);
        renderer->SetProjection(fov, projection[1], projection[2], projection[3]);
        renderer->ApplyView();
        changed = true;
    }
    // A frame nobody will see (a headless run's undrawn frames) leaves the
    // world undrawn: the round goes on the same without its pixels.
    if (!platform::Backend::FrameUnseen()) {
        renderer->BeginFrame();
        renderer->RenderFrame();
        renderer->EndFrame();
        renderer->ClearVisitedMarks();
    }
    // Restoring only after a change avoids reapplying a view that was never altered.
    if (changed && m_bRestoreView) {
        renderer->SetViewRects(view.left, view.top, view.right, view.bottom, second.left, second.top, second.right,
                               second.bottom);
        renderer->SetProjection(projection[0], projection[1], projection[2], projection[3]);
        renderer->ApplyView();
    }
    m_cost = static_cast<int32_t>(GetTickCount() - start);
    return 0;
}
