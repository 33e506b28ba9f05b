#include "ScreenView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
const float kDegrees = 57.29578f;
// The radar's own blip: its filled 4 x 4 pixels start here, and every other
// blip is drawn at the same offset from where it lies.
const int kOwnX = 538, kOwnY = 379;
const float kRadarX = kOwnX + 1.5f, kRadarY = kOwnY + 1.5f;
const int kRadarReach = 76;  // pixels around it searched: the rim and its arrow
const float kRim = 52.0f;    // a wide patch this far out is the rim arrow
// The planes' cross and lit disc: their least pixels, and how far their
// middle lies right and down of a blip's drawn at the same place.
const int kCrossPixels = 60, kLitPixels = 24;
const float kPlusOffset = 5.0f;
// The compass's letters, 75 pixels round its middle (the radar's).
const float kCompassX = 540.0f, kCompassY = 375.0f;
// The dogfight's BB gauge: its first tick.
const int kTicksX = 100, kTicksY = 56;

int R(uint32_t c) { return (c >> 16) & 0xFF; }
int G(uint32_t c) { return (c >> 8) & 0xFF; }
int B(uint32_t c) { return c & 0xFF; }
bool Is(uint32_t c, int r, int g, int b) { return std::abs(R(c) - r) < 24 && std::abs(G(c) - g) < 24 && std::abs(B(c) - b) < 24; }
bool Yellow(uint32_t c) { return Is(c, 247, 238, 72); }
bool Purple(uint32_t c) { return Is(c, 237, 77, 164); }
// Grass, sand and trees are less blue than green; water is darker than the sky.
bool Ground(uint32_t c) { return (B(c) + 20 < G(c) && R(c) + G(c) + B(c) < 600) || R(c) + G(c) + B(c) < 330; }

// A Tunnix ball's blue, red or yellow, far more vivid than sky or ground.
bool BallHue(uint32_t c)
{
    const int r = R(c), g = G(c), b = B(c);
    return (b - r > 140 && b - g > 60) || (r - g > 140 && r - b > 140) || (r > 200 && g > 170 && r - b > 150);
}

// The goal frames' green, more vivid than the greenest blade of grass.
bool GoalHue(uint32_t c) { return G(c) - R(c) > 135 && G(c) - B(c) > 100; }

// A balloon's blue, red or orange disc.
bool BalloonHue(uint32_t c)
{
    const int r = R(c), g = G(c), b = B(c);
    return (b - r > 140 && b - g > 60) || (r > 150 && r - g > 120 && b < r - 60) || (r > 200 && g > 100 && g < 190 && b < 90);
}

// A target board: the amber band across its face, lit or in shadow (red
// over green over little blue: grass is greener, the post's wood greyer,
// an orange balloon redder), and its dark frame, or the whole face in its
// own shadow, grey (not the green of grass in shadow).
bool BoardHue(uint32_t c)
{
    const int r = R(c), g = G(c), b = B(c);
    const bool band = r > 50 && g * 10 > r * 6 && g * 100 < r * 92 && b * 10 < r * 3;
    const bool dark = std::max({r, g, b}) < 100 && std::max({r, g, b}) - std::min({r, g, b}) < 20;
    return band || dark;
}

// The rings' yellow, lit or in haze; the finish banner's near black; a
// plane's shadowed side, near black or dim and not green nor blue (its
// faces turned from the sun take the sky's light), unlike sky and grass;
// a ball's or a goal's colour.
bool Hue(uint32_t c, ScreenView::Sight sight)
{
    if (sight == ScreenView::Sight::Ball) return BallHue(c);
    if (sight == ScreenView::Sight::Goal) return GoalHue(c);
    if (sight == ScreenView::Sight::Balloon) return BalloonHue(c);
    if (sight == ScreenView::Sight::Board) return BoardHue(c);
    const int r = R(c), g = G(c), b = B(c);
    if (sight == ScreenView::Sight::Banner) return std::max({r, g, b}) < 60;
    if (sight == ScreenView::Sight::Plane) return std::max({r, g, b}) < 60 || (std::max({r, g, b}) < 110 && r + 10 >= g && r + 10 >= b);
    if (std::max({r, g, b}) - std::min({r, g, b}) < 90) return false;
    return r > 170 && g > 140 && b < 90 && std::abs(r - g) < 70;
}

