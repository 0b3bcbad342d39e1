/*
 * Turns canvas calls into Windows metafile records with 16-bit fields. A drawing method cuts its
 * shape to FLimit, calls Sync, and then writes its record between Rec and Done; curves that do not
 * fit go through Polygon or Polyline as points. Rec puts the window records before the first
 * record, and Done fills in each record's size and keeps the largest for PatchHeader. FSaved and
 * the FOutPosition fields follow the state a player of the file would be in, so they must change
 * together with the records that affect it.
 */
#include "platform/metafiles/WmfCanvas.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/metafiles/MetafileClip.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace {

// These codes go into the file unchanged as each record's function field, so their values are
// fixed by the format.
enum : uint16_t {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_SETBKMODE = 0x0102,
    META_SETROP2 = 0x0104,
    META_SETPOLYFILLMODE = 0x0106,
    META_SETSTRETCHBLTMODE = 0x0107,
    META_RESTOREDC = 0x0127,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_DELETEOBJECT = 0x01F0,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_ROUNDRECT = 0x061C,
    META_PATBLT = 0x061D,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_EXTTEXTOUT = 0x0A32,
    META_STRETCHDIB = 0x0F43,
};
constexpr uint32_t PLACEABLE_KEY = 0x9AC6CDD7;
// Ten words and their checksum make 22 bytes; the offsets in PatchHeader are counted from here.
constexpr int PLACEABLE_SIZE = 22;
constexpr uint16_t BS_DIBPATTERNPT = 6;
// A polygon or polyline record counts its points in 16 bits.
constexpr size_t MAX_POINTS = 0x7FFF;

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t Clamp16(int v)
{
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

} // namespace

WmfCanvas::WmfCanvas(Stream& out, int width, int height, int dpi)
    : MetafileCanvas(out, width, height, dpi), FLimit{-MARGIN, -MARGIN, width + MARGIN, height + MARGIN}
{
    // The density is stored in a 16-bit header field, hence its upper bound.
    if (width <= 0 || height <= 0 || dpi <= 0 || dpi > 0xFFFF)
        throw ERangeError("Неверный размер метафайла");
    // At the largest side, 30719, the widened picture is 32767 across, so even the width of a
    // block covering all of FLimit fits a signed word.
    if (width > MAX_SIDE || height > MAX_SIDE)
        throw ERangeError("Изображение " + std::to_string(width) + " x " + std::to_string(height) +
                          " точек слишком велико для метафайла Windows (WMF): допускается не более " +
                          std::to_string(MAX_SIDE) + " точек по стороне.\r\nУменьшите разрешение или область.");
}

WmfCanvas::~WmfCanvas() = default;

// Opens a record with a zero in place of its size, which Done fills in. Each call needs its Done
// before the next record is opened. The returned buffer is the one Word and Box append to.
RecordBytes& WmfCanvas::Rec(uint16_t function)
{
    // The flag is set before the nested calls, since they come through here too and would
    // otherwise recurse without end. Both window records are complete before the caller's own
    // record begins.
    if (!FStarted) {
        // The logical window is the picture in pixels.
        FStarted = true;
        Rec(META_SETWINDOWORG);
        Word(0);
        Word(0);
        Done();
        Rec(META_SETWINDOWEXT);
        Word(Height());
        Word(Width());
        Done();
    }
    RecordBytes& r = Begin();
    r.U32(0);
    r.U16(function);
    return r;
}

void WmfCanvas::Done()
{
    RecordBytes& r = Buffer();
    // Sizes are counted in 16-bit words, so an odd byte count is padded before measuring. The size
    // covers the size and function fields as well: a META_LINETO has 4 + 2 + 4 bytes, which is 5
    // words.
    r.PadTo(2);
    const size_t start = End();
    const uint32_t words = static_cast<uint32_t>((r.Size() - start) / 2);
    r.PatchU32(start, words);
    FMaxRecordWords = std::max(FMaxRecordWords, words);
    // Comes last, when the record is complete and its size is in place.
    MaybeFlush();
}

void WmfCanvas::Word(int v)
{
    Buffer().I16(Clamp16(v));
}

// The format stores parameters in the reverse of the call's order, which is why Y comes before X
// in most records here.
void WmfCanvas::Box(int left, int top, int right, int bottom)
{
    Word(bottom);
    Word(right);
    Word(top);
    Word(left);
}

