/*
 * Strokes one segment and stores its two end points. CalcGeometry turns the stored points into the
 * pixel outline, while Paint uses only the origin and extent of the record, so the stored points
 * do not move the stroke. StoresPoints steers the size, reading and writing of the fields, and
 * these three must agree.
 */
#include "foundation/cards/TMLine.h"

#include "platform/core/Numbers.h"

const TMObjectClass& TMLine::StaticClass()
{
    static const TMClassImpl<TMLine, MetaClass> cls("TMLine", &TMGraphObject::StaticClass());
    return cls;
}

void TMLine::SetPoints(double x1, double y1, double x2, double y2)
{
    if (FX1 == x1 && FY1 == y1 && FX2 == x2 && FY2 == y2)
        return;
    FX1 = x1;
    FY1 = y1;
    FX2 = x2;
    FY2 = y2;
    MarkModified();
}

bool TMLine::CalcGeometry(TMDrawInfo& info)
{
    MMPoint points[2] = {{FX1, FY1}, {FX2, FY2}};
    AddPoints(info, points);
    return true;
}

void TMLine::Paint(TMDrawInfo& info)
{
    Canvas& dc = *info.DC;
    SelectionGuard selection(dc);
    Pen()->Select(dc);
    // With origin (100, 50) and extent (40, -10) the stroke ends at (140, 40); the angle has no
    // part in it.
    dc.MoveTo(info.OriginX, info.OriginY);
    // Summed in doubles: origin and extent each fill an int32, their sum may
    // not.
    dc.LineTo(RoundClamped(double(info.OriginX) + info.ExtentX), RoundClamped(double(info.OriginY) + info.ExtentY));
}

int32_t TMLine::GetFieldsSize() const
{
    return TMGraphObject::GetFieldsSize() + (StoresPoints() ? 32 : 0);
}

bool TMLine::ReadFields(TMBlockCursor& cursor)
{
    // True means the record ended early; a line without stored points is complete after the base
    // part and answers false.
    if (TMGraphObject::ReadFields(cursor))
        return true;
    if (!StoresPoints())
        return false;
    return ReadValue(cursor, FX1) || ReadValue(cursor, FY1) || ReadValue(cursor, FX2) || ReadValue(cursor, FY2);
}

void TMLine::WriteFields(TMBlockCursor& cursor)
{
    TMGraphObject::WriteFields(cursor);
    if (!StoresPoints())
        return;
    WriteValue(cursor, FX1);
    WriteValue(cursor, FY1);
    WriteValue(cursor, FX2);
    WriteValue(cursor, FY2);
}

void TMLine::Assign(TMObject* source)
{
    TMGraphObject::Assign(source);
    if (auto* line = dynamic_cast<TMLine*>(source)) {
        FX1 = line->FX1;
        FY1 = line->FY1;
        FX2 = line->FX2;
        FY2 = line->FY2;
    }
}
