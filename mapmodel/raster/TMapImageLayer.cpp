/*
 * Keeps one picture file on the map: stores its name and link points in the layer's record, loads
 * the file and works out the map rectangle it covers. The placement uses the picture's size at the
 * moment of the call, so it has to be computed again after a change of picture, link points or
 * link mode. A raster is held as a bitmap, a metafile only as a size, and both are cleared before
 * a load. A file that fails to load leaves no picture.
 */
#include "mapmodel/raster/TMapImageLayer.h"

#include "mapmodel/layers/LayerKindHelpers.h"
#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/TMapItemExt.h"
#include "mapmodel/raster/MetafilePicture.h"
#include "mapmodel/raster/PictureFormats.h"
#include "mapmodel/raster/PictureLoaders.h"
#include "platform/core/CodePage.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"
#include "platform/files/Stream.h"

#include <exception>

TMapImageLayer::TMapImageLayer(TMapObj* owner) : TMapLayer(owner)
{
    FItemType = IT_IMAGE;
    FListCode = LC_MAP_IMAGE_LAYER;
    // Both setters mark the layer modified, so a new layer starts out that way.
    SetDrawType(0);
    SetUnloadWhenHidden(true);
    CalcPlacement();
}

void TMapImageLayer::RegisterKind()
{
    RegisterMapItemClass(IT_IMAGE, LC_MAP_IMAGE_LAYER,
                         [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TMapImageLayer>(owner); });
}

std::unique_ptr<TObjList> TMapImageLayer::Create() const
{
    return std::make_unique<TMapImageLayer>(nullptr);
}

void TMapImageLayer::SaveHeader(Stream& stream)
{
    // LoadHeader must read the same fields in the same order.
    TMapLayer::SaveHeader(stream);
    FFileNameField.Write(stream, FFileName);
    for (const ImageLinkPoint& point : LinkPoints)
        point.Write(stream);
    stream.WriteU8(FLinkMode);
}

void TMapImageLayer::LoadHeader(Stream& stream)
{
    TMapLayer::LoadHeader(stream);
    FFileName = FFileNameField.Read(stream);
    for (ImageLinkPoint& point : LinkPoints)
        point.Read(stream);
    FLinkMode = stream.ReadU8();
    // With no picture loaded the size counts as 0 × 0, so link points at pixel 0 or beyond do not
    // widen the bottom and right edges until Open computes them again.
    CalcPlacement();
}

void TMapImageLayer::Open()
{
    LoadPictureFile();
    RememberFileDate();
    // Set even when no picture was loaded, so Draw tries again only after the file has changed,
    // not every time.
    FStoreOpen = true;
    CalcPlacement();
}

void TMapImageLayer::Close()
{
    // The placement is kept, so a closed layer still reports its extent.
    FreePicture();
    FStoreOpen = false;
}

void TMapImageLayer::OpenFile(const std::string& fileName)
{
    Close();
    SetFileName(fileName);
    FModified = true;
    Open();
}

void TMapImageLayer::FreePicture()
{
    FPicture.reset();
    FPreview.reset();
    FMetafileSize = QSize();
}

void TMapImageLayer::LoadPictureFile()
{
    FreePicture();
    const std::string name = LocalFileName();
    if (!FileExists(name))
        return;
    const std::string extension = AnsiUpperCase(ExtensionPart(name));
    // Whatever a damaged or unsupported file raises, the layer is left
    // without a picture and the map draws on.
    try {
        if (extension == ".WMF" || extension == ".EMF") {
            MetafilePicture metafile;
            metafile.LoadFromFile(name);
            // The metafile object ends with this block; its size is all the placeholder needs.
            if (!metafile.Empty())
                FMetafileSize = QSize(metafile.Width(), metafile.Height());
            return;
        }
        EnsurePictureFormats();
        QImage image = LoadPicture(name);
        if (!image.isNull())
            FPicture = CanvasBitmap::FromImage(image);
    } catch (const std::exception&) {
        FreePicture();
    }
}