// Whether a pixel of the view lies under a HUD item rather than the scene.
bool UnderHud(int x, int y)
{
    if (y < ScreenView::kViewTop || y >= ScreenView::kViewBottom) return true;
    if (x < 172 && y > 412) return true;  // the fuel and throttle
    if (x > 465 && y > 300) return true;  // the radar and compass
    if (x < 44 && y > 210 && y < 262) return true;  // the left arrow
    if (x > 600 && y > 210 && y < 262) return true;  // the right arrow
    return false;
}

struct Blob {
    int size = 0;
    float sumX = 0.0f, sumY = 0.0f;
    int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
    float X() const { return sumX / size; }
    float Y() const { return sumY / size; }
};

// The 4-connected patches of the pixels `in` takes, inside a rectangle.
template <class F>
std::vector<Blob> Blobs(const ScreenView::Pixels& f, int x0, int y0, int x1, int y1, int step, F in)
{
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, f.width), y1 = std::min(y1, f.height);
    const int w = (x1 - x0 + step - 1) / step, h = (y1 - y0 + step - 1) / step;
    std::vector<int8_t> mask(static_cast<size_t>(std::max(w * h, 0)), 0);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const int x = x0 + i * step, y = y0 + j * step;
            mask[j * w + i] = in(x, y, f.rgb[y * f.width + x]) ? 1 : 0;
        }
    std::vector<Blob> blobs;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (mask[start] != 1) continue;
        Blob blob;
        mask[start] = 2;
        stack.push_back(start);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int i = at % w, j = at / w, x = x0 + i * step, y = y0 + j * step;
            blob.size += step * step;
            blob.sumX += static_cast<float>(x) * step * step;
            blob.sumY += static_cast<float>(y) * step * step;
            blob.minX = std::min(blob.minX, x), blob.maxX = std::max(blob.maxX, x);
            blob.minY = std::min(blob.minY, y), blob.maxY = std::max(blob.maxY, y);
            const int next[4][2] = {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}};
            for (const auto& n : next)
                if (n[0] >= 0 && n[0] < w && n[1] >= 0 && n[1] < h && mask[n[1] * w + n[0]] == 1) {
                    mask[n[1] * w + n[0]] = 2;
                    stack.push_back(n[1] * w + n[0]);
                }
        }
        blobs.push_back(blob);
    }
    return blobs;
}

float BearingOf(float x, float y) { return std::atan2(x - kRadarX, kRadarY - y) * kDegrees; }
float DistanceOf(float x, float y) { return std::hypot(x - kRadarX, y - kRadarY); }
}  // namespace

void ScreenView::Read(const Pixels& frame)
{
    m_frame = frame;
    m_hud = false;
    m_objective = m_beyond = m_horizon = m_onEdge = false;
    m_arrowLeft = m_arrowRight = m_arrowUp = m_arrowDown = false;
    if (!frame.rgb || frame.width != 640 || frame.height != 480) return;
    int green = 0;
    for (int y = kOwnY; y < kOwnY + 4; ++y)
        for (int x = kOwnX; x < kOwnX + 4; ++x) green += Is(frame.rgb[y * frame.width + x], 0, 255, 0);
    // Or, the other plane's cross drawn over it, the view wedge's black
    // lines from it, 30 pixels up and about as far to each side.
    int black = 0;
    auto dark = [&frame](int x, int y) {
        for (int i = x - 1; i <= x + 1; ++i)
            if (frame.rgb[y * frame.width + i] == 0) return true;
        return false;
    };
    for (int j = 6; j < 28; ++j) {
        black += dark(kOwnX + 1 + j * 28 / 30, kOwnY + 1 - j);
        black += dark(kOwnX + 1 - j * 32 / 30, kOwnY + 1 - j);
    }
    m_hud = green >= 12 || black >= 30;
    if (!m_hud) return;
    ReadRadar();
    ReadRival();
    ReadBalls();
    ReadHorizon();
    ReadArrows();
    ReadOwnPlane();
    ReadWhiteBlips();
    ReadCarried();
    ReadCompass();
    // The throttle gauge's bars, bright green or red, right of its label.
    // Its frame is a blue outline round whatever lies behind: an empty
    // gauge over sunlit grass shows dull green, never a bar's brightness.
    int bars = 0;
    for (int y = 442; y < 454; ++y)
        for (int x = 80; x < 166; ++x) {
            const uint32_t c = frame.rgb[y * frame.width + x];
            const int most = std::max(R(c), G(c));
            bars += most >= 200 && most - std::min({R(c), G(c), B(c)}) > 120 && B(c) < most;
        }
    m_engineStopped = bars < 20;
}

