// The screen side of the object under edit: handle positions, the callout
// note layout, the not-XOR overlay, the data card handle and the hit tests.

#include "mapmodel/store/TEditObj.h"

#include "foundation/geometry/SurveyGeometry.h"
#include "foundation/geometry/TDblPoints.h"
#include "mapmodel/draw/TextMeasure.h"
#include "mapmodel/map/MapViewInterface.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/CodePage.h"
#include "platform/core/Numbers.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr uint32_t BLUE = 0xFF0000;
constexpr uint32_t RED = 0x0000FF;
constexpr uint32_t GREEN = 0x008000;
constexpr uint32_t BLACK = 0x000000;

// Radians to tenths of a degree, the unit of a font's escapement.
constexpr double TENTHS_PER_RADIAN = 572.9577951308232;

// The outline of a line or contour with its fillets is built in a table of
// this many points; what would go past it is left out of the overlay.
constexpr size_t OUTLINE_TABLE_POINTS = 12001;
// Fillet points on the screen are this many pixels apart.
constexpr double FILLET_STEP_PIXELS = 2;

// The direction stroke of the data card is this long, in pixels.
constexpr int CARD_STROKE_PIXELS = 100;

// Puts back what the overlay changes on the caller's canvas.
class CanvasStateScope {
public:
    explicit CanvasStateScope(Canvas& canvas)
        : FCanvas(canvas), FPen(canvas.Pen()), FBrush(canvas.Brush()), FFont(canvas.Font()),
          FRop2(canvas.ROP2()), FTextColor(canvas.TextColor()), FTextAlign(canvas.TextAlign())
    {
    }
    ~CanvasStateScope()
    {
        FCanvas.SelectPen(FPen);
        FCanvas.SelectBrush(FBrush);
        FCanvas.SelectFont(FFont);
        FCanvas.SetROP2(FRop2);
        FCanvas.SetTextColor(FTextColor);
        FCanvas.SetTextAlign(FTextAlign);
    }
    CanvasStateScope(const CanvasStateScope&) = delete;
    CanvasStateScope& operator=(const CanvasStateScope&) = delete;

private:
    Canvas& FCanvas;
    PenHandle FPen;
    BrushHandle FBrush;
    FontHandle FFont;
    int FRop2;
    uint32_t FTextColor;
    uint32_t FTextAlign;
};

void SelectNotXorPen(Canvas& canvas, uint32_t color, int width, bool solidBrush)
{
    canvas.SetROP2(R2_NOTXORPEN);
    canvas.SelectPen(CanvasPen::Create(PS_SOLID, width, color));
    canvas.SelectBrush(solidBrush ? CanvasBrush::CreateSolid(color) : CanvasBrush::StockNull());
}

// A marker is drawn only when its centre lies strictly inside the clip box
// widened by one pixel (the box's right and bottom edges are exclusive, so
// a centre on them still counts).
bool MarkerVisible(const Canvas& canvas, TPoint p)
{
    TRect clip = canvas.GetClipBox();
    return p.X > clip.Left - 1 && p.X < clip.Right + 1 && p.Y > clip.Top - 1 && p.Y < clip.Bottom + 1;
}

// Each shape ends with the pen at its centre. Lines leave out their last
// pixel, so every stroke runs one pixel past its end to stay symmetric.
void Square(Canvas& canvas, TPoint p, int half)
{
    canvas.Rectangle(p.X - half, p.Y - half, p.X + half + 1, p.Y + half + 1);
    canvas.MoveTo(p.X, p.Y);
}

void Circle(Canvas& canvas, TPoint p, int radius)
{
    canvas.Ellipse(p.X - radius, p.Y - radius, p.X + radius + 1, p.Y + radius + 1);
    canvas.MoveTo(p.X, p.Y);
}

