/*
 * Checks the conversion from geographic angles to local coordinates against a Python script, and
 * the reading of its settings and of masked angle text. A reference is built from the defaults or
 * an ini section, installed with InitGeoReference, and the same data goes to the script as
 * arguments; both results are then compared. The installed reference is shared by the conversion
 * functions, so it must be set before they are called, and the fixture puts the defaults back
 * after its tests.
 */
#include "tools/coordinates/GeoReference.h"

#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/files/IniFile.h"
#include "tests/support/PythonTool.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <vector>

namespace {

const std::string CHECK = std::string(VORLAN_CHECKS_DIR) + "/georef_check.py";

// Builds the script's argument list: B0, L0, X0, Y0, then B, L, X, Y of the control points, with
// an angle as three numbers. The order is a contract with the script. The result reaches a shell
// unquoted, which works because it holds just numbers and blanks.
std::string Args(const TGeoReferenceData& data)
{
    std::ostringstream out;
    // 17 significant digits bring a double back exactly, so both sides compute from the same
    // input.
    out.precision(17);
    const auto angle = [&out](const TGeoAngle& a) { out << a.Degrees << ' ' << a.Minutes << ' ' << a.Seconds << ' '; };
    angle(data.B0);
    angle(data.L0);
    out << data.X0 << ' ' << data.Y0;
    for (const TGeoControlPoint& p : data.Points) {
        out << ' ';
        angle(p.B);
        angle(p.L);
        out << p.X << ' ' << p.Y;
    }
    return out.str();
}

// The script's lines by their first word, numbers after it.
std::map<std::string, std::vector<double>> RunCheck(const TGeoReferenceData& data)
{
    std::map<std::string, std::vector<double>> lines;
    std::istringstream out(RunPythonTool(CHECK, Args(data)));
    std::string line;
    while (std::getline(out, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        // A "uv" line carries its point number before the values. It is moved into the key, giving
        // "uv1" for point 1, so that the points do not run together in one list.
        if (key == "uv") {
            int i;
            words >> i;
            key += std::to_string(i);
        }
        double value;
        // Reading stops at the first word that is not a number; a line without numbers leaves no
        // entry in the map.
        while (words >> value)
            lines[key].push_back(value);
    }
    return lines;
}

// The default system with every target, and X0 and Y0, moved by the same
// offset, written as a section over the defaults: still consistent.
std::string ShiftedSection(double dx, double dy)
{
    const TGeoReferenceData d = DefaultGeoReference();
    std::string text = "[GeoReference]\r\n";
    text += "X0=" + Format("%.2f", d.X0 + dx) + "\r\nY0=" + Format("%.2f", d.Y0 + dy) + "\r\n";
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        text += "X" + n + "=" + Format("%.2f", d.Points[i].X + dx) + "\r\n";
        text += "Y" + n + "=" + Format("%.2f", d.Points[i].Y + dy) + "\r\n";
    }
    return text;
}

// Reads the text through a real file. The result is returned by value, so it outlives the folder,
// which is removed on return.
TGeoReferenceData ReadSection(const std::string& text)
{
    TempDir dir;
    WriteFileBytes(dir.File("MapKrd.ini"), text);
    IniFile ini(dir.File("MapKrd.ini"));
    return ReadGeoReference(ini);
}

class GeoReference : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a shifted or unusable reference does not leak into the
    // next test.
    void TearDown() override { InitGeoReference(DefaultGeoReference()); }
};

// Our projection and coefficients against an independent computation; the
// local points against a least-squares affine over all four points.
void ExpectMatchesNumpy(const TGeoReferenceData& data)
{
    InitGeoReference(data);
    const auto check = RunCheck(data);
    // These guard the indexing below. A failed ASSERT leaves just this function; the calling test
    // goes on.
    ASSERT_EQ(check.count("linear"), 1u);
    ASSERT_EQ(check.at("fit").size(), 7u);
    for (int i = 0; i < 4; ++i) {
        const TGeoControlPoint& p = data.Points[i];
        double u, v;
        GeoToLocal(p.B.Radians(), p.L.Radians(), u, v);
        const std::vector<double>& uv = check.at("uv" + std::to_string(i + 1));
        EXPECT_NEAR(u, uv[0], 1e-6) << i;
        EXPECT_NEAR(v, uv[1], 1e-6) << i;
    }
    const TAffineHalf& t = GeoReferenceTransform();
    const std::vector<double>& linear = check.at("linear");
    // Put in the order in which the script prints its coefficients. The tolerance below is
    // relative for large values: a coefficient of 250 may be off by 2.5e-7, one under 1 by 1e-9.
    const double ours[4] = {t.C3, t.C2, t.C1, t.C0};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(ours[k], linear[k], 1e-9 * std::max(1.0, std::fabs(linear[k]))) << k;
    EXPECT_EQ(t.O1, data.X0);
    EXPECT_EQ(t.O2, data.Y0);

    const std::vector<double>& fit = check.at("fit");
    // The largest distance by which our own transform misses a control point.
    double ourResidual = 0;
    for (const TGeoControlPoint& p : data.Points) {
        double x, y;
        GeoToLocalXY(p.B.Radians(), p.L.Radians(), x, y);
        ourResidual = std::max(ourResidual, std::hypot(x - p.X, y - p.Y));
    }
    // Two transforms that miss a point by r1 and r2 lie at most r1 + r2 apart there: misses of
    // 0.01 and 0.005 allow 0.015. fit[6] serves as the fit's share, and 1e-6 covers rounding.
    const double tolerance = fit[6] + ourResidual + 1e-6;
    for (const TGeoControlPoint& p : data.Points) {
        double u, v, x, y;
        GeoToLocal(p.B.Radians(), p.L.Radians(), u, v);
        GeoToLocalXY(p.B.Radians(), p.L.Radians(), x, y);
        EXPECT_LE(std::hypot(x - (fit[0] + fit[1] * u + fit[2] * v), y - (fit[3] + fit[4] * u + fit[5] * v)), tolerance);
    }
    // The origin itself, where ours is pinned to (X0, Y0).
    EXPECT_LE(std::hypot(data.X0 - fit[0], data.Y0 - fit[3]), tolerance);
}

} // namespace

