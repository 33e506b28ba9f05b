// Every built form of every fast-math routine against the portable form, and
// the routines' own edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "foundation/YFastMath.h"
#include "foundation/YFastMathForms.h"
#include "foundation/YSineTable.h"
#include "foundation/YVector.h"
#include "foundation/FloatBits.h"

namespace {
// The forms compared against MathForm::Portable; Portable itself is left out here and added back
// by EveryForm and by the memory test. A form's table may leave an entry null, and every test
// below checks the pointer before calling, so an absent entry is skipped rather than counted as a
// failure.
const MathForm kBuilt[] = {MathForm::Plain, MathForm::Cmov, MathForm::Mmx, MathForm::MmxExt, MathForm::Sse};

// Forms whose results may differ from the portable form, and by how much.
enum class Precision { Exact, Refined, Estimate, Truncates, BlendWeights };

// Maps a form and a table entry to how far its result may stray from the portable form. Only some
// entries get anything but Exact: the SSE form's square-root, length, normalize, division and
// reciprocal entries, its FloatToInt, and the two MMX forms' AlphaBlendRect. Any entry not listed,
// including every entry of Plain and Cmov, must match the portable result.
Precision PrecisionOf(MathForm form, int entry)
{
    if (form == MathForm::Sse) {
        switch (entry) {
        // These full-precision entries refine an estimate, so they are held to kRefined.
        case kEntryFastSqrt: case kEntryVectorLength: case kEntryVectorNormalizeSafe:
        case kEntryDivFloat: case kEntryReciprocal:
            return Precision::Refined;
        // The Fast and Approx entries keep the raw estimate and fall to the wider default
        // tolerance in ExpectClose.
        case kEntryApproxSqrt: case kEntryVectorFastLength: case kEntryFastDivFloat:
        case kEntryFastReciprocal:
            return Precision::Estimate;
        // The SSE conversion truncates toward zero where the other forms round to nearest, so
        // tests compare it with std::trunc instead of with the portable form.
        case kEntryFloatToInt:
            return Precision::Truncates;
        default: break;
        }
    }
    // The MMX forms blend with weights a and 255 - a, which can leave a channel one unit below the
    // portable result.
    if ((form == MathForm::Mmx || form == MathForm::MmxExt) && entry == kEntryAlphaBlendRect)
        return Precision::BlendWeights;
    return Precision::Exact;
}

// All three tolerances are relative: ExpectClose and the ApproxSqrt check multiply them by the
// size of the wanted value.
constexpr double kRefined = 1e-6;             // one Newton step from a 12-bit estimate
constexpr double kEstimate = 1.5 / 4096.0;    // the raw SSE estimate
constexpr double kMagicSqrt = 0.002;          // 0x5f3759df and one Newton step

// Fixture for most tests. gtest builds a fresh object for each test, so each test's rng starts at
// seed 1234 and draws the same sequence whatever order the tests run in.
class FastMathForms : public ::testing::Test {
protected:
    // single precision on the x87, as at start-up
    static void SetUpTestSuite() { BuildSineTable(); }