// Two opposite corners are enough, even when the box's edges are swapped, because both ends of
// each axis are tested. Points on the limit count as inside.
bool WmfCanvas::Inside(const TRect& box) const
{
    auto in = [&](int x, int y) { return x >= FLimit.Left && x <= FLimit.Right && y >= FLimit.Top && y <= FLimit.Bottom; };
    return in(box.Left, box.Top) && in(box.Right, box.Bottom);
}

void WmfCanvas::WriteHeader(RecordBytes& h)
{
    const uint16_t words[10] = {
        static_cast<uint16_t>(PLACEABLE_KEY & 0xFFFF), static_cast<uint16_t>(PLACEABLE_KEY >> 16), 0, 0, 0,
        static_cast<uint16_t>(Width()), static_cast<uint16_t>(Height()), static_cast<uint16_t>(Dpi()), 0, 0};
    // The checksum is the XOR of the ten words before it, so it has to change with any of them.
    uint16_t checksum = 0;
    for (uint16_t w : words) {
        h.U16(w);
        checksum ^= w;
    }
    h.U16(checksum);
    h.U16(1); // a metafile in memory
    h.U16(9); // header words
    h.U16(0x0300);
    h.U32(0); // size in words, at Close
    h.U16(0); // objects, at Close
    h.U32(0); // largest record in words, at Close
    h.U16(0);
}

void WmfCanvas::PatchHeader(RecordBytes& header, int64_t totalBytes)
{
    // The size leaves out the placeable header: a total of 1022 bytes gives 500 words. Offsets 6,
    // 10 and 12 are those of the fields WriteHeader left at zero.
    header.PatchU32(PLACEABLE_SIZE + 6, static_cast<uint32_t>((totalBytes - PLACEABLE_SIZE) / 2));
    header.PatchU16(PLACEABLE_SIZE + 10, static_cast<uint16_t>(std::min(MaxSlots(), 0xFFFF)));
    header.PatchU32(PLACEABLE_SIZE + 12, FMaxRecordWords);
}

void WmfCanvas::WriteEnd()
{
    // The state saved by WriteClip is restored before the end record, so saves and restores
    // balance.
    if (FSaved) {
        Rec(META_RESTOREDC);
        Word(-1);
        Done();
        FSaved = false;
    }
    Rec(META_EOF);
    Done();
}

void WmfCanvas::WritePen(int slot, const CanvasPen& pen, uint32_t rgb)
{
    (void)slot; // the file's table takes the lowest free entry, as the slots do
    // A simple pen wider than a pixel draws solid with round ends and joins.
    uint32_t style = pen.Style();
    if (pen.Geometric() && (pen.Flags() & PS_TYPE_MASK) != PS_GEOMETRIC && style != PS_NULL &&
        style != PS_INSIDEFRAME)
        style = PS_SOLID;
    else if ((pen.Flags() & PS_TYPE_MASK) == PS_GEOMETRIC)
        style = pen.Flags() & (PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK);
    // An extended geometric pen keeps its style, cap and join bits, while its other flags have
    // been masked off. Pens that are not geometric get width 0, which draws one pixel wide at any
    // scale.
    Rec(META_CREATEPENINDIRECT);
    Buffer().U16(static_cast<uint16_t>(style));
    Word(pen.Geometric() ? pen.Width() : 0);
    Word(0);
    Buffer().U32(rgb);
    Done();
}

void WmfCanvas::WriteBrush(int slot, const CanvasBrush& brush, uint32_t rgb, uint32_t textRgb, uint32_t bkRgb)
{
    (void)slot;
    // The text and background colours are handed over for the pattern when the brush is written,
    // so the record holds the colours of that moment.
    if (brush.Style() == BS_PATTERN && brush.Pattern()) {
        const CanvasBitmap& pattern = *brush.Pattern();
        const DibBytes dib = MakeDib(pattern.Image(), pattern.Monochrome(), textRgb, bkRgb);
        RecordBytes& r = Rec(META_DIBCREATEPATTERNBRUSH);
        r.U16(BS_DIBPATTERNPT);
        r.U16(0); // DIB_RGB_COLORS
        r.Bytes(dib.Info);
        r.Bytes(dib.Bits);
    } else {
        RecordBytes& r = Rec(META_CREATEBRUSHINDIRECT);
        // A pattern brush without a bitmap becomes a null brush, which fills nothing.
        r.U16(static_cast<uint16_t>(brush.Style() == BS_PATTERN ? BS_NULL : brush.Style()));
        r.U32(rgb);
        r.U16(static_cast<uint16_t>(brush.Hatch()));
    }
    Done();
}

