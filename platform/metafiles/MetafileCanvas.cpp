/*
 * Turns canvas state and calls into metafile bytes for a format writer that supplies the actual
 * record layouts. A primitive first runs Sync, which compares the canvas with the FOut... fields
 * and emits what differs, then appends its own record to FBuffer between Begin and End. MaybeFlush
 * moves finished records to the stream, with the header going ahead of the first block, and Close
 * returns to the start to rewrite that header with its totals. Text is measured on a separate Qt
 * canvas that is given the same font, and the free functions prepare bitmaps and cut stretched
 * copies for the writers.
 */
#include "platform/metafiles/MetafileCanvas.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/core/Exception.h"
#include "platform/files/Stream.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Records are handed to the stream in blocks of about this size.
constexpr size_t FLUSH_BYTES = 1 << 20;

// Colours here carry red in the low byte, while a DIB colour table wants blue, green, red and a
// zero byte. Pure red, 0x0000FF, therefore comes out as 00 00 FF 00.
void RgbQuad(RecordBytes& r, uint32_t rgb)
{
    r.U8(static_cast<uint8_t>(rgb >> 16));
    r.U8(static_cast<uint8_t>(rgb >> 8));
    r.U8(static_cast<uint8_t>(rgb));
    r.U8(0);
}

} // namespace

void RecordBytes::U16(uint16_t v)
{
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
}

// Low half first, and U16 puts the low byte first, so 0x12345678 is stored as 78 56 34 12 whatever
// the byte order of the machine.
void RecordBytes::U32(uint32_t v)
{
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
}

// Copies the bit pattern rather than converting the number: 1.0f is 0x3F800000 and is stored as 00
// 00 80 3F.
void RecordBytes::F32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
}

// Counts from the start of the buffer, not of the current record, so a record is aligned within
// itself only if it began on a multiple too. A size of 10 padded to 4 gains two zero bytes; a size
// of 12 gains none. The multiple must not be 0.
void RecordBytes::PadTo(size_t multiple)
{
    while (FData.size() % multiple != 0)
        U8(0);
}

// Overwrites bytes that are already there and never grows the buffer, so all four must have been
// written before. An offset into the record buffer stops being valid once Flush empties it.
void RecordBytes::PatchU32(size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        FData[at + i] = static_cast<char>(v >> (8 * i));
}

void RecordBytes::PatchU16(size_t at, uint16_t v)
{
    FData[at] = static_cast<char>(v);
    FData[at + 1] = static_cast<char>(v >> 8);
}

DibBytes MakeDib(const QImage& image, bool monochrome, uint32_t textRgb, uint32_t bkRgb)
{
    DibBytes dib;
    dib.Width = image.width();
    dib.Height = image.height();
    const int bits = monochrome ? 1 : 24;
    // Rows are rounded up to whole 32-bit units. Ten pixels at 24 bits are 240 bits, giving (240 +
    // 31) / 32 = 8 units or 32 bytes; at 1 bit they take one unit, 4 bytes.
    const size_t stride = ((static_cast<size_t>(dib.Width) * bits + 31) / 32) * 4;
    RecordBytes info;
    info.U32(40);
    info.I32(dib.Width);
    info.I32(dib.Height); // positive: rows bottom-up
    info.U16(1);
    info.U16(static_cast<uint16_t>(bits));
    info.U32(0); // BI_RGB
    info.U32(static_cast<uint32_t>(stride * dib.Height));
    info.I32(0);
    info.I32(0);
    // Number of colour table entries: the two quads below for a 1-bit image, none for 24-bit
    // pixels.
    info.U32(monochrome ? 2 : 0);
    info.U32(0);
    if (monochrome) {
        RgbQuad(info, textRgb);
        RgbQuad(info, bkRgb);
    }
    dib.Info = std::move(info.Data());

    // Filling with zeros first also sets the padding at the end of each row, which the loops below
    // do not write.
    dib.Bits.assign(stride * dib.Height, '\0');
    if (monochrome) {
        // Format_Mono keeps the leftmost pixel in the highest bit, as a DIB does, so rows can be
        // copied whole. An image already in that format is taken bit for bit; its own colour table
        // is not consulted.
        QImage mono = image.format() == QImage::Format_Mono ? image : image.convertToFormat(QImage::Format_Mono);
        // For a width of 10, rowBytes is 2 and the mask is the low byte of 0xFF00 >> 2, that is
        // 0xC0, keeping the two pixels in the last byte. A width divisible by 8 shifts by 8 and
        // gives 0xFF, keeping the whole byte.
        const size_t rowBytes = (static_cast<size_t>(dib.Width) + 7) / 8;
        // Bits past the last pixel are left 0.
        const uint8_t lastMask = static_cast<uint8_t>(0xFF00 >> (dib.Width % 8 == 0 ? 8 : dib.Width % 8));
        for (int y = 0; y < dib.Height; ++y) {
            // The top image row goes to the last place in the block, matching the positive height
            // in the header.
            char* row = &dib.Bits[stride * (dib.Height - 1 - y)];
            std::memcpy(row, mono.constScanLine(y), rowBytes);
            row[rowBytes - 1] = static_cast<char>(static_cast<uint8_t>(row[rowBytes - 1]) & lastMask);
        }
    } else {
        QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < dib.Height; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            char* out = &dib.Bits[stride * (dib.Height - 1 - y)];
            for (int x = 0; x < dib.Width; ++x) {
                *out++ = static_cast<char>(qBlue(line[x]));
                *out++ = static_cast<char>(qGreen(line[x]));
                *out++ = static_cast<char>(qRed(line[x]));
            }
        }
    }
    return dib;
}