    std::mt19937 rng{1234};
    // Draws one float from [lo, hi) with the fixture's generator, advancing it.
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    YVector RandomVector() { return YVector(Uniform(-100, 100), Uniform(-100, 100), Uniform(-100, 100)); }
    // Fills all 16 elements from [-4, 4). With affine set, column 3 becomes (0, 0, 0, 1), the
    // shape MatrixMultiplyAffine is tested on, and the first three elements of row 3 stay random
    // as a translation.
    YMatrix RandomMatrix(bool affine)
    {
        YMatrix m;
        for (float& e : m.m[0]) e = Uniform(-4, 4);
        for (int i = 0; i < 16; ++i) m.Data()[i] = Uniform(-4, 4);
        if (affine) m.m[0][3] = m.m[1][3] = m.m[2][3] = 0.0f, m.m[3][3] = 1.0f;
        return m;
    }
};

// Compares one result under a Precision. Exact rounds both values to float before comparing, so
// only agreement at float level is required. The other cases use a tolerance relative to |want|:
// for want 100, Refined allows 1e-4, and the default allows 100 * (1.5/4096 + 0.002), about 0.237.
// A want of zero gives zero tolerance, so the result must then be exactly zero.
void ExpectClose(double got, double want, Precision p, const char* what)
{
    switch (p) {
    case Precision::Exact: EXPECT_EQ(float(got), float(want)) << what; break;
    case Precision::Refined: EXPECT_NEAR(got, want, std::fabs(want) * kRefined) << what; break;
    default: EXPECT_NEAR(got, want, std::fabs(want) * (kEstimate + kMagicSqrt)) << what; break;
    }
}

// Applies one Precision to all three components under the same label.
void ExpectSame(const YVector& got, const YVector& want, Precision p, const char* what)
{
    ExpectClose(got.x, want.x, p, what);
    ExpectClose(got.y, want.y, p, what);
    ExpectClose(got.z, want.z, p, what);
}

// Matrices are compared exactly, element by element over Data(), with no tolerance for any form.
void ExpectSame(const YMatrix& got, const YMatrix& want, const char* what)
{
    for (int i = 0; i < 16; ++i) EXPECT_EQ(got.Data()[i], want.Data()[i]) << what << " element " << i;
}

// Runs 200 rounds of random inputs per built form through both the form and the portable form. got
// and want begin as different random matrices, so an element that the first routine leaves
// unwritten shows up as a mismatch.
TEST_F(FastMathForms, MatrixRoutinesAgreeWithThePortableForm)
{
    const YFastMath& p = MathFormTable(MathForm::Portable);
    for (MathForm form : kBuilt) {
        const YFastMath& t = MathFormTable(form);
        const char* name = MathFormName(form);
        for (int round = 0; round < 200; ++round) {
            YMatrix got = RandomMatrix(false), want = RandomMatrix(false);
            const float x = Uniform(-50, 50), y = Uniform(-50, 50), z = Uniform(-50, 50);
            const YVector v(x, y, z);
            if (t.MatrixZero) { t.MatrixZero(&got); p.MatrixZero(&want); ExpectSame(got, want, name); }
            if (t.MatrixIdentity) { t.MatrixIdentity(&got); p.MatrixIdentity(&want); ExpectSame(got, want, name); }
            if (t.MatrixTranslation) { t.MatrixTranslation(&got, x, y, z); p.MatrixTranslation(&want, x, y, z); ExpectSame(got, want, name); }
            if (t.MatrixTranslationV) { t.MatrixTranslationV(&got, &v); p.MatrixTranslationV(&want, &v); ExpectSame(got, want, name); }
            if (t.MatrixScaling) { t.MatrixScaling(&got, x, y, z); p.MatrixScaling(&want, x, y, z); ExpectSame(got, want, name); }
            // Transpose works in place, so both copies are first reset to one shared random
            // matrix.
            if (t.MatrixTranspose) { want = got = RandomMatrix(false); t.MatrixTranspose(&got); p.MatrixTranspose(&want); ExpectSame(got, want, name); }
            const YMatrix a = RandomMatrix(false), b = RandomMatrix(false);
            // The operands are fresh matrices apart from got and want, so the destination never
            // aliases a source in this test.
            if (t.MatrixMultiply) { t.MatrixMultiply(&got, &a, &b); p.MatrixMultiply(&want, &a, &b); ExpectSame(got, want, name); }
            const YMatrix aa = RandomMatrix(true), ab = RandomMatrix(true);
            if (t.MatrixMultiplyAffine) { t.MatrixMultiplyAffine(&got, &aa, &ab); p.MatrixMultiplyAffine(&want, &aa, &ab); ExpectSame(got, want, name); }
            const float ax = Uniform(-7, 7), ay = Uniform(-7, 7), az = Uniform(-7, 7);
            // The six Euler orders sit behind one pointer check, so all six are called whenever
            // MatrixRotationEuler1 is present.
            if (t.MatrixRotationEuler1) {
                t.MatrixRotationEuler1(&got, ax, ay, az); p.MatrixRotationEuler1(&want, ax, ay, az); ExpectSame(got, want, name);
                t.MatrixRotationEuler2(&got, ax, ay, az); p.MatrixRotationEuler2(&want, ax, ay, az); ExpectSame(got, want, name);
                t.MatrixRotationEuler3(&got, ax, ay, az); p.MatrixRotationEuler3(&want, ax, ay, az); ExpectSame(got, want, name);
                t.MatrixRotationEuler4(&got, ax, ay, az); p.MatrixRotationEuler4(&want, ax, ay, az); ExpectSame(got, want, name);
                t.MatrixRotationEuler5(&got, ax, ay, az); p.MatrixRotationEuler5(&want, ax, ay, az); ExpectSame(got, want, name);
                t.MatrixRotationEuler6(&got, ax, ay, az); p.MatrixRotationEuler6(&want, ax, ay, az); ExpectSame(got, want, name);
            }
            // Ends the test at the first round with any failure, so one bad form gives one round
            // of messages instead of hundreds.
            if (HasFailure()) return;
        }
    }
}

TEST_F(FastMathForms, ScalarRoutinesAgreeWithThePortableForm)
{
    const YFastMath& p = MathFormTable(MathForm::Portable);
    for (MathForm form : kBuilt) {
        const YFastMath& t = MathFormTable(form);
        const char* name = MathFormName(form);
        for (int round = 0; round < 2000; ++round) {
            // exp of a value in [-20, 20) spreads the positive inputs over roughly 2e-9 to 5e8.
            // Square roots and divisors therefore meet many exponents, each power of e equally
            // often.
            const float pos = std::exp(Uniform(-20, 20));
            const float a = Uniform(-1000, 1000), b = Uniform(-1000, 1000);
            if (t.FastSqrt) ExpectClose(t.FastSqrt(pos), p.FastSqrt(pos), PrecisionOf(form, kEntryFastSqrt), name);
            if (t.ApproxSqrt) {
                // ApproxSqrt is also held against the true square root: forms rated Exact get the
                // kMagicSqrt bound, and the SSE form gets the raw-estimate bound.
                EXPECT_NEAR(t.ApproxSqrt(pos), std::sqrt(double(pos)),
                            std::sqrt(double(pos)) * (PrecisionOf(form, kEntryApproxSqrt) == Precision::Exact ? kMagicSqrt : kEstimate)) << name;
                ExpectClose(t.ApproxSqrt(pos), p.ApproxSqrt(pos), PrecisionOf(form, kEntryApproxSqrt), name);
            }
            if (t.MinInt) {
                // Every seventh round (round % 7 == 0) j equals i, so equal operands are covered.
                // Otherwise both are raw 32-bit draws reinterpreted as signed.
                const int32_t i = static_cast<int32_t>(rng()), j = round % 7 ? static_cast<int32_t>(rng()) : i;
                EXPECT_EQ(t.MinInt(i, j), p.MinInt(i, j)) << name;
                EXPECT_EQ(t.MaxInt(i, j), p.MaxInt(i, j)) << name;
            }
            if (t.MinFloat) {
                // Every fifth round c equals a. Results are compared as bit patterns, so which
                // operand comes back when the two are equal must also match.
                const float c = round % 5 ? b : a;
                EXPECT_EQ(Bits(t.MinFloat(a, c)), Bits(p.MinFloat(a, c))) << name;
                EXPECT_EQ(Bits(t.MaxFloat(a, c)), Bits(p.MaxFloat(a, c))) << name;
            }
            if (t.FloatToInt) {
                const float f = Uniform(-1e6f, 1e6f);
                // The SSE form is checked against truncation toward zero. The other forms must
                // reproduce the portable rounding exactly across [-1e6, 1e6).
                if (PrecisionOf(form, kEntryFloatToInt) == Precision::Truncates)
                    EXPECT_EQ(t.FloatToInt(f), static_cast<int32_t>(std::trunc(f))) << name << " " << f;
                else
                    EXPECT_EQ(t.FloatToInt(f), p.FloatToInt(f)) << name << " " << f;
            }
            // Raw 32-bit integers include values above 2^24, where conversion has to round, so the
            // bit comparison checks that rounding too.
            if (t.IntToFloat) {
                const int32_t i = static_cast<int32_t>(rng());
                EXPECT_EQ(Bits(t.IntToFloat(i)), Bits(p.IntToFloat(i))) << name;
            }
            // The four division and reciprocal entries share one pointer check. Divisors stay
            // positive, while a ranges over [-1000, 1000) and can come close to zero for the
            // reciprocals.
            if (t.DivFloat) {
                ExpectClose(t.DivFloat(a, pos), p.DivFloat(a, pos), PrecisionOf(form, kEntryDivFloat), name);
                ExpectClose(t.FastDivFloat(a, pos), p.FastDivFloat(a, pos), PrecisionOf(form, kEntryFastDivFloat), name);
                ExpectClose(t.Reciprocal(a), p.Reciprocal(a), PrecisionOf(form, kEntryReciprocal), name);
                ExpectClose(t.FastReciprocal(a), p.FastReciprocal(a), PrecisionOf(form, kEntryFastReciprocal), name);
            }
            if (HasFailure()) return;
        }
    }
}

TEST_F(FastMathForms, VectorRoutinesAgreeWithThePortableForm)
{
    const YFastMath& p = MathFormTable(MathForm::Portable);
    for (MathForm form : kBuilt) {
        const YFastMath& t = MathFormTable(form);
        const char* name = MathFormName(form);
        for (int round = 0; round < 2000; ++round) {
            // Every ninth round b is a itself, so the cross product of a vector with itself and
            // zero differences both occur.
            const YVector a = RandomVector(), b = round % 9 ? RandomVector() : a;
            const YVector angles(Uniform(-720, 720), Uniform(-720, 720), Uniform(-720, 720));
            const YMatrix m = RandomMatrix(false);
            const float s = Uniform(-10, 10);
            YVector got, want;
            if (t.VectorLengthSq) ExpectClose(t.VectorLengthSq(&a), p.VectorLengthSq(&a), PrecisionOf(form, kEntryVectorLengthSq), name);
            if (t.VectorLength) ExpectClose(t.VectorLength(&a), p.VectorLength(&a), PrecisionOf(form, kEntryVectorLength), name);
            if (t.VectorFastLength) ExpectClose(t.VectorFastLength(&a), p.VectorFastLength(&a), PrecisionOf(form, kEntryVectorFastLength), name);
            if (t.VectorDot) ExpectClose(t.VectorDot(&a, &b), p.VectorDot(&a, &b), PrecisionOf(form, kEntryVectorDot), name);
            // VectorCompareLength must agree with the portable form. It must also report 0 for two
            // vectors whose squared lengths are equal, here made by swapping x and y.
            if (t.VectorCompareLength) {
                const YVector swapped(a.y, a.x, a.z);  // the same squared length
                EXPECT_EQ(t.VectorCompareLength(&a, &b), p.VectorCompareLength(&a, &b)) << name;
                EXPECT_EQ(t.VectorCompareLength(&a, &swapped), 0) << name;
            }
            if (t.VectorDiffers) {
                // In two rounds of three c is b. In the other round c differs from a only by z
                // moved one representable step toward 1e9, the smallest change VectorDiffers has
                // to notice.
                const YVector c = round % 3 ? b : YVector(a.x, a.y, std::nextafter(a.z, 1e9f));
                EXPECT_EQ(t.VectorDiffers(&a, &c), p.VectorDiffers(&a, &c)) << name;
            }
            // two-operand routines, also with dst as the first operand
            struct Op {
                // Pairs the form's entry and the portable entry with the entry index, so one loop
                // applies the same checks to each two-operand routine.
                void (*form)(YVector*, const YVector*, const YVector*);
                void (*portable)(YVector*, const YVector*, const YVector*);
                int entry;
            };
            const Op ops[] = {{t.VectorCross, p.VectorCross, kEntryVectorCross},
                              {t.VectorAdd, p.VectorAdd, kEntryVectorAdd},
                              {t.VectorSubtract, p.VectorSubtract, kEntryVectorSubtract},
                              {t.VectorRotateByAngles, p.VectorRotateByAngles, kEntryVectorRotateByAngles}};
            // Each op runs three ways: into a separate dst, with dst aliasing the first operand,
            // and with dst aliasing the second. Every run must equal the portable result of the
            // unaliased call.
            for (const Op& op : ops) {
                if (!op.form) continue;
                // Rotation takes the angle vector as its second operand; the other ops take b.
                const YVector& second = op.entry == kEntryVectorRotateByAngles ? angles : b;
                op.form(&got, &a, &second);
                op.portable(&want, &a, &second);
                ExpectSame(got, want, PrecisionOf(form, op.entry), MathEntryName(op.entry));
                got = a;
                op.form(&got, &got, &second);
                ExpectSame(got, want, PrecisionOf(form, op.entry), MathEntryName(op.entry));
                // The second-operand alias is set up as got = b. For rotation the second operand
                // is angles, so that setup would not reproduce the same inputs, and the case is
                // skipped.
                if (op.entry == kEntryVectorRotateByAngles) continue;
                // dst as the second operand
                got = b;
                op.form(&got, &a, &got);
                ExpectSame(got, want, PrecisionOf(form, op.entry), MathEntryName(op.entry));
            }
            // Scaling is held exact for every form, in both the plain and the aliased call.
            if (t.VectorScale) {
                t.VectorScale(&got, &a, s);
                p.VectorScale(&want, &a, s);
                ExpectSame(got, want, Precision::Exact, name);
                got = a;
                t.VectorScale(&got, &got, s);
                ExpectSame(got, want, Precision::Exact, name);
            }
            // Only the aliased call of the form is compared with a plain portable call. A routine
            // that writes dst before it has read all of its input then shows up.
            if (t.VectorTransform) {
                got = a;
                t.VectorTransform(&got, &got, &m);
                p.VectorTransform(&want, &a, &m);
                ExpectSame(got, want, Precision::Exact, name);
            }
            // Normalizing is checked both into a fresh dst and in place, against the same portable
            // result.
            if (t.VectorNormalizeSafe) {
                t.VectorNormalizeSafe(&got, &a);
                p.VectorNormalizeSafe(&want, &a);
                ExpectSame(got, want, PrecisionOf(form, kEntryVectorNormalizeSafe), name);
                got = a;
                t.VectorNormalizeSafe(&got, &got);
                ExpectSame(got, want, PrecisionOf(form, kEntryVectorNormalizeSafe), name);
            }
            if (HasFailure()) return;
        }
    }
}

// Fill, copy and clear must write exactly count words, no more and no fewer, for the portable form
// and every built form.
TEST_F(FastMathForms, MemoryRoutinesWriteExactlyTheirWords)
{
    // The counts sit on and beside multiples of 8 and 16, so any block loop and its leftover words
    // are both reached, and zero checks that nothing is written.
    const uint32_t counts[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 33, 100, 1001};
    std::vector<MathForm> forms = {MathForm::Portable};
    forms.insert(forms.end(), std::begin(kBuilt), std::end(kBuilt));
    for (MathForm form : forms) {
        const YFastMath& t = MathFormTable(form);
        // Only MemFillDwords is checked for presence; copy and clear are called whenever it
        // exists.
        if (!t.MemFillDwords) continue;
        for (uint32_t count : counts)
            for (int offset : {0, 1}) {
                const uint32_t guard = 0xDEADBEEF;
                // buffer holds count + 4 guard words and dst starts at index 1 + offset. dst[-1]
                // and dst[count] are therefore guards within range for both offsets, the highest
                // index used being count + 2. source has count + 2 words, so source[i + offset]
                // stays in range.
                std::vector<uint32_t> buffer(count + 4, guard), source(count + 2);
                // Multiplying by an odd constant gives each index its own word, so a copy that
                // reads from the wrong index is caught.
                for (uint32_t i = 0; i < source.size(); ++i) source[i] = i * 2654435761u;
                uint32_t* dst = buffer.data() + 1 + offset;

                // ASSERT stops at the first wrong word instead of reporting every one.
                t.MemFillDwords(dst, count, 0x12345678);
                for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(dst[i], 0x12345678u) << MathFormName(form);
                EXPECT_EQ(dst[-1], guard);
                EXPECT_EQ(dst[count], guard) << MathFormName(form) << " " << count;

                // Copying from source + offset checks that the read and write offsets combine
                // correctly. The guard before dst is checked again after the clear.
                t.MemCopyDwords(dst, source.data() + offset, count);
                for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(dst[i], source[i + offset]) << MathFormName(form);
                EXPECT_EQ(dst[count], guard);

                t.MemClearDwords(dst, count);
                for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(dst[i], 0u) << MathFormName(form);
                EXPECT_EQ(dst[-1], guard);
                EXPECT_EQ(dst[count], guard);
            }
    }
}

// ---------------------------------------------------------------- edge cases
std::vector<std::pair<MathForm, const YFastMath*>> EveryForm()
{
    // Lists the portable form first and then every built form, each with its table's address, for
    // the tests that hold every form to the same fixed answers.
    std::vector<std::pair<MathForm, const YFastMath*>> forms = {{MathForm::Portable, &MathFormTable(MathForm::Portable)}};
    for (MathForm f : kBuilt) forms.push_back({f, &MathFormTable(f)});
    return forms;
}

TEST_F(FastMathForms, FloatToIntRoundsOrTruncatesByForm)
{
    // Each case gives the round-to-nearest answer and the truncated answer; PrecisionOf picks
    // which one a form must produce.
    struct Case {
        float f;
        int32_t nearest, truncated;
    };
    // Under nearest, halves round to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2 and -0.5 gives
    // 0. Truncation drops the fraction: 3.5 gives 3 and -1.7 gives -1. 3e9, beyond int32 range,
    // and NaN both give INT32_MIN in either mode.
    const Case cases[] = {{2.5f, 2, 2}, {3.5f, 4, 3}, {-1.7f, -2, -1}, {-2.5f, -2, -2},
                          {0.49f, 0, 0}, {-0.5f, 0, 0}, {1e9f, 1000000000, 1000000000},
                          {3e9f, INT32_MIN, INT32_MIN}, {NAN, INT32_MIN, INT32_MIN}};
    for (auto [form, t] : EveryForm()) {
        if (!t->FloatToInt) continue;
        const bool truncates = PrecisionOf(form, kEntryFloatToInt) == Precision::Truncates;
        for (const Case& c : cases)
            EXPECT_EQ(t->FloatToInt(c.f), truncates ? c.truncated : c.nearest) << MathFormName(form) << " " << c.f;
    }
}

TEST_F(FastMathForms, SpecialValues)
{
    for (auto [form, t] : EveryForm()) {
        const char* name = MathFormName(form);
        const YVector zero(0, 0, 0), negZero(0, 0, -0.0f);
        // ApproxSqrt, VectorLength and VectorFastLength are called whenever FastSqrt is present.
        // Zero input must give exactly zero, and ApproxSqrt(4) must land within the magic-constant
        // bound of 2.
        if (t->FastSqrt) {
            EXPECT_EQ(t->FastSqrt(0.0f), 0.0f) << name;
            EXPECT_EQ(t->ApproxSqrt(0.0f), 0.0f) << name;
            EXPECT_NEAR(t->ApproxSqrt(4.0f), 2.0f, 2.0f * kMagicSqrt) << name;
            EXPECT_EQ(t->VectorLength(&zero), 0.0f) << name;
            EXPECT_EQ(t->VectorFastLength(&zero), 0.0f) << name;
        }
        // The return value encodes order: 0 for equal lengths (5 against 5 here), 2 when the first
        // vector is shorter (1 against 2), and 1 when the first is longer.
        if (t->VectorCompareLength) {
            const YVector a(3, 4, 0), b(0, 0, 5), c(1, 0, 0), d(0, 2, 0);
            EXPECT_EQ(t->VectorCompareLength(&a, &b), 0) << name;
            EXPECT_EQ(t->VectorCompareLength(&c, &d), 2) << name;
            EXPECT_EQ(t->VectorCompareLength(&d, &c), 1) << name;
        }
        // VectorDiffers returns 0 for equal vectors and 1 otherwise. +0 and -0 count as equal, so
        // the comparison is numeric and not bitwise, yet a change of 0.0001 in z must still be
        // seen.
        if (t->VectorDiffers) {
            const YVector a(1, 2, 3), b(1, 2, 3.0001f);
            EXPECT_EQ(t->VectorDiffers(&a, &a), 0) << name;
            EXPECT_EQ(t->VectorDiffers(&zero, &negZero), 0) << name;
            EXPECT_EQ(t->VectorDiffers(&a, &b), 1) << name;
        }
        // A zero input leaves dst unchanged at (7, 8, 9). (0, -3, 4) has length 5, which gives (0,
        // -0.6, 0.8).
        if (t->VectorNormalizeSafe) {
            YVector dst(7, 8, 9);
            t->VectorNormalizeSafe(&dst, &zero);
            EXPECT_EQ(dst, YVector(7, 8, 9)) << name;
            const YVector v(0, -3, 4);
            t->VectorNormalizeSafe(&dst, &v);
            EXPECT_NEAR(dst.y, -0.6f, 1e-6f) << name;
            EXPECT_NEAR(dst.z, 0.8f, 1e-6f) << name;
        }
        // Comparing bits makes the sign of zero count, since -0 and 0 compare equal as floats.
        if (t->MinFloat) {
            // equal values give a
            EXPECT_EQ(Bits(t->MinFloat(-0.0f, 0.0f)), Bits(-0.0f)) << name;
            EXPECT_EQ(Bits(t->MaxFloat(0.0f, -0.0f)), Bits(0.0f)) << name;
            EXPECT_EQ(t->MinFloat(-3.0f, 2.0f), -3.0f) << name;
            EXPECT_EQ(t->MaxFloat(-3.0f, 2.0f), 2.0f) << name;
            // unordered operands give a, as in the portable form
            const YFastMath& p = MathFormTable(MathForm::Portable);
            const float nan = std::nanf("");
            // A NaN in either position, and a negated NaN, must come back exactly as the portable
            // form gives it. MinFloat must return a itself, so (1, NaN) gives 1.
            for (auto [a, b] : {std::pair<float, float>{nan, 1.0f}, {1.0f, nan}, {-nan, -1.0f}}) {
                EXPECT_EQ(Bits(t->MinFloat(a, b)), Bits(p.MinFloat(a, b))) << name;
                EXPECT_EQ(Bits(t->MaxFloat(a, b)), Bits(p.MaxFloat(a, b))) << name;
                EXPECT_EQ(Bits(t->MinFloat(a, b)), Bits(a)) << name;
            }
        }
        // INT32_MIN must come out smallest, so the comparison has to be signed across the whole
        // range.
        if (t->MinInt) {
            EXPECT_EQ(t->MinInt(INT32_MIN, 5), INT32_MIN) << name;
            EXPECT_EQ(t->MaxInt(INT32_MIN, 5), 5) << name;
        }
        // Filling element i with i shows which elements move. Only the upper-left 3x3 block is
        // transposed; elements 3, 7 and 11 of column 3 and all of row 3 stay where they were.
        if (t->MatrixTranspose) {
            YMatrix m;
            for (int i = 0; i < 16; ++i) m.Data()[i] = float(i);
            t->MatrixTranspose(&m);
            const float want[16] = {0, 4, 8, 3, 1, 5, 9, 7, 2, 6, 10, 11, 12, 13, 14, 15};
            EXPECT_EQ(std::memcmp(m.Data(), want, sizeof want), 0) << name;
        }
        if (t->MatrixMultiplyAffine) {
            YMatrix a, b, c;
            // a gets the affine column (0, 0, 0, 1) below; b stays general.
            for (int i = 0; i < 16; ++i) a.Data()[i] = float(i % 7) - 2.0f, b.Data()[i] = float(i % 5) + 1.0f;
            a.m[0][3] = a.m[1][3] = a.m[2][3] = 0.0f;
            a.m[3][3] = 1.0f;
            t->MatrixMultiplyAffine(&c, &a, &b);
            // b's column 3 does not count
            for (int i = 0; i < 4; ++i) b.m[i][3] = 99.0f;
            YMatrix c2;
            // With b's column 3 set to 99 and the same a, the result must match the first one byte
            // for byte.
            t->MatrixMultiplyAffine(&c2, &a, &b);
            EXPECT_EQ(std::memcmp(&c, &c2, sizeof c), 0) << name;
            // The result's column 3 is (0, 0, 0, 1) whatever b held there.
            for (int i = 0; i < 4; ++i) EXPECT_EQ(c.m[i][3], i == 3 ? 1.0f : 0.0f) << name;
            // b x a, written out for one element of each kind
            EXPECT_EQ(c.m[1][2], b.m[1][0] * a.m[0][2] + b.m[1][1] * a.m[1][2] + b.m[1][2] * a.m[2][2]);
            EXPECT_EQ(c.m[3][0], b.m[3][0] * a.m[0][0] + b.m[3][1] * a.m[1][0] + b.m[3][2] * a.m[2][0] + a.m[3][0]);
        }
        // Each element must equal row i of b times column j of a, summed in k order with exact
        // float equality, so MatrixMultiply(dst, a, b) gives b times a. For example c[0][0] = 16*0
        // + 15*4 + 14*8 + 13*12 = 328.
        if (t->MatrixMultiply) {
            YMatrix a, b, c;
            for (int i = 0; i < 16; ++i) a.Data()[i] = float(i), b.Data()[i] = float(16 - i);
            t->MatrixMultiply(&c, &a, &b);
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    float want = 0.0f;
                    for (int k = 0; k < 4; ++k) want += b.m[i][k] * a.m[k][j];
                    EXPECT_EQ(c.m[i][j], want) << name;
                }
        }
    }
}

