// Drawing of the callout-note layer: each note's lines from its anchor, the
// frame of the layer's note type around or under them, the leader from the
// target and the mark at the target.

#include "mapmodel/notes/TNoteLayer.h"

#include "foundation/styles/TTextStyle.h"
#include "mapmodel/draw/StoreLayerDrawing.h"
#include "mapmodel/draw/TextMeasure.h"
#include "mapmodel/notes/NoteLines.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/canvas/Canvas.h"
#include "platform/core/Numbers.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

namespace {

// What a note draw changes on the device, put back when it ends however it
// ends: the caller's device draws on with its own tools and modes.
class NoteDeviceScope {
public:
    explicit NoteDeviceScope(Canvas& dc)
        : FDC(dc), FPen(dc.Pen()), FBrush(dc.Brush()), FFont(dc.Font()), FAlign(dc.TextAlign()),
          FTextColor(dc.TextColor()), FBkColor(dc.BkColor()), FBkMode(dc.BkMode()), FRop2(dc.ROP2())
    {
    }
    ~NoteDeviceScope()
    {
        FDC.SelectPen(FPen);
        FDC.SelectBrush(FBrush);
        FDC.SelectFont(FFont);
        FDC.SetTextAlign(FAlign);
        FDC.SetTextColor(FTextColor);
        FDC.SetBkColor(FBkColor);
        FDC.SetBkMode(FBkMode);
        FDC.SetROP2(FRop2);
    }
    NoteDeviceScope(const NoteDeviceScope&) = delete;
    NoteDeviceScope& operator=(const NoteDeviceScope&) = delete;

private:
    Canvas& FDC;
    PenHandle FPen;
    BrushHandle FBrush;
    FontHandle FFont;
    uint32_t FAlign;
    uint32_t FTextColor;
    uint32_t FBkColor;
    int FBkMode;
    int FRop2;
};

// A device point in 64 bits: the offsets of a note are added before the
// result is known to fit the device's 32-bit coordinates.
struct DevicePoint {
    int64_t X = 0;
    int64_t Y = 0;

    bool Fits() const
    {
        return X >= INT32_MIN && X <= INT32_MAX && Y >= INT32_MIN && Y <= INT32_MAX;
    }
};

int64_t Round64(double v)
{
    return int64_t(std::nearbyint(v));
}

// A value that rounds into 64 bits without overflow, with room to add the
// offsets of a note and still be tested by Fits.
bool Representable(double v)
{
    return std::isfinite(v) && std::fabs(v) < 1e15;
}

// The segment lies wholly beyond one side of the device rectangle.
bool BeyondOneSide(const DevicePoint& p, const DevicePoint& q, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return (p.X < x1 && q.X < x1) || (p.X > x2 && q.X > x2) || (p.Y < y1 && q.Y < y1) || (p.Y > y2 && q.Y > y2);
}

// One draw: the view and the layer's drawing settings, and the drawing of
// one note record.
class NotePainter {
public:
    struct View {
        double Top = 0;  // X of the device's top row, hundredths
        double Left = 0; // Y of the device's left column, hundredths
        double Sx = 0;   // pixels per hundredth, eastwards
        double Sy = 0;   // pixels per hundredth, northwards
        int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    };

    NotePainter(Canvas& dc, const TNoteLayer& layer, const LogFont& styleFont, const View& view)
        : FDC(dc), FLayer(layer), FStyleFont(styleFont), FView(view)
    {
    }

    // Draws the note; a note whose points leave the 32-bit range of the
    // device ends where that shows.
    void Draw(const TAMObject& note);

private:
    std::optional<DevicePoint> ToDevice(int32_t x, int32_t y) const;
    // The leader's pen and raster operation, selected until the note ends.
    void SelectLeaderPen();
    // The frame of the note type; returns the leader's end at the text.
    DevicePoint DrawFrame(const DevicePoint& p, const DevicePoint& a, const DevicePoint& b, const DevicePoint& c,
                          const DevicePoint& d, const DevicePoint& m, int64_t t, double angle);
    void DrawMark(const DevicePoint& p, const DevicePoint& q);
    void Line(const DevicePoint& from, const DevicePoint& to);

