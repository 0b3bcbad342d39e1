#pragma once
// The two parameter sets of a data transformation and what becomes of them:
// the simple parameters (scale, shift, rotation about a centre) give one
// 3 x 3 matrix, the four control points give six affine coefficients.
// Coordinates are map units, X north and Y east.
//
// Both lists are written in the persistence family's list form, alone in a
// `.trp` file or inside a job file:
//   TTransParam        code 0x3401, a 60-byte header block, 0 items (70 bytes)
//   TMatrixTransParam  code 0x3403, an empty header block, the eight points
//                      (int32 16, X, Y each), 0 items (170 bytes)
// Neither list makes items: a stored item count other than 0 fails with
// EListStreamLoad code 4.

#include "foundation/geometry/TDoublePoint.h"
#include "foundation/geometry/TMatrix3D.h"
#include "foundation/persistence/TObjectListF.h"

#include <array>
#include <cstdint>
#include <string>

constexpr uint16_t TRANS_PARAM_CODE = 0x3401;
constexpr uint16_t MATRIX_TRANS_PARAM_CODE = 0x3403;

// k1..k6 of X' = k1·x + k3·y + k5, Y' = k2·x + k4·y + k6, in this order; the
// layers take them as one record of six reals.
using TTransCoefficients = std::array<double, 6>;

class TTransParam : public TObjectListF {
public:
    // Flags bits.
    static constexpr int32_t AFTER_ROTATION = 1;
    static constexpr int32_t ANGLE_IN_DMS = 2;

    explicit TTransParam(TObject* owner = nullptr);

    double ScaleX = 1.0;
    double ScaleY = 1.0;
    double ShiftX = 0;
    double ShiftY = 0;
    double Angle = 0;  // radians; positive turns X (north) toward Y (east)
    int32_t Flags = ANGLE_IN_DMS;
    double CentreX = 0;
    double CentreY = 0;

    // Each reads or changes its own bit and leaves the others alone.
    bool GetAfterRotation() const { return (Flags & AFTER_ROTATION) != 0; }
    void SetAfterRotation(bool value);
    bool GetAngleInDms() const { return (Flags & ANGLE_IN_DMS) != 0; }
    void SetAngleInDms(bool value);

    int32_t HeaderSize() const override { return 60; }
    // A shorter block (an older writer) fills the fields it holds, in order,
    // and leaves the rest as they were.
    void PackHeader() override;
    void UnpackHeader() override;
};

class TMatrixTransParam : public TObjectListF {
public:
    explicit TMatrixTransParam(TObject* owner = nullptr);

    // T1..T4 in the source and in the target system, zero at creation.
    std::array<TDoublePoint, 4> SourcePoints;
    std::array<TDoublePoint, 4> TargetPoints;
    // 0 rectangular, 1 geographic: which form the dialog shows. Kept in
    // memory only; a file holds the points alone.
    uint8_t SourceSystem = 0;
    uint8_t TargetSystem = 0;

    // The eight points follow the (empty) header block; a header block that
    // a file does carry is read and passed over.
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
};

// The simple matrix for a point row [x, y, 1]: rotation about the centre,
// then scale about the origin, then shift when AfterRotation is set; shift,
// scale, rotation about the centre when it is clear.
void MakeSimpleMatrix(const TTransParam& params, TMatrix3D& matrix);

// The affine map that carries the source points onto the target points: the
// linear part solved exactly from the diagonals T1→T3 and T2→T4, the shift
// the mean over all four points (so the residuals sum to zero). Not a least
// squares fit: saved jobs expect these very coefficients. ERangeError
// "Деление на ноль" when the source diagonals are parallel or one has no
// length, and when a coefficient comes out infinite or NaN.
TTransCoefficients FitByPoints(const TMatrixTransParam& params);

// Reads the first word of a `.trp` file and loads the list it names into a
// fresh object, which replaces `simple` or `matrix` only when the whole file
// was read; a failed load leaves both as they were and the error passes on
// (a short file fails with the stream's read error). Returns the word read;
// any word other than the two codes loads nothing. The matrix list keeps its
// system bytes. On success the list loaded is not modified.
uint16_t LoadTransParamFile(const std::string& fileName, TTransParam& simple, TMatrixTransParam& matrix);