namespace {

// A piece of one axis: start and length in the destination (D, Dw), then start and length in the
// source (S, Sw).
struct Span {
    int D, Dw, S, Sw;
};

// One axis of a stretched copy: destination d0 + t·dw shows source s0 + t·sw
// (0 ≤ t ≤ 1, both lengths positive). The visible part is cut into whole
// source pixels mapped exactly, and the partly visible pixel at either end,
// which is one colour and so may be cut to the limit on its own.
std::vector<Span> ClipAxis(double d0, double dw, double s0, double sw, double sLimit, double dLo, double dHi)
{
    // t0 and t1 bound the visible share of the copy. Each narrow call solves lo ≤ start + t·span ≤
    // hi for t, which needs a positive span; ClipBlt turns other sizes away beforehand.
    double t0 = 0, t1 = 1;
    auto narrow = [&](double lo, double hi, double start, double span) {
        t0 = std::max(t0, (lo - start) / span);
        t1 = std::min(t1, (hi - start) / span);
    };
    narrow(0, sLimit, s0, sw);
    narrow(dLo, dHi, d0, dw);
    std::vector<Span> spans;
    if (!(t1 > t0))
        return spans;
    const double u0 = s0 + t0 * sw, u1 = s0 + t1 * sw; // visible source
    const double v0 = d0 + t0 * dw, v1 = d0 + t1 * dw; // visible destination
    // The clamp keeps floating-point error from placing an edge just outside the visible range.
    auto dest = [&](double u) { return std::clamp(d0 + (u - s0) / sw * dw, v0, v1); };
    // Both ends are rounded and then subtracted, instead of rounding a length, so neighbouring
    // pieces share the same edge with no gap or overlap. A piece that rounds to no destination
    // pixels is dropped.
    auto add = [&](double from, double to, double source, double count) {
        const int a = static_cast<int>(std::nearbyint(from)), b = static_cast<int>(std::nearbyint(to));
        if (b > a && count > 0)
            spans.push_back({a, b - a, static_cast<int>(source), static_cast<int>(count)});
    };
    // Example: source 0 to 10 shown at 0 to 100 with the limit starting at 15. Then u0 is 1.5 and
    // inner0 is 2, so source pixel 1 fills 15 to 20 as a piece of its own, and source pixels 2 to
    // 9 fill 20 to 100 at their exact scale.
    const double inner0 = std::ceil(u0), inner1 = std::floor(u1);
    // With u0 = 1.2 and u1 = 1.8, inner0 is 2 and inner1 is 1: no pixel boundary is visible, and
    // one piece of source pixel 1 covers everything.
    if (inner0 > inner1) { // within one source pixel
        add(v0, v1, std::floor(u0), 1);
        return spans;
    }
    if (inner0 > u0)
        add(v0, dest(inner0), inner0 - 1, 1);
    add(dest(inner0), dest(inner1), inner0, inner1 - inner0);
    if (u1 > inner1)
        add(dest(inner1), v1, inner1, 1);
    return spans;
}

} // namespace

