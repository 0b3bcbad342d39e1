/*
 * Turns canvas drawing calls into the records of an enhanced metafile (EMF). Each drawing method
 * first checks Drawable, then calls Sync to bring pens, brushes, modes and clip up to date, and
 * then writes its own record. A record is opened by Rec, filled through the shared buffer and
 * closed by Done, which sets its size, so two records must not be open at once. The header is
 * written with zeros for the totals, and PatchHeader fills them in when they are known. The canvas
 * also tracks the pen position a player of the file would have, to leave out needless moves.
 */
#include "platform/metafiles/EmfCanvas.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/core/Exception.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace {

// Record types as the EMF format numbers them. The value is the first word of a record, so it must
// not be changed.
enum : uint32_t {
    EMR_HEADER = 1,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_EOF = 14,
    EMR_SETPIXELV = 15,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETROP2 = 20,
    EMR_SETSTRETCHBLTMODE = 21,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_MOVETOEX = 27,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ROUNDRECT = 44,
    EMR_ARC = 45,
    EMR_PIE = 47,
    EMR_LINETO = 54,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
    EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95,
};
constexpr uint32_t EMF_SIGNATURE = 0x464D4520;
// Size of the header with both of its extensions, equal to the sum of the fields WriteHeader puts
// out; a field added there must be counted here.
constexpr int HEADER_SIZE = 108;
constexpr uint32_t BS_DIBPATTERNPT = 6;
constexpr uint32_t GM_COMPATIBLE = 1;

// Handle numbers of the file's object table; 0 is the file itself.
uint32_t Handle(int slot)
{
    // Slots count from 0 and handles from 1, so slot 0 is handle 1.
    return static_cast<uint32_t>(slot + 1);
}

// Length in hundredths of a millimetre, the unit of the header's frame: 96 pixels at 96 dpi are
// one inch, 2540.
int32_t Hundredths(int pixels, int dpi)
{
    return static_cast<int32_t>(std::nearbyint(pixels * 2540.0 / dpi));
}

} // namespace

EmfCanvas::EmfCanvas(Stream& out, int width, int height, int dpi) : MetafileCanvas(out, width, height, dpi)
{
    // The resolution is a divisor in the header's sizes, and the bounds there need at least one
    // pixel each way.
    if (width <= 0 || height <= 0 || dpi <= 0)
        throw ERangeError("Неверный размер метафайла");
}

EmfCanvas::~EmfCanvas() = default;

// Opens a record with its type and a zero where Done puts the size. The caller appends the fields
// to the returned buffer and must call Done before the next Rec.
RecordBytes& EmfCanvas::Rec(uint32_t type)
{
    RecordBytes& r = Begin();
    r.U32(type);
    r.U32(0);
    return r;
}

void EmfCanvas::Done()
{
    RecordBytes& r = Buffer();
    // EMF records are whole multiples of 4 bytes, and the padding counts in the size, so it has to
    // come before the size is taken.
    r.PadTo(4);
    const size_t start = End();
    // The size sits right after the 4-byte type. A text colour record, for example, gets 12: type,
    // size and one colour.
    r.PatchU32(start + 4, static_cast<uint32_t>(r.Size() - start));
    MaybeFlush();
}

// Appends four 32-bit numbers in the order given. Arc and Pie use it for two points as well.
void EmfCanvas::Box(RecordBytes& r, int left, int top, int right, int bottom)
{
    r.I32(left);
    r.I32(top);
    r.I32(right);
    r.I32(bottom);
}

void EmfCanvas::WriteHeader(RecordBytes& h)
{
    h.U32(EMR_HEADER);
    h.U32(HEADER_SIZE);
    // Bounds in pixels with inclusive edges, hence the - 1: a width of 100 runs from 0 to 99.
    Box(h, 0, 0, Width() - 1, Height() - 1);
    Box(h, 0, 0, Hundredths(Width(), Dpi()), Hundredths(Height(), Dpi()));
    h.U32(EMF_SIGNATURE);
    h.U32(0x10000);
    h.U32(0); // bytes, at Close
    h.U32(0); // records, at Close
    h.U16(0); // handles, at Close
    h.U16(0);
    h.U32(0); // no description
    h.U32(0);
    h.U32(0); // no palette
    h.I32(Width()); // reference device in pixels and millimetres
    h.I32(Height());
    h.I32(static_cast<int32_t>(std::nearbyint(Width() * 25.4 / Dpi())));
    h.I32(static_cast<int32_t>(std::nearbyint(Height() * 25.4 / Dpi())));
    h.U32(0); // no pixel format
    h.U32(0);
    h.U32(0); // no OpenGL
    // The same size in micrometres, which is finer than the whole millimetres above: 100 pixels at
    // 96 dpi are 26 mm there and 26458 here.
    h.I32(static_cast<int32_t>(std::nearbyint(Width() * 25400.0 / Dpi())));
    h.I32(static_cast<int32_t>(std::nearbyint(Height() * 25400.0 / Dpi())));
}

