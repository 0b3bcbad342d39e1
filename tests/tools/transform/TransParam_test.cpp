/*
 * Pins down the numbers behind a transformation: the matrix built from scale, shift, angle and
 * centre, the six coefficients fitted to four point pairs, and the exact bytes of both parameter
 * files. Matrix and refused-fit checks run over tables of named cases. The file tests build the
 * expected bytes by hand and compare them with a save, then load and compare the fields. The
 * failure tests cut or patch the bytes of a good save and require both parameter lists to stay as
 * they were.
 */
#include "tools/transform/TransParam.h"

#include "foundation/persistence/EListStreamLoad.h"
#include "platform/core/Exception.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <ostream>

namespace {

constexpr double PI = std::numbers::pi;

struct Pt {
    double X, Y;
};

// Multiplies the point as a row vector, so the shift sits in row 2 and column 0 gives X. A
// transposed matrix would fail here.
Pt Apply(const TMatrix3D& m, Pt p)
{
    return {p.X * m.Get(0, 0) + p.Y * m.Get(1, 0) + m.Get(2, 0), p.X * m.Get(0, 1) + p.Y * m.Get(1, 1) + m.Get(2, 1)};
}

struct MatrixCase {
    const char* Name;
    double ScaleX, ScaleY, ShiftX, ShiftY, Angle, CentreX, CentreY;
    bool AfterRotation;
    Pt In, Out;
};

// The flag decides the order. With scale 2, shift 10 and a quarter turn, (1, 0) goes to (11, 0),
// (22, 0) and (0, 22) when it is off; when it is on, it goes to (0, 1), (0, 2) and (10, 2).
const MatrixCase MATRIX_CASES[] = {
    {"DefaultsAreIdentity", 1, 1, 0, 0, 0, 0, 0, false, {1234.5, -678.25}, {1234.5, -678.25}},
    {"QuarterTurnAboutCentre", 1, 1, 0, 0, PI / 2, 100, 100, false, {101, 100}, {100, 101}},
    {"PositiveAngleTurnsNorthToEast", 1, 1, 0, 0, PI / 2, 0, 0, true, {1, 0}, {0, 1}},
    {"ShiftScaleThenRotate", 2, 2, 10, 0, PI / 2, 0, 0, false, {1, 0}, {0, 22}},
    {"RotateThenScaleThenShift", 2, 2, 10, 0, PI / 2, 0, 0, true, {1, 0}, {10, 2}},
    // Scaling is about the origin even with a rotation centre elsewhere.
    {"ScaleAboutOriginNotCentre", 2, 3, 0, 0, 0, 100, 100, true, {101, 100}, {202, 300}},
    {"ShiftBeforeScale", 2, 3, 1, 1, 0, 0, 0, false, {1, 1}, {4, 6}},
    {"ShiftAfterScale", 2, 3, 1, 1, 0, 0, 0, true, {1, 1}, {3, 4}},
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const MatrixCase& c, std::ostream* os)
{
    *os << c.Name;
}

class SimpleMatrix : public testing::TestWithParam<MatrixCase> {};

TEST_P(SimpleMatrix, MapsPoint)
{
    const MatrixCase& c = GetParam();
    TTransParam p;
    p.ScaleX = c.ScaleX;
    p.ScaleY = c.ScaleY;
    p.ShiftX = c.ShiftX;
    p.ShiftY = c.ShiftY;
    p.Angle = c.Angle;
    p.CentreX = c.CentreX;
    p.CentreY = c.CentreY;
    p.SetAfterRotation(c.AfterRotation);
    TMatrix3D m;
    MakeSimpleMatrix(p, m);
    Pt out = Apply(m, c.In);
    // A tolerance is needed because the cosine of PI / 2 in doubles is not exactly zero.
    EXPECT_NEAR(out.X, c.Out.X, 1e-9);
    EXPECT_NEAR(out.Y, c.Out.Y, 1e-9);
    // Always affine: the last column stays [0, 0, 1].
    EXPECT_EQ(m.Get(0, 2), 0);
    EXPECT_EQ(m.Get(1, 2), 0);
    EXPECT_EQ(m.Get(2, 2), 1);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique,
// which is why the case names have no blanks.
INSTANTIATE_TEST_SUITE_P(TTransParam, SimpleMatrix, testing::ValuesIn(MATRIX_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TTransParam, DefaultsAndFlagBitsKeepOtherBits)
{
    TTransParam p;
    EXPECT_EQ(p.ScaleX, 1.0);
    EXPECT_EQ(p.ScaleY, 1.0);
    EXPECT_EQ(p.Flags, 2);
    EXPECT_TRUE(p.GetAngleInDms());
    EXPECT_FALSE(p.GetAfterRotation());
    // A new object counts as modified until it is saved, loaded or cleared.
    EXPECT_TRUE(p.GetModified());
    EXPECT_EQ(p.Count(), 0);

    // 0x80 belongs to neither setter and must survive them: 0x82 becomes 0x83, then 0x81, then
    // 0x80.
    p.Flags = 0x80 | 2;
    p.SetAfterRotation(true);
    EXPECT_EQ(p.Flags, 0x83);
    p.SetAngleInDms(false);
    EXPECT_EQ(p.Flags, 0x81);
    p.SetAfterRotation(false);
    EXPECT_EQ(p.Flags, 0x80);
}

void SetPoints(TMatrixTransParam& m, const double (&src)[8], const double (&dst)[8])
{
    for (int i = 0; i < 4; ++i) {
        m.SourcePoints[i].X = src[2 * i];
        m.SourcePoints[i].Y = src[2 * i + 1];
        m.TargetPoints[i].X = dst[2 * i];
        m.TargetPoints[i].Y = dst[2 * i + 1];
    }
}

// The corners follow the outline, so points 1 and 3 and points 2 and 4 are the ends of the
// diagonals the fit works with.
const double SQUARE[8] = {0, 0, 100, 0, 100, 100, 0, 100};

TEST(FitByPoints, SamePointsGiveIdentity)
{
    TMatrixTransParam m;
    const double pts[8] = {5000.5, 3000.25, 5100, 2990, 5120.75, 3110, 4990, 3105.5};
    SetPoints(m, pts, pts);
    TTransCoefficients k = FitByPoints(m);
    const double expected[6] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(k[size_t(i)], expected[i], 1e-12) << "k" << i + 1;
}

TEST(FitByPoints, ExactAffineGivesItsCoefficientsInOrder)
{
    double dst[8];
    for (int i = 0; i < 4; ++i) {
        double x = SQUARE[2 * i], y = SQUARE[2 * i + 1];
        dst[2 * i] = 1.2 * x - 0.25 * y + 100;
        dst[2 * i + 1] = 0.3 * x + 0.9 * y - 50;
    }
    TMatrixTransParam m;
    SetPoints(m, SQUARE, dst);
    TTransCoefficients k = FitByPoints(m);
    // The order is by source axis: both factors of x, both factors of y, then the two shifts.
    // Swapping 0.3 and -0.25 would mean a transposed result.
    const double expected[6] = {1.2, 0.3, -0.25, 0.9, 100, -50};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(k[size_t(i)], expected[i], 1e-12) << "k" << i + 1;
}

TEST(FitByPoints, ShiftIsMeanSoResidualsSumToZero)
{
    // T3 is off by (4, -8) from the identity; the diagonals still give the
    // identity's linear part, and the shift takes a quarter of the error
    // (a least-squares fit would tilt the linear part instead).
    const double dst[8] = {0, 0, 100, 0, 104, 92, 0, 100};
    TMatrixTransParam m;
    SetPoints(m, SQUARE, dst);
    TTransCoefficients k = FitByPoints(m);
    // The diagonal (100, 100) must map to (104, 92), and (-100, 100) to itself. For X this gives
    // 100 * k1 + 100 * k3 = 104 and -100 * k1 + 100 * k3 = -100, so 1.02 and 0.02; Y gives -0.04
    // and 0.96 in the same way.
    EXPECT_NEAR(k[0], 1.02, 1e-12);
    EXPECT_NEAR(k[1], -0.04, 1e-12);
    EXPECT_NEAR(k[2], 0.02, 1e-12);
    EXPECT_NEAR(k[3], 0.96, 1e-12);
    double rx = 0, ry = 0;
    for (int i = 0; i < 4; ++i) {
        double x = SQUARE[2 * i], y = SQUARE[2 * i + 1];
        // The sums vanish only with the mean shift: the centre (50, 50) maps to (52, 46) before
        // shifting and the targets average (51, 48), so the shift is (-1, 2).
        rx += k[0] * x + k[2] * y + k[4] - dst[2 * i];
        ry += k[1] * x + k[3] * y + k[5] - dst[2 * i + 1];
    }
    EXPECT_NEAR(rx, 0, 1e-9);
    EXPECT_NEAR(ry, 0, 1e-9);
}

struct BadFitCase {
    const char* Name;
    double Src[8];
    double Dst[8];
};

// The fit divides by the cross product of the two source diagonals. It is zero when one diagonal
// has no length, and also when they are parallel, as (10, 10) and (20, 20): 10 * 20 - 10 * 20 = 0.
const BadFitCase BAD_FITS[] = {
    {"FirstEqualsThird", {10, 10, 20, 0, 10, 10, 0, 20}, {0, 0, 1, 1, 2, 2, 3, 3}},
    {"AllZero", {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"ParallelDiagonals", {0, 0, 0, 0, 10, 10, 20, 20}, {0, 0, 1, 0, 1, 1, 0, 1}},
    // D is tiny but not zero: the coefficients overflow to infinity.
    {"CoefficientsOverflow", {0, 0, 1e-160, 0, 1e-160, 1e-160, 0, 1e-160}, {1e300, 0, 0, 0, 0, 0, 0, 0}},
};

void PrintTo(const BadFitCase& c, std::ostream* os)
{
    *os << c.Name;
}

class FitRefused : public testing::TestWithParam<BadFitCase> {};

// Expects the same error and text for a zero divisor and for coefficients that overflow. An
// exception of another type is not caught here and fails the test.
TEST_P(FitRefused, WithDivisionByZero)
{
    TMatrixTransParam m;
    SetPoints(m, GetParam().Src, GetParam().Dst);
    try {
        FitByPoints(m);
        FAIL() << "no error";
    } catch (const ERangeError& e) {
        EXPECT_EQ(e.Message(), "Деление на ноль");
    }
}

INSTANTIATE_TEST_SUITE_P(FitByPoints, FitRefused, testing::ValuesIn(BAD_FITS),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- files

std::string Bytes(const void* p, size_t n)
{
    // The length is passed on, so zero bytes do not end the string early.
    return std::string(static_cast<const char*>(p), n);
}

// Takes the value's bytes as they lie in memory, which is low byte first on a little-endian
// machine. The type sets the width, so integer fields name theirs: Le<int32_t>(60) is four bytes,
// Le(1.5) eight.
template <class T>
std::string Le(T v)
{
    return Bytes(&v, sizeof v);
}

// Gives each field its own value, none of them a default, so a skipped or swapped field cannot
// pass. The fractions are exact in binary, which allows comparison without a tolerance.
TTransParam& Distinct(TTransParam& p)
{
    p.ScaleX = 1.5;
    p.ScaleY = 0.75;
    p.ShiftX = 1000.125;
    p.ShiftY = -250.5;
    p.Angle = 0.25;
    p.Flags = 3;
    p.CentreX = 12.5;
    p.CentreY = -7.25;
    return p;
}

// Compares the stored fields but not the modified mark, which callers check themselves.
void ExpectSameFields(const TTransParam& a, const TTransParam& b)
{
    EXPECT_EQ(a.ScaleX, b.ScaleX);
    EXPECT_EQ(a.ScaleY, b.ScaleY);
    EXPECT_EQ(a.ShiftX, b.ShiftX);
    EXPECT_EQ(a.ShiftY, b.ShiftY);
    EXPECT_EQ(a.Angle, b.Angle);
    EXPECT_EQ(a.Flags, b.Flags);
    EXPECT_EQ(a.CentreX, b.CentreX);
    EXPECT_EQ(a.CentreY, b.CentreY);
}

TEST(TransParamFile, SimpleFileHasTheTableLayoutAndLoadsBack)
{
    TempDir dir;
    TTransParam p;
    Distinct(p).SaveToFile(dir.File("a.trp"));
    // Saving clears the modified mark.
    EXPECT_FALSE(p.GetModified());
    // The header block is 60 bytes: five doubles, a four-byte flags field and two more doubles.
    // With the 2-byte code, the 4-byte length and the 4-byte item count the file comes to 70.
    std::string expected = Le<uint16_t>(0x3401) + Le<int32_t>(60) + Le(1.5) + Le(0.75) + Le(1000.125) + Le(-250.5)
        + Le(0.25) + Le<int32_t>(3) + Le(12.5) + Le(-7.25) + Le<int32_t>(0);
    EXPECT_EQ(ToHex(ReadFileBytes(dir.File("a.trp"))), ToHex(expected));

    TTransParam simple;
    TMatrixTransParam matrix;
    EXPECT_EQ(LoadTransParamFile(dir.File("a.trp"), simple, matrix), 0x3401);
    ExpectSameFields(simple, p);
    EXPECT_FALSE(simple.GetModified());
    EXPECT_TRUE(matrix.GetModified()) << "the other list is left alone";
}

TEST(TransParamFile, PointsFileHasTheTableLayoutAndKeepsSystems)
{
    TempDir dir;
    TMatrixTransParam m;
    for (int i = 0; i < 4; ++i) {
        m.SourcePoints[i].X = i + 0.5;
        m.SourcePoints[i].Y = -i - 0.25;
        m.TargetPoints[i].X = 1000 + i;
        m.TargetPoints[i].Y = 2000 - i;
    }
    // Set before saving, so that the 0 found after loading proves it was not written.
    m.SourceSystem = 1;
    m.SaveToFile(dir.File("m.trp"));
    // The points list has an empty header block. Its eight points follow as blocks with their own
    // length of 16, sources before targets, and a zero item count ends the file.
    std::string expected = Le<uint16_t>(0x3403) + Le<int32_t>(0);
    for (int i = 0; i < 4; ++i)
        expected += Le<int32_t>(16) + Le(i + 0.5) + Le(-i - 0.25);
    for (int i = 0; i < 4; ++i)
        expected += Le<int32_t>(16) + Le(1000.0 + i) + Le(2000.0 - i);
    expected += Le<int32_t>(0);
    EXPECT_EQ(ToHex(ReadFileBytes(dir.File("m.trp"))), ToHex(expected));

    TTransParam simple;
    TMatrixTransParam loaded;
    loaded.TargetSystem = 1;
    EXPECT_EQ(LoadTransParamFile(dir.File("m.trp"), simple, loaded), 0x3403);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(loaded.SourcePoints[i].X, i + 0.5);
        EXPECT_EQ(loaded.TargetPoints[i].Y, 2000.0 - i);
    }
    // The system bytes are not in the file: they stay as they were.
    EXPECT_EQ(loaded.SourceSystem, 0);
    EXPECT_EQ(loaded.TargetSystem, 1);
}

TEST(TransParamFile, ShortHeaderBlockFillsLeadingFieldsOnly)
{
    TempDir dir;
    // Written by a version whose header block ends after Angle.
    std::string bytes = Le<uint16_t>(0x3401) + Le<int32_t>(40) + Le(2.0) + Le(3.0) + Le(4.0) + Le(5.0) + Le(0.5)
        + Le<int32_t>(0);
    WriteFileBytes(dir.File("old.trp"), bytes);
    TTransParam simple;
    // The remaining fields get values that are not defaults, which tells a field left alone from
    // one that was reset.
    simple.Flags = 1;
    simple.CentreX = 77;
    simple.CentreY = 88;
    TMatrixTransParam matrix;
    LoadTransParamFile(dir.File("old.trp"), simple, matrix);
    EXPECT_EQ(simple.ScaleX, 2.0);
    EXPECT_EQ(simple.ScaleY, 3.0);
    EXPECT_EQ(simple.ShiftX, 4.0);
    EXPECT_EQ(simple.ShiftY, 5.0);
    EXPECT_EQ(simple.Angle, 0.5);
    EXPECT_EQ(simple.Flags, 1);
    EXPECT_EQ(simple.CentreX, 77);
    EXPECT_EQ(simple.CentreY, 88);
}

TEST(TransParamFile, PointListSkipsHeaderBlockAndShortPointBlocks)
{
    MemoryStream s;
    s.WriteU16(0x3403);
    // A header block of three bytes that the list has no fields for; its length says how far to
    // skip.
    s.WriteI32(3);
    s.WriteBytes("abc");
    // Source T1 stops after X: its Y keeps the value it had.
    s.WriteI32(8);
    s.WriteDouble(11);
    // Blocks 1 to 3 are the remaining sources and 4 to 7 the targets, so the last target gets X =
    // 7 * 10 = 70.
    for (int i = 1; i < 8; ++i) {
        s.WriteI32(16);
        s.WriteDouble(i * 10);
        s.WriteDouble(i * 10 + 1);
    }
    s.WriteI32(0);
    s.SetPosition(0);
    TMatrixTransParam m;
    m.SourcePoints[0].Y = -5;
    m.LoadFromStream(s);
    EXPECT_EQ(m.SourcePoints[0].X, 11);
    EXPECT_EQ(m.SourcePoints[0].Y, -5);
    EXPECT_EQ(m.SourcePoints[1].Y, 11);
    EXPECT_EQ(m.TargetPoints[3].X, 70);
    // Ending exactly at the end shows that the skipped and short blocks did not throw the reading
    // out of step.
    EXPECT_EQ(s.Position(), s.Size());
}

std::string SavedSimple()
{
    TTransParam p;
    MemoryStream s;
    Distinct(p).SaveToStream(s);
    // The stream stands at its end after the save and must go back to the start before reading.
    s.SetPosition(0);
    return s.ReadBytes(size_t(s.Size()));
}

std::string SavedPoints()
{
    TMatrixTransParam m;
    // A 9 in the targets makes the bytes differ from a new list, so a load that kept part of them
    // would show.
    for (auto& p : m.TargetPoints)
        p.X = 9;
    MemoryStream s;
    m.SaveToStream(s);
    s.SetPosition(0);
    return s.ReadBytes(size_t(s.Size()));
}

// A load that fails leaves both lists exactly as they were.
void ExpectLoadFailsUnchanged(const std::string& bytes, int listCode)
{
    TempDir dir;
    WriteFileBytes(dir.File("bad.trp"), bytes);
    // listCode names the expected failure: 4 for the list error with that code, 0 for a plain read
    // error. The handler that is reached fails the test if the caller expected the other one.
    TTransParam simple, before;
    // Both objects get the same unusual values, so before is a copy of what simple must still hold
    // after the failed load.
    simple.ScaleX = before.ScaleX = 42;
    simple.Flags = before.Flags = 0;
    TMatrixTransParam matrix;
    matrix.SourcePoints[2].Y = 17;
    try {
        LoadTransParamFile(dir.File("bad.trp"), simple, matrix);
        ADD_FAILURE() << "no error";
    } catch (const EListStreamLoad& e) {
        EXPECT_EQ(listCode, 4) << e.Message();
        EXPECT_EQ(e.Code(), 4);
        EXPECT_EQ(e.Message(), "Не создан новый элемент");
    } catch (const EReadError& e) {
        EXPECT_EQ(listCode, 0) << e.Message();
    }
    ExpectSameFields(simple, before);
    // A load that succeeds clears this mark, so it must still be set here.
    EXPECT_TRUE(simple.GetModified());
    EXPECT_EQ(matrix.SourcePoints[2].Y, 17);
    EXPECT_EQ(matrix.TargetPoints[0].X, 0);
}

TEST(TransParamFile, TruncatedFilesFailWithReadErrorAndChangeNothing)
{
    std::string simple = SavedSimple();
    std::string points = SavedPoints();
    ASSERT_EQ(simple.size(), 70u);
    ASSERT_EQ(points.size(), 170u);
    // The cuts fall in the list code, the header length, the header block, right before the item
    // count and inside it.
    for (size_t cut : {1, 5, 30, 66, 69})
        ExpectLoadFailsUnchanged(simple.substr(0, cut), 0);
    // Here they fall after the header length, after the lengths of the third and eighth point
    // blocks, and inside the item count. Even with all points read, as at 169, nothing may be
    // taken over.
    for (size_t cut : {6, 50, 150, 169})
        ExpectLoadFailsUnchanged(points.substr(0, cut), 0);
}

TEST(TransParamFile, NonZeroItemCountFailsWithCodeFourAndChangesNothing)
{
    std::string simple = SavedSimple();
    // The item count is the last four bytes: 70 - 4 = 66 here, and 170 - 4 = 166 for the points.
    simple.replace(66, 4, Le<int32_t>(1));
    ExpectLoadFailsUnchanged(simple, 4);
    std::string points = SavedPoints();
    points.replace(166, 4, Le<int32_t>(2));
    ExpectLoadFailsUnchanged(points, 4);
}

TEST(TransParamFile, OtherFirstWordLoadsNothing)
{
    TempDir dir;
    std::string bytes = SavedSimple();
    bytes.replace(0, 2, Le<uint16_t>(0x3400));
    WriteFileBytes(dir.File("job.trp"), bytes);
    TTransParam simple;
    TMatrixTransParam matrix;
    // An unknown list code is returned to the caller without an exception, so the caller has to
    // look at the result to learn that nothing was loaded.
    EXPECT_EQ(LoadTransParamFile(dir.File("job.trp"), simple, matrix), 0x3400);
    EXPECT_EQ(simple.ScaleX, 1.0);
    EXPECT_TRUE(simple.GetModified());
    EXPECT_TRUE(matrix.GetModified());
}

} // namespace