void WmfCanvas::WriteFont(int slot, const LogFont& font)
{
    (void)slot;
    // Word and r append to the same buffer, so the order of these lines is the layout of the
    // record.
    RecordBytes& r = Rec(META_CREATEFONTINDIRECT);
    Word(font.Height);
    Word(font.Width);
    Word(font.Escapement);
    Word(font.Orientation);
    Word(font.Weight);
    r.U8(font.Italic);
    r.U8(font.Underline);
    r.U8(font.StrikeOut);
    r.U8(RUSSIAN_CHARSET);
    r.U8(font.OutPrecision);
    r.U8(font.ClipPrecision);
    r.U8(font.Quality);
    r.U8(font.PitchAndFamily);
    std::string face = Utf8ToBytes(font.FaceName, CodePage::Ansi);
    // The face name is cut to 31 bytes and then filled with zeros to 32, so the fixed field always
    // ends in a zero.
    face.resize(std::min<size_t>(face.size(), 31));
    face.resize(32, '\0');
    r.Bytes(face);
    Done();
}

void WmfCanvas::WriteSelect(int slot)
{
    // The slot is used as the index in the player's object table. Creation records carry no index,
    // so slots must be handed out in the same lowest-free order as the player's entries.
    Rec(META_SELECTOBJECT).U16(static_cast<uint16_t>(slot));
    Done();
}

void WmfCanvas::WriteDelete(int slot)
{
    Rec(META_DELETEOBJECT).U16(static_cast<uint16_t>(slot));
    Done();
}

void WmfCanvas::WriteTextColor(uint32_t rgb)
{
    Rec(META_SETTEXTCOLOR).U32(rgb);
    Done();
}

void WmfCanvas::WriteBkColor(uint32_t rgb)
{
    Rec(META_SETBKCOLOR).U32(rgb);
    Done();
}

void WmfCanvas::WriteBkMode(int mode)
{
    Rec(META_SETBKMODE).U16(static_cast<uint16_t>(mode));
    // The mode takes one word and a zero word follows it; the other mode records have the same
    // form.
    Buffer().U16(0);
    Done();
}

void WmfCanvas::WriteRop2(int rop)
{
    Rec(META_SETROP2).U16(static_cast<uint16_t>(rop));
    Buffer().U16(0);
    Done();
}

void WmfCanvas::WritePolyFillMode(int mode)
{
    Rec(META_SETPOLYFILLMODE).U16(static_cast<uint16_t>(mode));
    Buffer().U16(0);
    Done();
}

void WmfCanvas::WriteTextAlign(uint32_t align)
{
    Rec(META_SETTEXTALIGN).U16(static_cast<uint16_t>(align));
    Buffer().U16(0);
    Done();
}

void WmfCanvas::WriteStretchMode(int mode)
{
    Rec(META_SETSTRETCHBLTMODE).U16(static_cast<uint16_t>(mode));
    Buffer().U16(0);
    Done();
}