// The SSE form's estimates and their refined forms, bit for bit: a round
// flown on one build or processor must be the same round on another. The
// expected bits come from the rule itself (the single-precision value cut to
// 12 bits of mantissa, then one Newton step, each operation rounded on its
// own), worked out apart from this code; NaN stands for any NaN.
struct EstimateBits {
    // One row per input bit pattern, holding the expected bits from each of the four SSE routines.
    // A want that is a NaN pattern matches any NaN in SameBits.
    uint32_t in, sqrt, approxSqrt, reciprocal, fastReciprocal;
};
const EstimateBits kEstimateBits[] = {
    // +-0 and denormals: taken as a signed zero
    {0x00000000, 0x00000000, 0x00000000, 0x7F800000, 0x7F800000},
    {0x80000000, 0x00000000, 0x00000000, 0xFF800000, 0xFF800000},
    {0x00000001, 0x00000000, 0x00000000, 0x7F800000, 0x7F800000},
    {0x80000001, 0x00000000, 0x00000000, 0xFF800000, 0xFF800000},
    {0x006CE3EE, 0x00000000, 0x00000000, 0x7F800000, 0x7F800000},  // 1e-38
    {0x806CE3EE, 0x00000000, 0x00000000, 0xFF800000, 0xFF800000},  // -1e-38 keeps its sign
    {0x007FFFFF, 0x00000000, 0x00000000, 0x7F800000, 0x7F800000},
    {0x00800000, 0x20000000, 0x20000000, 0x7E800000, 0x7E800000},  // the least normal
    {0x80800000, 0x7FC00000, 0x7FC00000, 0xFE800000, 0xFE800000},
    // +-inf and NaN
    {0x7F800000, 0x7F800000, 0x7F800000, 0x00000000, 0x00000000},
    {0xFF800000, 0x7FC00000, 0x7FC00000, 0x80000000, 0x80000000},
    {0x7FC00000, 0x7FC00000, 0x7FC00000, 0x7FC00000, 0x7FC00000},
    // |b| > 2^126: a reciprocal too small to be normal is a signed zero
    {0x7EC00000, 0x5F1CC470, 0x5F1CC000, 0x00000000, 0x00000000},
    {0xFEC00000, 0x7FC00000, 0x7FC00000, 0x80000000, 0x80000000},
    {0x7F000000, 0x5F3504F3, 0x5F350000, 0x00000000, 0x00000000},
    {0x7F7FFFFF, 0x5F7FFFFF, 0x5F7FFFFF, 0x00000000, 0x00000000},
    {0xFF7FFFFF, 0x7FC00000, 0x7FC00000, 0x80000000, 0x80000000},
    {0x7E800000, 0x5F000000, 0x5F000000, 0x00800000, 0x00800000},  // 2^126
    {0x7E7FFFFF, 0x5EFFFFFF, 0x5EFFFFFF, 0x00800000, 0x00800000},
    // a run of mantissas from 1, and some ordinary values
    {0x3F800000, 0x3F800000, 0x3F800000, 0x3F800000, 0x3F800000},
    {0x3F800001, 0x3F800000, 0x3F800001, 0x3F7FFFFE, 0x3F7FF800},
    {0x3F800002, 0x3F800001, 0x3F7FF804, 0x3F7FFFFC, 0x3F7FF800},
    {0x3F800003, 0x3F800001, 0x3F7FF806, 0x3F7FFFFA, 0x3F7FF800},
    {0x3F800004, 0x3F800002, 0x3F7FF808, 0x3F7FFFF8, 0x3F7FF800},
    {0x3F800005, 0x3F800003, 0x3F7FF80A, 0x3F7FFFF6, 0x3F7FF800},
    {0x3F800006, 0x3F800003, 0x3F7FF80C, 0x3F7FFFF4, 0x3F7FF800},
    {0x3F800007, 0x3F800003, 0x3F7FF80E, 0x3F7FFFF2, 0x3F7FF800},
    {0x3FFFFFFF, 0x3FB504F2, 0x3FB4FFFF, 0x3F000000, 0x3F000000},
    {0x40000000, 0x3FB504F3, 0x3FB50000, 0x3F000000, 0x3F000000},
    {0x40400000, 0x3FDDB3D7, 0x3FDDAC00, 0x3EAAAAAB, 0x3EAAA800},
    {0x3DCCCCCD, 0x3EA1E89B, 0x3EA1E667, 0x41200000, 0x41200000},  // 0.1
    {0xBDCCCCCD, 0x7FC00000, 0x7FC00000, 0xC1200000, 0xC1200000},
    {0x447A2000, 0x41FD0BA2, 0x41FCFEBE, 0x3A8301AA, 0x3A830000},  // 1000.5
    {0x02000000, 0x20B504F3, 0x20B50000, 0x7D000000, 0x7D000000},
    {0x40490FDB, 0x3FE2DFC4, 0x3FE2D533, 0x3EA2F983, 0x3EA2F800},  // pi
    {0xC0490FDB, 0x7FC00000, 0x7FC00000, 0xBEA2F983, 0xBEA2F800},
};