void ScreenView::ReadOwnPlane()
{
    // The sample planes are grey, dark or lit, unlike sky, ground, clouds
    // and the rings.
    int grey = 0;
    for (int y = 190; y < 340; y += 2)
        for (int x = 240; x < 400; x += 2) {
            const uint32_t c = m_frame.rgb[y * m_frame.width + x];
            const int high = std::max({R(c), G(c), B(c)}), low = std::min({R(c), G(c), B(c)});
            grey += high < 225 && high - low < 16;
        }
    m_ownPlane = grey > 150;
}

void ScreenView::ReadWhiteBlips()
{
    // A blip is a 4 x 4 square; the other plane's cross is larger.
    m_white.clear();
    const std::vector<Blob> white = Blobs(m_frame, kOwnX - kRadarReach, kOwnY - kRadarReach, kOwnX + kRadarReach + 4,
                                          kOwnY + kRadarReach + 4, 1,
                                          [](int, int, uint32_t c) { return Is(c, 255, 255, 255); });
    for (const Blob& blob : white) {
        if (blob.size < 6 || blob.size > 16 || blob.maxX - blob.minX > 3 || blob.maxY - blob.minY > 3) continue;
        m_white.push_back({BearingOf(blob.X(), blob.Y()), DistanceOf(blob.X(), blob.Y())});
    }
    std::sort(m_white.begin(), m_white.end(), [](const Blip& a, const Blip& b) { return a.distance < b.distance; });
}

void ScreenView::ReadCarried()
{
    // Five circles 32 pixels apart: empty ones a dim grey, a ball vivid.
    m_carried = 0;
    for (int slot = 0; slot < 5; ++slot) {
        int vivid = 0;
        for (int y = 44; y < 52; ++y)
            for (int x = 16 + slot * 32; x < 24 + slot * 32; ++x) {
                const uint32_t c = m_frame.rgb[y * m_frame.width + x];
                vivid += std::max({R(c), G(c), B(c)}) - std::min({R(c), G(c), B(c)}) > 120;
            }
        m_carried += vivid > 32;
    }
}