void EmfCanvas::PatchHeader(RecordBytes& header, int64_t totalBytes)
{
    // Offsets of the three fields left zero by WriteHeader: type and size take 8 bytes, the two
    // boxes 32, signature and version 8, which makes 48. They must move with any change to the
    // fields before them.
    header.PatchU32(48, static_cast<uint32_t>(totalBytes));
    header.PatchU32(52, static_cast<uint32_t>(RecordCount()));
    // One more than the slots, because entry 0 of the handle table stands for the file itself. The
    // field has 16 bits, so the count is capped.
    header.PatchU16(56, static_cast<uint16_t>(std::min(MaxSlots() + 1, 0xFFFF)));
}

void EmfCanvas::WriteEnd()
{
    // The end record is 20 bytes: type, size and these three numbers. Its last word repeats the
    // size so that a reader can find the record from the end of the file.
    RecordBytes& r = Rec(EMR_EOF);
    r.U32(0);  // no palette entries
    r.U32(16); // where they would be
    r.U32(20); // this record's size, repeated
    Done();
}

void EmfCanvas::WritePen(int slot, const CanvasPen& pen, uint32_t rgb)
{
    // A null pen draws nothing whatever its width, so it takes the simple record below.
    if (pen.Geometric() && pen.Style() != PS_NULL) {
        // Wide pens are geometric: their width, caps and joins are part of
        // the pen. A simple pen wider than a pixel draws solid with round
        // ends and joins.
        const uint32_t flags = (pen.Flags() & PS_TYPE_MASK) == PS_GEOMETRIC
                                   ? pen.Flags()
                                   : PS_GEOMETRIC | (pen.Style() == PS_INSIDEFRAME ? PS_INSIDEFRAME : PS_SOLID);
        RecordBytes& r = Rec(EMR_EXTCREATEPEN);
        r.U32(Handle(slot));
        r.U32(0); // no bitmap
        r.U32(0);
        r.U32(0);
        r.U32(0);
        r.U32(flags);
        r.U32(static_cast<uint32_t>(pen.Width()));
        r.U32(BS_SOLID);
        r.U32(rgb);
        r.U32(0);
        r.U32(0); // no style entries
    } else {
        RecordBytes& r = Rec(EMR_CREATEPEN);
        r.U32(Handle(slot));
        r.U32(pen.Style());
        r.I32(pen.Width());
        // The width is stored as a point, of which only x counts.
        r.I32(0);
        r.U32(rgb);
    }
    Done();
}

void EmfCanvas::WriteBrush(int slot, const CanvasBrush& brush, uint32_t rgb, uint32_t textRgb, uint32_t bkRgb)
{
    if (brush.Style() == BS_PATTERN && brush.Pattern()) {
        const CanvasBitmap& pattern = *brush.Pattern();
        // The bitmap is encoded before the record is opened, since the record needs the sizes of
        // both parts. The two colours are handed on for a monochrome pattern, which has none of
        // its own.
        DibBytes dib = MakeDib(pattern.Image(), pattern.Monochrome(), textRgb, bkRgb);
        RecordBytes& r = Rec(EMR_CREATEDIBPATTERNBRUSHPT);
        r.U32(Handle(slot));
        r.U32(0); // DIB_RGB_COLORS
        // The bitmap information starts right behind the 32 bytes of fixed fields and the bits
        // follow it: with 48 bytes of information they start at 80. Both offsets count from the
        // start of the record.
        r.U32(32);
        r.U32(static_cast<uint32_t>(dib.Info.size()));
        r.U32(static_cast<uint32_t>(32 + dib.Info.size()));
        r.U32(static_cast<uint32_t>(dib.Bits.size()));
        r.Bytes(dib.Info);
        r.Bytes(dib.Bits);
    } else {
        RecordBytes& r = Rec(EMR_CREATEBRUSHINDIRECT);
        r.U32(Handle(slot));
        // A pattern brush without a bitmap has nothing to paint with and is written as an empty
        // brush.
        r.U32(static_cast<uint32_t>(brush.Style() == BS_PATTERN ? BS_NULL : brush.Style()));
        r.U32(rgb);
        r.U32(static_cast<uint32_t>(brush.Hatch()));
    }
    Done();
}