void WmfCanvas::WriteClip(const QRegion* clip)
{
    // The clip is built from a saved state without one: the bounding box,
    // less the parts of it outside the region.
    if (FSaved) {
        Rec(META_RESTOREDC);
        // -1 means the most recently saved state.
        Word(-1);
        Done();
    }
    // Saving again at once keeps a state without a clip to return to at the next change, as clip
    // records can only narrow what is already set.
    Rec(META_SAVEDC);
    Done();
    FSaved = true;
    // Restoring brings back the objects, colours, modes and position of the time of saving, so
    // what was believed to be set in the file no longer holds.
    ForgetState();
    FOutPositionKnown = false;
    if (clip == nullptr)
        return;
    const QRect limit(FLimit.Left, FLimit.Top, FLimit.Right - FLimit.Left, FLimit.Bottom - FLimit.Top);
    // Cutting the region to the limit first keeps its box and all the rectangles below within 16
    // bits.
    const QRegion region = clip->intersected(limit);
    const QRect b = region.boundingRect();
    Rec(META_INTERSECTCLIPRECT);
    // An empty region still has to hide everything, so an empty rectangle is written instead of
    // leaving the clip out.
    if (b.isEmpty())
        Box(0, 0, 0, 0);
    else
        Box(b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
    Done();
    // For an L-shaped region filling a 100 x 100 box except its upper right quarter, this excludes
    // just that quarter. Far edges are computed as left + width because QRect::right() is one
    // less.
    for (const QRect& q : QRegion(b).subtracted(region)) {
        Rec(META_EXCLUDECLIPRECT);
        Box(q.left(), q.top(), q.left() + q.width(), q.top() + q.height());
        Done();
    }
}

void WmfCanvas::WritePixel(int x, int y, uint32_t rgb)
{
    Rec(META_SETPIXEL).U32(rgb);
    Word(y);
    Word(x);
    Done();
}

void WmfCanvas::LineTo(int x, int y)
{
    const TPoint from = CurrentPosition();
    // The position moves even when nothing is drawn, so the next line starts from the right place.
    SetCurrentPosition({x, y});
    if (!Drawable())
        return;
    const auto visible = ClipSegment(from, {x, y}, FLimit);
    if (!visible)
        return;
    // Has to come before the position test: if a clip is written on the way, WriteClip clears
    // FOutPositionKnown and a move is needed.
    Sync();
    // Connected lines need only one move: (0, 0) to (10, 0) to (10, 10) gives one META_MOVETO and
    // two META_LINETO.
    if (!FOutPositionKnown || FOutPosition.X != visible->first.X || FOutPosition.Y != visible->first.Y) {
        Rec(META_MOVETO);
        Word(visible->first.Y);
        Word(visible->first.X);
        Done();
    }
    Rec(META_LINETO);
    Word(visible->second.Y);
    Word(visible->second.X);
    Done();
    // This is the end as cut, not the end asked for. After a cut the next visible piece starts
    // elsewhere and so gets its own move.
    FOutPosition = visible->second;
    FOutPositionKnown = true;
}

// Points are stored X first, unlike the parameters of other records. The caller keeps the count
// within MAX_POINTS.
void WmfCanvas::WritePoly(uint16_t function, std::span<const TPoint> points)
{
    RecordBytes& r = Rec(function);
    r.U16(static_cast<uint16_t>(points.size()));
    for (const TPoint& p : points) {
        Word(p.X);
        Word(p.Y);
    }
    Done();
}

void WmfCanvas::Polyline(std::span<const TPoint> points)
{
    if (!Drawable() || points.size() < 2)
        return;
    const auto runs = ClipPolyline(points, FLimit);
    if (runs.empty())
        return;
    Sync();
    for (const std::vector<TPoint>& run : runs) {
        // Long runs go in parts that share their end points.
        for (size_t start = 0; start + 1 < run.size(); start += MAX_POINTS - 1) {
            // A run of 40000 points gives a part of 32767 and one of 7234 that starts at index
            // 32766, the last point of the first part.
            const size_t count = std::min(MAX_POINTS, run.size() - start);
            WritePoly(META_POLYLINE, std::span<const TPoint>(run).subspan(start, count));
        }
    }
}

void WmfCanvas::Polygon(std::span<const TPoint> points)
{
    if (!Drawable() || points.size() < 2)
        return;
    std::vector<TPoint> clipped = ClipPolygon(points, FLimit);
    if (clipped.size() < 2)
        return;
    if (clipped.size() > MAX_POINTS) {
        // More corners than the record can count: keep an even selection of
        // them (at least one in every run of consecutive points).
        std::vector<TPoint> fewer;
        fewer.reserve(MAX_POINTS);
        // With 65534 corners the index is 2 * i, so every second one is kept.
        for (size_t i = 0; i < MAX_POINTS; ++i)
            fewer.push_back(clipped[i * clipped.size() / MAX_POINTS]);
        clipped = std::move(fewer);
    }
    Sync();
    WritePoly(META_POLYGON, clipped);
}

void WmfCanvas::Rectangle(int left, int top, int right, int bottom)
{
    if (!Drawable())
        return;
    // Edges moved into the margin are not visible, so a rectangle is cut by
    // moving its edges.
    const TRect box{std::clamp(left, FLimit.Left, FLimit.Right), std::clamp(top, FLimit.Top, FLimit.Bottom),
                    std::clamp(right, FLimit.Left, FLimit.Right), std::clamp(bottom, FLimit.Top, FLimit.Bottom)};
    // An outside rectangle has both edges clamped to the same limit: on a picture 800 wide, edges
    // 5000 and 6000 both become 1824. Rectangles without width or height end here too.
    if (box.Left == box.Right || box.Top == box.Bottom)
        return; // wholly outside
    Sync();
    Rec(META_RECTANGLE);
    Box(box.Left, box.Top, box.Right, box.Bottom);
    Done();
}

void WmfCanvas::Ellipse(int left, int top, int right, int bottom)
{
    if (!Drawable())
        return;
    const TRect box{left, top, right, bottom};
    if (!Inside(box)) {
        // Polygon cuts the outline and calls Sync itself, so nothing may be written before it.
        Polygon(EllipsePoints(box));
        return;
    }
    Sync();
    Rec(META_ELLIPSE);
    Box(left, top, right, bottom);
    Done();
}

void WmfCanvas::RoundRect(int left, int top, int right, int bottom, int width, int height)
{
    if (!Drawable())
        return;
    const TRect box{left, top, right, bottom};
    // Corner sizes are tested as well, since Word would clamp larger ones and change the shape of
    // the corners.
    if (!Inside(box) || std::abs(width) > 32767 || std::abs(height) > 32767) {
        Polygon(RoundRectPoints(box, width, height));
        return;
    }
    Sync();
    Rec(META_ROUNDRECT);
    Word(height);
    Word(width);
    Box(left, top, right, bottom);
    Done();
}

namespace {

// A point on the same ray from the box's centre, close enough to fit 16
// bits: only the ray's direction matters to an arc.
TPoint NearRay(const TRect& box, TPoint p)
{
    const double cx = (double(box.Left) + box.Right) / 2, cy = (double(box.Top) + box.Bottom) / 2;
    const double dx = p.X - cx, dy = p.Y - cy;
    const double length = std::hypot(dx, dy);
    const double reach = 512;
    // Near points are kept exactly, which also covers a point on the centre, where the division
    // below would be by zero.
    if (length <= reach)
        return p;
    // From centre (0, 0) the point (3000, 4000) is 5000 away and becomes (307, 410). The centre of
    // a box within FLimit is at most 31743, so adding 512 stays within 16 bits.
    return {static_cast<int>(std::nearbyint(cx + dx / length * reach)),
            static_cast<int>(std::nearbyint(cy + dy / length * reach))};
}

} // namespace

void WmfCanvas::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    if (!Drawable())
        return;
    const TRect box{left, top, right, bottom};
    if (!Inside(box)) {
        // An arc is an open line, so it is cut as a polyline and gets no closing edge or fill.
        Polyline(EllipseArcPoints(box, {xStart, yStart}, {xEnd, yEnd}));
        return;
    }
    const TPoint s = NearRay(box, {xStart, yStart}), e = NearRay(box, {xEnd, yEnd});
    Sync();
    Rec(META_ARC);
    Word(e.Y);
    Word(e.X);
    Word(s.Y);
    Word(s.X);
    Box(left, top, right, bottom);
    Done();
}

