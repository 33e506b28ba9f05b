// YVector: arithmetic through the fast-math table, angles, wrapping, text
// and archives.  Runs over the portable table and this processor's forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "foundation/YFastMath.h"
#include "foundation/YMatrix.h"
#include "foundation/YSineTable.h"
#include "foundation/YVector.h"
#include "platform/mfc.h"
#include "foundation/FloatBits.h"

namespace {
// Compares raw bits, so -0.0 and +0.0 count as different.
void ExpectBits(const YVector& got, float x, float y, float z, const char* what)
{
    EXPECT_EQ(Bits(got.x), Bits(x)) << what << " x " << got.x;
    EXPECT_EQ(Bits(got.y), Bits(y)) << what << " y " << got.y;
    EXPECT_EQ(Bits(got.z), Bits(z)) << what << " z " << got.z;
}

void ExpectNear(const YVector& got, const YVector& want, float tol, const char* what = "")
{
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// 0x2: the x87 forms; 0x24F: an SSE processor's forms
class Vector : public ::testing::TestWithParam<uint32_t> {
protected:
    // The table is built before a form is chosen, and InitMathDispatch must report 1 for the
    // parameter's form set.
    void SetUp() override
    {
        BuildSineTable();
        ASSERT_EQ(InitMathDispatch(GetParam()), 1);
    }
    // Puts the portable table back into g_fastMath so the chosen form does not carry over into
    // later tests.
    void TearDown() override { g_fastMath = MathFormTable(MathForm::Portable); }
};

INSTANTIATE_TEST_SUITE_P(Forms, Vector, ::testing::Values(0x2u, 0x24Fu));

TEST_P(Vector, FromAnglesRows)
{
    // As these rows show, x is the pitch, raising +z towards +y, and y is the yaw, turning +z
    // towards +x; the zeros that come out negative are part of the expected bits.
    ExpectBits(YVector(0, 0, 0).FromAngles(), 0.0f, 0.0f, 1.0f, "(0, 0, 0)");
    ExpectBits(YVector(0, 90, 0).FromAngles(), 1.0f, 0.0f, -0.0f, "(0, 90, 0)");
    ExpectBits(YVector(90, 0, 0).FromAngles(), -0.0f, 1.0f, -0.0f, "(90, 0, 0)");
    // Worked: pitch 45 gives y = sin 45 and z = cos 45, both sqrt(0.5); the roll of 77 changes
    // nothing.
    ExpectNear(YVector(45, 0, 77).FromAngles(), YVector(0, std::sqrt(0.5f), std::sqrt(0.5f)), 1e-4f, "roll ignored");
}

TEST_P(Vector, ToAnglesRows)
{
    struct Case {
        YVector v;
        YVector angles;
    };
    // The zero vector gives pitch 270, and (0, -2, 2) points 45 degrees down, which reads as 315
    // because angles stay in [0, 360).
    const Case cases[] = {
        {{0, 1, 0}, {90, 0, 0}},   {{0, -1, 0}, {270, 0, 0}}, {{0, 0, 0}, {270, 0, 0}},
        {{1, 0, 0}, {0, 90, 0}},   {{0, 0, -1}, {0, 180, 0}}, {{-1, 0, 0}, {0, 270, 0}},
        {{0, 0, 5}, {0, 0, 0}},    {{3, 0, 3}, {0, 45, 0}},   {{0, -2, 2}, {315, 0, 0}},
    };
    for (const Case& c : cases) {
        YVector v = c.v;
        const YVector angles = v.ToAngles();
        ExpectNear(angles, c.angles, 0.2f, "angles");
        EXPECT_GE(angles.x, 0.0f);
        EXPECT_LT(angles.x, 360.0f);
        EXPECT_GE(angles.y, 0.0f);
        EXPECT_LT(angles.y, 360.0f);
        // the vector keeps its direction and length
        ExpectNear(v, c.v, 1e-4f * (1 + c.v.Length()), "kept");
    }
}

TEST_P(Vector, AnglesRoundTrip)
{
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> deg(0.0f, 360.0f);
    for (int i = 0; i < 200; ++i) {
        YVector angles(deg(rng), deg(rng), 0.0f);
        if (angles.x > 80 && angles.x < 100) continue;  // yaw is lost near the vertical
        if (angles.x > 260 && angles.x < 280) continue;
        YVector dir = angles.FromAngles();
        YVector back = dir.ToAngles();
        // the same direction either way; compare directions
        ExpectNear(back.FromAngles(), dir, 5e-3f, "round trip");
    }
}

TEST(VectorWrap, Wrap360Table)
{
    struct Case {
        float in, out;
    };
    // -0.00001 + 360 rounds to 360.0f, since floats there are about 3e-5 apart, so the wrap must
    // still fold that result to 0. NaN and the infinities come out as 0.
    const Case cases[] = {
        {-30, 330},   {720, 0},     {360, 0},        {-0.00001f, 0}, {0, 0},
        {359.5f, 359.5f}, {725.5f, 5.5f}, {-725.5f, 354.5f}, {-360, 0}, {-1080, 0},
        {1e10f, std::fmod(1e10f, 360.0f)}, {-1e10f, 360.0f - std::fmod(1e10f, 360.0f)},
        {NAN, 0},     {INFINITY, 0}, {-INFINITY, 0},
    };
    for (const Case& c : cases) {
        YVector v(c.in, c.in, c.in);
        v.WrapAngles360();
        EXPECT_EQ(v.x, c.out) << c.in;
        EXPECT_EQ(v.z, c.out) << c.in;
        // Bits requires +0.0, so -360 and -1080 must not wrap to -0.0.
        EXPECT_EQ(Bits(WrapAngle360(c.in)), Bits(c.out)) << c.in;
    }
    // huge values end, in range
    for (float big : {3.4e38f, -3.4e38f, 1e20f, 16777217.0f * 64}) {
        const float w = WrapAngle360(big);
        EXPECT_GE(w, 0.0f) << big;
        EXPECT_LT(w, 360.0f) << big;
        // The reference is double fmod, shifted into [0, 360).
        EXPECT_NEAR(w, std::fmod(std::fmod(double(big), 360.0) + 360.0, 360.0), 1e-3) << big;
    }
}

TEST(VectorWrap, Wrap180AndConversions)
{
    struct Case {
        float in, out;
    };
    // In these cases values above 180 lose 360 (270 becomes -90 and 359 becomes -1), 180 itself
    // stays, and -200 comes back unchanged.
    const Case cases[] = {{270, -90}, {180, 180}, {90, 90}, {-200, -200}, {359, -1}, {180.0001f, 180.0001f - 360}};
    for (const Case& c : cases) {
        YVector v(c.in, 0, c.in);
        v.WrapAngles180();
        EXPECT_EQ(v.x, c.out) << c.in;
        EXPECT_EQ(v.z, c.out) << c.in;
    }
    YVector v(180, 90, -45);
    v.ToRadians();
    ExpectNear(v, YVector(3.14159265f, 1.5707963f, -0.78539816f), 1e-6f);
    v.ToDegrees();
    ExpectNear(v, YVector(180, 90, -45), 1e-4f);
}

TEST_P(Vector, Arithmetic)
{
    const YVector a(1, 2, 3), b(-4, 0.5f, 2);
    EXPECT_EQ(a + b, YVector(-3, 2.5f, 5));
    EXPECT_EQ(a - b, YVector(5, 1.5f, 1));
    EXPECT_EQ(a * 2.0f, YVector(2, 4, 6));
    ExpectNear(a / 4.0f, YVector(0.25f, 0.5f, 0.75f), 1e-6f);
    EXPECT_EQ(a.Dot(b), -4.0f + 1.0f + 6.0f);
    // Worked: (2·2 - 3·0.5, 3·-4 - 1·2, 1·0.5 - 2·-4) = (2.5, -14, 8.5).
    EXPECT_EQ(YVector::Cross(a, b), YVector(2 * 2 - 3 * 0.5f, 3 * -4 - 1 * 2, 1 * 0.5f - 2 * -4));
    EXPECT_EQ(a.Cross(b), YVector::Cross(a, b));
    YVector c = a;
    c.CrossWith(b);
    EXPECT_EQ(c, YVector::Cross(a, b));
    // a + b - a returns exactly to b here, since every intermediate value is representable with no
    // rounding.
    c = a;
    c += b;
    c -= a;
    EXPECT_EQ(c, b);
    c *= 3.0f;
    EXPECT_EQ(c, b * 3.0f);
    c.Negate();
    // b × 3 is (-12, 1.5, 6), which negates to (12, -1.5, -6).
    EXPECT_EQ(c, YVector(12, -1.5f, -6));
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a == b);
    // Equality compares values, so -0.0 equals 0.
    EXPECT_TRUE(YVector(0, 0, 0) == YVector(-0.0f, 0, -0.0f));
    EXPECT_FALSE(YVector(1, -1, 0).IsNonZero());
    EXPECT_TRUE(YVector(0, 0, 0.5f).IsNonZero());
}

TEST_P(Vector, MatrixProducts)
{
    YMatrix m;
    MatrixRotationY(&m, 0.6f);
    m.m[3][0] = 10;
    m.m[3][1] = -20;
    m.m[3][2] = 30;
    m.m[0][3] = 55;  // column 3 is ignored
    const YVector v(1.5f, -2.0f, 4.0f);
    YVector want;
    // The grouping (x + y) + (z + w) is spelled out because EXPECT_EQ needs exact bits, so every
    // product form below must sum in this order.
    want.x = (v.x * m.m[0][0] + v.y * m.m[1][0]) + (v.z * m.m[2][0] + m.m[3][0]);
    want.y = (v.x * m.m[0][1] + v.y * m.m[1][1]) + (v.z * m.m[2][1] + m.m[3][1]);
    want.z = (v.x * m.m[0][2] + v.y * m.m[1][2]) + (v.z * m.m[2][2] + m.m[3][2]);
    EXPECT_EQ(v * m, want);
    YVector t;
    t.TransformFrom(v, m);
    EXPECT_EQ(t, want);
    t = v;
    t.TransformBy(m);
    EXPECT_EQ(t, want);
    t = v;
    t *= m;
    EXPECT_EQ(t, want);
}

TEST_P(Vector, LengthsAndNormalising)
{
    const YVector v(2, -3, 6);
    // 4 + 9 + 36 = 49 exactly.
    EXPECT_EQ(v.LengthSquared(), 49.0f);
    EXPECT_NEAR(v.Length(), 7.0f, 7e-6f);
    // FastLength and FastDistance need only be within 0.2 percent.
    EXPECT_NEAR(v.FastLength(), 7.0f, 7.0f * 0.002f);
    EXPECT_EQ(v.DistanceSquared(YVector(2, -3, 0)), 36.0f);
    EXPECT_NEAR(v.FastDistance(YVector(2, 1, 6)), 4.0f, 4.0f * 0.002f);
    YVector n = v;
    n.Normalize();
    ExpectNear(n, YVector(2 / 7.0f, -3 / 7.0f, 6 / 7.0f), 1e-6f);
    n.SetLength(14.0f);
    ExpectNear(n, YVector(4, -6, 12), 1e-4f);
    YVector zero;
    // Normalising or resizing a zero vector must leave exact zeros, not NaN.
    zero.Normalize();
    ExpectBits(zero, 0, 0, 0, "zero normalised");
    zero.SetLength(5.0f);
    ExpectBits(zero, 0, 0, 0, "zero lengthened");
    YVector s(0, 0, 3);
    // SetAngles keeps the length of 3 and takes only the direction from yaw 90.
    s.SetAngles(YVector(0, 90, 0));
    ExpectNear(s, YVector(3, 0, 0), 1e-5f);
}

TEST_P(Vector, Interpolate)
{
    const YVector a(0, 10, -2), b(4, 20, 2);
    YVector v;
    // The cases fit v = a + (b - a)·(t - t0)/(t1 - t0) for the arguments (a, b, t0, t1, t): t0 =
    // 1, t1 = 3, t = 2 is halfway, (2, 15, 0), and t0 equal to t1 gives a.
    v.Interpolate(a, b, 1.0f, 1.0f, 7.0f);
    EXPECT_EQ(v, a);
    v.Interpolate(a, b, 1.0f, 3.0f, 2.0f);
    EXPECT_EQ(v, YVector(2, 15, 0));
    v.Interpolate(a, b, 0.0f, 1.0f, 1.5f);  // extrapolates
    EXPECT_EQ(v, YVector(6, 25, 4));
    v = a;
    // Worked: a quarter of (4, 10, 4) added to (0, 10, -2) gives (1, 12.5, -1), and passing v as
    // its own source must still give that.
    v.Interpolate(v, b, 0.0f, 4.0f, 1.0f);  // from itself
    EXPECT_EQ(v, YVector(1, 12.5f, -1));
}

TEST_P(Vector, RotationsTurnTheAxesTheDocumentedWay)
{
    struct Case {
        YVector v, angles, want;
    };
    const Case cases[] = {
        {{0, 0, 1}, {0, 90, 0}, {1, 0, 0}},    // yaw raises towards +x
        {{0, 0, 1}, {90, 0, 0}, {0, 1, 0}},    // pitch raises towards +y
        {{1, 0, 0}, {0, 0, 90}, {0, -1, 0}},   // roll: (x, y) -> (x c + y s, y c - x s)
        {{0, 0, 1}, {90, 90, 0}, {0, 1, 0}},   // roll, pitch, yaw in that order
        {{1, 0, 0}, {0, 90, 90}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        YVector v = c.v;
        v.Rotate(c.angles);
        // The 90-degree rows are exact table entries, so 1e-6 suffices; the radian calls below
        // pass 1.5707963, which is not an exact quarter turn, hence 1e-4.
        ExpectNear(v, c.want, 1e-6f);
    }
    YVector x(0, 0, 1);
    x.RotateX(1.5707963f);
    ExpectNear(x, YVector(0, 1, 0), 1e-4f);
    YVector y(0, 0, 1);
    y.RotateY(1.5707963f);
    ExpectNear(y, YVector(1, 0, 0), 1e-4f);
    YVector z(1, 0, 0);
    z.RotateZ(1.5707963f);
    ExpectNear(z, YVector(0, -1, 0), 1e-4f);
    // matches the angle conventions
    YVector dir = YVector(0, 0, 2);
    dir.Rotate(YVector(30, 0, 0));
    dir.Rotate(YVector(0, 50, 0));
    // Pitch and then yaw applied separately must equal FromAngles of both angles together, scaled
    // by the original length 2.
    ExpectNear(dir, YVector(30, 50, 0).FromAngles() * 2.0f, 1e-4f);
}

TEST_P(Vector, TurnByAndTurnTowards)
{
    YVector v = YVector(0, 20, 0).FromAngles() * 3.0f;
    // TurnBy adds to the angles: pitch 0 + 10 = 10 and yaw 20 + 15 = 35, keeping the length of 3.
    v.TurnBy(YVector(10, 15, 0));
    ExpectNear(v.ToAngles(), YVector(10, 35, 0), 0.05f, "turned");
    EXPECT_NEAR(v.Length(), 3.0f, 1e-4f);

    // yaw 30 away, pitch 5 away, step 10: only the yaw turns, by 10
    YVector me = YVector(0, 0, 0).FromAngles() * 2.0f;
    const YVector target = YVector(5, 30, 0).FromAngles();
    // In these cases the turn per call is the product of the last two arguments: 20 × 0.5 here and
    // 10 × 1 below both give 10.
    me.TurnTowards(target, 20.0f, 0.5f);
    ExpectNear(me.ToAngles(), YVector(0, 10, 0), 0.05f, "clamped");
    EXPECT_NEAR(me.Length(), 2.0f, 1e-4f);

    // both within the step: the target's direction, own length
    YVector near = YVector(0, 0, 0).FromAngles() * 4.0f;
    const YVector close = YVector(3, 6, 0).FromAngles() * 9.0f;
    // Yaw 6 and pitch 3 both fit within the step of 10, so the result takes close's direction at
    // length 4.
    near.TurnTowards(close, 10.0f, 1.0f);
    YVector want = close;
    want.SetLength(4.0f);
    ExpectNear(near, want, 1e-5f, "snapped");

    // pitch clamped downwards, yaw within the step
    YVector up = YVector(40, 0, 0).FromAngles();
    // Pitch 40 is 40 away and is clamped to 30; the expected yaw stays 0 although the target's is
    // 3.
    up.TurnTowards(YVector(0, 3, 0).FromAngles(), 10.0f, 1.0f);
    ExpectNear(up.ToAngles(), YVector(30, 0, 0), 0.05f, "pitch clamped");
}

TEST(VectorText, FormatAndArchive)
{
    // Each component is printed fixed-point with five decimals in a ten-character field.
    EXPECT_STREQ(static_cast<const char*>(YVector(1, -2.5f, 1000).ToString()), "[   1.00000,   -2.50000, 1000.00000]");

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        YVector a(1.5f, -2.0f, 1e-3f);
        a.Serialize(ar);
        ar << YVector(7, 8, 9);
    }
    // Six floats and nothing else make 24 bytes, each float in little-endian byte order, as the
    // loop below checks.
    EXPECT_EQ(file.GetLength(), 24u);
    file.SeekToBegin();
    uint8_t bytes[24];
    ASSERT_EQ(file.Read(bytes, 24), 24u);
    const float values[6] = {1.5f, -2.0f, 1e-3f, 7, 8, 9};
    for (int i = 0; i < 6; ++i) {
        const uint32_t b = Bits(values[i]);
        const uint8_t le[4] = {uint8_t(b), uint8_t(b >> 8), uint8_t(b >> 16), uint8_t(b >> 24)};
        EXPECT_EQ(std::memcmp(bytes + 4 * i, le, 4), 0) << "float " << i;
    }
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    YVector a, b;
    // Serialize and operator>> read back the same layout that Serialize and operator<< wrote.
    a.Serialize(in);
    in >> b;
    EXPECT_EQ(a, YVector(1.5f, -2.0f, 1e-3f));
    EXPECT_EQ(b, YVector(7, 8, 9));
}
}  // namespace
