/*
 * Carries a hatching element's stored values between its fields and the header block, in one fixed
 * order; a true GetValue result ends the reading.
 */
#include "foundation/styleitems/TCILined.h"

#include "foundation/drawing/TDrawInfo.h"

bool TCILined::DrawsInPass(const TDrawInfo& info) const
{
    return info.Pass == 0;
}

void TCILined::UnpackHeader()
{
    TConturItem::UnpackHeader();
    if (GetValue(Value1) || GetValue(Value2) || GetValue(Value3))
        return;
    GetValue(Value4);
}

void TCILined::PackHeader()
{
    TConturItem::PackHeader();
    PutValue(Value1);
    PutValue(Value2);
    PutValue(Value3);
    PutValue(Value4);
}