TEST_F(GeoReference, DefaultsMatchAnIndependentFit)
{
    const TGeoReferenceData data = DefaultGeoReference();
    ExpectMatchesNumpy(data);
    // The defaults are consistent: every control point comes back to the
    // centimetre, and the origin to (X0, Y0).
    for (const TGeoControlPoint& p : data.Points) {
        double x, y;
        GeoToLocalXY(p.B.Radians(), p.L.Radians(), x, y);
        EXPECT_NEAR(x, p.X, 0.02);
        EXPECT_NEAR(y, p.Y, 0.02);
    }
    double x, y;
    GeoToLocalXY(data.B0.Radians(), data.L0.Radians(), x, y);
    EXPECT_DOUBLE_EQ(x, data.X0);
    EXPECT_DOUBLE_EQ(y, data.Y0);
}

TEST_F(GeoReference, SectionOverridesOnlyTheKeysItHolds)
{
    const TGeoReferenceData shifted = ReadSection(ShiftedSection(1000, -500));
    const TGeoReferenceData d = DefaultGeoReference();
    EXPECT_EQ(shifted.X0, d.X0 + 1000);
    // Points counts from 0 and the keys from 1, so Points[2] was read from X3 and Y3.
    EXPECT_EQ(shifted.Points[2].Y, d.Points[2].Y - 500);
    EXPECT_EQ(shifted.Points[2].B.Seconds, d.Points[2].B.Seconds);
    ExpectMatchesNumpy(shifted);

    // Angles are three numbers; anything else leaves the default.
    const TGeoReferenceData angles = ReadSection("[georeference]\r\nB0=54 30 12.5\r\nL0=37 40\r\n"
                                                 "B2=a 1 2\r\nL3=1 2 3 4\r\nX4=east\r\n");
    // B0 is taken although the section name is in lower case here, so its case does not matter.
    EXPECT_EQ(angles.B0.Degrees, 54);
    EXPECT_EQ(angles.B0.Minutes, 30);
    EXPECT_EQ(angles.B0.Seconds, 12.5);
    // The rejected values in turn: L0 has two numbers, B2 a letter, L3 four numbers, and X4 a word
    // where a coordinate belongs.
    EXPECT_EQ(angles.L0.Seconds, d.L0.Seconds);
    EXPECT_EQ(angles.Points[1].B.Seconds, d.Points[1].B.Seconds);
    EXPECT_EQ(angles.Points[2].L.Seconds, d.Points[2].L.Seconds);
    EXPECT_EQ(angles.Points[3].X, d.Points[3].X);
}

TEST_F(GeoReference, UndeterminedControlPointsRaiseInsteadOfInfinities)
{
    TGeoReferenceData data = DefaultGeoReference();
    // Point 3 on point 1: the direction 1-3 has no length.
    data.Points[2] = data.Points[0];
    // Installing such points must not throw; the error is due at the first conversion.
    InitGeoReference(data);
    double x = 0, y = 0;
    EXPECT_THROW(GeoToLocalXY(data.B0.Radians(), data.L0.Radians(), x, y), ESingularTransform);
    // The failed conversion must leave its output as it was.
    EXPECT_EQ(x, 0);
    // A good reference installed afterwards works again, so the failure does not stick. The angles
    // in data still serve, as just a control point was changed.
    InitGeoReference(DefaultGeoReference());
    EXPECT_NO_THROW(GeoToLocalXY(data.B0.Radians(), data.L0.Radians(), x, y));
}

TEST(MaskedAngle, ReadsPartsByPosition)
{
    // The mask has fixed places: three for degrees, "o", six for minutes, then the closing quote.
    // Blanks may pad a number on either side, as in "  5o 7.5  '".
    struct Case {
        const char* Text;
        double Degrees;
        double Minutes;
    } cases[] = {
        {" 55o44.928'", 55, 44.928},
        {"  5o 7.5  '", 5, 7.5},
        {"123o 0.   '", 123, 0},
        {"-12o30.   '", -12, 30},
    };
    // The expected value goes through DegMinSecToRad, so what is tested is the splitting of the
    // text, not how -12 and 30 combine.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(MaskedAngleToRad(c.Text), DegMinSecToRad(c.Degrees, c.Minutes, 0)) << c.Text;
    // In turn: both parts empty, minutes empty, degrees empty, and blanks inside the minutes.
    for (const char* bad : {"   o  .   '", " 55o  .   '", "   o44.928'", " 55o4 .1 2'"})
        EXPECT_THROW(MaskedAngleToRad(bad), EConvertError) << bad;
}
