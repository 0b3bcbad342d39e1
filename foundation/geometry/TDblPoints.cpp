/*
 * Edits points held as whole line-point records, though only coordinates pass in and out. Integer
 * reads round a copy, so the stored reals keep their fractions. Reads and writes of a single point
 * go through Rec, which checks the index first.
 */
#include "foundation/geometry/TDblPoints.h"

#include "platform/core/Exception.h"
#include "platform/core/Numbers.h"

#include <string>
#include <utility>

TPoint TDblPoints::GetPoint(int i) const
{
    const TLinePointRec& r = Rec(i);
    return TPoint{RoundToInt(r.X), RoundToInt(r.Y)};
}

void TDblPoints::SetPoint(int i, const TPoint& p)
{
    TLinePointRec& r = Rec(i);
    r.X = p.X;
    r.Y = p.Y;
}

void TDblPoints::SetDblPoint(int i, const TDblPoint& p)
{
    TLinePointRec& r = Rec(i);
    r.X = p.X;
    r.Y = p.Y;
}

void TDblPoints::GetLinePoint(int i, TLinePointRec& p) const
{
    const TLinePointRec& r = Rec(i);
    p.X = r.X;
    p.Y = r.Y;
    p.Kind = KIND_VERTEX;
    p.Tag = 0;
}

void TDblPoints::SetLinePoint(int i, const TLinePointRec& p)
{
    TLinePointRec& r = Rec(i);
    r.X = p.X;
    r.Y = p.Y;
}

int32_t TDblPoints::GetIntX(int i) const
{
    return RoundToInt(Rec(i).X);
}

int32_t TDblPoints::GetIntY(int i) const
{
    return RoundToInt(Rec(i).Y);
}

void TDblPoints::ClearPoints()
{
    FPoints.clear();
    SetLastEdge(0);
}

void TDblPoints::InsertEmpty(int i)
{
    // An index equal to Count() is allowed and appends: with 3 points, 0 to 3 pass and 4 throws.
    if (i < 0 || i > Count())
        throw ERangeError("Индекс списка вне границ (" + std::to_string(i) + ")");
    FPoints.insert(FPoints.begin() + i, TLinePointRec{});
}

void TDblPoints::DeletePoint(int i)
{
    CheckIndex(i);
    FPoints.erase(FPoints.begin() + i);
}

void TDblPoints::ExchangePoints(int i, int j)
{
    // Whole records are swapped, so kind, tag and value travel with the coordinates.
    std::swap(Rec(i), Rec(j));
}
