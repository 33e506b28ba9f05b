// The visible cells of a map frame: a fan of three triangles from behind the
// eye out to the view distance, rasterised over the grid into the lists of
// all visible cells, those with water and those with actors.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "foundation/YFastMath.h"
#include "renderer/YD3D6Parser.h"

void YD3D6Parser::ComputeVisibleCells()
{
    std::fill(m_visitedCells.begin(), m_visitedCells.end(), 0);
    for (int32_t& count : m_visibleCounts) count = 0;
    const float cs = m_cellSizeRender;
    if (m_cells.empty() || !(cs > 0.0f)) return;

    // A camera that is no number stands at the origin, looking north.
    auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    const float gx = std::min(std::max(finite(m_cameraPosition[0] - m_gridOrigin[0]), 0.0f), float(m_gridWidth) * cs);
    const float gz = std::min(std::max(finite(m_cameraPosition[2] - m_gridOrigin[2]), 0.0f), float(m_gridHeight) * cs);
    const float yaw = finite(m_cameraAngles[1]);
    const float h = (finite(m_projection[0]) + 28.0f) * 0.5f;
    const float a = h * 0.017453292f, b = h * 0.0087266463f;
    const float reach = cs * float(m_viewCells) * 0.5f;
    const float apex[2] = {gx - 4.0f * cs * FastSin(yaw), gz - 4.0f * cs * FastCos(yaw)};
    const float angles[4] = {yaw - a, yaw - b, yaw + b, yaw + a};
    float far[4][2];
    for (int i = 0; i < 4; ++i) {
        far[i][0] = gx + reach * FastSin(angles[i]);
        far[i][1] = gz + reach * FastCos(angles[i]);
    }

    const size_t capacity = m_visibleCells[0].size();
    auto visit = [&](float x, float z) {
        const int32_t column = FloatToInt(x / cs), row = FloatToInt(z / cs);
        if (column < 0 || row < 0 || uint32_t(column) > m_gridWidth - 1 || uint32_t(row) > m_gridHeight - 1) return;
        const uint32_t cell = uint32_t(row) * m_gridWidth + uint32_t(column);
        if (cell >= m_visitedCells.size() || m_visitedCells[cell]) return;
        // A full list takes no more this frame.
        if (size_t(m_visibleCounts[0]) >= capacity) return;
        m_visitedCells[cell] = 1;
        m_visibleCells[0][size_t(m_visibleCounts[0]++)] = uint16_t(cell);
        if (m_cells[cell].m_water && size_t(m_visibleCounts[1]) < m_visibleCells[1].size())
            m_visibleCells[1][size_t(m_visibleCounts[1]++)] = uint16_t(cell);
        if (cell < m_cellActors.size() && m_cellActors[cell] && size_t(m_visibleCounts[2]) < m_visibleCells[2].size())
            m_visibleCells[2][size_t(m_visibleCounts[2]++)] = uint16_t(cell);
    };

    for (int t = 0; t < 3; ++t) {
        const float* p = far[t];
        const float* q = far[t + 1];
        const float dp[2] = {p[0] - apex[0], p[1] - apex[1]};
        const float dq[2] = {q[0] - apex[0], q[1] - apex[1]};
        const float length = std::max(std::sqrt(dp[0] * dp[0] + dp[1] * dp[1]), std::sqrt(dq[0] * dq[0] + dq[1] * dq[1]));
        const int32_t n = int32_t(length / (cs * 0.5f) + 2.0f);
        for (int32_t k = 0; k < n; ++k) {
            const float f = float(k) / float(n);
            const float e1[2] = {apex[0] + f * dp[0], apex[1] + f * dp[1]};
            const float e2[2] = {apex[0] + f * dq[0], apex[1] + f * dq[1]};
            const float dx = e2[0] - e1[0], dz = e2[1] - e1[1];
            const int32_t m = FloatToInt(std::max(std::fabs(dx), std::fabs(dz)) / (cs * 0.75f) + 0.5f);
            // Both edge points at one place: that one point.
            if (m <= 0) {
                visit(e1[0], e1[1]);
                continue;
            }
            const float step = 1.0f / float(m);
            for (int32_t i = 0; i <= m; ++i) visit(e1[0] + float(i) * step * dx, e1[1] + float(i) * step * dz);
        }
    }

    // The fan's samples lie 0.75 of a cell apart and can step over a cell,
    // and its apex, four cells behind the eye, leaves out the ground below
    // and behind an eye that looks down from high up. So the ground the view
    // can see is added after the fan: the hull of the eye's foot and where
    // the rays round the view's edge meet the ground below the eye (or end
    // at the far plane), every cell whose square reaches into it.
    const float eye[3] = {finite(m_cameraPosition[0] - m_gridOrigin[0]), finite(m_cameraPosition[1]),
                          finite(m_cameraPosition[2] - m_gridOrigin[2])};
    const float ground = GetGroundHeight(double(m_cameraPosition[0]), double(m_cameraPosition[2]));
    const float above = std::isfinite(ground) ? std::max(eye[1] - ground, 0.0f) : 0.0f;
    // No farther than the far plane, nor than a cell short of the fan's
    // reach: the fan's own samples hold the cells out there.
    const float farPlane = std::min(std::max(finite(m_projection[3]), 0.0f), std::max(reach - cs, 0.0f));
    const float pitch = finite(m_cameraAngles[0]);
    const float forward[3] = {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
    const float right[3] = {std::cos(yaw), 0.0f, -std::sin(yaw)};
    const float up[3] = {-std::sin(pitch) * std::sin(yaw), std::cos(pitch), -std::sin(pitch) * std::cos(yaw)};
    // The view's corners at any roll lie on a circle through them; the
    // octagon round that circle holds them.
    const float width = float(m_screenRect.right - m_screenRect.left);
    const float aspect = width > 0.0f ? std::max(float(m_screenRect.bottom - m_screenRect.top) / width, 1.0f) : 1.0f;
    const float half = std::min(std::max(finite(m_projection[0]), 1.0f), 170.0f) * 0.5f * 0.017453292f;
    const float across = std::tan(half), upward = std::tan(std::min(half * aspect, 1.5f));
    const float rim = std::sqrt(across * across + upward * upward) / std::cos(0.39269908f);
    std::array<float, 2> points[9];
    int count = 0;
    points[count][0] = eye[0], points[count][1] = eye[2], ++count;
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * 0.78539816f, c = rim * std::cos(a), d = rim * std::sin(a);
        float ray[3];
        for (int k = 0; k < 3; ++k) ray[k] = forward[k] + c * right[k] + d * up[k];
        const float flat = std::sqrt(ray[0] * ray[0] + ray[2] * ray[2]);
        if (!(flat > 1e-6f)) continue;
        // Along the ground the ray reaches its foot on the plane of the
        // ground below the eye, or the far plane's distance at most.
        float run = farPlane;
        if (ray[1] < 0.0f) run = std::min(run, above * flat / -ray[1]);
        points[count][0] = eye[0] + ray[0] / flat * run;
        points[count][1] = eye[2] + ray[2] / flat * run;
        ++count;
    }
    // The convex hull, anticlockwise (x east, z north).
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && points[j] < points[j - 1]; --j) std::swap(points[j], points[j - 1]);
    auto turn = [](const float* o, const float* p, const float* q) {
        return (p[0] - o[0]) * (q[1] - o[1]) - (p[1] - o[1]) * (q[0] - o[0]);
    };
    const float* hull[18];
    int corners = 0;
    for (int i = 0; i < count; ++i) {
        while (corners >= 2 && turn(hull[corners - 2], hull[corners - 1], points[i].data()) <= 0.0f) --corners;
        hull[corners++] = points[i].data();
    }
    for (int i = count - 2, lower = corners + 1; i >= 0; --i) {
        while (corners >= lower && turn(hull[corners - 2], hull[corners - 1], points[i].data()) <= 0.0f) --corners;
        hull[corners++] = points[i].data();
    }
    --corners;  // the first corner closes the hull again
    if (corners < 3) return;
    float low[2] = {hull[0][0], hull[0][1]}, high[2] = {hull[0][0], hull[0][1]};
    for (int i = 1; i < corners; ++i)
        for (int k = 0; k < 2; ++k) low[k] = std::min(low[k], hull[i][k]), high[k] = std::max(high[k], hull[i][k]);
    // A cell's square reaches into the hull when its centre lies within half
    // its diagonal of every edge's inner side.
    const float slack = cs * 0.70710678f;
    float lengths[18];
    for (int i = 0; i < corners; ++i) {
        const float* p = hull[i];
        const float* q = hull[(i + 1) % corners];
        lengths[i] = std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]));
    }
    // The hull's box in cells, inside the grid (an eye far off the map
    // gives a box that misses it).
    auto cellOf = [cs](float v, uint32_t cells) {
        return int32_t(std::min(std::max(std::floor(v / cs), -1.0f), float(cells)));
    };
    const int32_t c0 = std::max(cellOf(low[0], m_gridWidth), 0);
    const int32_t c1 = std::min(cellOf(high[0], m_gridWidth), int32_t(m_gridWidth) - 1);
    const int32_t r0 = std::max(cellOf(low[1], m_gridHeight), 0);
    const int32_t r1 = std::min(cellOf(high[1], m_gridHeight), int32_t(m_gridHeight) - 1);
    for (int32_t row = r0; row <= r1; ++row)
        for (int32_t column = c0; column <= c1; ++column) {
            const float centre[2] = {(float(column) + 0.5f) * cs, (float(row) + 0.5f) * cs};
            bool inside = true;
            for (int i = 0; i < corners && inside; ++i)
                inside = turn(hull[i], hull[(i + 1) % corners], centre) >= -slack * lengths[i];
            if (inside) visit(centre[0], centre[1]);
        }
}
