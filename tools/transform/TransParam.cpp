#include "tools/transform/TransParam.h"

#include "platform/core/Exception.h"
#include "platform/files/FileStream.h"
#include "platform/files/Stream.h"

#include <cmath>

TTransParam::TTransParam(TObject* owner) : TObjectListF(owner)
{
    SetListCode(TRANS_PARAM_CODE);
}

void TTransParam::SetAfterRotation(bool value)
{
    Flags = value ? (Flags | AFTER_ROTATION) : (Flags & ~AFTER_ROTATION);
}

void TTransParam::SetAngleInDms(bool value)
{
    Flags = value ? (Flags | ANGLE_IN_DMS) : (Flags & ~ANGLE_IN_DMS);
}

void TTransParam::PackHeader()
{
    PutValue(ScaleX);
    PutValue(ScaleY);
    PutValue(ShiftX);
    PutValue(ShiftY);
    PutValue(Angle);
    PutValue(Flags);
    PutValue(CentreX);
    PutValue(CentreY);
}

void TTransParam::UnpackHeader()
{
    // Each GetValue reports true when the block ends before the field.
    if (GetValue(ScaleX) || GetValue(ScaleY) || GetValue(ShiftX) || GetValue(ShiftY) || GetValue(Angle)
        || GetValue(Flags) || GetValue(CentreX))
        return;
    GetValue(CentreY);
}

TMatrixTransParam::TMatrixTransParam(TObject* owner) : TObjectListF(owner)
{
    SetListCode(MATRIX_TRANS_PARAM_CODE);
}

void TMatrixTransParam::SaveHeader(Stream& stream)
{
    TObjectListF::SaveHeader(stream);
    for (auto& p : SourcePoints)
        p.SaveToStream(stream);
    for (auto& p : TargetPoints)
        p.SaveToStream(stream);
}

void TMatrixTransParam::LoadHeader(Stream& stream)
{
    // The base reads a header block of any size and, with no fields to
    // unpack here, passes over it.
    TObjectListF::LoadHeader(stream);
    for (auto& p : SourcePoints)
        p.LoadFromStream(stream);
    for (auto& p : TargetPoints)
        p.LoadFromStream(stream);
}

namespace {
// c := a × b without letting c alias a (MultiplyMatrix refuses that).
TMatrix3D Product(const TMatrix3D& a, const TMatrix3D& b)
{
    TMatrix3D c;
    MultiplyMatrix(a, b, c);
    return c;
}

[[noreturn]] void DivisionByZero()
{
    throw ERangeError("Деление на ноль");
}
} // namespace

void MakeSimpleMatrix(const TTransParam& params, TMatrix3D& matrix)
{
    TMatrix3D toCentre, rotation, fromCentre, scale, shift;
    toCentre.SetTranslation(-params.CentreX, -params.CentreY);
    rotation.SetRotation(params.Angle);
    fromCentre.SetTranslation(params.CentreX, params.CentreY);
    scale.SetScale(params.ScaleX, params.ScaleY);
    shift.SetTranslation(params.ShiftX, params.ShiftY);

    // The first factor of a product is applied first. Scaling is always
    // about the origin, not about the centre of rotation.
    TMatrix3D rotationAboutCentre = Product(Product(toCentre, rotation), fromCentre);
    TMatrix3D result = params.GetAfterRotation() ? Product(Product(rotationAboutCentre, scale), shift)
                                                 : Product(Product(shift, scale), rotationAboutCentre);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            matrix.Set(row, col, result.Get(row, col));
}

TTransCoefficients FitByPoints(const TMatrixTransParam& params)
{
    const auto& s = params.SourcePoints;
    const auto& t = params.TargetPoints;
    double dx13 = s[0].X - s[2].X, dy13 = s[0].Y - s[2].Y;
    double dx24 = s[1].X - s[3].X, dy24 = s[1].Y - s[3].Y;
    double DX13 = t[0].X - t[2].X, DY13 = t[0].Y - t[2].Y;
    double DX24 = t[1].X - t[3].X, DY24 = t[1].Y - t[3].Y;

    double d = dx24 * dy13 - dx13 * dy24;
    if (d == 0)
        DivisionByZero();
    double k1 = (DX24 * dy13 - DX13 * dy24) / d;
    double k2 = (DY24 * dy13 - DY13 * dy24) / d;
    double k3 = (DX13 * dx24 - DX24 * dx13) / d;
    double k4 = (DY13 * dx24 - DY24 * dx13) / d;

    // The shift starts from T1 and then takes away the mean residual of all
    // four points, so the residuals of the result sum to zero.
    double k5 = t[0].X - s[0].X;
    double k6 = t[0].Y - s[0].Y;
    double sumR = 0, sumS = 0;
    for (int i = 0; i < 4; ++i) {
        sumR += k1 * s[i].X + k3 * s[i].Y + k5 - t[i].X;
        sumS += k2 * s[i].X + k4 * s[i].Y + k6 - t[i].Y;
    }
    k5 -= sumR / 4;
    k6 -= sumS / 4;

    TTransCoefficients k{k1, k2, k3, k4, k5, k6};
    // A nearly parallel pair of diagonals can overflow to infinity; such a
    // map would write nonsense into every coordinate.
    for (double v : k)
        if (!std::isfinite(v))
            DivisionByZero();
    return k;
}

namespace {
void CopyPoints(const TMatrixTransParam& from, TMatrixTransParam& to)
{
    for (int i = 0; i < 4; ++i) {
        to.SourcePoints[i].X = from.SourcePoints[i].X;
        to.SourcePoints[i].Y = from.SourcePoints[i].Y;
        to.TargetPoints[i].X = from.TargetPoints[i].X;
        to.TargetPoints[i].Y = from.TargetPoints[i].Y;
    }
}

void CopyFields(const TTransParam& from, TTransParam& to)
{
    to.ScaleX = from.ScaleX;
    to.ScaleY = from.ScaleY;
    to.ShiftX = from.ShiftX;
    to.ShiftY = from.ShiftY;
    to.Angle = from.Angle;
    to.Flags = from.Flags;
    to.CentreX = from.CentreX;
    to.CentreY = from.CentreY;
}
} // namespace

uint16_t LoadTransParamFile(const std::string& fileName, TTransParam& simple, TMatrixTransParam& matrix)
{
    uint16_t code;
    {
        FileStream file(fileName, FileMode::OpenRead);
        code = file.ReadU16();
    }
    // The fresh copy starts from the present values: fields a short block
    // does not reach keep them, as they would in place.
    if (code == TRANS_PARAM_CODE) {
        TTransParam fresh;
        CopyFields(simple, fresh);
        fresh.LoadFromFile(fileName);
        CopyFields(fresh, simple);
        simple.SetFileName(fileName);
        simple.ClearModified();
    } else if (code == MATRIX_TRANS_PARAM_CODE) {
        TMatrixTransParam fresh;
        CopyPoints(matrix, fresh);
        fresh.LoadFromFile(fileName);
        CopyPoints(fresh, matrix);
        matrix.SetFileName(fileName);
        matrix.ClearModified();
    }
    return code;
}