// Turns a bit pattern into a float by copying its bytes, the counterpart of Bits.
float FromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

::testing::AssertionResult SameBits(float got, uint32_t want)
{
    // A want with all exponent bits set and a nonzero mantissa is a NaN, and then any NaN result
    // passes. Otherwise the bits must match exactly, including the sign of zero.
    const bool nan = (want & 0x7FFFFFFF) > 0x7F800000;
    if (nan ? std::isnan(got) : Bits(got) == want) return ::testing::AssertionSuccess();
    char text[48];
    // The failure text shows both patterns as 8 hex digits.
    std::snprintf(text, sizeof text, "got 0x%08X, want 0x%08X", unsigned(Bits(got)), unsigned(want));
    return ::testing::AssertionFailure() << text;
}

TEST(FastMathEstimates, SseFormGivesTheseBitsOnEveryBuild)
{
    // Skips when the build has no SSE form. All four entries must then be present, since the loop
    // calls them without checks.
    if (!MathFormBuilt(MathForm::Sse)) GTEST_SKIP() << "no SSE form in this build";
    const YFastMath& t = MathFormTable(MathForm::Sse);
    ASSERT_TRUE(t.FastSqrt && t.ApproxSqrt && t.Reciprocal && t.FastReciprocal);
    for (const EstimateBits& row : kEstimateBits) {
        const float in = FromBits(row.in);
        char input[24];
        std::snprintf(input, sizeof input, "input 0x%08X", unsigned(row.in));
        // SCOPED_TRACE attaches the input's bits to every failure in this row.
        SCOPED_TRACE(input);
        EXPECT_TRUE(SameBits(t.FastSqrt(in), row.sqrt)) << "FastSqrt";
        EXPECT_TRUE(SameBits(t.ApproxSqrt(in), row.approxSqrt)) << "ApproxSqrt";
        EXPECT_TRUE(SameBits(t.Reciprocal(in), row.reciprocal)) << "Reciprocal";
        EXPECT_TRUE(SameBits(t.FastReciprocal(in), row.fastReciprocal)) << "FastReciprocal";
    }
    // Every 61st value in [1, 4), hashed (FNV-1a of each result's bytes).
    const std::pair<const char*, float (*)(float)> routines[] = {
        {"FastSqrt", t.FastSqrt}, {"ApproxSqrt", t.ApproxSqrt}, {"Reciprocal", t.Reciprocal},
        {"FastReciprocal", t.FastReciprocal}};
    const uint64_t want[] = {0xF1C049BA717CF964ull, 0x1EAAE4682AA1DD68ull, 0xE2013B8CF0F7BEC3ull,
                             0x9A5F3EC4FE0B8BE6ull};
    // Each routine's hash starts at the FNV-1a offset basis and takes each result's four bytes,
    // low byte first. k steps by 61 over the 2^24 patterns from 0x3F800000, which span [1, 2) and
    // [2, 4), giving 275,037 inputs per routine.
    for (size_t r = 0; r < 4; ++r) {
        uint64_t hash = 0xcbf29ce484222325ull;
        for (uint32_t k = 0; k < (1u << 24); k += 61) {
            const uint32_t v = Bits(routines[r].second(FromBits(0x3F800000 + k)));
            for (int shift = 0; shift < 32; shift += 8) hash = (hash ^ ((v >> shift) & 0xFF)) * 0x100000001b3ull;
        }
        // A single wrong result changes the hash, so the routine fails without the test naming the
        // input.
        EXPECT_EQ(want[r], hash) << routines[r].first;
    }
}

