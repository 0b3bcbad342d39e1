/*
 * Stores a display rule as three int32 values, its condition chain and its strings; save and load
 * must keep the same order, as nothing marks the parts.
 */
#include "mapmodel/tables/TDBOformItem.h"

#include "platform/files/Stream.h"

void TDBOformItem::LoadFromStream(Stream& stream)
{
    Style = stream.ReadI32();
    Color = stream.ReadI32();
    Reserved = stream.ReadI32();
    Condition.LoadFromStream(stream);
    Strings.LoadFromStream(stream);
}

void TDBOformItem::SaveToStream(Stream& stream)
{
    stream.WriteI32(Style);
    stream.WriteI32(Color);
    stream.WriteI32(Reserved);
    Condition.SaveToStream(stream);
    Strings.SaveToStream(stream);
}
