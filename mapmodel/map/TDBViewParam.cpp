/*
 * Stores four scale limits and a reserved number in a fixed order, and tests a scale against the
 * data pair.
 */
#include "mapmodel/map/TDBViewParam.h"

#include "platform/files/Stream.h"

void TDBViewParam::SaveToStream(Stream& stream)
{
    stream.WriteDouble(NumberMinScale);
    stream.WriteDouble(NumberMaxScale);
    stream.WriteDouble(DataMinScale);
    stream.WriteDouble(DataMaxScale);
    stream.WriteI32(Reserved);
}

void TDBViewParam::LoadFromStream(Stream& stream)
{
    NumberMinScale = stream.ReadDouble();
    NumberMaxScale = stream.ReadDouble();
    DataMinScale = stream.ReadDouble();
    DataMaxScale = stream.ReadDouble();
    Reserved = stream.ReadI32();
}

bool TDBViewParam::DataViewInScale(double scale) const
{
    // Both bounds are inclusive: limits 500 and 2000 accept 500 and 2000 but not 2001; -1 and 2000
    // accept 100.
    return (DataMinScale <= 0 || scale >= DataMinScale) && (DataMaxScale <= 0 || scale <= DataMaxScale);
}