// The axes are cut independently and then combined, so up to three pieces each way give at most
// nine parts, listed row by row. If either axis has nothing visible the result is empty, as it is
// for zero or negative (mirrored) sizes.
std::vector<BltPart> ClipBlt(const BltPart& blt, int sourceWidth, int sourceHeight, const TRect& destLimit)
{
    std::vector<BltPart> parts;
    if (blt.Width <= 0 || blt.Height <= 0 || blt.SourceWidth <= 0 || blt.SourceHeight <= 0)
        return parts;
    const std::vector<Span> xs = ClipAxis(blt.X, blt.Width, blt.SourceX, blt.SourceWidth, sourceWidth,
                                          destLimit.Left, destLimit.Right);
    const std::vector<Span> ys = ClipAxis(blt.Y, blt.Height, blt.SourceY, blt.SourceHeight, sourceHeight,
                                          destLimit.Top, destLimit.Bottom);
    for (const Span& y : ys)
        for (const Span& x : xs)
            parts.push_back({x.D, y.D, x.Dw, y.Dw, x.S, y.S, x.Sw, y.Sw});
    return parts;
}

// The result may be smaller than the part's source size, so a writer must take the source
// dimensions from the returned image.
QImage MetafileCanvas::SourcePixels(const CanvasBitmap& source, const BltPart& part)
{
    QImage crop = source.Image().copy(part.SourceX, part.SourceY, part.SourceWidth, part.SourceHeight);
    const int w = std::abs(part.Width), h = std::abs(part.Height);
    // Reduction starts only beyond twice the destination size, and min keeps the other axis from
    // being enlarged: 1000 × 50 drawn into 100 × 100 becomes 100 × 50. The fast transformation
    // picks existing pixels without blending, so a two-colour image stays two-coloured.
    if (part.SourceWidth > 2 * w || part.SourceHeight > 2 * h)
        crop = crop.scaled(std::min(w, part.SourceWidth), std::min(h, part.SourceHeight), Qt::IgnoreAspectRatio,
                           Qt::FastTransformation);
    return crop;
}

MetafileCanvas::MetafileCanvas(Stream& out, int width, int height, int dpi)
    : FOut(out), FStart(out.Position()), FWidth(width), FHeight(height), FDpi(dpi)
{
    // A tiny image is enough because it serves measurement alone; what matters is its density, set
    // before the painter opens on it. At 96 dpi that is 96 / 0.0254, rounded to 3780 dots per
    // metre.
    FMeasureImage = QImage(8, 8, QImage::Format_RGB32);
    const int dotsPerMetre = static_cast<int>(std::nearbyint(dpi / 0.0254));
    FMeasureImage.setDotsPerMeterX(dotsPerMetre);
    FMeasureImage.setDotsPerMeterY(dotsPerMetre);
    FMeasurePainter = std::make_unique<QPainter>(&FMeasureImage);
    FMeasure = std::make_unique<QtCanvas>(*FMeasurePainter);
}

MetafileCanvas::~MetafileCanvas()
{
    // The measuring canvas uses the painter and the painter uses the image, so they are released
    // in that order.
    FMeasure.reset();
    if (FMeasurePainter)
        FMeasurePainter->end();
}

// The measuring canvas gets the font first, because the handle is moved away in the last line. No
// record is written here; Sync does that before the next primitive.
FontHandle MetafileCanvas::SelectFont(FontHandle font)
{
    if (font)
        FMeasure->SelectFont(font);
    return Canvas::SelectFont(std::move(font));
}

// An empty FHeader means the header has not been made yet, so WriteHeader must add at least one
// byte. The header stays in its own buffer until Close, where it is patched.
void MetafileCanvas::EnsureHeader()
{
    if (FHeader.Size() == 0) {
        WriteHeader(FHeader);
        FRecords = 1;
    }
}

// There is a single FRecordStart, so records cannot be nested: one must be ended before the next
// begins.
RecordBytes& MetafileCanvas::Begin()
{
    EnsureHeader();
    FRecordStart = FBuffer.Size();
    return FBuffer;
}

size_t MetafileCanvas::End()
{
    ++FRecords;
    return FRecordStart;
}