void EmfCanvas::WriteFont(int slot, const LogFont& font)
{
    RecordBytes& r = Rec(EMR_EXTCREATEFONTINDIRECTW);
    r.U32(Handle(slot));
    r.I32(font.Height);
    r.I32(font.Width);
    r.I32(font.Escapement);
    r.I32(font.Orientation);
    r.I32(font.Weight);
    r.U8(font.Italic);
    r.U8(font.Underline);
    r.U8(font.StrikeOut);
    r.U8(font.CharSet);
    r.U8(font.OutPrecision);
    r.U8(font.ClipPrecision);
    r.U8(font.Quality);
    r.U8(font.PitchAndFamily);
    std::u16string face = QString::fromStdString(font.FaceName).toStdU16String();
    // The face name fills exactly 32 UTF-16 units. Cutting it to 31 first leaves room for at least
    // one zero at the end, and the record has the same length for every name.
    face.resize(std::min<size_t>(face.size(), 31));
    face.resize(32, u'\0');
    for (char16_t c : face)
        r.U16(c);
    Done();
}

void EmfCanvas::WriteSelect(int slot)
{
    Rec(EMR_SELECTOBJECT).U32(Handle(slot));
    Done();
}

void EmfCanvas::WriteDelete(int slot)
{
    Rec(EMR_DELETEOBJECT).U32(Handle(slot));
    Done();
}

void EmfCanvas::WriteTextColor(uint32_t rgb)
{
    Rec(EMR_SETTEXTCOLOR).U32(rgb);
    Done();
}

void EmfCanvas::WriteBkColor(uint32_t rgb)
{
    Rec(EMR_SETBKCOLOR).U32(rgb);
    Done();
}

void EmfCanvas::WriteBkMode(int mode)
{
    Rec(EMR_SETBKMODE).U32(static_cast<uint32_t>(mode));
    Done();
}

void EmfCanvas::WriteRop2(int rop)
{
    Rec(EMR_SETROP2).U32(static_cast<uint32_t>(rop));
    Done();
}

void EmfCanvas::WritePolyFillMode(int mode)
{
    Rec(EMR_SETPOLYFILLMODE).U32(static_cast<uint32_t>(mode));
    Done();
}

void EmfCanvas::WriteTextAlign(uint32_t align)
{
    Rec(EMR_SETTEXTALIGN).U32(align);
    Done();
}

void EmfCanvas::WriteStretchMode(int mode)
{
    Rec(EMR_SETSTRETCHBLTMODE).U32(static_cast<uint32_t>(mode));
    Done();
}

