// Triangle and line set-up of the software device: screen-space vertices
// become runs of pixels on each row (top-left fill rule, pixel centres on
// whole coordinates), scissored to the viewport, handed to the pixel
// pipeline.
#pragma once

#include "platform/Direct3DPixelPipeline.h"

namespace platform {
// A vertex after transform, lighting and projection.
struct Direct3DScreenVertex {
    float x = 0, y = 0, z = 0, rhw = 1;
    float diffuse[4] = {0, 0, 0, 0};   // b g r a, 0..255
    float specular[4] = {0, 0, 0, 0};  // b g r and the fog factor, 0..255
    float tex[2][2] = {{0, 0}, {0, 0}};
};

class Direct3DRasterizer {
public:
    explicit Direct3DRasterizer(Direct3DPixelPipeline& pixels) : m_pixels(pixels) {}

    // Takes the primitives instead of drawing them.
    class Recorder {
    public:
        virtual void Triangle(const Direct3DScreenVertex& a, const Direct3DScreenVertex& b,
                              const Direct3DScreenVertex& c, bool flat) = 0;
        virtual void Line(const Direct3DScreenVertex& a, const Direct3DScreenVertex& b, bool flat) = 0;
        virtual void Point(const Direct3DScreenVertex& a) = 0;

    protected:
        ~Recorder() = default;
    };
    void SetRecorder(Recorder* recorder) { m_recorder = recorder; }
    // Told once, before the first primitive any of whose pixels could get
    // a depth of limit or more (or none that compares), which is then drawn.
    class DepthWatch {
    public:
        virtual void DepthReached() = 0;

    protected:
        ~DepthWatch() = default;
    };
    void WatchDepth(DepthWatch* watch, float limit)
    {
        m_watch = watch;
        m_depthLimit = limit;
    }

    // Pixels outside [left, right) x [top, bottom) are never drawn.
    void SetScissor(int left, int top, int right, int bottom);
    void SetFlat(bool flat) { m_flat = flat; }
    // What the pixels read besides depth, 1/w and diffuse colour: specular
    // (and the fog factor) and 0 to 2 texture coordinate sets.
    void SetNeeds(bool specular, int coordinateSets)
    {
        m_attributes = coordinateSets > 0 ? 10 + 2 * coordinateSets : (specular ? 10 : 6);
        m_specular = specular;
    }

    void DrawTriangle(const Direct3DScreenVertex& a, const Direct3DScreenVertex& b, const Direct3DScreenVertex& c);
    // The first vertex gives the colours of a flat-shaded line.
    void DrawLine(const Direct3DScreenVertex& a, const Direct3DScreenVertex& b);
    void DrawPoint(const Direct3DScreenVertex& a);

private:
    // DrawTriangle for the values the pixels read.
    template <bool Specular, int Sets>
    void DrawTriangleOf(const Direct3DScreenVertex& a, const Direct3DScreenVertex& b, const Direct3DScreenVertex& c);
    // Tells the watch when the depths of the rows y0 to y1 could reach the
    // limit: the runs step along dzdx and dzdy from vertex a.
    void WatchTriangle(const Direct3DScreenVertex& a, const Direct3DScreenVertex& b, const Direct3DScreenVertex& c,
                       float dzdx, float dzdy, int y0, int y1);
    void WatchDepths(double highest, double size);

    Direct3DPixelPipeline& m_pixels;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    bool m_flat = false;
    int m_attributes = 14;
    bool m_specular = true;
    Recorder* m_recorder = nullptr;
    DepthWatch* m_watch = nullptr;
    float m_depthLimit = 1.0f;
};
}  // namespace platform