int32_t TMapImageLayer::GetPictureWidth() const
{
    return FPicture ? FPicture->Width() : IsMetafile() ? FMetafileSize.width() : 0;
}

int32_t TMapImageLayer::GetPictureHeight() const
{
    return FPicture ? FPicture->Height() : IsMetafile() ? FMetafileSize.height() : 0;
}

int TMapImageLayer::GetDrawType()
{
    int32_t bits = Extension().ExtFlags & IMAGE_DRAW_TYPE_MASK;
    // The mask leaves a multiple of 0x1000: 0x4000 gives 4 - 1 = 3 and 0x8000 gives 7.
    if (bits >= 0x2000 && bits <= 0x8000)
        return bits / 0x1000 - 1;
    return 0;
}

void TMapImageLayer::SetDrawType(int type)
{
    int32_t& flags = Extension().ExtFlags;
    // The outer mask keeps a type that is too large out of the other flags: type 15 makes 0x10000,
    // which is the unload switch.
    flags = (flags & ~IMAGE_DRAW_TYPE_MASK) | ((0x1000 * (type + 1)) & IMAGE_DRAW_TYPE_MASK);
    FModified = true;
}

bool TMapImageLayer::GetUnloadWhenHidden()
{
    return (Extension().ExtFlags & IMAGE_UNLOAD_WHEN_HIDDEN) != 0;
}

void TMapImageLayer::SetUnloadWhenHidden(bool on)
{
    int32_t& flags = Extension().ExtFlags;
    flags = on ? (flags | IMAGE_UNLOAD_WHEN_HIDDEN) : (flags & ~IMAGE_UNLOAD_WHEN_HIDDEN);
    FModified = true;
}

void TMapImageLayer::SetLinkMode(uint8_t mode)
{
    FLinkMode = mode;
    CalcPlacement();
}

void TMapImageLayer::CalcPlacementFor(int64_t width, int64_t height)
{
    if (FLinkMode != LINK_TWO_POINTS) {
        // The other modes are stored with their points but not placed.
        FPlacement = UnboundedExtent();
        return;
    }
    const ImageLinkPoint& a = LinkPoints[0];
    const ImageLinkPoint& b = LinkPoints[1];
    // On equal map X, B gives the top; on equal map Y, A gives the right.
    const ImageLinkPoint& top = a.MapX > b.MapX ? a : b;
    // Compared by address, so that two points with equal values still fill both roles.
    const ImageLinkPoint& bottom = &top == &a ? b : a;
    const ImageLinkPoint& right = a.MapY >= b.MapY ? a : b;
    const ImageLinkPoint& left = &right == &a ? b : a;

    TRectDouble p;
    p.TopX = top.MapX;
    p.BottomX = bottom.MapX;
    p.RightY = right.MapY;
    p.LeftY = left.MapY;
    int64_t topRow = top.PixelY;
    int64_t bottomRow = bottom.PixelY;
    int64_t rightColumn = right.PixelX;
    int64_t leftColumn = left.PixelX;
    // Points on one row give no scale, and 1.0 avoids a division by zero. Map X 1000 at row 50 and
    // 800 at row 150 give 200 / 100 = 2 units per row.
    FUnitsPerRow = bottomRow == topRow ? 1.0 : (p.TopX - p.BottomX) / double(bottomRow - topRow);
    FUnitsPerColumn = rightColumn == leftColumn ? 1.0 : (p.RightY - p.LeftY) / double(rightColumn - leftColumn);

    // Widened to the whole picture.
    if (topRow > 0)
        p.TopX += double(topRow) * FUnitsPerRow;
    if (leftColumn > 0)
        p.LeftY -= double(leftColumn) * FUnitsPerColumn;
    // In that example a picture of 200 rows has its top raised to 1000 + 50 × 2 = 1100 and its
    // bottom lowered to 800 - 50 × 2 = 700.
    if (bottomRow < height)
        p.BottomX -= double(height - bottomRow) * FUnitsPerRow;
    if (rightColumn < width)
        p.RightY += double(width - rightColumn) * FUnitsPerColumn;
    FPlacement = p;
}
