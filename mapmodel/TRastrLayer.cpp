/*
 * Sets up, registers and streams a raster layer and answers for its extent and state. The four
 * drawing settings have no tags in the stream, so SaveHeader and LoadHeader must keep the same
 * order after the base header.
 */
#include "mapmodel/TRastrLayer.h"

#include "mapmodel/LayerKindHelpers.h"
#include "mapmodel/MapItemFactory.h"
#include "platform/Stream.h"

TRastrLayer::TRastrLayer(TMapObj* owner) : TMapLayer(owner)
{
    FItemType = IT_RASTER;
    FListCode = LC_RASTR_LAYER;
}

void TRastrLayer::RegisterKind()
{
    RegisterMapItemClass(IT_RASTER, LC_RASTR_LAYER,
                         [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TRastrLayer>(owner); });
}

std::unique_ptr<TObjList> TRastrLayer::Create() const
{
    return std::make_unique<TRastrLayer>(nullptr);
}

void TRastrLayer::SaveHeader(Stream& stream)
{
    TMapLayer::SaveHeader(stream);
    stream.WriteU32(ImageColor);
    stream.WriteU32(BackColor);
    stream.WriteU32(Rop);
    stream.WriteI32(StretchMode);
}

void TRastrLayer::LoadHeader(Stream& stream)
{
    TMapLayer::LoadHeader(stream);
    ImageColor = stream.ReadU32();
    BackColor = stream.ReadU32();
    Rop = stream.ReadU32();
    StretchMode = stream.ReadI32();
}

// Never opened while FileFound holds: the unbounded extent.
TRectDouble TRastrLayer::GetExtent()
{
    // Once FFileFound is false the extent is empty. Close sets the flag back to true, so the
    // unbounded extent returns.
    if (FFileFound && !FOpened)
        return UnboundedExtent();
    return EmptyExtent();
}

// The catalogue is not read yet; the layer stays unopened.
void TRastrLayer::Open() {}

void TRastrLayer::Close()
{
    FFileFound = true;
    FOpened = false;
}

void TRastrLayer::SetTransparent(bool on)
{
    if (on == GetTransparent())
        return;
    // The flag arithmetic is done in int, hence the cast back to 16 bits; the other element flags
    // stay as they were.
    FElementFlags = on ? uint16_t(FElementFlags | EF_RASTER_TRANSPARENT) : uint16_t(FElementFlags & ~EF_RASTER_TRANSPARENT);
    FModified = true;
}
