/*
 * Supplies what a stored list of TDBPoleMap adds to its base list: an empty list of the same type,
 * new items, and the reserved header, which is written and read back field by field.
 */
#include "mapmodel/tables/TMapViewSet.h"

#include "mapmodel/tables/TDBPoleMap.h"
#include "platform/files/Stream.h"

std::unique_ptr<TObjList> TMapViewSet::Create() const
{
    return std::make_unique<TMapViewSet>();
}

void TMapViewSet::SaveHeader(Stream& stream)
{
    for (double value : ReservedReals)
        stream.WriteDouble(value);
    stream.WriteU8(ReservedByte);
    stream.WriteI16(ReservedShort);
    stream.WriteI32(ReservedInt);
}

// Must keep the order and widths of SaveHeader: a field read differently would shift everything
// after it in the stream.
void TMapViewSet::LoadHeader(Stream& stream)
{
    for (double& value : ReservedReals)
        value = stream.ReadDouble();
    ReservedByte = stream.ReadU8();
    ReservedShort = stream.ReadI16();
    ReservedInt = stream.ReadI32();
}

std::unique_ptr<TObject> TMapViewSet::NewItem()
{
    return std::make_unique<TDBPoleMap>();
}

TDBPoleMap* TMapViewSet::GetPoleMap(int index) const
{
    return dynamic_cast<TDBPoleMap*>(Items(index));
}
