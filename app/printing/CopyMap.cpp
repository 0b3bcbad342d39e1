/*
 * Renders a piece of the map to the clipboard or to a file. CopyMap works out the pixel size and
 * picks the format; the bitmap and metafile paths then meet in DrawInto, which makes the single
 * Draw call. Scales change unit on the way: CopyMap and MapCopyPixels use the denominator, the
 * Render functions take the view scale (denominator / 1000) and multiply it back for drawing. The
 * raster cache switch is program-wide state, so a scope guard holds it off around each drawing.
 */
#include "app/printing/CopyMap.h"

#include "app/printing/PrintToBitmaps.h"
#include "app/printing/TMBitmap.h"
#include "foundation/drawing/Palette.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/core/Exception.h"
#include "platform/core/Numbers.h"
#include "platform/files/BmpFile.h"
#include "platform/files/FileStream.h"
#include "platform/files/MemoryStream.h"
#include "platform/metafiles/EmfCanvas.h"
#include "platform/metafiles/WmfCanvas.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <charconv>
#include <filesystem>
#include <fstream>

namespace {

// The raster block cache is off while the copy draws and set to the
// program's setting afterwards, also after a failure.
class RasterCacheOff {
public:
    // The value to restore comes from the caller and is not read from the switch, so the program's
    // setting returns even if the switch was already off here.
    explicit RasterCacheOff(bool after) : FAfter(after) { Switches().UseRasterCache = false; }
    ~RasterCacheOff() { Switches().UseRasterCache = FAfter; }
    // A copy would restore the switch twice, the first time perhaps while drawing still runs.
    RasterCacheOff(const RasterCacheOff&) = delete;
    RasterCacheOff& operator=(const RasterCacheOff&) = delete;

private:
    bool FAfter;
};

TRectDouble FrameOf(const TMinMax& r)
{
    // Map X runs north and Y runs east, so the top edge is the largest X and the right edge the
    // largest Y.
    TRectDouble f;
    f.TopX = r.MaxX;
    f.BottomX = r.MinX;
    f.RightY = r.MaxY;
    f.LeftY = r.MinY;
    return f;
}

void DrawInto(Canvas& canvas, TMap& map, const TRectDouble& frame, int w, int h, double scale, int dpi,
              uint8_t drawFlags)
{
    canvas.IntersectClipRect(0, 0, w, h);
    TMapDrawParams params;
    params.DC = &canvas;
    params.Frame = frame;
    params.x1 = 0;
    params.y1 = 0;
    params.x2 = w;
    params.y2 = h;
    // Receives the denominator, not the view scale: callers multiply by 1000 before they get here.
    params.ViewScale = scale;
    params.PixelsPerInchX = dpi;
    params.PixelsPerInchY = dpi;
    params.DrawFlags = drawFlags;
    params.Pass = -1;
    map.Draw(params);
    canvas.SelectClipRgn(nullptr);
}

std::string Number(double v)
{
    char buffer[64];
    // to_chars ignores the locale, so the separator is a point on every system. Fifteen
    // significant digits with sign and exponent fit easily into 64 characters, which is why the
    // error code is not tested.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

PaletteHandle PaletteOf(const std::string& paletteFile)
{
    return paletteFile.empty() ? ProgramPalette() : LoadPaletteFile(paletteFile);
}

std::string MetafileBytes(TMap& map, const TRectDouble& frame, int w, int h, double scale, int dpi,
                          uint8_t drawFlags, bool plain)
{
    MemoryStream stream;
    if (plain) {
        WmfCanvas canvas(stream, w, h, dpi);
        DrawInto(canvas, map, frame, w, h, scale, dpi, drawFlags);
        // A metafile header records the total size, known only when drawing is over, so the canvas
        // is closed before the bytes are taken from the stream.
        canvas.Close();
    } else {
        EmfCanvas canvas(stream, w, h, dpi);
        DrawInto(canvas, map, frame, w, h, scale, dpi, drawFlags);
        canvas.Close();
    }
    return stream.Bytes();
}

void WriteWholeFile(const std::string& fileName, const std::string& bytes)
{
    FileStream file(fileName, FileMode::Create);
    // A short write counts as a failure. Empty content skips the write, but the file has been
    // opened for creation all the same.
    if (!bytes.empty() && file.Write(bytes.data(), bytes.size()) != bytes.size())
        throw EWriteError("Ошибка записи файла " + fileName);
}

} // namespace

MapCopySize MapCopyPixels(const TMinMax& rect, double scale, int dpi)
{
    // The negated comparison also refuses a NaN scale, which "scale <= 0" would let through.
    if (!(scale > 0) || dpi <= 0)
        throw ERangeError("Неверный масштаб или разрешение копии");
    // Width comes from Y because Y runs east. For example, 500 m at 1:1000 is 500 mm on paper, and
    // at 254 dpi that makes 5000 pixels.
    const double w = (rect.MaxY - rect.MinY) / scale * 1000.0 * dpi / 25.4;
    const double h = (rect.MaxX - rect.MinX) / scale * 1000.0 * dpi / 25.4;
    // Tested while still floating point, since a larger value would not fit an int after rounding;
    // NaN is refused too.
    if (!(w < 2147483647.0) || !(h < 2147483647.0))
        throw ERangeError("Слишком большое изображение");
    // A very small rectangle can round to 0 pixels; RenderMapCopyImage refuses such a size.
    return {RoundToInt(w), RoundToInt(h)};
}

std::string MapCopyLinkFileName(const std::string& bitmapFile)
{
    // Only the last extension is replaced: "plan.v2.bmp" gives "plan.v2.lnk".
    return std::filesystem::path(bitmapFile).replace_extension(".lnk").string();
}

std::string MapCopyLinkText(const TMinMax& rect)
{
    return Number(rect.MaxX) + ";" + Number(rect.MinY) + "\r\n" + Number(rect.MinX) + ";" + Number(rect.MaxY) +
           "\r\n";
}

QImage RenderMapCopyImage(TMap& map, const TMinMax& rect, int w, int h, double scale, int dpi, uint8_t drawFlags,
                          const std::string& paletteFile, bool rasterCacheAfter)
{
    const PaletteHandle palette = PaletteOf(paletteFile);
    if (w <= 0 || h <= 0)
        throw ERangeError("Пустая область копирования");
    // Held whole in memory: a picture past 2 GiB is refused before anything
    // is allocated rather than left to exhaust the machine.
    constexpr int64_t MAX_BYTES = int64_t(1) << 31;
    // The product is formed in 64 bits because it can exceed an int: 30000 x 20000 pixels take 2.4
    // billion bytes and are refused.
    if (int64_t(w) * int64_t(h) * 4 > MAX_BYTES)
        throw ERangeError("Недостаточно памяти для растра " + std::to_string(w) + " x " + std::to_string(h));
    QImage image(w, h, QImage::Format_RGB32);
    // An image Qt could not allocate is null: an error, never an empty picture.
    if (image.isNull())
        throw ERangeError("Недостаточно памяти для растра " + std::to_string(w) + " x " + std::to_string(h));
    // A new QImage holds undefined pixels, so places where the map draws nothing need this fill.
    image.fill(Qt::white);
    const RasterCacheOff cache(rasterCacheAfter);
    QPainter painter(&image);
    {
        // The canvas draws through the painter, so the inner block ends its life before the
        // painter is ended.
        QtCanvas canvas(painter);
        PaletteHandle old = canvas.SelectPalette(palette);
        DrawInto(canvas, map, FrameOf(rect), w, h, scale * 1000.0, dpi, drawFlags);
        canvas.SelectPalette(old);
    }
    painter.end();
    return image;
}

QImage MapCopyImageInDepth(const QImage& image, int pixelFormat, const std::string& paletteFile)
{
    const int bits = IndexToPixelFormat(pixelFormat);
    auto table = [&](int bitCount) {
        PaletteHandle palette = bitCount == 8 ? PaletteOf(paletteFile) : PaletteHandle();
        QList<QRgb> colors;
        // Table entries carry red in the lowest byte, while qRgb takes the components separately:
        // 0x000080FF becomes red 255, green 128, blue 0.
        for (uint32_t c : BmpColorTable(bitCount, palette.get()))
            colors.push_back(qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        return colors;
    };
    QImage out;
    switch (bits) {
    case 1:
        out = image.convertToFormat(QImage::Format_Mono, table(1), Qt::ThresholdDither);
        break;
    case 4:
        // QImage has no 4-bit format, so these pictures hold one colour index per byte. Threshold
        // conversion picks the nearest table colour and leaves no dither pattern in thin lines.
        out = image.convertToFormat(QImage::Format_Indexed8, table(4), Qt::ThresholdDither);
        break;
    case 8:
        out = image.convertToFormat(QImage::Format_Indexed8, table(8), Qt::ThresholdDither);
        break;
    case 15:
        out = image.convertToFormat(QImage::Format_RGB555);
        break;
    case 16:
        out = image.convertToFormat(QImage::Format_RGB16);
        break;
    case 24:
        out = image.convertToFormat(QImage::Format_RGB888);
        break;
    default:
        out = image.convertToFormat(QImage::Format_RGB32);
        break;
    }
    if (out.isNull())
        throw ERangeError("Недостаточно памяти для растра " + std::to_string(image.width()) + " x " +
                          std::to_string(image.height()));
    return out;
}

std::string RenderMapCopyEmf(TMap& map, const TMinMax& rect, int w, int h, double scale, int dpi,
                             uint8_t drawFlags, bool rasterCacheAfter)
{
    const RasterCacheOff cache(rasterCacheAfter);
    return MetafileBytes(map, FrameOf(rect), w, h, scale * 1000.0, dpi, drawFlags, false);
}

void CopyMap(TMap& map, const TMinMax& rect, const TMapCopyParam& p, const MapCopyContext& c)
{
    const int dpi = p.PixelPerInch;
    const double scale = p.ScaleCurrent ? c.ViewScale * 1000.0 : p.Scale; // denominator
    // The two flag sets differ in the lowest bit, which is added for bitmaps; the bits of the base
    // are kept in both.
    const uint8_t metaFlags = c.DrawFlagsBase | 2;
    const uint8_t bitmapFlags = c.DrawFlagsBase | 3;

    if (p.CopyType == 0) {
        const MapCopySize size = MapCopyPixels(rect, scale, dpi);
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Cleared before rendering, so after a failure the clipboard is empty and does not offer
        // an older copy as if it were this one.
        clipboard->clear();
        auto data = std::make_unique<QMimeData>();
        bool any = false;
        if (p.cbEMF) {
            const QByteArray emf =
                QByteArray::fromStdString(RenderMapCopyEmf(map, rect, size.Width, size.Height, scale / 1000.0, dpi,
                                                           metaFlags, c.RasterCacheAfter));
            // The same bytes go out under two type names, since receiving programs differ in the
            // one they look for.
            data->setData("image/emf", emf);
            data->setData("image/x-emf", emf);
            any = true;
        }
        if (p.cbBMP) {
            const QImage image = RenderMapCopyImage(map, rect, size.Width, size.Height, scale / 1000.0, dpi,
                                                    bitmapFlags, c.PaletteFile, c.RasterCacheAfter);
            data->setImageData(MapCopyImageInDepth(image, p.PixelFormat, c.PaletteFile));
            any = true;
        }
        // Until here the unique_ptr owns the data and frees it if rendering throws; setMimeData
        // then takes ownership. With neither format chosen the clipboard stays empty.
        if (any)
            clipboard->setMimeData(data.release());
        return;
    }
    if (p.CopyType != 1)
        return;

    switch (p.FileFormat) {
    case 0: {
        const MapCopySize size = MapCopyPixels(rect, scale, dpi);
        const std::string emf = RenderMapCopyEmf(map, rect, size.Width, size.Height, scale / 1000.0, dpi,
                                                 metaFlags, c.RasterCacheAfter);
        WriteWholeFile(p.FileName, emf);
        break;
    }
    case 1: {
        const MapCopySize size = MapCopyPixels(rect, scale, dpi);
        const QImage image = RenderMapCopyImage(map, rect, size.Width, size.Height, scale / 1000.0, dpi, bitmapFlags,
                                                c.PaletteFile, c.RasterCacheAfter);
        const int bits = IndexToPixelFormat(p.PixelFormat);
        // Only 8-bit files take their colours from the palette file; the other depths pass a null
        // palette.
        const PaletteHandle palette = bits == 8 ? PaletteOf(c.PaletteFile) : PaletteHandle();
        {
            // The block finishes and destroys the writer before the same file is read back below
            // to receive its resolution.
            BmpWriter writer(p.FileName, size.Width, size.Height, bits, palette.get());
            writer.WriteRows(image, 0);
            writer.Finish();
        }
        WriteWholeFile(MapCopyLinkFileName(p.FileName), MapCopyLinkText(rect));
        TMBitmap bitmap;
        bitmap.LoadFromFile(p.FileName);
        // Bitmap headers state resolution per metre: 300 dpi becomes 300 * 1000 / 25.4, rounded to
        // 11811.
        const int32_t ppm = RoundToInt(dpi * 1000.0 / 25.4);
        bitmap.SetPixelsPerMetre(ppm, ppm);
        bitmap.SaveToFile(p.FileName);
        break;
    }
    case 2: {
        if (c.ScreenDpi <= 0)
            throw ERangeError("Неверное разрешение экрана");
        // Keeps the physical size of the view: 960 screen pixels at 96 dpi are 10 inches, which at
        // 300 dpi make 3000 pixels.
        const int w = RoundToInt(double(c.ViewWidth) * dpi / c.ScreenDpi);
        const int h = RoundToInt(double(c.ViewHeight) * dpi / c.ScreenDpi);
        // MetafileBytes leaves the cache switch alone, so this branch needs its own guard, unlike
        // those that go through the Render functions.
        const RasterCacheOff cache(c.RasterCacheAfter);
        // The whole visible view at the view's own scale; the canvas
        // refuses a picture too large for the format with a message.
        const std::string wmf = MetafileBytes(map, c.VisibleFrame, w, h, c.ViewScale * 1000.0, dpi, metaFlags, true);
        WriteWholeFile(p.FileName, wmf);
        break;
    }
    default:
        break;
    }
}
