#pragma once
// The common part of the two metafile canvases (EmfCanvas, WmfCanvas): a
// canvas of w × h pixels at a given density that writes each drawing call as
// records instead of pixels. It keeps track of what the file has been told so
// far (selected pen, brush and font, colours, modes, clip) and before every
// primitive writes only what changed: a new object is created, selected, and
// the one it replaced deleted, so the file's object table stays small.
//
// Text is measured with the Qt font mapping at the picture's density, so
// layouts computed through this canvas match those of QtCanvas. DrawText
// lays its lines out with that measure and writes each as a text record.
//
// Stretched copies become device-independent bitmaps inside the records,
// cut to the part that shows; a monochrome source is written as a 1-bit
// bitmap coloured by the text and background colours at the call.
//
// Records collect in memory and go to the stream in blocks; Close() writes
// the end record and the header's totals. A failed write (EWriteError from
// the stream) propagates from the drawing call or from Close(); after that
// the canvas writes nothing more. A canvas destroyed without Close() leaves
// an unfinished file that the caller must discard.

#include "platform/canvas/Canvas.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QtCanvas;
class Stream;

// Little-endian record bytes.
class RecordBytes {
public:
    void U8(uint8_t v) { FData.push_back(static_cast<char>(v)); }
    void U16(uint16_t v);
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v);
    void Bytes(const std::string& bytes) { FData += bytes; }
    void PadTo(size_t multiple);
    void PatchU32(size_t at, uint32_t v);
    void PatchU16(size_t at, uint16_t v);
    size_t Size() const { return FData.size(); }
    std::string& Data() { return FData; }

private:
    std::string FData;
};

// A device-independent bitmap: BITMAPINFO (header and colour table) and the
// pixel rows bottom-up, each padded to 4 bytes.
struct DibBytes {
    std::string Info;
    std::string Bits;
    int Width = 0;
    int Height = 0;
};
// Colour images become 24-bit DIBs. A monochrome image becomes a 1-bit DIB
// whose colour table holds the text colour for 0 bits and the background
// colour for 1 bits, the colours a monochrome source is drawn in.
DibBytes MakeDib(const QImage& image, bool monochrome, uint32_t textRgb, uint32_t bkRgb);

// A stretched copy (all sizes positive) cut to what reads inside the source
// bitmap and writes inside a destination limit. Whole source pixels keep
// their exact places; a source pixel only partly inside the limit becomes a
// copy of its own, cut to the limit, so no destination coordinate grows
// beyond the limit by more than rounding. Empty when nothing remains.
struct BltPart {
    int X, Y, Width, Height; // destination
    int SourceX, SourceY, SourceWidth, SourceHeight;
    friend bool operator==(const BltPart&, const BltPart&) = default;
};
std::vector<BltPart> ClipBlt(const BltPart& blt, int sourceWidth, int sourceHeight, const TRect& destLimit);

class MetafileCanvas : public Canvas {
public:
    ~MetafileCanvas() override;

    FontHandle SelectFont(FontHandle font) override;

    TRect DeviceRect() const override { return {0, 0, FWidth, FHeight}; }
    int PixelsPerInchX() const override { return FDpi; }
    int PixelsPerInchY() const override { return FDpi; }

    uint32_t SetPixel(int x, int y, uint32_t color) override;
    int DrawText(const std::string& text, TRect& rect, uint32_t format) override;
    TSize GetTextExtent(const std::string& text) override;
    TextMetrics GetTextMetrics() override;
    OutlineTextMetrics GetOutlineTextMetrics() override;

    // Writes the end record and completes the header. Throws EWriteError
    // when the stream refuses bytes. A second call does nothing.
    void Close();
    bool Closed() const { return FClosed; }
    // Records written so far, header and end record included.
    int64_t RecordCount() const { return FRecords; }

protected:
    MetafileCanvas(Stream& out, int width, int height, int dpi);