void WmfCanvas::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    if (!Drawable())
        return;
    const TRect box{left, top, right, bottom};
    if (!Inside(box)) {
        std::vector<TPoint> outline = EllipseArcPoints(box, {xStart, yStart}, {xEnd, yEnd});
        // Adding the centre gives both straight sides, one to it from the arc's end and one back
        // to the start as the polygon closes. The sums are 64-bit because two int edges can exceed
        // an int.
        outline.push_back({static_cast<int>((int64_t(left) + right) / 2), static_cast<int>((int64_t(top) + bottom) / 2)});
        Polygon(outline);
        return;
    }
    const TPoint s = NearRay(box, {xStart, yStart}), e = NearRay(box, {xEnd, yEnd});
    Sync();
    Rec(META_PIE);
    Word(e.Y);
    Word(e.X);
    Word(s.Y);
    Word(s.X);
    Box(left, top, right, bottom);
    Done();
}

void WmfCanvas::TextOut(int x, int y, const std::string& text)
{
    if (!Drawable() || text.empty())
        return;
    // Text anchored beyond the margin is left out: its reference point
    // cannot be written.
    if (x < FLimit.Left || x > FLimit.Right || y < FLimit.Top || y > FLimit.Bottom)
        return;
    // One CP1251 byte per character, each with its advance in the font.
    std::string bytes;
    std::vector<int> dx;
    std::string prefix;
    int previous = 0;
    size_t pos = 0;
    while (pos < text.size() && bytes.size() < 0x7FFF) {
        const size_t from = pos;
        Utf8Next(text, pos);
        const std::string one = text.substr(from, pos - from);
        std::string b = Utf8ToBytes(one, CodePage::Ansi);
        // Characters that give no byte are left out of the prefix too, so they add no width.
        if (b.empty())
            continue;
        prefix += one;
        // Measuring the growing prefix makes the advances add up to the width of the whole text:
        // prefix widths 7, 13 and 20 give 7, 6 and 7.
        const int width = GetTextExtent(prefix).cx;
        // Exactly one byte goes with each advance, as the record has no separate count for the
        // advances.
        bytes += b[0];
        dx.push_back(width - previous);
        previous = width;
    }
    if (bytes.empty())
        return;
    Sync();
    RecordBytes& r = Rec(META_EXTTEXTOUT);
    Word(y);
    Word(x);
    r.U16(static_cast<uint16_t>(bytes.size()));
    r.U16(0); // no options: the background mode decides the cell fill
    r.Bytes(bytes);
    // The advances must start on a word boundary, so three characters are followed by one zero
    // byte.
    r.PadTo(2);
    for (int d : dx)
        Word(d);
    Done();
}