void DiagonalCross(Canvas& canvas, TPoint p, int half)
{
    canvas.MoveTo(p.X - half, p.Y - half);
    canvas.LineTo(p.X + half + 1, p.Y + half + 1);
    canvas.MoveTo(p.X + half, p.Y - half);
    canvas.LineTo(p.X - half - 1, p.Y + half + 1);
    canvas.MoveTo(p.X, p.Y);
}

void UprightCross(Canvas& canvas, TPoint p, int across, int upDown)
{
    canvas.MoveTo(p.X - across, p.Y);
    canvas.LineTo(p.X + across + 1, p.Y);
    canvas.MoveTo(p.X, p.Y - upDown);
    canvas.LineTo(p.X, p.Y + upDown + 1);
    canvas.MoveTo(p.X, p.Y);
}

// The marker of a vertex type in its small or large (current vertex) size,
// drawn with whatever pen and brush are selected.
void VertexMarker(Canvas& canvas, TPoint p, uint8_t type, bool large)
{
    if (!MarkerVisible(canvas, p))
        return;
    switch (type) {
    case VERTEX_PLAIN: Square(canvas, p, large ? 5 : 3); break;
    case VERTEX_FILLET: DiagonalCross(canvas, p, large ? 6 : 4); break;
    case VERTEX_ARC: Circle(canvas, p, large ? 6 : 4); break;
    case VERTEX_PROJECTED: UprightCross(canvas, p, large ? 6 : 4, large ? 6 : 4); break;
    default: break;
    }
}

void Line(Canvas& canvas, TPoint from, TPoint to)
{
    canvas.MoveTo(from.X, from.Y);
    canvas.LineTo(to.X, to.Y);
}

TPoint ScreenOf(const MapViewInterface& view, const TDblPoint& p)
{
    return TPoint{view.MapYToCol(p.Y), view.MapXToRow(p.X)};
}

bool Hits(TPoint handle, TPoint p)
{
    return std::abs(int64_t(handle.X) - p.X) < TEditObj::PICK_TOLERANCE_COL &&
           std::abs(int64_t(handle.Y) - p.Y) < TEditObj::PICK_TOLERANCE_ROW;
}

// Where the data card of a line or contour stands, map units: the card
// point, the leader end and the direction of its stroke.
struct CardGeometry {
    TDblPoint Card;
    TDblPoint LeaderEnd;
    bool HasLeader = false;
    double Angle = 0; // radians
};

CardGeometry CardOf(const TEditObj& obj)
{
    TDblPoint anchor;
    if (obj.Kind() == EDIT_CONTOUR) {
        anchor = TDblPoint{obj.GetCenterX(), obj.GetCenterY()};
    } else {
        double angle = 0;
        obj.PointAtDistance(obj.GetLength() / 2, angle, anchor);
    }
    // The card's offsets are kept in hundredths of the map unit, its angle
    // in ten-thousandths of a degree.
    const TObjDBViewData& data = obj.GetDBViewData();
    CardGeometry card;
    card.Card = TDblPoint{anchor.X + data.CardDX / 100.0, anchor.Y + data.CardDY / 100.0};
    card.HasLeader = data.LeaderDX != 0 || data.LeaderDY != 0;
    card.LeaderEnd = TDblPoint{card.Card.X + data.LeaderDX / 100.0, card.Card.Y + data.LeaderDY / 100.0};
    card.Angle = data.CardAngle / 10000.0 * std::numbers::pi / 180.0;
    return card;
}

double Distance(const TDblPoint& a, double x, double y)
{
    return std::hypot(a.X - x, a.Y - y);
}

} // namespace