void MetafileCanvas::Flush()
{
    try {
        // FWritten being 0 also means that the header is not on the stream yet. It goes out with
        // its totals still open, to hold its place until Close.
        if (FWritten == 0) {
            FOut.SetPosition(FStart);
            FOut.WriteBytes(FHeader.Data());
            FWritten = static_cast<int64_t>(FHeader.Size());
        }
        FOut.WriteBytes(FBuffer.Data());
        FWritten += static_cast<int64_t>(FBuffer.Size());
        FBuffer.Data().clear();
    } catch (...) {
        FFailed = true;
        throw;
    }
}

// Call this only after a record is complete, sizes filled in, since flushing empties the buffer
// those offsets refer to.
void MetafileCanvas::MaybeFlush()
{
    if (FBuffer.Size() >= FLUSH_BYTES)
        Flush();
}

// The end record is flushed before PatchHeader, so that FWritten covers the whole file, header
// included. PatchHeader must keep the header's length, because it is written over the first copy
// and the records follow directly. A picture with no drawing still gets a header and an end
// record.
void MetafileCanvas::Close()
{
    if (FClosed)
        return;
    if (FFailed)
        throw EWriteError(FOut.Name());
    EnsureHeader();
    WriteEnd();
    Flush();
    PatchHeader(FHeader, FWritten);
    try {
        const int64_t end = FOut.Position();
        FOut.SetPosition(FStart);
        FOut.WriteBytes(FHeader.Data());
        FOut.SetPosition(end);
    } catch (...) {
        FFailed = true;
        throw;
    }
    FClosed = true;
}

// Takes the lowest free entry. The first Sync gives pen, brush and font slots 0, 1 and 2; a new
// pen then takes 3 and frees 0, which the next object reuses. FMaxSlots keeps the highest table
// size reached.
int MetafileCanvas::AllocSlot()
{
    auto free = std::find(FSlots.begin(), FSlots.end(), false);
    const int slot = static_cast<int>(free - FSlots.begin());
    if (free == FSlots.end())
        FSlots.push_back(true);
    else
        *free = true;
    FMaxSlots = std::max(FMaxSlots, static_cast<int>(FSlots.size()));
    return slot;
}

void MetafileCanvas::FreeSlot(int slot)
{
    WriteDelete(slot);
    FSlots[slot] = false;
}

void MetafileCanvas::Replace(Selected& sel, const std::function<void(int)>& create)
{
    // The new object is selected before the old one is deleted: an object
    // is never deleted while the device still holds it.
    const int slot = AllocSlot();
    create(slot);
    WriteSelect(slot);
    if (sel.Slot >= 0)
        FreeSlot(sel.Slot);
    sel.Slot = slot;
    sel.InDc = true;
}

// An empty optional differs from any value, so the next Sync writes each attribute again. Slots
// and the remembered objects are kept, so that it reselects them without creating them anew. The
// clip is left alone, because Sync records it after WriteClip returns.
void MetafileCanvas::ForgetState()
{
    FPenSel.InDc = FBrushSel.InDc = FFontSel.InDc = false;
    FOutTextColor.reset();
    FOutBkColor.reset();
    FOutTextAlign.reset();
    FOutBkMode.reset();
    FOutRop2.reset();
    FOutFillMode.reset();
    FOutStretchMode.reset();
}

