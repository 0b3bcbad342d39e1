#include "mapmodel/TTextLayer.h"

#include "mapmodel/LayerKindHelpers.h"
#include "mapmodel/MapItemFactory.h"

TTextLayer::TTextLayer(TMapObj* owner) : TMapLayer(owner)
{
    FItemType = IT_TEXT;
    FListCode = LC_TEXT_LAYER;
}

void TTextLayer::RegisterKind()
{
    RegisterMapItemClass(IT_TEXT, LC_TEXT_LAYER,
                         [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TTextLayer>(owner); });
}

std::unique_ptr<TObjList> TTextLayer::Create() const
{
    return std::make_unique<TTextLayer>(nullptr);
}

void TTextLayer::SaveHeader(Stream& stream)
{
    TMapLayer::SaveHeader(stream);
    FSettings.Write(stream, FFileName);
}

// Loading a record with a file name opens the layer at once; without an
// object store to open it stays closed, keeping the name and mode.
void TTextLayer::LoadHeader(Stream& stream)
{
    TMapLayer::LoadHeader(stream);
    FSettings.Read(stream, FFileName);
}

TRectDouble TTextLayer::GetExtent()
{
    FExtent = UnboundedExtent();
    return FExtent;
}

void TTextLayer::Open() {}

void TTextLayer::Close()
{
    FStoreOpen = false;
}

void TTextLayer::DrawToDC(Canvas&, const TRectDouble&, double, int32_t, int32_t, int32_t, int32_t) {}

void TTextLayer::SetSizeCorrection(bool on)
{
    if (on == GetSizeCorrection())
        return;
    FElementFlags = on ? uint16_t(FElementFlags | EF_SIZE_CORRECT) : uint16_t(FElementFlags & ~EF_SIZE_CORRECT);
    FModified = true;
}