// ---------------------------------------------------------------- blending
struct Surface {
    int width, height, pitch, bpp;
    uint32_t redMask;
    std::vector<uint8_t> bytes;
    // Each row is padded by extraPitch bytes, and one spare row sits below the last, all filled
    // with 0xA5. Writes past the right or bottom edge therefore land in bytes the tests can check.
    // Example: 3 pixels at 16 bpp give a pitch of 6 + 8 = 14 and 14 * 2 = 28 bytes.
    Surface(int w, int h, int bits, uint32_t red, int extraPitch = 8)
        : width(w), height(h), pitch(w * bits / 8 + extraPitch), bpp(bits), redMask(red),
          bytes(size_t(pitch) * (h + 1), 0xA5) {}
    // Copies bpp/8 bytes at (x, y) into a zeroed word; SetPixel writes the same number of bytes
    // back.
    uint32_t Pixel(int x, int y) const
    {
        uint32_t p = 0;
        std::memcpy(&p, &bytes[size_t(y) * pitch + x * bpp / 8], bpp / 8);
        return p;
    }
    void SetPixel(int x, int y, uint32_t p) { std::memcpy(&bytes[size_t(y) * pitch + x * bpp / 8], &p, bpp / 8); }
};

// Describes one test format: a label, the depth, the red mask that picks the 16-bit layout, and
// the packed value that an opaque white source must produce.
struct Format {
    const char* name;
    int bpp;
    uint32_t redMask;
    uint32_t white;
};
const Format kFormats[] = {{"5-6-5", 16, 0xF800, 0xFFFF},
                           {"5-5-5", 16, 0x7C00, 0x7FFF},
                           {"4-4-4", 16, 0x0F00, 0x0FFF},
                           {"32", 32, 0x00FF0000, 0xFFFFFFFF}};