// Must run before the primitive begins its own record, as it may append several others. The clip
// comes first: setting it may reset the device state through ForgetState, which would undo
// selections and attributes written earlier.
void MetafileCanvas::Sync()
{

    const QRegion* clip = ClipRegion();
    // The first call writes the clip even when there is none, because nothing is known about the
    // file's state yet. Later a clip is written only if it differs, and a null one only if the
    // file still has a clip.
    if (!FOutClipKnown || clip != nullptr) {
        if (!FOutClipKnown || !FOutClip || *FOutClip != *clip) {
            WriteClip(clip);
            FOutClip = clip ? std::optional<QRegion>(*clip) : std::nullopt;
            FOutClipKnown = true;
        }
    } else if (FOutClip) {
        WriteClip(nullptr);
        FOutClip.reset();
    }

    const uint32_t textRgb = ResolveColor(TextColor());
    const uint32_t bkRgb = ResolveColor(BkColor());

    const uint32_t penRgb = ResolveColor(Pen()->Color());
    // A new pen is created when the handle or its resolved colour differs. If both match but the
    // device state was reset, selecting the existing object again is enough. Brush and font below
    // follow the same pattern.
    if (FPenSel.Slot < 0 || FOutPen != Pen() || FOutPenRgb != penRgb) {
        PenHandle pen = Pen();
        Replace(FPenSel, [&](int slot) { WritePen(slot, *pen, penRgb); });
        FOutPen = pen;
        FOutPenRgb = penRgb;
    } else if (!FPenSel.InDc) {
        WriteSelect(FPenSel.Slot);
        FPenSel.InDc = true;
    }

    // A monochrome pattern takes the text and background colours, so they
    // are part of what the brush looks like.
    const BrushHandle& brush = Brush();
    const bool monoPattern = brush->Pattern() && brush->Pattern()->Monochrome();
    // Colours that do not affect the brush count as 0. Changing the text colour under a plain
    // brush thus leaves the key equal and costs a text colour record, not a new brush.
    const uint32_t key[3] = {ResolveColor(brush->Color()), monoPattern ? textRgb : 0, monoPattern ? bkRgb : 0};
    if (FBrushSel.Slot < 0 || FOutBrush != brush || !std::equal(key, key + 3, FOutBrushKey)) {
        BrushHandle b = brush;
        Replace(FBrushSel, [&](int slot) { WriteBrush(slot, *b, key[0], textRgb, bkRgb); });
        FOutBrush = b;
        std::copy(key, key + 3, FOutBrushKey);
    } else if (!FBrushSel.InDc) {
        WriteSelect(FBrushSel.Slot);
        FBrushSel.InDc = true;
    }

    if (FFontSel.Slot < 0 || FOutFont != Font()) {
        FontHandle font = Font();
        Replace(FFontSel, [&](int slot) { WriteFont(slot, font->Description()); });
        FOutFont = font;
    } else if (!FFontSel.InDc) {
        WriteSelect(FFontSel.Slot);
        FFontSel.InDc = true;
    }

    // The assignment inside the argument stores the new value and passes it on, so the remembered
    // state and the record cannot differ.
    if (FOutTextColor != textRgb)
        WriteTextColor(*(FOutTextColor = textRgb));
    if (FOutBkColor != bkRgb)
        WriteBkColor(*(FOutBkColor = bkRgb));
    if (FOutBkMode != BkMode())
        WriteBkMode(*(FOutBkMode = BkMode()));
    if (FOutRop2 != ROP2())
        WriteRop2(*(FOutRop2 = ROP2()));
    if (FOutFillMode != PolyFillMode())
        WritePolyFillMode(*(FOutFillMode = PolyFillMode()));
    if (FOutTextAlign != TextAlign())
        WriteTextAlign(*(FOutTextAlign = TextAlign()));
    if (FOutStretchMode != StretchBltMode())
        WriteStretchMode(*(FOutStretchMode = StretchBltMode()));
}

// Returns the resolved colour, or 0xFFFFFFFF for a point outside the picture or the clip, which
// writes nothing. After Close or a failed write the colour is still returned, but no record is
// made.
uint32_t MetafileCanvas::SetPixel(int x, int y, uint32_t color)
{
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
        return 0xFFFFFFFF;
    if (ClipRegion() && !ClipRegion()->contains(QPoint(x, y)))
        return 0xFFFFFFFF;
    const uint32_t rgb = ResolveColor(color);
    if (!Drawable())
        return rgb;
    Sync();
    WritePixel(x, y, rgb);
    MaybeFlush();
    return rgb;
}

TSize MetafileCanvas::GetTextExtent(const std::string& text)
{
    return FMeasure->GetTextExtent(text);
}

TextMetrics MetafileCanvas::GetTextMetrics()
{
    return FMeasure->GetTextMetrics();
}

OutlineTextMetrics MetafileCanvas::GetOutlineTextMetrics()
{
    return FMeasure->GetOutlineTextMetrics();
}

// Measures growing prefixes and takes differences, so kerning and rounding are included and the
// advances add up to the width of the whole text. Prefix widths of 7, 13 and 20 give advances of
// 7, 6 and 7.
std::vector<int> MetafileCanvas::Advances(const std::u16string& text)
{
    std::vector<int> dx(text.size(), 0);
    std::string prefix;
    int previous = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        size_t first = i;
        // Joins a surrogate pair into one character: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. The extra step of i leaves the second unit's advance at its initial 0.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        QString one = QString::fromUcs4(&cp, 1);
        prefix += one.toStdString();
        const int width = FMeasure->GetTextExtent(prefix).cx;
        dx[first] = width - previous;
        previous = width;
    }
    return dx;
}

