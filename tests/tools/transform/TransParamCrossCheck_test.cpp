// The fit and the parameter files checked by an independent reader: numpy
// solves the same point sets, Python's struct decodes the files by their
// byte layout.

#include "tools/transform/TransParam.h"

#include "tests/support/PythonTool.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace {

// One script serves both checks; its first argument, fit or trp, picks the work.
const std::string CHECK = std::string(VORLAN_CHECKS_DIR) + "/transparam_check.py";

// Four points a side, laid flat as X, Y pairs: point i sits at 2 * i and 2 * i + 1. K holds the
// fit under test.
struct PointSet {
    double Src[8];
    double Dst[8];
    TTransCoefficients K;
};

// One line of the script's answer, split by its labels. Resid holds two sums, the others six
// coefficients each.
struct FitLine {
    std::vector<double> Lstsq, Diag, Resid;
};

// Writes one line of 8 + 8 + 6 = 22 numbers per set and reads one line back for each. The order of
// lines is the only link between a set and its answer, so callers compare the counts before they
// index.
std::vector<FitLine> RunFitCheck(const std::vector<PointSet>& sets)
{
    TempDir dir;
    {
        // The inner block closes the stream, so the file is complete on disk before Python opens
        // it.
        std::ofstream out(dir.File("sets.txt"));
        // Seventeen significant digits bring a double back unchanged, so both sides work on the
        // same numbers.
        out.precision(17);
        for (const PointSet& s : sets) {
            for (double v : s.Src)
                out << v << ' ';
            for (double v : s.Dst)
                out << v << ' ';
            for (double v : s.K)
                out << v << ' ';
            out << '\n';
        }
    }
    std::vector<FitLine> lines;
    std::istringstream out(RunPythonTool(CHECK, "fit '" + dir.File("sets.txt") + "'"));
    std::string line;
    while (std::getline(out, line)) {
        std::istringstream words(line);
        FitLine fit;
        // Null until the first label, so numbers ahead of it are dropped. After that, a word that
        // is neither a label nor a bar goes to std::stod, which throws if it is not a number.
        std::vector<double>* into = nullptr;
        std::string word;
        while (words >> word) {
            if (word == "lstsq")
                into = &fit.Lstsq;
            else if (word == "diag")
                into = &fit.Diag;
            else if (word == "resid")
                into = &fit.Resid;
            else if (word != "|" && into)
                into->push_back(std::stod(word));
        }
        lines.push_back(fit);
    }
    return lines;
}

PointSet Fitted(const double (&src)[8], const double (&dst)[8])
{
    PointSet s;
    std::copy(std::begin(src), std::end(src), s.Src);
    std::copy(std::begin(dst), std::end(dst), s.Dst);
    TMatrixTransParam m;
    for (int i = 0; i < 4; ++i) {
        m.SourcePoints[i].X = src[2 * i];
        m.SourcePoints[i].Y = src[2 * i + 1];
        m.TargetPoints[i].X = dst[2 * i];
        m.TargetPoints[i].Y = dst[2 * i + 1];
    }
    s.K = FitByPoints(m);
    return s;
}

// Random quadrilaterals of survey size: a corner near (6·10^5, 4·10^5) and
// sides of some hundred metres, each vertex moved a little so the diagonals
// are never parallel.
std::vector<PointSet> RandomSets(bool perturbed)
{
    // Fixed seeds give the same sets on each run, so a failure can be repeated.
    std::mt19937 rng(perturbed ? 2029 : 1234);
    std::uniform_real_distribution<double> jitter(-20, 20), coef(-1.5, 1.5), shift(-1e4, 1e4), noise(-0.5, 0.5);
    std::vector<PointSet> sets;
    for (int n = 0; n < 25; ++n) {
        double bx = 6e5 + jitter(rng) * 100, by = 4e5 + jitter(rng) * 100;
        const double corners[8] = {0, 0, 300, 0, 300, 300, 0, 300};
        double src[8], dst[8];
        for (int i = 0; i < 8; i += 2) {
            src[i] = bx + corners[i] + jitter(rng);
            src[i + 1] = by + corners[i + 1] + jitter(rng);
        }
        double k[6] = {coef(rng), coef(rng), coef(rng), coef(rng), shift(rng), shift(rng)};
        // A determinant near zero would flatten the target figure. Adding 1 to k[0] moves it by
        // k[3]: with all four at 0.5 it goes from 0 to 1.5 * 0.5 - 0.25 = 0.5.
        if (std::abs(k[0] * k[3] - k[1] * k[2]) < 0.1)
            k[0] += 1;
        for (int i = 0; i < 8; i += 2) {
            // The coefficients run k1, k2 for X, k3, k4 for Y, then the shifts, so the X equation
            // takes indexes 0, 2 and 4 and the Y equation 1, 3 and 5.
            dst[i] = k[0] * src[i] + k[2] * src[i + 1] + k[4] + (perturbed ? noise(rng) : 0);
            dst[i + 1] = k[1] * src[i] + k[3] * src[i + 1] + k[5] + (perturbed ? noise(rng) : 0);
        }
        sets.push_back(Fitted(src, dst));
    }
    return sets;
}