void ScreenView::ReadCompass()
{
    // Thin white letters, turned with the heading; W is the widest. The
    // line from E to W across the middle gives the bearing of west, both
    // letters drawn the same way from their points.
    m_compass = false;
    const std::vector<Blob> white = Blobs(m_frame, static_cast<int>(kCompassX) - 100, static_cast<int>(kCompassY) - 100,
                                          m_frame.width - 1, m_frame.height - 1, 1, [this](int x, int y, uint32_t) {
                                              // Strokes a pixel wide meet at corners: each pixel
                                              // stands for its square of four.
                                              for (int j = y; j <= y + 1; ++j)
                                                  for (int i = x; i <= x + 1; ++i) {
                                                      const uint32_t c = m_frame.rgb[j * m_frame.width + i];
                                                      if (R(c) > 235 && G(c) > 235 && B(c) > 235) return true;
                                                  }
                                              return false;
                                          });
    std::vector<const Blob*> letters;
    for (const Blob& blob : white) {
        const float out = std::hypot(blob.X() - kCompassX, blob.Y() - kCompassY);
        if (blob.size >= 12 && blob.size <= 120 && blob.maxX - blob.minX <= 16 && blob.maxY - blob.minY <= 17 && out > 60.0f && out < 96.0f)
            letters.push_back(&blob);
    }
    const Blob* west = nullptr;
    for (const Blob* letter : letters)
        if (!west || letter->maxX - letter->minX > west->maxX - west->minX) west = letter;
    if (!west || letters.size() < 2) return;
    const float westBearing = std::atan2(west->X() - kCompassX, kCompassY - west->Y()) * kDegrees;
    const Blob* east = nullptr;
    float opposite = 150.0f;
    for (const Blob* letter : letters) {
        float apart = std::fabs(std::atan2(letter->X() - kCompassX, kCompassY - letter->Y()) * kDegrees - westBearing);
        if (apart > 180.0f) apart = 360.0f - apart;
        if (letter != west && apart > opposite) opposite = apart, east = letter;
    }
    if (!east) return;
    float heading = 270.0f - std::atan2(west->X() - east->X(), east->Y() - west->Y()) * kDegrees;
    while (heading >= 360.0f) heading -= 360.0f;
    while (heading < 0.0f) heading += 360.0f;
    m_compass = true;
    m_heading = heading;
}

void ScreenView::ReadRadar()
{
    const int x0 = kOwnX - kRadarReach, y0 = kOwnY - kRadarReach;
    const int x1 = kOwnX + kRadarReach + 4, y1 = kOwnY + kRadarReach + 4;
    const std::vector<Blob> purple =
        Blobs(m_frame, x0, y0, x1, y1, 1, [](int, int, uint32_t c) { return Purple(c); });
    const std::vector<Blob> yellow =
        Blobs(m_frame, x0, y0, x1, y1, 1, [](int, int, uint32_t c) { return Yellow(c); });
    // Every blip, the objective's purple one too; not the rim arrow.
    m_yellow.clear();
    for (const std::vector<Blob>* blobs : {&yellow, &purple})
        for (const Blob& blob : *blobs)
            if (blob.size >= 6 && blob.size <= 16 && blob.maxX - blob.minX <= 3 && blob.maxY - blob.minY <= 3)
                m_yellow.push_back({BearingOf(blob.X(), blob.Y()), DistanceOf(blob.X(), blob.Y())});
    std::sort(m_yellow.begin(), m_yellow.end(), [](const Blip& a, const Blip& b) { return a.distance < b.distance; });
    const Blob* found = nullptr;
    for (const Blob& blob : purple)
        if (!found || blob.size > found->size) found = &blob;
    // The rim arrow: three-pixel lines, wider than a blip, out at the rim.
    auto rim = [](const Blob& b) {
        return (b.maxX - b.minX > 6 || b.maxY - b.minY > 6) && DistanceOf(b.X(), b.Y()) > kRim;
    };
    if (!found) {
        for (const Blob& blob : yellow)
            if (rim(blob)) found = &blob;
    }
    if (!found && m_remembered) {
        float best = 12.0f;
        for (const Blob& blob : yellow) {
            const float d = std::hypot(blob.X() - m_rememberedX, blob.Y() - m_rememberedY);
            if (d < best) best = d, found = &blob;
        }
    }
    if (!found) return;
    m_objective = true;
    m_beyond = rim(*found);
    m_bearing = BearingOf(found->X(), found->Y());
    m_blipDistance = DistanceOf(found->X(), found->Y());
    m_remembered = !m_beyond;
    m_rememberedX = found->X();
    m_rememberedY = found->Y();
}

