/*
 * Stands in for a drawing surface by appending one entry per operation to a call list, each with
 * its arguments and a snapshot of the canvas state. Selections and attribute changes go to the
 * base class first and are recorded afterwards, so their entry shows the new state. Drawing
 * operations paint nothing and add text, points or a bitmap to the entry just made. Text
 * measurement derives its numbers from the height of the selected font, so a font must be selected
 * before measuring. Queries about text are recorded as well and therefore appear among the drawing
 * calls.
 */
#include "platform/canvas/RecordingCanvas.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/core/CodePage.h"

#include <algorithm>

RecordingCanvas::RecordingCanvas(int width, int height, int pixelsPerInch)
    : FWidth(width), FHeight(height), FPixelsPerInch(pixelsPerInch)
{
}

// The matches are copies, so they stay valid after Clear or further recording.
std::vector<CanvasCall> RecordingCanvas::CallsNamed(const std::string& name) const
{
    std::vector<CanvasCall> result;
    for (const CanvasCall& c : FCalls)
        if (c.Name == name)
            result.push_back(c);
    return result;
}

std::vector<std::string> RecordingCanvas::Names() const
{
    std::vector<std::string> names;
    names.reserve(FCalls.size());
    for (const CanvasCall& c : FCalls)
        names.push_back(c.Name);
    return names;
}

// Takes the snapshot from the current getters, so an operation that changes state must do so
// before calling this. The returned reference lets the caller add text, points or a bitmap, but
// holds only until the next Record, since growing the vector may move its elements.
CanvasCall& RecordingCanvas::Record(const std::string& name, std::vector<int64_t> args)
{
    CanvasCall call;
    call.Name = name;
    call.Args = std::move(args);
    call.Pen = Pen();
    call.Brush = Brush();
    call.Font = Font();
    call.TextColor = TextColor();
    call.BkColor = BkColor();
    call.BkMode = BkMode();
    call.Rop2 = ROP2();
    call.PolyFillMode = PolyFillMode();
    call.TextAlign = TextAlign();
    call.StretchBltMode = StretchBltMode();
    call.Position = CurrentPosition();
    call.Clipped = ClipRegion() != nullptr;
    call.ClipBox = GetClipBox();
    FCalls.push_back(std::move(call));
    return FCalls.back();
}

PenHandle RecordingCanvas::SelectPen(PenHandle pen)
{
    // The handle is moved into the base class, so the snapshot reads it back through Pen() and not
    // from the parameter. The other Select methods work the same way.
    PenHandle previous = Canvas::SelectPen(std::move(pen));
    Record("SelectPen");
    return previous;
}

BrushHandle RecordingCanvas::SelectBrush(BrushHandle brush)
{
    BrushHandle previous = Canvas::SelectBrush(std::move(brush));
    Record("SelectBrush");
    return previous;
}

FontHandle RecordingCanvas::SelectFont(FontHandle font)
{
    FontHandle previous = Canvas::SelectFont(std::move(font));
    Record("SelectFont");
    return previous;
}

PaletteHandle RecordingCanvas::SelectPalette(PaletteHandle palette)
{
    PaletteHandle previous = Canvas::SelectPalette(std::move(palette));
    Record("SelectPalette");
    return previous;
}

uint32_t RecordingCanvas::SetTextColor(uint32_t color)
{
    uint32_t previous = Canvas::SetTextColor(color);
    // The colour is stored as passed, widened without a sign, so 0xFFFFFFFF appears as 4294967295
    // and not as −1.
    Record("SetTextColor", {color});
    return previous;
}

uint32_t RecordingCanvas::SetBkColor(uint32_t color)
{
    uint32_t previous = Canvas::SetBkColor(color);
    Record("SetBkColor", {color});
    return previous;
}

int RecordingCanvas::SetBkMode(int mode)
{
    int previous = Canvas::SetBkMode(mode);
    Record("SetBkMode", {mode});
    return previous;
}

