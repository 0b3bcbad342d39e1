/*
 * Sets up, registers and streams the sign layer. LoadHeader must read the reserved word, the file
 * name field and the layer sign in the order SaveHeader wrote them, since nothing in the record
 * marks where a value starts.
 */
#include "mapmodel/TSymLayer.h"

#include "mapmodel/LayerKindHelpers.h"
#include "mapmodel/MapItemFactory.h"
#include "platform/Stream.h"

TSymLayer::TSymLayer(TMapObj* owner) : TMapLayer(owner)
{
    FItemType = IT_SIGN;
    FListCode = LC_SYM_LAYER;
}

void TSymLayer::RegisterKind()
{
    RegisterMapItemClass(IT_SIGN, LC_SYM_LAYER,
                         [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TSymLayer>(owner); });
}

std::unique_ptr<TObjList> TSymLayer::Create() const
{
    return std::make_unique<TSymLayer>(nullptr);
}

void TSymLayer::SaveHeader(Stream& stream)
{
    TMapLayer::SaveHeader(stream);
    stream.WriteU16(Reserved);
    FFileNameField.Write(stream, FFileName);
    stream.WriteI32(LayerSign);
}

// The layer opens right after its file name is read; without an object store
// to open it stays closed, keeping the name.
void TSymLayer::LoadHeader(Stream& stream)
{
    TMapLayer::LoadHeader(stream);
    Reserved = stream.ReadU16();
    FFileName = FFileNameField.Read(stream);
    LayerSign = stream.ReadI32();
}

TRectDouble TSymLayer::GetExtent()
{
    // Stored in FExtent as well as returned, so both agree after a call.
    FExtent = UnboundedExtent();
    return FExtent;
}

void TSymLayer::Open() {}

void TSymLayer::Close()
{
    FStoreOpen = false;
}

void TSymLayer::SetUseLayerSign(bool on)
{
    // Unlike a setter that compares first, this one marks the layer modified even when the flag
    // already has the asked value.
    FElementFlags = on ? uint16_t(FElementFlags | EF_OWN_SIGN) : uint16_t(FElementFlags & ~EF_OWN_SIGN);
    FModified = true;
}
