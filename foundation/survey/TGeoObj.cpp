/*
 * Holds the points of one surveyed figure, fills them from a coordinate text file or one by one,
 * computes sides, bounds, area and perimeter, and plots the figure. The figure counts as closed:
 * point i is followed by point (i + 1) % n, so the last side runs back to the first point. Loading
 * ends with CalcSides, but AddPoint leaves the stored sides alone, so a caller that needs them
 * runs CalcSides afterwards. The bounds are shared fields that Draw and GetArea refresh through
 * CalcBounds, while GetPerimeter works from the coordinates alone.
 */
#include "foundation/survey/TGeoObj.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/persistence/StreamUtils.h"
#include "foundation/persistence/TextHelpers.h"
#include "foundation/survey/KrdAngles.h"
#include "foundation/survey/TDrawParam.h"
#include "foundation/survey/TGeoPoint.h"
#include "foundation/survey/TextFileLines.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/Numbers.h"
#include "platform/core/TextUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Plot pixels are kept well inside the integer range, so that marker corners
// and label offsets added to them cannot overflow; such points lie far off
// any page anyway.
constexpr double PIXEL_LIMIT = 1e7;

int PlotPixel(double v)
{
    return RoundClamped(std::clamp(v, -PIXEL_LIMIT, PIXEL_LIMIT));
}

// Pen width in pixels of a width in millimetres.
int PenPixels(double millimetres, int pixelsPerInch)
{
    // 0.4 mm at 600 pixels per inch is 0.4 * 600 / 25.4, about 9.4, so 9 pixels. A negative width
    // becomes 0.
    return std::clamp(PlotPixel(millimetres * pixelsPerInch / 25.4), 0, 1000);
}

BrushHandle FigureBrush(uint8_t style, uint32_t color)
{
    if (style == 0)
        return CanvasBrush::CreateSolid(color);
    // Styles 2..7 become hatch numbers 0..5. Style 1 and anything above 7 fall through to the null
    // brush, which leaves the figure unfilled.
    if (style >= 2 && style <= 7)
        return CanvasBrush::CreateHatch(style - 2, color);
    return CanvasBrush::StockNull();
}

} // namespace

TGeoObj::TGeoObj(TObject* owner) : TObjectListF(owner)
{
    SetListCode(LC_GEO_OBJ);
    Add(std::make_unique<TGeoPoint>(this));
}

std::unique_ptr<TObject> TGeoObj::NewItem()
{
    return std::make_unique<TGeoPoint>(this);
}

// A field added to PackHeader and UnpackHeader must be counted here too.
int32_t TGeoObj::HeaderSize() const
{
    return StrSize(FFileName) + StrSize(Title) + StrSize(Name) + int32_t(GEO_OBJ_SETTINGS_SIZE);
}

void TGeoObj::PackHeader()
{
    PutStr(Title);
    PutStr(Name);
    PutBytes(Settings.data(), Settings.size());
}

void TGeoObj::UnpackHeader()
{
    // Reads in the order PackHeader writes. A true result from GetStr ends the reading, and
    // Settings then keeps its former bytes.
    if (GetStr(Title) || GetStr(Name))
        return;
    GetBytes(Settings.data(), Settings.size());
}

TGeoPoint& TGeoObj::Point(int index) const
{
    // A null item or one of another class makes the cast null and raises the error below, so
    // callers may use the reference unchecked.
    auto* point = dynamic_cast<TGeoPoint*>(Items(index));
    if (!point)
        throw EStringListError("Элемент списка " + std::to_string(index) + " не является точкой");
    return *point;
}

double TGeoObj::GetX(int index) const
{
    return Point(index).X;
}

double TGeoObj::GetY(int index) const
{
    return Point(index).Y;
}

void TGeoObj::AddPoint(const std::string& name, double x, double y)
{
    // The empty point of a new object is not replaced: the first AddPoint on it gives two points.
    // Named and the FromFile flags stay 0 here.
    auto point = std::make_unique<TGeoPoint>(this);
    point->Name = Utf8Left(name, GEO_POINT_NAME_CAPACITY);
    point->X = x;
    point->Y = y;
    Add(std::move(point));
    SetModified();
}