int RecordingCanvas::SetROP2(int rop)
{
    int previous = Canvas::SetROP2(rop);
    Record("SetROP2", {rop});
    return previous;
}

int RecordingCanvas::SetPolyFillMode(int mode)
{
    int previous = Canvas::SetPolyFillMode(mode);
    Record("SetPolyFillMode", {mode});
    return previous;
}

uint32_t RecordingCanvas::SetTextAlign(uint32_t flags)
{
    uint32_t previous = Canvas::SetTextAlign(flags);
    Record("SetTextAlign", {flags});
    return previous;
}

int RecordingCanvas::SetStretchBltMode(int mode)
{
    int previous = Canvas::SetStretchBltMode(mode);
    Record("SetStretchBltMode", {mode});
    return previous;
}

int RecordingCanvas::SelectClipRgn(const CanvasRegion* region)
{
    // The base class applies the clip first, so Clipped and ClipBox in the entry already describe
    // the new region. The region itself is not stored.
    int kind = Canvas::SelectClipRgn(region);
    Record("SelectClipRgn");
    return kind;
}

int RecordingCanvas::IntersectClipRect(int left, int top, int right, int bottom)
{
    int kind = Canvas::IntersectClipRect(left, top, right, bottom);
    Record("IntersectClipRect", {left, top, right, bottom});
    return kind;
}

TPoint RecordingCanvas::MoveTo(int x, int y)
{
    TPoint previous = Canvas::MoveTo(x, y);
    Record("MoveTo", {x, y});
    return previous;
}

void RecordingCanvas::LineTo(int x, int y)
{
    // The start point is read before the position moves and is kept in Points together with the
    // end. The move comes before Record so that Position holds the end of the line.
    TPoint from = CurrentPosition();
    SetCurrentPosition({x, y});
    CanvasCall& call = Record("LineTo", {x, y});
    call.Points = {from, {x, y}};
}

void RecordingCanvas::Polyline(std::span<const TPoint> points)
{
    // The points are copied into the entry, so the caller's span need not outlive the call. The
    // current position stays as it was.
    Record("Polyline").Points.assign(points.begin(), points.end());
}

void RecordingCanvas::Polygon(std::span<const TPoint> points)
{
    Record("Polygon").Points.assign(points.begin(), points.end());
}

void RecordingCanvas::Rectangle(int left, int top, int right, int bottom)
{
    Record("Rectangle", {left, top, right, bottom});
}

void RecordingCanvas::Ellipse(int left, int top, int right, int bottom)
{
    Record("Ellipse", {left, top, right, bottom});
}

void RecordingCanvas::RoundRect(int left, int top, int right, int bottom, int width, int height)
{
    Record("RoundRect", {left, top, right, bottom, width, height});
}

void RecordingCanvas::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    Record("Arc", {left, top, right, bottom, xStart, yStart, xEnd, yEnd});
}

void RecordingCanvas::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    Record("Pie", {left, top, right, bottom, xStart, yStart, xEnd, yEnd});
}

uint32_t RecordingCanvas::SetPixel(int x, int y, uint32_t color)
{
    Record("SetPixel", {x, y, color});
    // The entry keeps the colour as given, while the caller gets the resolved one.
    return ResolveColor(color);
}

void RecordingCanvas::TextOut(int x, int y, const std::string& text)
{
    Record("TextOut", {x, y}).Text = text;
}

int RecordingCanvas::CellHeight() const
{
    int32_t h = Font()->Description().Height;
    if (h > 0)
        return h;
    // The product is formed in 64 bits, so no int height can overflow it, and the result is capped
    // at 1048576. A height of −13 gives 65 / 4 = 16.
    if (h < 0)
        return static_cast<int>(std::min<int64_t>(-int64_t(h) * 5 / 4, 1 << 20));
    return 16;
}

