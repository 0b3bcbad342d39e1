/*
 * Keeps a grid's parameters as a map layer: SaveHeader and LoadHeader carry them through the map
 * stream, and the other answers come from those values or are fixed. The two header methods must
 * list the same fields in the same order and widths. Values are taken as read, with no range
 * check, so GetObjectCount has to bound its own product.
 */
#include "mapmodel/layers/TMapGrid.h"

#include "mapmodel/layers/LayerKindHelpers.h"
#include "mapmodel/map/MapItemFactory.h"
#include "platform/files/Stream.h"

#include <limits>

TMapGrid::TMapGrid(TMapObj* owner) : TMapLayer(owner)
{
    FItemType = IT_GRID;
    FListCode = LC_MAP_GRID;
}

void TMapGrid::RegisterKind()
{
    RegisterMapItemClass(IT_GRID, LC_MAP_GRID,
                         [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TMapGrid>(owner); });
}

std::unique_ptr<TObjList> TMapGrid::Create() const
{
    return std::make_unique<TMapGrid>(nullptr);
}

void TMapGrid::SaveHeader(Stream& stream)
{
    TMapLayer::SaveHeader(stream);
    SystemName.Write(stream);
    stream.WriteDouble(StartX);
    stream.WriteDouble(StartY);
    stream.WriteDouble(StepX);
    stream.WriteDouble(StepY);
    stream.WriteI32(CountX);
    stream.WriteI32(CountY);
    stream.WriteI32(Reserved1);
    Reserved2.Write(stream);
    stream.WriteU8(Reserved3);
    stream.WriteU8(Reserved4);
    Font.Write(stream);
    stream.WriteU8(Reserved5);
    stream.WriteU8(Reserved6);
    stream.WriteU8(Reserved7);
    // Two bytes wide, unlike the single bytes before it; another width would shift every field
    // that follows.
    stream.WriteU16(Reserved8);
    stream.WriteI32(Reserved9);
    stream.WriteU8(GridType);
    stream.WriteU8(Reserved10);
    stream.WriteU8(Reserved11);
}

void TMapGrid::LoadHeader(Stream& stream)
{
    TMapLayer::LoadHeader(stream);
    SystemName.Read(stream);
    StartX = stream.ReadDouble();
    StartY = stream.ReadDouble();
    StepX = stream.ReadDouble();
    StepY = stream.ReadDouble();
    CountX = stream.ReadI32();
    CountY = stream.ReadI32();
    Reserved1 = stream.ReadI32();
    Reserved2.Read(stream);
    Reserved3 = stream.ReadU8();
    Reserved4 = stream.ReadU8();
    Font.Read(stream);
    Reserved5 = stream.ReadU8();
    Reserved6 = stream.ReadU8();
    Reserved7 = stream.ReadU8();
    Reserved8 = stream.ReadU16();
    Reserved9 = stream.ReadI32();
    GridType = stream.ReadU8();
    Reserved10 = stream.ReadU8();
    Reserved11 = stream.ReadU8();
}

TRectDouble TMapGrid::GetExtent()
{
    FExtent = UnboundedExtent();
    return FExtent;
}

std::string TMapGrid::GetKindName()
{
    if (GridType == GRID_PLAN_SHEETS)
        return "Сетка планов";
    if (GridType == GRID_COORDINATES)
        return "Сетка координат";
    // LoadHeader accepts any byte as the type, so values from 2 up end here.
    return TMapLayer::GetKindName();
}

int32_t TMapGrid::GetObjectCount()
{
    // The counts come from the file; their product must not overflow the
    // 32-bit answer, so it is taken at the range's end.
    int64_t count = int64_t(CountX) * int64_t(CountY);
    // Two 32-bit factors always fit a 64-bit product. Counts of 100000 and 50000 give 5000000000,
    // which is returned as 2147483647; with one of them negative the answer is -2147483648.
    // Smaller negative products pass through unchanged.
    if (count > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (count < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(count);
}