int MetafileCanvas::DrawText(const std::string& text, TRect& rect, uint32_t format)
{
    if ((format & DT_CALCRECT) != 0)
        return FMeasure->DrawText(text, rect, format);

    // Lines as the measuring canvas lays them out: split at line breaks,
    // shortcut marks removed, broken at blanks when asked.
    const bool prefix = (format & DT_NOPREFIX) == 0;
    std::vector<std::string> lines;
    std::string current;
    // Working byte by byte suits UTF-8, as the characters tested never occur inside a longer
    // sequence. A carriage return with its line feed is one break. A mark is dropped and the next
    // byte taken literally, so "&File" gives "File" and "&&" gives "&".
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '\r' || c == '\n') && (format & DT_SINGLELINE) == 0) {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.push_back(current);
            current.clear();
        } else if (prefix && c == '&') {
            if (i + 1 < text.size())
                current += text[++i];
        } else {
            current += c;
        }
    }
    lines.push_back(current);
    if ((format & DT_WORDBREAK) != 0 && (format & DT_SINGLELINE) == 0) {
        std::vector<std::string> wrapped;
        const int width = rect.Right - rect.Left;
        for (const std::string& line : lines) {
            std::string pending;
            size_t pos = 0;
            // Adds words while the line fits. If "one two" fits but "one two three" does not, the
            // result is "one two" and "three", and the blank at the break disappears. A single
            // word wider than the rectangle stays whole on its own line, and an empty line stays
            // as one.
            while (pos <= line.size()) {
                size_t blank = line.find(' ', pos);
                std::string word = line.substr(pos, blank == std::string::npos ? std::string::npos : blank - pos);
                std::string candidate = pending.empty() ? word : pending + " " + word;
                if (!pending.empty() && GetTextExtent(candidate).cx > width) {
                    wrapped.push_back(pending);
                    pending = word;
                } else {
                    pending = candidate;
                }
                if (blank == std::string::npos)
                    break;
                pos = blank + 1;
            }
            wrapped.push_back(pending);
        }
        lines = std::move(wrapped);
    }

    const int lineHeight = GetTextMetrics().Height;
    const int total = lineHeight * static_cast<int>(lines.size());
    int top = rect.Top;
    int result = total;
    // Vertical placement applies to single lines alone, and the result then runs from the
    // rectangle's top to the bottom of the text. With top 10, bottom 50 and a line height of 20,
    // centring starts at 20 and returns 30; bottom alignment starts at 30 and returns 40.
    if ((format & DT_SINGLELINE) != 0) {
        if ((format & DT_VCENTER) != 0)
            top = rect.Top + (rect.Bottom - rect.Top - lineHeight) / 2;
        else if ((format & DT_BOTTOM) != 0)
            top = rect.Bottom - lineHeight;
        if ((format & (DT_VCENTER | DT_BOTTOM)) != 0)
            result = top + lineHeight - rect.Top;
    }

    // A copy is kept because the canvas's own clip is about to be narrowed to the rectangle.
    std::optional<QRegion> savedClip;
    if (ClipRegion())
        savedClip = *ClipRegion();
    if ((format & DT_NOCLIP) == 0)
        IntersectClipRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    // The x and top computed below are the upper left corner of each line, so the caller's
    // alignment is set aside while the lines are written and put back afterwards.
    const uint32_t align = SetTextAlign(TA_LEFT | TA_TOP);
    for (const std::string& line : lines) {
        const int width = GetTextExtent(line).cx;
        int x = rect.Left;
        if ((format & DT_CENTER) != 0)
            x = rect.Left + (rect.Right - rect.Left - width) / 2;
        else if ((format & DT_RIGHT) != 0)
            x = rect.Right - width;
        TextOut(x, top, line);
        top += lineHeight;
    }
    SetTextAlign(align);
    // Undoes the narrowing: the saved clip is selected again, or the clip removed if there was
    // none. The file learns of it at the next Sync.
    if ((format & DT_NOCLIP) == 0) {
        if (savedClip) {
            CanvasRegion region(*savedClip);
            SelectClipRgn(&region);
        } else {
            SelectClipRgn(nullptr);
        }
    }
    return result;
}