    // Records: Begin starts one and returns the buffer; End counts it and
    // returns where it started, for the writer to fill in its size.
    RecordBytes& Begin();
    size_t End();
    // The record buffer, for completing the record begun last.
    RecordBytes& Buffer() { return FBuffer; }
    // What was written before the records (the header), patched at Close.
    virtual void WriteHeader(RecordBytes& header) = 0;
    virtual void WriteEnd() = 0;
    virtual void PatchHeader(RecordBytes& header, int64_t totalBytes) = 0;

    // Object records. Slots are the file's object table entries, lowest free
    // first.
    virtual void WritePen(int slot, const CanvasPen& pen, uint32_t rgb) = 0;
    virtual void WriteBrush(int slot, const CanvasBrush& brush, uint32_t rgb, uint32_t textRgb, uint32_t bkRgb) = 0;
    virtual void WriteFont(int slot, const LogFont& font) = 0;
    virtual void WriteSelect(int slot) = 0;
    virtual void WriteDelete(int slot) = 0;
    // State records.
    virtual void WriteTextColor(uint32_t rgb) = 0;
    virtual void WriteBkColor(uint32_t rgb) = 0;
    virtual void WriteBkMode(int mode) = 0;
    virtual void WriteRop2(int rop) = 0;
    virtual void WritePolyFillMode(int mode) = 0;
    virtual void WriteTextAlign(uint32_t align) = 0;
    virtual void WriteStretchMode(int mode) = 0;
    // The clip (null: none). A writer that resets the device state to set it
    // calls ForgetState() afterwards.
    virtual void WriteClip(const QRegion* clip) = 0;
    virtual void WritePixel(int x, int y, uint32_t rgb) = 0;

    // Brings the file's state up to the canvas's before a primitive; call
    // only while Drawable().
    void Sync();
    bool Drawable() const { return !FClosed && !FFailed; }
    // The file's device state was reset: selections and attributes must be
    // written again; created objects stay.
    void ForgetState();
    int MaxSlots() const { return FMaxSlots; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Dpi() const { return FDpi; }
    // Per-character advances of a text in the selected font, one per UTF-16
    // unit (the second unit of a pair gets 0).
    std::vector<int> Advances(const std::u16string& text);
    // Flushes collected records when they are many.
    void MaybeFlush();
    // The pixels a stretched copy reads, cropped to the part it uses; a
    // source far larger than its destination is reduced to the destination's
    // size first, so a file never carries more pixels than it shows.
    static QImage SourcePixels(const CanvasBitmap& source, const BltPart& part);

private:
    struct Selected {
        int Slot = -1;
        bool InDc = false;
    };
    void EnsureHeader();
    int AllocSlot();
    void FreeSlot(int slot);
    void Flush();
    void Replace(Selected& sel, const std::function<void(int)>& create);

    Stream& FOut;
    int64_t FStart;
    int FWidth;
    int FHeight;
    int FDpi;
    RecordBytes FHeader;
    RecordBytes FBuffer;
    size_t FRecordStart = 0;
    int64_t FWritten = 0;
    int64_t FRecords = 0;
    bool FClosed = false;
    bool FFailed = false;

    std::vector<bool> FSlots;
    int FMaxSlots = 0;
    Selected FPenSel, FBrushSel, FFontSel;
    PenHandle FOutPen;
    uint32_t FOutPenRgb = 0;
    BrushHandle FOutBrush;
    uint32_t FOutBrushKey[3] = {0, 0, 0};
    FontHandle FOutFont;
    std::optional<uint32_t> FOutTextColor, FOutBkColor, FOutTextAlign;
    std::optional<int> FOutBkMode, FOutRop2, FOutFillMode, FOutStretchMode;
    bool FOutClipKnown = false;
    std::optional<QRegion> FOutClip;

    QImage FMeasureImage;
    std::unique_ptr<QPainter> FMeasurePainter;
    std::unique_ptr<QtCanvas> FMeasure;
};
