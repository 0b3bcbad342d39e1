#pragma once
// A point list of line points: each point keeps its vertex kind, tag and
// real value beside its coordinates, and streams as the 29-byte record.
// The layer store's object class derives from it.

#include "foundation/geometry/TDblPoints.h"

class TLnPoints : public TDblPoints {
public:
    TLnPoints() = default;

    void GetLinePoint(int i, TLinePointRec& p) const override { p = Rec(i); }
    void SetLinePoint(int i, const TLinePointRec& p) override { Rec(i) = p; }
    uint8_t GetKind(int i) const override { return Rec(i).Kind; }
    void SetKind(int i, uint8_t v) override { Rec(i).Kind = v; }
    int32_t GetTag(int i) const override { return Rec(i).Tag; }
    void SetTag(int i, int32_t v) override { Rec(i).Tag = v; }
    double GetReal(int i) const override { return Rec(i).Value; }
    void SetReal(int i, double v) override { Rec(i).Value = v; }
    void ReadPoint(int i, Stream& s) override;
    void WritePoint(int i, Stream& s) const override;

    // Value of every point (2 or more) becomes a normal direction: the
    // bearing of the adjoining segment, or the plain mean of the two bearings
    // at an inner point, plus pi/2.
    void CalcNormalAngles();
    // Points whose Value is above 1e-199 (arc vertices of a stored object).
    int CountPositiveReals() const;
};