void TEditObj::UpdateScreenPoints()
{
    if (!FView)
        return;
    switch (FKind) {
    case EDIT_TEXT:
        FTextPoints.BaseScreen = ScreenOf(*FView, FTextPoints.Base);
        FTextPoints.DirectionScreen = ScreenOf(*FView, FTextPoints.Direction);
        break;
    case EDIT_CONV_SIGN: {
        // The rotation handle stands 50 pixels from the base, a right angle
        // on from the sign's direction.
        FTextPoints.BaseScreen = ScreenOf(*FView, FTextPoints.Base);
        double a = FSignAngle + std::numbers::pi / 2;
        FTextPoints.DirectionScreen = TPoint{FTextPoints.BaseScreen.X + RoundClamped(std::cos(a) * 50),
                                             FTextPoints.BaseScreen.Y + RoundClamped(std::sin(a) * 50)};
        break;
    }
    case EDIT_NOTE: LayoutNote(); break;
    default: UpdateVertexScreenPoints(); break;
    }
}

void TEditObj::LayoutNote()
{
    if (!FView || FKind != EDIT_NOTE)
        return;
    // Pixels per map unit across (columns) and up (rows).
    double kx = std::abs(FView->MapYToCol(0) - FView->MapYToCol(100)) / 100.0;
    double ky = std::abs(FView->MapXToRow(0) - FView->MapXToRow(100)) / 100.0;
    double angle = FNote.TextAngle;
    double h = FNote.TextHeight;
    FNote.Font.Height = RoundClamped(std::hypot(std::sin(angle) * h * ky, std::cos(angle) * h * kx));

    FNote.Handles[0] = ScreenOf(*FView, FNote.Anchor);
    FNote.Handles[2] = ScreenOf(*FView, FNote.Target);
    int width = 20;
    if (!FText.empty())
        width = MeasureText(FText, int(Utf8Length(FText)), FNote.Font).cx;
    FNote.Handles[1] = TPoint{FNote.Handles[0].X + RoundClamped(std::cos(angle) * width),
                              FNote.Handles[0].Y - RoundClamped(std::sin(angle) * width)};
    FNote.TextEnd = TDblPoint{FView->RowToMapX(FNote.Handles[1].Y), FView->ColToMapY(FNote.Handles[1].X)};

    // The attach value is tenths of the way from the anchor to the text end.
    double f = FNote.Attach / 10.0;
    FNote.LeaderStart = TDblPoint{FNote.Anchor.X + (FNote.TextEnd.X - FNote.Anchor.X) * f,
                                  FNote.Anchor.Y + (FNote.TextEnd.Y - FNote.Anchor.Y) * f};
    FNote.Handles[3] = ScreenOf(*FView, FNote.LeaderStart);
}