void ScreenView::ReadRival()
{
    // A plane's blip is a white cross, bigger than the compass's letters;
    // lit as the objective, a red disc in a white ring, bigger than the
    // power-ups' red blips.
    m_rival = m_rivalLit = false;
    const int x0 = kOwnX - kRadarReach, y0 = kOwnY - kRadarReach;
    const int x1 = kOwnX + kRadarReach + 4, y1 = kOwnY + kRadarReach + 4;
    const std::vector<Blob> white =
        Blobs(m_frame, x0, y0, x1, y1, 1, [](int, int, uint32_t c) { return R(c) > 235 && G(c) > 235 && B(c) > 235; });
    const std::vector<Blob> red =
        Blobs(m_frame, x0, y0, x1, y1, 1, [](int, int, uint32_t c) { return Is(c, 255, 0, 0); });
    const Blob* found = nullptr;
    m_powerUp = false;
    for (const Blob& blob : red) {
        if (blob.size >= kLitPixels && (!found || blob.size > found->size)) found = &blob;
        const float distance = DistanceOf(blob.X(), blob.Y());
        if (blob.size < kLitPixels && blob.size >= 8 && (!m_powerUp || distance < m_powerUpDistance)) {
            m_powerUp = true;
            m_powerUpBearing = BearingOf(blob.X(), blob.Y());
            m_powerUpDistance = distance;
        }
    }
    m_rivalLit = found != nullptr;
    for (const Blob& blob : white)
        if (!found && blob.size >= kCrossPixels && blob.maxX - blob.minX < 18 && blob.maxY - blob.minY < 18) found = &blob;
    if (!found) return;
    m_rival = true;
    m_rivalBearing = BearingOf(found->X() - kPlusOffset, found->Y() - kPlusOffset);
    m_rivalDistance = DistanceOf(found->X() - kPlusOffset, found->Y() - kPlusOffset);
}

void ScreenView::ReadBalls()
{
    // One white tick a ball, 18 pixels apart, right of the gauge's icon.
    m_balls = 0;
    for (int k = 0; k < 5; ++k) {
        int white = 0;
        for (int y = kTicksY; y < kTicksY + 12; ++y)
            for (int x = kTicksX + 18 * k; x < kTicksX + 18 * k + 12; ++x)
                white += m_frame.rgb[y * m_frame.width + x] == 0xFFFFFF;
        if (white >= 20) m_balls = k + 1;
    }
}

void ScreenView::ReadHorizon()
{
    // The outer pair of columns first; steeply banked, the horizon leaves
    // it at the top or bottom, and the inner pairs still cross it.
    const int pairs[3][2] = {{kLeftColumn, kRightColumn}, {260, 380}, {300, 340}};
    for (const auto& pair : pairs) {
        float at[2];
        int seen = 0;
        for (int k = 0; k < 2; ++k) {
            int ground = 0;
            for (int y = kViewTop; y < kViewBottom; ++y) ground += Ground(m_frame.rgb[y * m_frame.width + pair[k]]);
            at[k] = static_cast<float>(kViewBottom - ground);
            // A crossing at the view's very edge may be where the horizon
            // leaves it, not where it crosses the column: the next pair.
            seen += ground > m_edgeRows && ground < kViewBottom - kViewTop - m_edgeRows;
        }
        m_leftX = pair[0];
        m_rightX = pair[1];
        m_horizonLeft = at[0];
        m_horizonRight = at[1];
        m_horizonY = (at[0] + at[1]) * 0.5f;
        m_tilt = std::atan2(at[0] - at[1], static_cast<float>(pair[1] - pair[0])) * kDegrees;
        m_horizon = seen == 2;
        if (m_horizon) return;
    }
    // Banked steeply: the horizon runs up the view, the ground on the side
    // the plane banks to and sky on the other, along rows over and under
    // the middle; where it crosses them gives its tilt.
    auto ground = [this](int x, int y) {
        int n = 0;
        for (int i = x; i < x + 8; ++i) n += Ground(m_frame.rgb[y * m_frame.width + i]);
        return n >= 6;
    };
    const int rows[2] = {150, 290};
    const int x0 = 52, x1 = 580;
    int left = 0, right = 0;
    float cross[2] = {0.0f, 0.0f};
    for (int k = 0; k < 2; ++k) {
        const bool groundLeft = ground(x0, rows[k]), groundRight = ground(x1, rows[k]);
        left += groundLeft && !groundRight;
        right += groundRight && !groundLeft;
        int x = x0;
        while (x < x1 && ground(x, rows[k]) == groundLeft) x += 4;
        cross[k] = static_cast<float>(x);
    }
    if (left == 2 || right == 2) {
        const float rise = static_cast<float>(rows[1] - rows[0]);
        m_horizonY = (kViewTop + kViewBottom) * 0.5f;
        m_tilt = right == 2 ? std::atan2(rise, cross[0] - cross[1]) * kDegrees
                            : -std::atan2(rise, cross[1] - cross[0]) * kDegrees;
        m_horizon = m_onEdge = true;
    }
}

