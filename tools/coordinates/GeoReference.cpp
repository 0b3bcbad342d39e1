#include "tools/coordinates/GeoReference.h"

#include "platform/core/TextUtils.h"
#include "platform/files/IniFile.h"

#include <optional>
#include <sstream>

namespace {

// The demo plan covers X 12000..12500 and Y 8000..8500. Its local system is
// the projection turned by 0.75 degrees and scaled by 1.00015 about the
// origin, which lies at the plan's centre; the control points' seconds are
// given to five decimals and their X and Y to the centimetre.
const TGeoReferenceData DEMO_REFERENCE = {
    {55, 44, 51.23456},
    {37, 36, 48.76543},
    12250.00,
    8250.00,
    {
        {{55, 44, 43.36454}, {37, 36, 35.71288}, 12010.00, 8020.00},
        {{55, 44, 44.20727}, {37, 37, 2.16453}, 12030.00, 8480.00},
        {{55, 44, 59.10034}, {37, 37, 1.24402}, 12490.00, 8470.00},
        {{55, 44, 58.42166}, {37, 36, 35.07350}, 12475.00, 8015.00},
    },
};

struct GeoReferenceState {
    bool Set = false;
    // Empty when the control points did not determine the transform.
    std::optional<TAffineHalf> Transform;
};

GeoReferenceState& State()
{
    static GeoReferenceState state;
    return state;
}

void ReadAngle(const IniFile& ini, const std::string& key, TGeoAngle& angle)
{
    if (!ini.ValueExists(GEO_REFERENCE_SECTION, key))
        return;
    std::istringstream parts(ini.ReadString(GEO_REFERENCE_SECTION, key, ""));
    std::string token;
    double values[3];
    int n = 0;
    while (parts >> token) {
        if (n == 3 || !TryStrToFloat(token, values[n]))
            return;
        ++n;
    }
    if (n != 3)
        return;
    angle = {values[0], values[1], values[2]};
}

void ReadReal(const IniFile& ini, const std::string& key, double& value)
{
    value = ini.ReadFloat(GEO_REFERENCE_SECTION, key, value);
}

} // namespace

TGeoReferenceData DefaultGeoReference()
{
    return DEMO_REFERENCE;
}

TGeoReferenceData ReadGeoReference(const IniFile& ini)
{
    TGeoReferenceData data = DefaultGeoReference();
    ReadAngle(ini, "B0", data.B0);
    ReadAngle(ini, "L0", data.L0);
    ReadReal(ini, "X0", data.X0);
    ReadReal(ini, "Y0", data.Y0);
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        TGeoControlPoint& p = data.Points[i];
        ReadAngle(ini, "B" + n, p.B);
        ReadAngle(ini, "L" + n, p.L);
        ReadReal(ini, "X" + n, p.X);
        ReadReal(ini, "Y" + n, p.Y);
    }
    return data;
}

void InitGeoReference(const TGeoReferenceData& data)
{
    GeoReferenceState& state = State();
    state.Set = true;
    state.Transform.reset();
    GeoOriginLat = data.B0.Radians();
    GeoOriginLon = data.L0.Radians();
    TAffinePoints points;
    for (int i = 0; i < 4; ++i) {
        const TGeoControlPoint& p = data.Points[i];
        GeoToLocal(p.B.Radians(), p.L.Radians(), points.Source[i].X, points.Source[i].Y);
        points.Target[i] = {p.X, p.Y};
    }
    try {
        TAffineHalf forward = CalcAffineTransform(points).Forward;
        // Only the linear part comes from the fit: the origin itself is
        // the fixed point, at (X0, Y0).
        forward.O1 = data.X0;
        forward.O2 = data.Y0;
        forward.R1 = 0;
        forward.R2 = 0;
        state.Transform = forward;
    } catch (const ESingularTransform&) {
        // Raised again by every conversion (GeoReferenceTransform).
    }
}

const TAffineHalf& GeoReferenceTransform()
{
    GeoReferenceState& state = State();
    if (!state.Set)
        InitGeoReference(DefaultGeoReference());
    if (!state.Transform)
        throw ESingularTransform();
    return *state.Transform;
}

void GeoToLocalXY(double b, double l, double& x, double& y)
{
    const TAffineHalf& transform = GeoReferenceTransform();
    double u, v;
    GeoToLocal(b, l, u, v);
    ApplyAffineTransform(transform, u, v, x, y);
}

double MaskedAngleToRad(std::string_view text)
{
    const auto part = [text](size_t from, size_t count) {
        return from < text.size() ? Trim(text.substr(from, count)) : std::string();
    };
    const double degrees = StrToFloat(part(0, 3));
    const double minutes = StrToFloat(part(4, 6));
    return DegMinSecToRad(degrees, minutes, 0);
}