void TEditObj::DrawOverlay(Canvas& canvas, const OverlayTextParams& text, int mode)
{
    UpdateScreenPoints();
    CanvasStateScope state(canvas);
    const bool drawText = mode != OVERLAY_MODE_NO_TEXT;

    if (FKind == EDIT_NOTE) {
        SelectNotXorPen(canvas, BLUE, 2, false);
        const auto& h = FNote.Handles;
        Line(canvas, h[0], h[1]);
        Line(canvas, h[2], h[3]);
        VertexMarker(canvas, h[0], VERTEX_PLAIN, false);
        VertexMarker(canvas, h[2], VERTEX_PLAIN, false);
        VertexMarker(canvas, h[3], VERTEX_PLAIN, false);
        VertexMarker(canvas, h[1], VERTEX_FILLET, false);
        if (drawText) {
            double angle = FNote.TextAngle;
            LogFont font = FNote.Font;
            font.Escapement = text.Rotatable ? RoundClamped(angle * TENTHS_PER_RADIAN) : 1;
            canvas.SetTextColor(BLUE);
            canvas.SetTextAlign(uint32_t(FNote.HAlign) | uint32_t(FNote.VAlign));
            canvas.SelectFont(CanvasFont::Create(font));
            // The text stands a tenth of its height off the leader line.
            canvas.TextOut(h[0].X - RoundClamped(std::sin(angle) * font.Height / 10.0),
                           h[0].Y - RoundClamped(std::cos(angle) * font.Height / 10.0), FText);
        }
        return;
    }

    if (FKind == EDIT_TEXT || FKind == EDIT_CONV_SIGN) {
        SelectNotXorPen(canvas, BLUE, 2, false);
        TPoint base = FTextPoints.BaseScreen;
        TPoint handle = FTextPoints.DirectionScreen;
        Line(canvas, base, handle);
        VertexMarker(canvas, base, VERTEX_PLAIN, false);
        VertexMarker(canvas, handle, VERTEX_FILLET, false);
        if (FKind == EDIT_TEXT && drawText) {
            int64_t dcol = int64_t(handle.X) - base.X;
            int64_t drow = int64_t(handle.Y) - base.Y;
            // The character width follows the base line: its length in
            // pixels shared among the characters (ten for an empty text).
            size_t characters = Utf8Length(FText);
            int32_t charWidth = RoundClamped(std::hypot(double(dcol), double(drow))) /
                                int32_t(characters == 0 ? 10 : std::min<size_t>(characters, INT32_MAX));
            LogFont font = text.Font;
            if (text.FixedWidth) {
                font.Width = charWidth;
                font.Height = RoundClamped(charWidth * text.HeightFactor);
            }
            int32_t escapement = 1;
            if (text.Rotatable) {
                // Straight up or down the screen by the sign of the row step.
                int32_t direction = 0;
                if (dcol == 0)
                    direction = drow >= 0 ? 900 : -900;
                else
                    direction = RoundClamped(std::atan2(double(drow), double(dcol)) * TENTHS_PER_RADIAN);
                escapement = -direction;
            }
            // The font mapper takes a zero escapement for "unset"; the
            // system asks for one tenth instead.
            font.Escapement = escapement == 0 ? 1 : escapement;
            canvas.SetTextColor(BLUE);
            canvas.SetTextAlign(TA_BASELINE | TA_LEFT);
            canvas.SelectFont(CanvasFont::Create(font));
            canvas.TextOut(base.X, base.Y, FText);
        }
        return;
    }

    const int n = Count();
    if (n == 0)
        return;
    // A lone vertex always gets the large marker, current or not.
    auto marker = [&](int i) {
        const EditVertex& v = GetPoint(i);
        bool current = n == 1 || i == FCurrent;
        if (current)
            SelectNotXorPen(canvas, RED, 2, false);
        else
            SelectNotXorPen(canvas, BLACK, 1, true);
        VertexMarker(canvas, TPoint{v.Col, v.Row}, v.Type, current);
    };
    for (int i = 0; i < n; ++i)
        marker(i);
    if (n == 1)
        return;

    SelectNotXorPen(canvas, BLUE, 4, false);
    if (n == 2) {
        Line(canvas, TPoint{GetPoint(0).Col, GetPoint(0).Row}, TPoint{GetPoint(1).Col, GetPoint(1).Row});
        return;
    }

    std::vector<TPoint> outline;
    outline.reserve(size_t(n));
    TDblPoints fillet;
    for (int i = 0; i < n && outline.size() < OUTLINE_TABLE_POINTS; ++i) {
        const EditVertex& v = GetPoint(i);
        if (v.Type == VERTEX_ARC && i > 0 && i < n - 1) {
            const EditVertex& prev = GetPoint(i - 1);
            const EditVertex& next = GetPoint(i + 1);
            double radius = FView ? FView->MapLenToPixels(v.ArcValue) : v.ArcValue;
            FilletCorner(TDblPoint{double(prev.Col), double(prev.Row)}, TDblPoint{double(v.Col), double(v.Row)},
                         TDblPoint{double(next.Col), double(next.Row)}, radius, FILLET_STEP_PIXELS, fillet);
            if (fillet.Count() > 0) {
                for (int k = 0; k < fillet.Count() && outline.size() < OUTLINE_TABLE_POINTS; ++k)
                    outline.push_back(TPoint{RoundClamped(fillet.GetX(k)), RoundClamped(fillet.GetY(k))});
                continue;
            }
        }
        outline.push_back(TPoint{v.Col, v.Row});
    }
    if (FKind == EDIT_CONTOUR)
        canvas.Polygon(outline);
    else
        canvas.Polyline(outline);

    if (HasCard())
        DrawCardHandle(canvas);
}