void ScreenView::ReadArrows()
{
    // The arrows' yellow, where the layouts put them.
    auto lit = [this](int x, int y) {
        int yellow = 0;
        for (int j = y; j < y + 32; ++j)
            for (int i = x; i < x + 32; ++i) {
                const uint32_t c = m_frame.rgb[j * m_frame.width + i];
                yellow += R(c) > 200 && G(c) > 180 && B(c) < 100;
            }
        return yellow > 40;
    };
    m_arrowUp = lit(304, 62);
    m_arrowDown = lit(304, 390);
    m_arrowLeft = lit(8, 224);
    m_arrowRight = lit(608, 224);
}

std::vector<ScreenView::Patch> ScreenView::Find(Sight sight, int minSize) const
{
    std::vector<Patch> found;
    if (!m_frame.rgb) return found;
    const std::vector<Blob> blobs = Blobs(m_frame, 0, kViewTop, m_frame.width, kViewBottom, 2,
                                          [sight](int x, int y, uint32_t c) { return !UnderHud(x, y) && Hue(c, sight); });
    for (const Blob& blob : blobs) {
        if (blob.size < minSize) continue;
        Patch patch;
        patch.seen = true;
        patch.x = blob.X();
        patch.y = blob.Y();
        patch.size = blob.size;
        patch.width = blob.maxX - blob.minX + 2;
        patch.height = blob.maxY - blob.minY + 2;
        found.push_back(patch);
    }
    std::sort(found.begin(), found.end(), [](const Patch& a, const Patch& b) { return a.size > b.size; });
    return found;
}

bool ScreenView::GroundAt(int x, int y) const
{
    if (!m_frame.rgb || x < 0 || y < 0 || x >= m_frame.width || y >= m_frame.height) return false;
    return Ground(m_frame.rgb[y * m_frame.width + x]);
}

float ScreenView::HorizonAt(float x) const
{
    const float t = (x - m_leftX) / static_cast<float>(m_rightX - m_leftX);
    return m_horizonLeft + (m_horizonRight - m_horizonLeft) * t;
}

void ScreenView::Angles(float x, float y, float fromX, float fromY, float pixelsPerDegree, float& along,
                        float& above) const
{
    // The horizon's direction, left to right, and its upward normal.
    float ux = static_cast<float>(m_rightX - m_leftX), uy = m_horizonRight - m_horizonLeft;
    const float length = std::hypot(ux, uy);
    ux /= length, uy /= length;
    along = ((x - fromX) * ux + (y - fromY) * uy) / pixelsPerDegree;
    // Above the horizon: its height over the horizon line, square to it.
    above = (HorizonAt(x) - y) * ux / pixelsPerDegree;
}

std::string ScreenView::Describe() const
{
    char text[320];
    snprintf(text, sizeof text, "hud %d engine %s plane %d radar %s bearing %.0f blip %.0f rival %s %.0f %.0f balls %d horizon %s %.0f/%.0f tilt %.1f arrows %s%s%s%s heading %s%.0f",
             m_hud, m_engineStopped ? "off" : "on", m_ownPlane, m_objective ? (m_beyond ? "rim" : "blip") : "none", m_bearing, m_blipDistance,
             m_rival ? (m_rivalLit ? "lit" : "cross") : "none", m_rivalBearing, m_rivalDistance, m_balls,
             m_horizon ? "seen" : "lost", m_horizonLeft, m_horizonRight, m_tilt, m_arrowLeft ? "L" : "",
             m_arrowRight ? "R" : "", m_arrowUp ? "U" : "", m_arrowDown ? "D" : "", m_compass ? "" : "none ", m_heading);
    return text;
}