int RecordingCanvas::DrawText(const std::string& text, TRect& rect, uint32_t format)
{
    // The arguments hold the rectangle as passed in, because they are copied before DT_CALCRECT
    // writes to it.
    CanvasCall& call = Record("DrawText", {rect.Left, rect.Top, rect.Right, rect.Bottom, format});
    call.Text = text;
    int h = CellHeight();
    int lines = 0;
    int widest = 0;
    size_t start = 0;
    // Lines end at '\n' unless DT_SINGLELINE is set; word wrapping and '&' do not affect the
    // model. "ab\n" counts as two lines, the second empty, and empty text as one.
    while (true) {
        size_t end = (format & DT_SINGLELINE) != 0 ? std::string::npos : text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // With a cell height of 20 each code point is 10 wide, so "abc" measures 30. The lower
        // bound of 1 matters for a cell height of 1, where the division gives 0.
        widest = std::max(widest, static_cast<int>(Utf8Length(line)) * std::max(1, h / 2));
        ++lines;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    int total = lines * h;
    if ((format & DT_CALCRECT) != 0) {
        rect.Right = rect.Left + widest;
        rect.Bottom = rect.Top + total;
    }
    return total;
}

TSize RecordingCanvas::GetTextExtent(const std::string& text)
{
    Record("GetTextExtent").Text = text;
    int h = CellHeight();
    return {static_cast<int32_t>(Utf8Length(text)) * std::max(1, h / 2), h};
}

// Separate from GetTextMetrics so that GetOutlineTextMetrics can use the figures without adding a
// second entry to the list.
TextMetrics RecordingCanvas::ModelMetrics() const
{
    const LogFont& f = Font()->Description();
    TextMetrics tm;
    tm.Height = CellHeight();
    tm.Descent = tm.Height / 5;
    tm.Ascent = tm.Height - tm.Descent;
    // For a height of −16 the cell is 20, the descent 4, the ascent 16 and the internal leading 20
    // − 16 = 4. A positive height is the cell itself and leaves none.
    tm.InternalLeading = f.Height < 0 ? tm.Height + f.Height : 0;
    tm.AveCharWidth = std::max(1, tm.Height / 2);
    tm.MaxCharWidth = tm.AveCharWidth;
    tm.Weight = f.Weight <= 0 ? FW_NORMAL : f.Weight;
    tm.Italic = f.Italic != 0 ? 1 : 0;
    tm.Underlined = f.Underline != 0 ? 1 : 0;
    tm.StruckOut = f.StrikeOut != 0 ? 1 : 0;
    tm.CharSet = f.CharSet;
    return tm;
}

TextMetrics RecordingCanvas::GetTextMetrics()
{
    Record("GetTextMetrics");
    return ModelMetrics();
}

OutlineTextMetrics RecordingCanvas::GetOutlineTextMetrics()
{
    Record("GetOutlineTextMetrics");
    OutlineTextMetrics otm;
    otm.Text = ModelMetrics();
    otm.Ascent = otm.Text.Ascent;
    // The outline descent is negative below the baseline, the same sign QtCanvas reports.
    otm.Descent = -otm.Text.Descent;
    otm.EmSquare = 2048;
    return otm;
}

bool RecordingCanvas::StretchBlt(int x, int y, int width, int height, const std::shared_ptr<const CanvasBitmap>& source,
                                 int sourceX, int sourceY, int sourceWidth, int sourceHeight, uint32_t rop)
{
    CanvasCall& call =
        Record("StretchBlt", {x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, rop});
    call.Bitmap = source;
    // The call is recorded even when it is refused. A null source or an extent of zero or less,
    // mirrored blits included, gives false.
    return source && width > 0 && height > 0 && sourceWidth > 0 && sourceHeight > 0;
}

bool RecordingCanvas::PatBlt(int x, int y, int width, int height, uint32_t rop)
{
    Record("PatBlt", {x, y, width, height, rop});
    return width > 0 && height > 0;
}
