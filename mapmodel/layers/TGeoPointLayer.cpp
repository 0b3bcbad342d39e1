/*
 * Holds points that live in an outside text file, while the map stream carries only the layer's
 * settings. Open reads the file into FPoints, and searching goes through OpenIfNeeded, which calls
 * Open again when the file has changed. FStoreOpen tells that the points may be used, and
 * FLoadFailed blocks further tries until LoadHeader or OpenFile clears it. SaveHeader and
 * LoadHeader must keep the same field order and widths.
 */
#include "mapmodel/layers/TGeoPointLayer.h"

#include "mapmodel/layers/TLayerGeoPoint.h"
#include "mapmodel/map/MapItemFactory.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Stream.h"

#include <algorithm>

TGeoPointLayer::TGeoPointLayer(TMapObj* owner) : TMapLayer(owner), FPoints(std::make_unique<TPointList>())
{
    FItemType = IT_GEOPOINT;
    FListCode = LC_GEO_POINT_LAYER;
}

TGeoPointLayer::~TGeoPointLayer() = default;

void TGeoPointLayer::RegisterKind()
{
    RegisterMapItemClass(IT_GEOPOINT, LC_GEO_POINT_LAYER,
                         [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TGeoPointLayer>(owner); });
}

std::unique_ptr<TObjList> TGeoPointLayer::Create() const
{
    return std::make_unique<TGeoPointLayer>(nullptr);
}

void TGeoPointLayer::SaveHeader(Stream& stream)
{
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
    Reserved2 = stream.ReadU64();
    Reserved3 = stream.ReadU64();
    LineWidth = stream.ReadDouble();
    // Open returns at once while this flag is set, so it is cleared first. Opening comes after the
    // whole record has been read.
    FLoadFailed = false;
    Open();
}

void TGeoPointLayer::Open()
{
    const std::string fileName = LocalFileName();
    // A missing file ends here without a message and without setting FLoadFailed, so a closed
    // layer tries again at its next use.
    if (FLoadFailed || !FileExists(fileName))
        return;
    RememberFileDate();
    FPoints->LoadFromFile(fileName);
    const int16_t status = FPoints->StatusCode();
    if (status != POINTS_OK)
        ShowError(FPoints->StatusText());
    if (status == POINTS_FILE_NOT_FOUND || status == POINTS_EMPTY) {
        FStoreOpen = false;
        FLoadFailed = true;
    } else {
        FStoreOpen = true;
    }
    if (FStoreOpen)
        UpdateExtent();
}

void TGeoPointLayer::OpenIfNeeded()
{
    if ((!FStoreOpen && !FLoadFailed) || FileChanged())
        Open();
}

void TGeoPointLayer::OpenFile(const std::string& fileName)
{
    SetFileName(fileName);
    SetModified(true);
    FLoadFailed = false;
    Open();
}

void TGeoPointLayer::UpdateExtent()
{
    // X is the vertical axis. Points (10, 5) and (30, 2) give TopX 30, BottomX 10, RightY 5 and
    // LeftY 2.
    TRectDouble extent = EmptyExtent();
    for (int i = 0; i < FPoints->Count(); ++i) {
        const TLayerGeoPoint& p = FPoints->GetPoint(i);
        extent.TopX = std::max(extent.TopX, p.X);
        extent.BottomX = std::min(extent.BottomX, p.X);
        extent.RightY = std::max(extent.RightY, p.Y);
        extent.LeftY = std::min(extent.LeftY, p.Y);
    }
    FExtent = extent;
}

std::optional<TDblPoint> TGeoPointLayer::FindNearestVertex(TEditObjPtr& obj, double x, double y, double radius,
                                                           double)
{
    // Released before any return, so the caller's object is gone even when nothing is found.
    obj.reset();
    OpenIfNeeded();
    if (!FStoreOpen)
        return std::nullopt;
    const TLayerGeoPoint* nearest = FPoints->FindNearest(radius, x, y);
    if (!nearest)
        return std::nullopt;
    return TDblPoint{nearest->X, nearest->Y};
}

void TGeoPointLayer::CreateFile()
{
    ShowError("Нельзя создать файл геодезических точек!");
}