// The tolerance grows with the value but has a floor: at 1e-9 a shift of 5000 may differ by 5e-6,
// a coefficient of 0.3 by 1e-9.
void ExpectRelativelyNear(const TTransCoefficients& ours, const std::vector<double>& theirs, double tolerance,
                          const char* what)
{
    ASSERT_EQ(theirs.size(), 6u) << what;
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(ours[i], theirs[i], tolerance * std::max(1.0, std::abs(theirs[i]))) << what << " k" << i + 1;
}

// Four points that fit an affine map exactly leave no error to share out, so the diagonal method
// and least squares must agree.
TEST(FitCrossCheck, ExactAffineSetsMatchLeastSquares)
{
    std::vector<PointSet> sets = RandomSets(false);
    std::vector<FitLine> lines = RunFitCheck(sets);
    ASSERT_EQ(lines.size(), sets.size());
    for (size_t n = 0; n < sets.size(); ++n)
        ExpectRelativelyNear(sets[n].K, lines[n].Lstsq, 1e-9, "lstsq");
}

TEST(FitCrossCheck, PerturbedSetsMatchDiagonalsWithMeanShift)
{
    std::vector<PointSet> sets = RandomSets(true);
    std::vector<FitLine> lines = RunFitCheck(sets);
    ASSERT_EQ(lines.size(), sets.size());
    int differFromLstsq = 0;
    for (size_t n = 0; n < sets.size(); ++n) {
        ExpectRelativelyNear(sets[n].K, lines[n].Diag, 1e-9, "diagonals");
        ASSERT_EQ(lines[n].Resid.size(), 2u);
        // Residuals of coordinates near 10^5 summed: zero up to rounding.
        EXPECT_NEAR(lines[n].Resid[0], 0, 1e-7);
        EXPECT_NEAR(lines[n].Resid[1], 0, 1e-7);
        // Compares just the four linear coefficients, where the two methods weigh the noise
        // differently.
        for (size_t i = 0; i < 4; ++i)
            if (std::abs(sets[n].K[i] - lines[n].Lstsq[i]) > 1e-7)
                ++differFromLstsq;
    }
    // With noise the two fits part: this one is not least squares.
    EXPECT_GT(differFromLstsq, 0);
}

// The first word names the form the script recognised; the numbers after it are read until one
// fails to parse.
std::vector<double> RunTrpCheck(const std::string& file, const std::string& kind)
{
    std::istringstream out(RunPythonTool(CHECK, "trp '" + file + "'"));
    std::string word;
    out >> word;
    EXPECT_EQ(word, kind);
    std::vector<double> values;
    double v;
    while (out >> v)
        values.push_back(v);
    return values;
}

TEST(TrpCrossCheck, StructReadsBothFileForms)
{
    TempDir dir;
    TTransParam p;
    p.ScaleX = 1.25;
    p.ScaleY = 0.8;
    p.ShiftX = -3000.5;
    p.ShiftY = 12.125;
    p.Angle = -0.75;
    p.SetAfterRotation(true);
    p.CentreX = 600000.25;
    p.CentreY = 400000.5;
    p.SaveToFile(dir.File("simple.trp"));
    // Values come in file order. The flags read 3: the default 2 plus the 1 set by
    // SetAfterRotation. The comparison is exact, so the file and the printed text must both carry
    // each double in full.
    EXPECT_EQ(RunTrpCheck(dir.File("simple.trp"), "simple"),
              (std::vector<double>{1.25, 0.8, -3000.5, 12.125, -0.75, 3, 600000.25, 400000.5}));

    TMatrixTransParam m;
    std::vector<double> expected;
    for (int i = 0; i < 4; ++i) {
        m.SourcePoints[i].X = 100.5 * i;
        m.SourcePoints[i].Y = -7.25 * i;
        // The list takes all source pairs first and the target pairs in a second loop, matching
        // the file. For i = 2 the pairs are 201, -14.5 and 100002, 199998.
        expected.insert(expected.end(), {100.5 * i, -7.25 * i});
    }
    for (int i = 0; i < 4; ++i) {
        m.TargetPoints[i].X = 1e5 + i;
        m.TargetPoints[i].Y = 2e5 - i;
        expected.insert(expected.end(), {1e5 + i, 2e5 - i});
    }
    m.SaveToFile(dir.File("points.trp"));
    EXPECT_EQ(RunTrpCheck(dir.File("points.trp"), "points"), expected);
}

} // namespace