    Canvas& FDC;
    const TNoteLayer& FLayer;
    const LogFont& FStyleFont;
    const View& FView;
};

std::optional<DevicePoint> NotePainter::ToDevice(int32_t x, int32_t y) const
{
    const double px = std::nearbyint((y - FView.Left) * FView.Sx) + FView.X1;
    const double py = std::nearbyint((FView.Top - x) * FView.Sy) + FView.Y1;
    // Tested as doubles: a tiny frame on a large device can scale a point
    // past what even 64 bits hold.
    if (!(px >= INT32_MIN && px <= INT32_MAX && py >= INT32_MIN && py <= INT32_MAX))
        return std::nullopt;
    return DevicePoint{int64_t(px), int64_t(py)};
}

void NotePainter::Line(const DevicePoint& from, const DevicePoint& to)
{
    if (!from.Fits() || !to.Fits())
        return;
    FDC.MoveTo(int(from.X), int(from.Y));
    FDC.LineTo(int(to.X), int(to.Y));
}

void NotePainter::SelectLeaderPen()
{
    const NoteLeaderLine& line = FLayer.LeaderLine;
    FDC.SelectPen(CanvasPen::Create(line.GdiPenStyle(), RoundClamped(line.Width * FView.Sy), line.Color));
    FDC.SetROP2(line.Rop2());
}

DevicePoint NotePainter::DrawFrame(const DevicePoint& p, const DevicePoint& a, const DevicePoint& b,
                                   const DevicePoint& c, const DevicePoint& d, const DevicePoint& m, int64_t t,
                                   double angle)
{
    auto shelf = [&] {
        // Leader to the first line's origin, then under the first line.
        if (p.Fits() && a.Fits() && b.Fits()) {
            FDC.MoveTo(int(p.X), int(p.Y));
            FDC.LineTo(int(a.X), int(a.Y));
            FDC.LineTo(int(b.X), int(b.Y));
        }
        return a;
    };
    // Frames around the text are drawn only for horizontal notes; a turned
    // one gets a shelf.
    const bool horizontal = angle == 0;
    DevicePoint top{c.X - 2, c.Y - t};
    DevicePoint bottom{d.X + 2, d.Y + 2};
    switch (FLayer.NoteType) {
    case 0:
    case 4: return shelf();
    case 1:
        Line(p, m);
        Line(c, d);
        return m;
    case 2:
        if (!horizontal)
            return shelf();
        Line(p, m);
        if (top.Fits() && bottom.Fits())
            FDC.Rectangle(int(top.X), int(top.Y), int(bottom.X), int(bottom.Y));
        return m;
    case 3:
        if (!horizontal)
            return shelf();
        Line(p, m);
        if (top.Fits() && bottom.Fits() && t / 2 <= INT32_MAX)
            FDC.RoundRect(int(top.X), int(top.Y), int(bottom.X), int(bottom.Y), int(t / 2), int(t / 2));
        return m;
    default: return m;
    }
}

void NotePainter::DrawMark(const DevicePoint& p, const DevicePoint& q)
{
    if (!p.Fits())
        return;
    const int px = int(p.X), py = int(p.Y);
    switch (FLayer.LeaderBase) {
    case 0:
    case 3: FDC.Ellipse(px - 1, py - 1, px + 1, py + 1); break;
    case 1: FDC.Ellipse(px - 3, py - 3, px + 3, py + 3); break;
    case 2: {
        // Barbs π/8 either side of the leader, pointing along it from the
        // target; their length is the arrow size on the map.
        double phi = 0;
        if (q.X == p.X)
            phi = q.Y > p.Y ? std::numbers::pi / 2 : q.Y < p.Y ? -std::numbers::pi / 2 : 0;
        else
            phi = std::atan2(double(q.Y - p.Y), double(q.X - p.X));
        const double s = FLayer.ArrowSize * 100;
        for (double psi : {phi + std::numbers::pi / 8, phi - std::numbers::pi / 8}) {
            const double l = std::nearbyint(std::hypot(std::cos(psi) * s * FView.Sy, std::sin(psi) * s * FView.Sx));
            if (!Representable(l))
                continue;
            Line(p, DevicePoint{Round64(std::cos(psi) * l + double(p.X)), Round64(std::sin(psi) * l + double(p.Y))});
        }
        break;
    }
    default: break;
    }
}

void NotePainter::Draw(const TAMObject& note)
{
    const RecordImage& image = note.Image();
    if (image.I32At(NOTE_LENGTH) <= 0)
        return;
    const double angle = image.DoubleAt(NOTE_ANGLE);
    const double height = FLayer.SameHeight ? FLayer.TextHeight * 100 : double(image.I32At(NOTE_HEIGHT));
    const double hd = std::nearbyint(
        std::hypot(std::cos(angle) * height * FView.Sy, std::sin(angle) * height * FView.Sx));
    if (!std::isfinite(angle) || !Representable(hd))
        return;
    const int64_t h = int64_t(hd);
    // Below one pixel the text is left out, as a text layer leaves out its
    // texts; frame, leader and mark still show where the note is. (A font
    // of height 0 would be drawn at its default size.)
    const bool withText = h >= 1 && h <= INT32_MAX;

    const std::optional<DevicePoint> anchor = ToDevice(image.I32At(NOTE_ANCHOR_X), image.I32At(NOTE_ANCHOR_Y));
    const std::optional<DevicePoint> target = ToDevice(image.I32At(NOTE_TARGET_X), image.I32At(NOTE_TARGET_Y));
    if (!anchor || !target)
        return;
    const DevicePoint a = *anchor, p = *target;
    const double cosA = std::cos(angle), sinA = std::sin(angle);

    const PenHandle previousPen = FDC.Pen();
    FontHandle previousFont;
    struct Restore {
        Canvas& DC;
        const FontHandle& Font;
        const PenHandle& Pen;
        ~Restore()
        {
            if (Font)
                DC.SelectFont(Font);
            DC.SelectPen(Pen);
        }
    } restore{FDC, previousFont, previousPen};

    // The lines are drawn unless the text's baseline (A to its end E) lies
    // wholly beyond one side of the device. With A on the device that
    // cannot be, and the text need not be measured for E.
    bool textShows = false;
    if (withText) {
        LogFont font = FStyleFont;
        font.Height = int32_t(h);
        font.Escapement = 0;
        textShows = a.X >= FView.X1 && a.X <= FView.X2 && a.Y >= FView.Y1 && a.Y <= FView.Y2;
        if (!textShows) {
            const double w = MeasureText(NoteLines::Joined(note.Text()), INT32_MAX, font).cx;
            const DevicePoint e{a.X + Round64(cosA * w), a.Y - Round64(sinA * w)};
            textShows = !BeyondOneSide(a, e, FView.X1, FView.Y1, FView.X2, FView.Y2);
        }
        font.Escapement = RoundClamped(angle * 1800 / std::numbers::pi);
        previousFont = FDC.SelectFont(CanvasFont::Create(font));
    }

    // Each line is output a tenth of the height up the text's normal from
    // its origin; every carriage return moves the origin one line down it.
    const int64_t ox = Round64(sinA * double(h) / 10), oy = Round64(cosA * double(h) / 10);
    const int64_t stepX = Round64(sinA * double(h)), stepY = Round64(cosA * double(h));
    const NoteLines lines = NoteLines::Split(note.Text());
    DevicePoint position = a;
    int64_t maxW = 0;
    for (size_t i = 0; i < lines.Lines.size(); ++i) {
        const std::string& line = lines.Lines[i];
        if (withText && !line.empty()) {
            maxW = std::max<int64_t>(maxW, FDC.GetTextExtent(line).cx);
            DevicePoint at{position.X - ox, position.Y - oy};
            if (textShows && at.Fits())
                FDC.TextOut(int(at.X), int(at.Y), line);
        }
        if (i + 1 < lines.Lines.size()) {
            position.X += stepX;
            position.Y += stepY;
        }
    }
    const int64_t t = h * lines.Counted;

    const int64_t wx = Round64(cosA * double(maxW)), wy = -Round64(sinA * double(maxW));
    const DevicePoint b{a.X + wx, a.Y + wy};
    const DevicePoint c = position;
    const DevicePoint d{c.X + wx, c.Y + wy};
    const double v = image.I32At(NOTE_ATTACH) / 10.0;
    const DevicePoint m{c.X + Round64(double(d.X - c.X) * v), c.Y + Round64(double(d.Y - c.Y) * v)};
    if (BeyondOneSide(c, d, FView.X1, FView.Y1, FView.X2, FView.Y2))
        return;
    SelectLeaderPen();
    const DevicePoint q = DrawFrame(p, a, b, c, d, m, t, angle);
    DrawMark(p, q);
}

} // namespace