// Passes the source as 32-bit pixels with a byte pitch of srcWidth * 4, along with the whole
// destination surface's size, pitch and format. The clip test relies on that size.
void Blend(const YFastMath& t, const std::vector<uint32_t>& src, int srcWidth, int sx, int sy,
           int w, int h, Surface& dst, int dx, int dy)
{
    t.AlphaBlendRect(src.data(), sx, sy, w, h, srcWidth * 4, dst.bytes.data(), dx, dy, dst.width,
                     dst.height, dst.pitch, dst.bpp, dst.redMask);
}

// Per-channel blend tolerance: 2 for the MMX forms, 0 for every other form.
int Tolerance(MathForm form)
{
    return PrecisionOf(form, kEntryAlphaBlendRect) == Precision::BlendWeights ? 2 : 0;
}

TEST_F(FastMathForms, BlendOpaqueTransparentAndHalf)
{
    // red destination, blue source at alpha 128; by hand:
    // red 248*128 >> 8 = 124 (5-6-5, 5-5-5), 240*128 >> 8 = 120 (4-4-4), 255*128 >> 8 = 127 (32)
    // blue 255*128 >> 8 = 127
    struct Half {
        uint32_t red, want;
    };
    // Each want packs the channels by dropping low bits. For the 5-bit fields 124 >> 3 = 15 and
    // 127 >> 3 = 15; for 4-4-4, 120 >> 4 = 7 and 127 >> 4 = 7. The 32-bit want keeps the
    // destination's top byte 0x11.
    const Half half[] = {{0xF800, (15u << 11) | 15u}, {0x7C00, (15u << 10) | 15u},
                         {0x0F00, (7u << 8) | 7u}, {0x00FF0000, 0x11000000u | (127u << 16) | 127u}};
    for (auto [form, t] : EveryForm()) {
        if (!t->AlphaBlendRect) continue;
        for (int f = 0; f < 4; ++f) {
            const Format& fmt = kFormats[f];
            const char* what = fmt.name;
            Surface dst(3, 1, fmt.bpp, fmt.redMask);
            // The 32-bit red carries top byte 0x11, so the half-alpha pixel can show whether that
            // byte is kept.
            const uint32_t red = fmt.bpp == 32 ? 0x11FF0000u : fmt.redMask;
            for (int x = 0; x < 3; ++x) dst.SetPixel(x, 0, red);
            // The three source pixels are transparent white, opaque white, and blue at alpha 0x80.
            const std::vector<uint32_t> src = {0x00FFFFFFu, 0xFFFFFFFFu, 0x800000FFu};
            Blend(*t, src, 3, 0, 0, 3, 1, dst, 0, 0);
            EXPECT_EQ(dst.Pixel(0, 0), red) << MathFormName(form) << " " << what << ": alpha 0 leaves it";
            EXPECT_EQ(dst.Pixel(1, 0), fmt.white) << MathFormName(form) << " " << what << ": alpha 255 writes the source";
            const uint32_t got = dst.Pixel(2, 0), want = half[f].want;
            if (Tolerance(form) == 0) {
                EXPECT_EQ(got, want) << MathFormName(form) << " " << what;
            } else {
                // the MMX weights (a, 255 - a) can lose one unit of a channel
                EXPECT_LE(want - got, fmt.bpp == 32 ? 0x010001u : (fmt.redMask == 0x0F00 ? 0x101u : 0x801u))
                    << MathFormName(form) << " " << what;
            }
        }
    }
}