void EmfCanvas::WriteClip(const QRegion* clip)
{
    // The clip is set from a saved state without one, so a narrower clip
    // never stays behind; the objects and modes are selected again after.
    if (FSaved) {
        Rec(EMR_RESTOREDC).I32(-1);
        Done();
    }
    Rec(EMR_SAVEDC);
    Done();
    FSaved = true;
    // Restoring also brings back the old pen, brush, modes and position, so nothing known about
    // them holds any longer.
    ForgetState();
    FOutPositionKnown = false;
    if (clip == nullptr)
        return;
    // One rectangle needs no region data: intersecting it with the unclipped state gives just that
    // rectangle. An empty region comes here too and gives an empty box, which shuts out all
    // drawing.
    if (clip->rectCount() <= 1) {
        const QRect b = clip->boundingRect();
        // Right and bottom are computed from the size because QRect::right() is the last pixel
        // inside, while the record wants the edge after it.
        Box(Rec(EMR_INTERSECTCLIPRECT), b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
        Done();
        return;
    }
    RecordBytes& r = Rec(EMR_EXTSELECTCLIPRGN);
    const int count = clip->rectCount();
    // Bytes of region data: a 32-byte header and 16 for each rectangle, so 64 for two. The header
    // itself follows after the copy mode.
    r.U32(static_cast<uint32_t>(32 + 16 * count));
    r.U32(RGN_COPY);
    r.U32(32);
    r.U32(1); // rectangles
    r.U32(static_cast<uint32_t>(count));
    r.U32(static_cast<uint32_t>(16 * count));
    const QRect b = clip->boundingRect();
    Box(r, b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
    for (const QRect& q : *clip)
        Box(r, q.left(), q.top(), q.left() + q.width(), q.top() + q.height());
    Done();
}

// The colour travels in the record, so no pen or brush has to be selected for it.
void EmfCanvas::WritePixel(int x, int y, uint32_t rgb)
{
    RecordBytes& r = Rec(EMR_SETPIXELV);
    r.I32(x);
    r.I32(y);
    r.U32(rgb);
    Done();
}

void EmfCanvas::LineTo(int x, int y)
{
    if (Drawable()) {
        // Sync goes before the position test, because a clip written by WriteClip makes the
        // position unknown and a move is then needed.
        Sync();
        const TPoint from = CurrentPosition();
        // Joined lines share one move: (0,0) to (10,0) to (10,5) gives one move record and two
        // line records.
        if (!FOutPositionKnown || FOutPosition.X != from.X || FOutPosition.Y != from.Y) {
            RecordBytes& m = Rec(EMR_MOVETOEX);
            m.I32(from.X);
            m.I32(from.Y);
            Done();
        }
        RecordBytes& r = Rec(EMR_LINETO);
        r.I32(x);
        r.I32(y);
        Done();
        FOutPosition = {x, y};
        FOutPositionKnown = true;
    }
    // The position moves even when nothing is drawn, so the next line starts where the caller
    // expects. FOutPosition stays behind in that case, and the difference brings out a move
    // record.
    SetCurrentPosition({x, y});
}

// Shared by Polyline and Polygon, whose records differ only in type. Fewer than two points write
// nothing, and that check also makes points[0] valid. The current position is neither used nor
// changed.
void EmfCanvas::Points(uint32_t type, std::span<const TPoint> points)
{
    if (!Drawable() || points.size() < 2)
        return;
    Sync();
    // The bounds start from the first point, not from zero, so that a figure away from the origin
    // gets a tight box.
    int left = points[0].X, right = left, top = points[0].Y, bottom = top;
    for (const TPoint& p : points) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    RecordBytes& r = Rec(type);
    Box(r, left, top, right, bottom);
    r.U32(static_cast<uint32_t>(points.size()));
    for (const TPoint& p : points) {
        r.I32(p.X);
        r.I32(p.Y);
    }
    Done();
}

void EmfCanvas::Polyline(std::span<const TPoint> points)
{
    Points(EMR_POLYLINE, points);
}

void EmfCanvas::Polygon(std::span<const TPoint> points)
{
    Points(EMR_POLYGON, points);
}

// Syncs, opens a record and writes its box, but leaves it open: the caller adds its remaining
// fields through Buffer() and must call Done.
void EmfCanvas::Bounded(uint32_t type, int left, int top, int right, int bottom)
{
    Sync();
    Box(Rec(type), left, top, right, bottom);
}

void EmfCanvas::Rectangle(int left, int top, int right, int bottom)
{
    if (!Drawable())
        return;
    Bounded(EMR_RECTANGLE, left, top, right, bottom);
    Done();
}

void EmfCanvas::Ellipse(int left, int top, int right, int bottom)
{
    if (!Drawable())
        return;
    Bounded(EMR_ELLIPSE, left, top, right, bottom);
    Done();
}

void EmfCanvas::RoundRect(int left, int top, int right, int bottom, int width, int height)
{
    if (!Drawable())
        return;
    Bounded(EMR_ROUNDRECT, left, top, right, bottom);
    // The size of the corner ellipse comes right after the box.
    Buffer().I32(width);
    Buffer().I32(height);
    Done();
}

void EmfCanvas::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    if (!Drawable())
        return;
    Bounded(EMR_ARC, left, top, right, bottom);
    // Two points follow the box, start and then end, each as x and y.
    Box(Buffer(), xStart, yStart, xEnd, yEnd);
    Done();
}

void EmfCanvas::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    if (!Drawable())
        return;
    Bounded(EMR_PIE, left, top, right, bottom);
    Box(Buffer(), xStart, yStart, xEnd, yEnd);
    Done();
}