// Line 1 is the title and line 2 the name, both in the OEM code page. Every
// further line holds X and Y, separated by blanks, and optionally a point
// name: up to 20 characters of the rest of the line, taken as they are in the
// program's code page and trimmed. A line whose two numbers do not read is
// dropped.
void TGeoObj::LoadFromTextFile(const std::string& fileName)
{
    std::vector<std::string> lines;
    // The file is read before FreeItems, so one that cannot be opened leaves the object as it was.
    try {
        lines = ReadTextFileLines(fileName);
    } catch (const EFOpenError& e) {
        throw EInOutError(e.Message());
    }
    FreeItems();
    Title = lines.size() > 0 ? OemTextToAnsi(lines[0]) : std::string();
    Name = lines.size() > 1 ? OemTextToAnsi(lines[1]) : std::string();
    for (size_t i = 2; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        size_t pos = 0;
        double x = 0, y = 0;
        if (!TryStrToFloat(NextLineToken(line, pos), x) || !TryStrToFloat(NextLineToken(line, pos), y))
            continue;
        // Starts right behind the Y token, so the blanks before the name use up some of the 20
        // bytes: two blanks leave room for 18. The cut comes before the conversion to UTF-8, so no
        // converted character is split.
        std::string_view rest = line.substr(pos, GEO_POINT_NAME_CAPACITY);
        auto point = std::make_unique<TGeoPoint>(this);
        point->X = x;
        point->Y = y;
        point->Name = Trim(BytesToUtf8(rest, CodePage::Ansi));
        point->Named = point->Name.empty() ? 0 : 1;
        point->FromFile1 = 1;
        point->FromFile2 = 1;
        Add(std::move(point));
    }
    SetModified(false);
    FFileName = fileName;
    // A file without a usable point leaves one empty point, as in a new object.
    if (Count() == 0)
        Add(std::make_unique<TGeoPoint>(this));
    CalcSides();
}

void TGeoObj::CalcSides()
{
    const int n = Count();
    // A single point has no neighbour; the loop would measure it against itself.
    if (n == 1) {
        Point(0).SideLength = 0;
        Point(0).SideAngle = 0;
        return;
    }
    for (int i = 0; i < n; ++i) {
        TGeoPoint& from = Point(i);
        const TGeoPoint& to = Point((i + 1) % n);
        // Writes straight into the fields of the starting point. For (0,0), (3,0), (3,4) the
        // lengths are 3, 4 and 5 and the angles 0, π/2 and about 4.07, the last one for the side
        // back to the first point.
        KrdInverse({from.X, from.Y}, {to.X, to.Y}, from.SideLength, from.SideAngle);
    }
}

void TGeoObj::CalcBounds()
{
    // Inverted limits, so the first point replaces all four. With no points they stay inverted,
    // minimum above maximum.
    XMin = YMin = 1.7e307;
    XMax = YMax = -1.7e307;
    for (int i = 0; i < Count(); ++i) {
        const TGeoPoint& p = Point(i);
        XMin = std::min(XMin, p.X);
        XMax = std::max(XMax, p.X);
        YMin = std::min(YMin, p.Y);
        YMax = std::max(YMax, p.Y);
    }
}

double TGeoObj::GetArea()
{
    const int n = Count();
    if (n < 3)
        return 0;
    CalcBounds();
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const TGeoPoint& a = Point(i);
        const TGeoPoint& b = Point((i + 1) % n);
        // Twice the signed trapezoid between the side and the line Y = YMin. The YMin terms cancel
        // over the closed figure, but taking them off keeps the products small when coordinates
        // are large, which saves precision. For (0,0), (3,0), (3,4) the terms are 0, 0 and -12,
        // giving -6: clockwise on the map is negative.
        sum += (a.Y + b.Y - 2 * YMin) * (b.X - a.X);
    }
    return sum / 2;
}

