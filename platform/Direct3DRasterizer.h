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
    // Told once, before the first run any of whose pixels would get the
    // far depth (or none that compares); the run is then drawn.
    class DepthWatch {
    public:
        virtual void DepthReached() = 0;

    protected:
        ~DepthWatch() = default;
    };
    // How the pixel pipeline turns a run's depths into Z values of 16 or 24
    // bits: (z - offset + dz i) x scale, in floats; the far value is the scale.
    struct DepthScale {
        float offset = 0;
        float scale = 65535.0f;
    };
    void WatchDepth(DepthWatch* watch, const DepthScale& depth)
    {
        m_watch = watch;
        m_depth = depth;
    }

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
    // Whether some pixel of the rows y0 to y1 might get the far depth: the
    // runs step along dzdx and dzdy from vertex a (a bound with room for the
    // rounding; false for most triangles, whose runs need no look).
    bool MayReachFar(const Direct3DScreenVertex& a, const Direct3DScreenVertex& b, const Direct3DScreenVertex& c,
                     float dzdx, float dzdy, int y0, int y1) const;
    // Whether a pixel of the run gets the far value, worked out as the
    // pipeline does; the watch is told when it does.
    bool Watched(const Direct3DPixelPipeline::Run& run);

    Direct3DPixelPipeline& m_pixels;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    bool m_flat = false;
    int m_attributes = 14;
    bool m_specular = true;
    Recorder* m_recorder = nullptr;
    DepthWatch* m_watch = nullptr;
    DepthScale m_depth;
};
}  // namespace platform
