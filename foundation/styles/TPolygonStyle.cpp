/*
 * Puts a polygon style on a canvas, moves it to and from its record, and takes in its pattern.
 * ApplyToCanvas, WriteRecord and ReadRecord run the line part first, then add the fill. ReadRecord
 * and LoadPattern both hand BMP bytes to SetPatternData, which keeps the bytes and the decoded
 * bitmap in step: brushes are made from the bitmap, records from the bytes.
 */
#include "foundation/styles/TPolygonStyle.h"

#include "foundation/drawing/Palette.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/Exception.h"
#include "platform/files/BmpFile.h"
#include "platform/files/FileStream.h"
#include "platform/files/Stream.h"

#include <QImage>
#include <cstdint>

namespace {
// The wording of the bitmaps embedded in other records.
EReadError BadPicture(const std::string& sourceName)
{
    return EReadError("Неверный формат точечного рисунка" + (sourceName.empty() ? std::string() : " в " + sourceName));
}
} // namespace

void TPolygonStyle::ApplyToCanvas(Canvas& canvas, double factor)
{
    TLineStyle::ApplyToCanvas(canvas, factor);
    // Both are tested because a record may have the flag set with a count of 0; no bitmap is held
    // then, and the brush style applies.
    if (PatternFlag && FPatternBitmap) {
        canvas.SelectBrush(CanvasBrush::CreatePattern(FPatternBitmap));
        return;
    }
    if (BrushStyle == BRUSH_SOLID) {
        canvas.SelectBrush(CanvasBrush::CreateSolid(PaletteColor(FillColor)));
    } else if (BrushStyle > BRUSH_CLEAR && BrushStyle <= BRUSH_DIAG_CROSS) {
        // Styles 2..7 are HS_HORIZONTAL..HS_DIAGCROSS in order.
        canvas.SelectBrush(CanvasBrush::CreateHatch(BrushStyle - 2, PaletteColor(FillColor)));
        canvas.SetBkMode(TRANSPARENT);
    }
}

// Has to come before ApplyToCanvas: both replace the pen, so the other order would lose the
// outline.
void TPolygonStyle::ApplyFill(Canvas& canvas)
{
    canvas.SelectPen(CanvasPen::StockNull());
    canvas.SelectBrush(CanvasBrush::CreateSolid(BackColor));
}

void TPolygonStyle::WriteRecord(Stream& stream) const
{
    TLineStyle::WriteRecord(stream);
    stream.WriteU32(FillColor);
    stream.WriteU8(BrushStyle);
    stream.WriteU32(BackColor);
    stream.WriteU8(Transparent);
    stream.WriteU8(PatternFlag);
    // A pattern still held while the flag is 0 is not saved.
    if (!PatternFlag)
        return;
    if (FPatternData.size() > size_t(INT32_MAX))
        throw EWriteError(stream.Name());
    // With the flag set but no pattern held, the count is 0 and the record takes 105 + 4 = 109
    // bytes.
    stream.WriteI32(int32_t(FPatternData.size()));
    stream.WriteBytes(FPatternData);
}

void TPolygonStyle::ReadRecord(Stream& stream)
{
    TLineStyle::ReadRecord(stream);
    FillColor = stream.ReadU32();
    BrushStyle = stream.ReadU8();
    BackColor = stream.ReadU32();
    Transparent = stream.ReadU8();
    PatternFlag = stream.ReadU8();
    if (!PatternFlag)
        return;
    int32_t size = stream.ReadI32();
    if (size < 0)
        throw BadPicture(stream.Name());
    if (size == 0) {
        FPatternData.clear();
        FPatternBitmap.reset();
        return;
    }
    // Checked before the bytes are allocated.
    stream.Require(size);
    SetPatternData(stream.ReadBytes(size_t(size)), stream.Name());
}

void TPolygonStyle::LoadPattern(const std::string& fileName)
{
    FileStream file(fileName, FileMode::OpenRead);
    const int64_t size = file.Size();
    // The upper limit matches the i32 count of the record and the int length passed to Qt.
    if (size <= 0 || size > INT32_MAX)
        throw BadPicture(fileName);
    SetPatternData(file.ReadBytes(size_t(size)), fileName);
}

void TPolygonStyle::SetPatternData(std::string bytes, const std::string& sourceName)
{
    // A header claiming more pixels than its bytes hold would have Qt's
    // reader fill them all.
    QImage image;
    // Throws before either member changes, so a bad image leaves the old pattern whole.
    if (BmpDeclaresMorePixelsThanItHolds(bytes.data(), bytes.size()) ||
        !image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "BMP"))
        throw BadPicture(sourceName);
    FPatternBitmap = CanvasBitmap::FromImage(image);
    FPatternData = std::move(bytes);
}