bool WmfCanvas::StretchBlt(int x, int y, int width, int height, const std::shared_ptr<const CanvasBitmap>& source,
                           int sourceX, int sourceY, int sourceWidth, int sourceHeight, uint32_t rop)
{
    // False is for unusable arguments only; a copy that is not drawn or lies wholly outside still
    // returns true.
    if (!source || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return false;
    if (!Drawable())
        return true;
    const std::vector<BltPart> parts = ClipBlt({x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight},
                                               source->Width(), source->Height(), FLimit);
    if (parts.empty())
        return true;
    Sync();
    for (const BltPart& part : parts)
        WriteDibCopy(*source, part, rop);
    return true;
}

void WmfCanvas::WriteDibCopy(const CanvasBitmap& source, const BltPart& part, uint32_t rop)
{
    QImage pixels = SourcePixels(source, part);
    // The source size is written in 16-bit fields, so larger pixel blocks are scaled to the
    // destination size beforehand. The fast transformation picks existing pixels and so mixes no
    // new colours.
    if (pixels.width() > 32767 || pixels.height() > 32767)
        pixels = pixels.scaled(part.Width, part.Height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const DibBytes dib = MakeDib(pixels, source.Monochrome(), ResolveColor(TextColor()), ResolveColor(BkColor()));
    RecordBytes& r = Rec(META_STRETCHDIB);
    r.U32(rop);
    r.U16(0); // DIB_RGB_COLORS
    // The source size and its origin, Y then X, come first, then the destination. The origin is 0,
    // 0 because the bitmap written holds just the part's pixels.
    Word(dib.Height);
    Word(dib.Width);
    Word(0);
    Word(0);
    Word(part.Height);
    Word(part.Width);
    Word(part.Y);
    Word(part.X);
    r.Bytes(dib.Info);
    r.Bytes(dib.Bits);
    Done();
}

bool WmfCanvas::PatBlt(int x, int y, int width, int height, uint32_t rop)
{
    if (width <= 0 || height <= 0)
        return false;
    if (!Drawable())
        return true;
    // The far edges are added in 64 bits, since x + width can exceed an int. With x = -5000 and
    // width 6000 on a picture 800 wide, left is -1024 and right is 1000, so 2024 is written as the
    // width.
    const int64_t right = std::min<int64_t>(int64_t(x) + width, FLimit.Right);
    const int64_t bottom = std::min<int64_t>(int64_t(y) + height, FLimit.Bottom);
    const int left = std::max(x, FLimit.Left), top = std::max(y, FLimit.Top);
    // Nothing within the limit is not an error, so the result is true and no record is written.
    if (right <= left || bottom <= top)
        return true;
    Sync();
    Rec(META_PATBLT).U32(rop);
    Word(static_cast<int>(bottom - top));
    Word(static_cast<int>(right - left));
    Word(top);
    Word(left);
    Done();
    return true;
}