TEST_F(FastMathForms, BlendClipsAtTheRightAndBottomEdges)
{
    for (auto [form, t] : EveryForm()) {
        if (!t->AlphaBlendRect) continue;
        for (const Format& fmt : kFormats) {
            Surface dst(4, 3, fmt.bpp, fmt.redMask);
            // Snapshots every byte, padding and spare row included, for comparison after the
            // blend.
            const std::vector<uint8_t> before = dst.bytes;
            std::vector<uint32_t> src(8 * 8, 0xFFFFFFFFu);
            // 6 x 5 at (2, 1) on a 4 x 3 surface: columns 2-3, rows 1-2 only
            Blend(*t, src, 8, 1, 1, 6, 5, dst, 2, 1);
            for (size_t i = 0; i < dst.bytes.size(); ++i) {
                const int y = int(i / dst.pitch), xByte = int(i % dst.pitch);
                // Only bytes in rows 1-2 and pixel columns 2-3 may change. The row padding past
                // column 4 and the spare row must keep their fill.
                const bool inside = y >= 1 && y <= 2 && xByte >= 2 * fmt.bpp / 8 && xByte < 4 * fmt.bpp / 8;
                if (!inside) {
                    ASSERT_EQ(dst.bytes[i], before[i]) << MathFormName(form) << " " << fmt.name << " byte " << i;
                }
            }
            for (int y = 1; y <= 2; ++y)
                for (int x = 2; x < 4; ++x) EXPECT_EQ(dst.Pixel(x, y), fmt.white) << MathFormName(form) << " " << fmt.name;
            // a rectangle starting past the edge writes nothing
            const std::vector<uint8_t> kept = dst.bytes;
            // dx = 4 equals the width and dy = 3 equals the height, so each rectangle starts just
            // past an edge.
            Blend(*t, src, 8, 0, 0, 2, 2, dst, 4, 0);
            Blend(*t, src, 8, 0, 0, 2, 2, dst, 0, 3);
            EXPECT_EQ(dst.bytes, kept) << MathFormName(form) << " " << fmt.name;
        }
    }
}