void TNoteLayer::DrawToDC(Canvas& dc, const TRectDouble& frame, double, int32_t x1, int32_t y1, int32_t x2,
                          int32_t y2)
{
    RunLayerDraw(FLastDrawError, GetFileName(), [&](LayerDrawError& error) {
        if (!FStore || !FStore->IsOpen() || FStore->StoreKind() != STORE_NOTE)
            return;
        TTextStyle* style = FindTextStyle();
        if (!style)
            return;
        const std::optional<DrawView> drawView = MakeDrawView(frame, x1, y1, x2, y2);
        if (!drawView)
            return;

        NoteDeviceScope state(dc);
        // Frames are outlines only: the map under a note stays visible.
        dc.SelectBrush(CanvasBrush::StockNull());
        style->SetDCColors(dc);
        LogFont styleFont;
        style->GetLogFont(styleFont);
        NotePainter::View view{drawView->Top, drawView->Left, drawView->Sx, drawView->Sy, x1, y1, x2, y2};
        NotePainter painter(dc, *this, styleFont, view);
        TAMObject object;
        WalkDrawnBlocks(*drawView, error, [&](int32_t, int32_t) {
            FStore->ReadNoteRecord(object);
            if (FilterOn() && !PassesDisplayFilter(object.GetCode()))
                return;
            const RecordImage& image = object.Image();
            dc.SetTextAlign(uint32_t(image.Header[NOTE_HALIGN]) | uint32_t(image.Header[NOTE_VALIGN]));
            painter.Draw(object);
        });
    });
}