double TGeoObj::GetPerimeter() const
{
    const int n = Count();
    if (n < 2)
        return 0;
    double sum = 0;
    // LineOnly plays no part: the closing side is always counted, so two points 5 apart give 10.
    for (int i = 0; i < n; ++i) {
        const TGeoPoint& a = Point(i);
        const TGeoPoint& b = Point((i + 1) % n);
        double length = 0, angle = 0;
        KrdInverse({a.X, a.Y}, {b.X, b.Y}, length, angle);
        sum += length;
    }
    return sum;
}

void TGeoObj::Draw(Canvas& canvas, const TRectDouble& view, int pixelsPerInch, const TRect& pixelRect)
{
    const TDrawParam& param = DrawParam();
    CalcBounds();
    // X runs up the page, so TopX is the larger X limit of the view. A figure that only touches
    // the edge is still drawn.
    if (Count() == 0 || XMin > view.TopX || XMax < view.BottomX || YMin > view.RightY || YMax < view.LeftY)
        return;
    const double viewHeight = view.TopX - view.BottomX;
    const double viewWidth = view.RightY - view.LeftY;
    // A view without extent has no scale to divide by.
    if (!(viewHeight > 0) || !(viewWidth > 0) || pixelsPerInch <= 0)
        return;
    const double kx = (pixelRect.Right - pixelRect.Left) / viewWidth;
    const double ky = (pixelRect.Bottom - pixelRect.Top) / viewHeight;
    std::vector<TPoint> pixels;
    pixels.reserve(size_t(Count()));
    for (int i = 0; i < Count(); ++i) {
        const TGeoPoint& p = Point(i);
        // East goes right and north goes up, while pixel rows grow downwards, hence TopX - X. With
        // TopX 200 and 5 pixels per unit, X = 180 lands 100 pixels below the top.
        pixels.push_back({PlotPixel((p.Y - view.LeftY) * kx) + pixelRect.Left,
                          PlotPixel((view.TopX - p.X) * ky) + pixelRect.Top});
    }

    TSavedGdiObjects savedObjects{canvas.Pen(), canvas.Brush(), canvas.Font()};
    TSavedTextState savedText;
    SaveTextState(canvas, savedText);

    canvas.SelectPen(CanvasPen::Create(PS_SOLID, PenPixels(param.LineWidth, pixelsPerInch), param.LineColor));
    canvas.SelectBrush(FigureBrush(param.FillStyle, param.FillColor));
    // Two points, or LineOnly, give an open line without fill or closing side; a single point gets
    // only its marker.
    if (pixels.size() > 2 && LineOnly == 0)
        canvas.Polygon(pixels);
    else if (pixels.size() > 1)
        canvas.Polyline(pixels);

    // 50.8 is twice 25.4, which turns the diameter into a radius: 1.5 mm at 600 pixels per inch is
    // about 17.7 pixels.
    const int r = std::clamp(PlotPixel(param.MarkSize * pixelsPerInch / 50.8), 0, 10000);
    // Radius of the centre dot, 0.08 mm: 2 pixels at 600 per inch, but 0 at 96, where a single
    // pixel is set instead.
    const int dot = PlotPixel(pixelsPerInch * 0.08 / 25.4);
    canvas.SelectPen(CanvasPen::Create(PS_SOLID, std::max(1, PenPixels(param.MarkPenWidth, pixelsPerInch)),
                                       param.MarkColor));
    BrushHandle markBrush =
        param.MarkFilled ? CanvasBrush::CreateSolid(param.MarkFillColor) : CanvasBrush::StockNull();
    PenHandle dotPen = CanvasPen::Create(PS_SOLID, 1, param.MarkColor);
    BrushHandle dotBrush = CanvasBrush::CreateSolid(param.MarkColor);
    // Kept so that each point can return to the marker pen after the dot pen was used.
    PenHandle markPen = canvas.Pen();

    SetCanvasFont(canvas, param.LabelFont);
    canvas.SetTextAlign(TA_BOTTOM | TA_LEFT);
    // Measured after the label font is selected, since the label offsets scale with it.
    const TSize letter = canvas.GetTextExtent("W");
    const int labelEvery = std::max(1, param.LabelEvery);
    // Corners of an equilateral triangle in the circle of radius r: for r = 20 the base lies 10
    // pixels from the centre and reaches 17 to each side.
    const int sideX = RoundClamped(r * std::sin(M_PI / 3));
    const int sideY = RoundClamped(r * std::cos(M_PI / 3));
    const int diagonal = RoundClamped(r * std::sqrt(0.5));

    for (int i = 0; i < Count(); ++i) {
        const int x = pixels[size_t(i)].X;
        const int y = pixels[size_t(i)].Y;
        // Skips only the marker and label; the outline above was drawn with all points. The index
        // still advances, so numbers do not depend on the view.
        if (x < pixelRect.Left || x > pixelRect.Right || y < pixelRect.Top || y > pixelRect.Bottom)
            continue;
        canvas.SelectPen(markPen);
        canvas.SelectBrush(markBrush);
        switch (param.MarkKind) {
        case MARK_CIRCLE:
            canvas.Ellipse(x - r, y - r, x + r, y + r);
            break;
        case MARK_SQUARE:
            canvas.Rectangle(x - r, y - r, x + r, y + r);
            break;
        case MARK_DIAMOND: {
            const TPoint corners[] = {{x, y - r}, {x - r, y}, {x, y + r}, {x + r, y}};
            canvas.Polygon(corners);
            break;
        }
        case MARK_TRIANGLE_DOWN: {
            const TPoint corners[] = {{x, y + r}, {x - sideX, y - sideY}, {x + sideX, y - sideY}};
            canvas.Polygon(corners);
            break;
        }
        case MARK_TRIANGLE_UP: {
            const TPoint corners[] = {{x, y - r}, {x - sideX, y + sideY}, {x + sideX, y + sideY}};
            canvas.Polygon(corners);
            break;
        }
        case MARK_PLUS:
            canvas.MoveTo(x - r, y);
            canvas.LineTo(x + r, y);
            canvas.MoveTo(x, y - r);
            canvas.LineTo(x, y + r);
            break;
        case MARK_CROSS:
            canvas.MoveTo(x - diagonal, y - diagonal);
            canvas.LineTo(x + diagonal, y + diagonal);
            canvas.MoveTo(x - diagonal, y + diagonal);
            canvas.LineTo(x + diagonal, y - diagonal);
            break;
        default:
            break;
        }
        if (param.CentreDots) {
            if (dot >= 1) {
                canvas.SelectPen(dotPen);
                canvas.SelectBrush(dotBrush);
                // The extra 1 makes the box 2 * dot + 1 wide, 5 for a dot of 2, so that it centres
                // on the pixel.
                canvas.Ellipse(x - dot, y - dot, x + dot + 1, y + dot + 1);
            } else {
                canvas.SetPixel(x, y, param.MarkColor);
            }
        }
        // Counts from the first point: a LabelEvery of 3 labels points 1, 4 and 7.
        if (i % labelEvery != 0)
            continue;
        const TGeoPoint& p = Point(i);
        std::string label;
        if (param.LabelMode == LABEL_NAME)
            label = p.Name;
        else if (param.LabelMode == LABEL_NUMBER || p.Name.empty())
            label = std::to_string(i + 1);
        else
            label = p.Name;
        // Label modes above the known ones show nothing, although the chain above gave them a
        // text.
        if (param.LabelMode > LABEL_NAME_OR_NUMBER)
            label.clear();
        if (!label.empty())
            canvas.TextOut(x + letter.cx / 3, y - letter.cy / 3, label);
    }

    RestoreTextState(canvas, savedText);
    RestoreGdiObjects(canvas, savedObjects);
}