TEST_F(FastMathForms, BlendFormsAgreeOnRandomImages)
{
    const YFastMath& p = MathFormTable(MathForm::Portable);
    for (MathForm form : kBuilt) {
        const YFastMath& t = MathFormTable(form);
        if (!t.AlphaBlendRect) continue;
        for (const Format& fmt : kFormats) {
            // b copies a's fill, and the loop then writes the same random byte into both, so the
            // two surfaces start identical.
            Surface a(13, 7, fmt.bpp, fmt.redMask), b = a;
            for (size_t i = 0; i < a.bytes.size(); ++i) a.bytes[i] = b.bytes[i] = uint8_t(rng());
            std::vector<uint32_t> src(16 * 9);
            for (uint32_t& s : src) {
                s = rng();
                // Values divisible by 5 lose their alpha and values divisible by 7 get full alpha,
                // so transparent and opaque pixels appear among random alphas.
                if (s % 5 == 0) s &= 0x00FFFFFF;
                if (s % 7 == 0) s |= 0xFF000000;
            }
            // The 12 x 7 rectangle from source (1, 1) to destination (1, 0) covers columns 1-12 of
            // the 13 x 7 surface, using source rows 1-7 of the 9.
            Blend(t, src, 16, 1, 1, 12, 7, a, 1, 0);
            Blend(p, src, 16, 1, 1, 12, 7, b, 1, 0);
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 13; ++x) {
                    uint32_t r1, g1, b1, r2, g2, b2;
                    const uint32_t pa = a.Pixel(x, y), pb = b.Pixel(x, y);
                    // For 32 bits the top byte must match exactly, and the three channels below it
                    // get the tolerance. 16-bit pixels are unpacked with fm_blend::Expand before
                    // comparing.
                    if (fmt.bpp == 32) {
                        EXPECT_EQ(pa >> 24, pb >> 24);
                        r1 = (pa >> 16) & 255, g1 = (pa >> 8) & 255, b1 = pa & 255;
                        r2 = (pb >> 16) & 255, g2 = (pb >> 8) & 255, b2 = pb & 255;
                    } else {
                        fm_blend::Format f = fm_blend::FormatOf(fmt.bpp, fmt.redMask);
                        fm_blend::Expand(f, pa, r1, g1, b1);
                        fm_blend::Expand(f, pb, r2, g2, b2);
                    }
                    const int tol = Tolerance(form) * 16;  // a unit in the packed field
                    EXPECT_LE(std::abs(int(r1) - int(r2)), tol) << MathFormName(form) << " " << fmt.name;
                    EXPECT_LE(std::abs(int(g1) - int(g2)), tol) << MathFormName(form) << " " << fmt.name;
                    EXPECT_LE(std::abs(int(b1) - int(b2)), tol) << MathFormName(form) << " " << fmt.name;
                }
            if (HasFailure()) return;
        }
    }
}

// The packed-word blend, one pixel at a time: weights a and 255 - a, alpha 0
// keeps the destination, 255 takes the source, a 32-bit destination keeps its
// top byte.
uint32_t PackedWordBlend(uint32_t s, uint32_t p, int bpp, uint32_t redMask)
{
    const uint32_t a = s >> 24;
    if (a == 0) return p;
    const uint32_t sr = (s >> 16) & 255, sg = (s >> 8) & 255, sb = s & 255;
    // Weighs the source by a and the destination by 255 - a, then divides by 256 with a shift. For
    // a = 128, from 255 and to 0: 255 * 128 = 32640, and 32640 >> 8 = 127.
    auto mix = [a](uint32_t from, uint32_t to) { return (from * a + to * (255 - a)) >> 8; };
    if (bpp == 32) {
        // An opaque source replaces the whole 32-bit word, alpha byte included. A partial alpha
        // keeps the destination's top byte.
        if (a == 255) return s;
        return (p & 0xFF000000u) | (mix(sr, (p >> 16) & 255) << 16) | (mix(sg, (p >> 8) & 255) << 8) | mix(sb, p & 255);
    }
    const fm_blend::Format f = fm_blend::FormatOf(bpp, redMask);
    uint32_t r = sr, g = sg, b = sb;
    // For 16 bits an opaque source is packed directly. Otherwise the destination is unpacked,
    // mixed channel by channel and packed again.
    if (a != 255) {
        uint32_t dr, dg, db;
        fm_blend::Expand(f, p, dr, dg, db);
        r = mix(sr, dr), g = mix(sg, dg), b = mix(sb, db);
    }
    return fm_blend::Pack(f, r, g, b);
}

TEST_F(FastMathForms, PackedWordBlendsMatchTheOnePixelRuleExactly)
{
    // A local generator with its own seed hides the fixture's rng and drives this test.
    std::mt19937 rng(0x1999);
    for (MathForm form : kBuilt) {
        const YFastMath& t = MathFormTable(form);
        // Only forms rated BlendWeights must follow this rule exactly. The other forms are
        // compared with the portable form in the other blend tests.
        if (!t.AlphaBlendRect || PrecisionOf(form, kEntryAlphaBlendRect) != Precision::BlendWeights) continue;
        for (const Format& fmt : kFormats)
            for (int round = 0; round < 40; ++round) {
                // Widths 1 to 13 from odd offsets: whole groups of pixels and the rest.
                const int w = 1 + int(rng() % 13), h = 1 + int(rng() % 3), sx = int(rng() % 3), dx = int(rng() % 3);
                Surface dst(16, 4, fmt.bpp, fmt.redMask);
                for (uint8_t& byte : dst.bytes) byte = uint8_t(rng());
                Surface want = dst;
                std::vector<uint32_t> src(16 * 4);
                for (uint32_t& v : src) {
                    v = rng();
                    if (v % 4 == 0) v &= 0x00FFFFFF;
                    if (v % 4 == 1) v |= 0xFF000000;
                }
                // Blending starts at destination row 1, so row 0 and the rows below the rectangle
                // show any write outside it.
                Blend(t, src, 16, sx, 0, w, h, dst, dx, 1);
                // The reference applies PackedWordBlend pixel by pixel to the copy, with bounds
                // matching the surface. Comparing whole byte vectors means a stray write into
                // padding, the spare row or an unblended pixel also fails.
                for (int y = 0; y < h && 1 + y < want.height; ++y)
                    for (int x = 0; x < w && dx + x < want.width; ++x)
                        want.SetPixel(dx + x, 1 + y,
                                      PackedWordBlend(src[size_t(y) * 16 + sx + x], want.Pixel(dx + x, 1 + y), fmt.bpp,
                                                      fmt.redMask));
                ASSERT_EQ(dst.bytes, want.bytes) << MathFormName(form) << " " << fmt.name << " width " << w;
            }
    }
}

TEST(FastMathTable, DispatchedCallsReachTheInstalledForm)
{
    // Installs the dispatch tables for the given value, which must report 1.
    ASSERT_EQ(InitMathDispatch(0x24F), 1);
    const YVector v(3, 4, 12);
    // The free VectorLength goes through g_fastMath. (3, 4, 12) has squared length 169 and length
    // 13, which must be met within kRefined whichever form was installed.
    EXPECT_NEAR(VectorLength(&v), 13.0f, 13.0f * kRefined);
    // The installed entry must be the one from the form that InstalledMathForms names for
    // kEntryVectorLength.
    EXPECT_EQ(g_fastMath.VectorLength, MathFormTable(InstalledMathForms().form[kEntryVectorLength]).VectorLength);
    // Replacing g_fastMath with the portable table reroutes the free call, which must then return
    // exactly 13.
    g_fastMath = MathFormTable(MathForm::Portable);
    EXPECT_EQ(VectorLength(&v), 13.0f);
}
}  // namespace