void EmfCanvas::TextOut(int x, int y, const std::string& text)
{
    if (!Drawable() || text.empty())
        return;
    Sync();
    // The record stores UTF-16, so its character count is in 16-bit units; a character outside the
    // basic plane counts as two.
    const std::u16string units = QString::fromStdString(text).toStdU16String();
    const std::vector<int> dx = Advances(units);
    // Size of the string rounded up to 4 bytes: 3 units take 6 bytes and are stored in 8. It must
    // agree with the padding below, since the offset of the advances is built from it.
    const uint32_t stringBytes = static_cast<uint32_t>((units.size() * 2 + 3) / 4 * 4);
    RecordBytes& r = Rec(EMR_EXTTEXTOUTW);
    Box(r, 0, 0, -1, -1); // bounds not computed
    r.U32(GM_COMPATIBLE);
    r.F32(0);
    r.F32(0);
    r.I32(x);
    r.I32(y);
    r.U32(static_cast<uint32_t>(units.size()));
    // The string starts after 76 bytes of fixed fields, counted from the start of the record; with
    // 3 units the advances then start at 84.
    r.U32(76);
    r.U32(0); // no options: the background mode decides the cell fill
    Box(r, 0, 0, -1, -1);
    r.U32(76 + stringBytes);
    for (char16_t c : units)
        r.U16(c);
    r.PadTo(4);
    for (int d : dx)
        r.I32(d);
    Done();
}

bool EmfCanvas::StretchBlt(int x, int y, int width, int height, const std::shared_ptr<const CanvasBitmap>& source,
                           int sourceX, int sourceY, int sourceWidth, int sourceHeight, uint32_t rop)
{
    // False means a request that cannot be carried out. A valid one that leaves nothing to draw,
    // for want of a drawable canvas or of any overlap with the source, returns true.
    if (!source || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return false;
    if (!Drawable())
        return true;
    // The limits stand for an unbounded target, so only the size of the source cuts the copy. They
    // are halved because the distance between them is then 2147483647, which still fits an int.
    const std::vector<BltPart> parts = ClipBlt({x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight},
                                               source->Width(), source->Height(), {INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2});
    if (parts.empty())
        return true;
    Sync();
    // Each part becomes a record of its own, after a single Sync for all of them.
    for (const BltPart& part : parts)
        WriteDibCopy(*source, part, rop);
    return true;
}

void EmfCanvas::WriteDibCopy(const CanvasBitmap& source, const BltPart& part, uint32_t rop)
{
    // Only the pixels of this part are stored, which is why the source origin below is 0, 0 and
    // the source size is that of the bitmap.
    const QImage pixels = SourcePixels(source, part);
    const DibBytes dib = MakeDib(pixels, source.Monochrome(), ResolveColor(TextColor()), ResolveColor(BkColor()));
    RecordBytes& r = Rec(EMR_STRETCHDIBITS);
    // The bounds include their last pixel, while the target size further down is a plain width and
    // height: x 10 and width 5 give 10 to 14.
    Box(r, part.X, part.Y, part.X + part.Width - 1, part.Y + part.Height - 1);
    r.I32(part.X);
    r.I32(part.Y);
    r.I32(0);
    r.I32(0);
    r.I32(dib.Width);
    r.I32(dib.Height);
    // The fixed fields take 80 bytes; with 40 bytes of bitmap information the bits start at 120.
    r.U32(80);
    r.U32(static_cast<uint32_t>(dib.Info.size()));
    r.U32(static_cast<uint32_t>(80 + dib.Info.size()));
    r.U32(static_cast<uint32_t>(dib.Bits.size()));
    r.U32(0); // DIB_RGB_COLORS
    r.U32(rop);
    r.I32(part.Width);
    r.I32(part.Height);
    r.Bytes(dib.Info);
    r.Bytes(dib.Bits);
    Done();
}

// Fills a rectangle with the current brush through a bit-block record that has no source bitmap.
// The return value follows the rule of StretchBlt.
bool EmfCanvas::PatBlt(int x, int y, int width, int height, uint32_t rop)
{
    if (width <= 0 || height <= 0)
        return false;
    if (!Drawable())
        return true;
    Sync();
    RecordBytes& r = Rec(EMR_BITBLT);
    Box(r, x, y, x + width - 1, y + height - 1);
    r.I32(x);
    r.I32(y);
    r.I32(width);
    r.I32(height);
    r.U32(rop);
    r.I32(0);
    r.I32(0);
    // The identity transform for the source. The field is part of the fixed layout and has to be
    // there even though no source follows.
    for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f})
        r.F32(f);
    r.U32(0); // no source: background colour, usage, bitmap offsets and sizes
    r.U32(0);
    r.U32(0);
    r.U32(0);
    r.U32(0);
    r.U32(0);
    Done();
    return true;
}
