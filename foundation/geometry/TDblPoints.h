#pragma once
// A point list of plain real points. Kinds, tags and values are those of
// TPoints (ordinary vertex, 0, 0); the list cannot be streamed.
//
// The points are held contiguously as line-point records, which TLnPoints
// uses in full; this list keeps only their coordinates.

#include "foundation/geometry/TPoints.h"

#include <cstddef>
#include <span>
#include <vector>

class TDblPoints : public TPoints {
public:
    TDblPoints() = default;

    int Count() const override { return int(FPoints.size()); }

    TPoint GetPoint(int i) const override;
    void SetPoint(int i, const TPoint& p) override;
    TDblPoint GetDblPoint(int i) const override { return TDblPoint{Rec(i).X, Rec(i).Y}; }
    void SetDblPoint(int i, const TDblPoint& p) override;
    // X, Y, kind 2 and tag 0; the caller's Value stays as it was.
    void GetLinePoint(int i, TLinePointRec& p) const override;
    // Takes X and Y only.
    void SetLinePoint(int i, const TLinePointRec& p) override;
    // The points as held, for loops over every vertex that would otherwise
    // make a virtual call per point. X and Y are the points'; kind, tag and
    // value mean something only where a derived list keeps them (TLnPoints).
    std::span<const TLinePointRec> PointRecords() const { return FPoints; }
    int32_t GetIntX(int i) const override;
    void SetIntX(int i, int32_t v) override { Rec(i).X = v; }
    int32_t GetIntY(int i) const override;
    void SetIntY(int i, int32_t v) override { Rec(i).Y = v; }
    double GetX(int i) const override { return Rec(i).X; }
    void SetX(int i, double v) override { Rec(i).X = v; }
    double GetY(int i) const override { return Rec(i).Y; }
    void SetY(int i, double v) override { Rec(i).Y = v; }

    void ClearPoints() override;
    void AddEmpty() override { FPoints.emplace_back(); }
    void InsertEmpty(int i) override;
    void DeletePoint(int i) override;

protected:
    void ExchangePoints(int i, int j) override;
    // Inline: every geometry operation reads its points through here.
    const TLinePointRec& Rec(int i) const
    {
        if (size_t(i) >= FPoints.size())
            IndexError(i);
        return FPoints[size_t(i)];
    }
    TLinePointRec& Rec(int i)
    {
        if (size_t(i) >= FPoints.size())
            IndexError(i);
        return FPoints[size_t(i)];
    }

    std::vector<TLinePointRec> FPoints;
};
