/*
 * Gives drawing elements their pen, brush and font and runs the steps of a Draw. The class
 * reference decides at construction which parts exist; the steps Draw calls are virtual, so
 * derived elements replace or extend them. The drawing record carries state between the steps:
 * CalcGeometry leaves the outline there for Paint. The stream methods and Assign take the parts in
 * the fixed order pen, brush, font.
 */
#include "foundation/cards/TMGraphObject.h"

#include "foundation/drawing/MObjectHelpers.h"

#include "platform/core/Numbers.h"
#include "platform/files/Stream.h"

#include <cmath>

namespace {

// A part made through its class reference; the class must make objects of
// the part's type, else the part's own class is used.
template <class Part>
std::unique_ptr<Part> CreatePart(const TMObjectClass& cls, TMObject* owner)
{
    std::unique_ptr<TMObject> made = cls.Create(owner);
    if (auto* part = dynamic_cast<Part*>(made.get())) {
        // Ownership moves to the returned pointer. An object of the wrong type stays in made and
        // is freed on return.
        made.release();
        return std::unique_ptr<Part>(part);
    }
    return std::make_unique<Part>(owner);
}

// Frees the handles when a Draw ends, however it ends.
class HandlesGuard {
public:
    explicit HandlesGuard(TMGraphObject& element) : FElement(element) {}
    // A virtual call, so an element with extra handles frees those too.
    ~HandlesGuard() { FElement.FreeHandles(); }
    HandlesGuard(const HandlesGuard&) = delete;
    HandlesGuard& operator=(const HandlesGuard&) = delete;

private:
    TMGraphObject& FElement;
};

} // namespace

const TMObjectClass& TMGraphObject::StaticClass()
{
    static const TMClassImpl<TMGraphObject, MetaClass> cls("TMGraphObject", &TMObject::StaticClass());
    return cls;
}

TMGraphObject::TMGraphObject(TMObject* owner, const MetaClass& cls) : TMObject(owner, cls), FGraphClass(&cls)
{
    // The class is asked, not the element: virtual calls in a base constructor do not yet reach
    // the derived class.
    if (cls.ClassHasPen()) {
        FPen = CreatePart<TMPen>(cls.PenClass(), this);
        FPen->SetWidthMM(0.25);
    }
    if (cls.ClassHasBrush())
        FBrush = CreatePart<TMBrush>(cls.BrushClass(), this);
    if (cls.ClassHasFont())
        FFont = CreatePart<TMFont>(cls.FontClass(), this);
}

TMGraphObject::~TMGraphObject() = default;

void TMGraphObject::Draw(TMDrawInfo& info)
{
    if (!GetVisible() || !info.DC)
        return;
    if (!CalcGeometry(info))
        return;
    // Set up before CreateHandles, so that handles made before an error or a false result are
    // freed as well.
    HandlesGuard guard(*this);
    if (CreateHandles(info))
        Paint(info);
}

bool TMGraphObject::CalcGeometry(TMDrawInfo&)
{
    return true;
}

bool TMGraphObject::CreateHandles(TMDrawInfo& info)
{
    if (FPen)
        FPen->CreateHandle(info.Color, info.PixelsPerMM);
    if (FBrush)
        FBrush->CreateHandle(info.Color);
    if (FFont)
        FFont->CreateHandle(info.Color);
    return true;
}

void TMGraphObject::FreeHandles()
{
    if (FPen)
        FPen->FreeHandle();
    if (FBrush)
        FBrush->FreeHandle();
    if (FFont)
        FFont->FreeHandle();
}

void TMGraphObject::RotatePoints(std::span<MMPoint> points, double angle)
{
    double c = std::cos(angle);
    double s = std::sin(angle);
    for (MMPoint& p : points) {
        // Both results are computed from the old point before it is overwritten. A quarter turn
        // takes (1, 0) to (0, 1), which is downwards on the screen.
        double x = p.X * c - p.Y * s;
        double y = p.X * s + p.Y * c;
        p = {x, y};
    }
}

void TMGraphObject::AddPoints(TMDrawInfo& info, std::span<MMPoint> points)
{
    // Turns the caller's own array. Each point is rounded before the origin is added, so moving
    // the element does not change its pixel form: 1.3 mm at 4 pixels per mm is 5, and origin 100
    // makes it 105.
    RotatePoints(points, info.Angle);
    info.PixelPoints.clear();
    info.PixelPoints.reserve(points.size());
    // The sum is formed in doubles of whole numbers, exact, so RoundToInt
    // only checks its range.
    for (const MMPoint& p : points)
        info.PixelPoints.push_back({RoundToInt(double(MMToPixels(p.X, info.PixelsPerMM)) + info.OriginX),
                                    RoundToInt(double(MMToPixels(p.Y, info.PixelsPerMM)) + info.OriginY)});
}

double TMGraphObject::GetLineWidthMM() const
{
    return FPen ? FPen->WidthMM() : 0;
}

void TMGraphObject::SetLineWidthMM(double value)
{
    if (!FPen || FPen->WidthMM() == value)
        return;
    FPen->SetWidthMM(value);
    MarkModified();
}

void TMGraphObject::WriteSubItems(Stream& stream)
{
    TMObject::WriteSubItems(stream);
    // A part can exist and still not be stored, like the brush of an end mark. ReadSubItems must
    // ask the same questions in the same order, or it would read the wrong record.
    if (HasPen() && FPen)
        FPen->SaveToStream(stream);
    if (HasBrush() && FBrush)
        FBrush->SaveToStream(stream);
    if (HasFont() && FFont)
        FFont->SaveToStream(stream);
}

void TMGraphObject::ReadSubItems(Stream& stream)
{
    TMObject::ReadSubItems(stream);
    if (HasPen() && FPen)
        FPen->LoadFromStream(stream, true);
    if (HasBrush() && FBrush)
        FBrush->LoadFromStream(stream, true);
    if (HasFont() && FFont)
        FFont->LoadFromStream(stream, true);
}

void TMGraphObject::Assign(TMObject* source)
{
    TMObject::Assign(source);
    auto* other = dynamic_cast<TMGraphObject*>(source);
    if (!other)
        return;
    if (FPen && other->FPen)
        FPen->Assign(other->FPen.get());
    if (FBrush && other->FBrush)
        FBrush->Assign(other->FBrush.get());
    if (FFont && other->FFont)
        FFont->Assign(other->FFont.get());
}

TMGraphObject::SelectionGuard::SelectionGuard(Canvas& dc) : FDC(dc), FPen(dc.Pen()), FBrush(dc.Brush())
{
}

TMGraphObject::SelectionGuard::~SelectionGuard()
{
    // Runs before the HandlesGuard in Draw, so the element's pen and brush are no longer selected
    // when their handles are freed.
    FDC.SelectPen(FPen);
    FDC.SelectBrush(FBrush);
}
