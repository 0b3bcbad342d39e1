/*
 * Implements the geodetic point layer's registration and its settings record. The constructor sets
 * the item type and list code under which RegisterKind registers the class, and SaveHeader and
 * LoadHeader add the layer's own fields after the base header. Opening does nothing, and a request
 * to create the point file is answered with an error message.
 */
#include "mapmodel/TGeoPointLayer.h"

#include "mapmodel/MapItemFactory.h"
#include "platform/Stream.h"
#include "platform/UiHooks.h"

TGeoPointLayer::TGeoPointLayer(TMapObj* owner) : TMapLayer(owner)
{
    FItemType = IT_GEOPOINT;
    FListCode = LC_GEO_POINT_LAYER;
}

void TGeoPointLayer::RegisterKind()
{
    RegisterMapItemClass(IT_GEOPOINT, LC_GEO_POINT_LAYER,
                         [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TGeoPointLayer>(owner); });
}

std::unique_ptr<TObjList> TGeoPointLayer::Create() const
{
    // Makes an empty layer of the same kind without an owner; the settings of this one are not
    // copied.
    return std::make_unique<TGeoPointLayer>(nullptr);
}

void TGeoPointLayer::SaveHeader(Stream& stream)
{
    // The base header must come first, here and in LoadHeader. By the sizes given in the header
    // file, the fields after it take 622 bytes, so a change in one method has to be matched in the
    // other.
    TMapLayer::SaveHeader(stream);
    FFileNameField.Write(stream, FFileName);
    stream.WriteI32(StyleCode);
    NameFont.Write(stream);
    HeightFont.Write(stream);
    stream.WriteI32(LabelFlags);
    stream.WriteU8(MarkerShape);
    stream.WriteU8(Fill);
    stream.WriteU32(MarkerColor);
    stream.WriteDouble(MarkerSize);
    stream.WriteI32(Reserved1);
    CoordinatesFont.Write(stream);
    stream.WriteU64(Reserved2);
    stream.WriteU64(Reserved3);
    stream.WriteDouble(LineWidth);
}

// Loading clears the load-failed flag and then opens the layer; opening
// reads no point file yet, so the layer stays closed.
void TGeoPointLayer::LoadHeader(Stream& stream)
{
    TMapLayer::LoadHeader(stream);
    FFileName = FFileNameField.Read(stream);
    StyleCode = stream.ReadI32();
    NameFont.Read(stream);
    HeightFont.Read(stream);
    LabelFlags = stream.ReadI32();
    MarkerShape = stream.ReadU8();
    Fill = stream.ReadU8();
    MarkerColor = stream.ReadU32();
    MarkerSize = stream.ReadDouble();
    Reserved1 = stream.ReadI32();
    CoordinatesFont.Read(stream);
    // Read as integers, so the bits pass through without any floating-point handling.
    Reserved2 = stream.ReadU64();
    Reserved3 = stream.ReadU64();
    LineWidth = stream.ReadDouble();
    FLoadFailed = false;
}

void TGeoPointLayer::Open() {}

void TGeoPointLayer::CreateFile()
{
    ShowError("Нельзя создать файл геодезических точек!");
}