void TEditObj::DrawCardHandle(Canvas& canvas)
{
    if (!IsOutline() || !FView)
        return;
    CanvasStateScope state(canvas);
    SelectNotXorPen(canvas, GREEN, 2, false);
    CardGeometry card = CardOf(*this);
    TPoint p = ScreenOf(*FView, card.Card);
    if (MarkerVisible(canvas, p))
        UprightCross(canvas, p, 4, 4);
    TPoint q = p;
    if (card.HasLeader) {
        q = ScreenOf(*FView, card.LeaderEnd);
        Line(canvas, p, q);
        if (MarkerVisible(canvas, q))
            UprightCross(canvas, q, 4, 5);
    }
    TPoint d{q.X + RoundClamped(std::cos(card.Angle) * CARD_STROKE_PIXELS),
             q.Y - RoundClamped(std::sin(card.Angle) * CARD_STROKE_PIXELS)};
    Line(canvas, q, d);
    if (MarkerVisible(canvas, d))
        DiagonalCross(canvas, d, 4);
}

int TEditObj::HitTest(double x, double y) const
{
    if (!FView)
        return -1;
    TPoint p = ScreenOf(*FView, TDblPoint{x, y});
    switch (FKind) {
    case EDIT_TEXT:
    case EDIT_CONV_SIGN:
        if (Hits(FTextPoints.BaseScreen, p))
            return 0;
        return Hits(FTextPoints.DirectionScreen, p) ? 1 : -1;
    case EDIT_NOTE:
        for (int i = 0; i < 4; ++i)
            if (Hits(FNote.Handles[size_t(i)], p))
                return i;
        return -1;
    default: break;
    }
    const int n = Count();
    // The current vertex wins over others under the mouse, so that a vertex
    // dragged onto its neighbour can be dragged on.
    if (n >= 2 && FCurrent >= 0 && FCurrent < n) {
        const EditVertex& v = GetPoint(FCurrent);
        if (Hits(TPoint{v.Col, v.Row}, p))
            return FCurrent;
    }
    for (int i = 0; i < n; ++i) {
        const EditVertex& v = GetPoint(i);
        if (Hits(TPoint{v.Col, v.Row}, p))
            return i;
    }
    return -1;
}

int TEditObj::HitTestCard(double x, double y, double tolerance) const
{
    if (!IsOutline() || Count() < 2 || !HasCard())
        return 0;
    CardGeometry card = CardOf(*this);
    int result = 0;
    double best = 2 * tolerance;
    double toCard = Distance(card.Card, x, y);
    bool cardHit = toCard < tolerance;
    if (cardHit) {
        result = 1;
        best = toCard;
    }
    if (!cardHit || card.HasLeader) {
        double toLeader = Distance(card.LeaderEnd, x, y);
        if (toLeader < tolerance && toLeader < best) {
            result = 2;
            best = toLeader;
        }
    } else {
        // Without a leader its end is the card point itself, and dragging it
        // is what a hit there means.
        result = 2;
    }
    if (!FView)
        return result;
    // The direction handle is 100 pixels from the leader end, its offsets
    // kept to whole map units.
    double s = FView->RowToMapX(0) - FView->RowToMapX(CARD_STROKE_PIXELS);
    TDblPoint handle{card.LeaderEnd.X + std::nearbyint(std::sin(card.Angle) * s),
                     card.LeaderEnd.Y + std::nearbyint(std::cos(card.Angle) * s)};
    double toHandle = Distance(handle, x, y);
    if (toHandle < tolerance && toHandle < best)
        result = 3;
    return result;
}
