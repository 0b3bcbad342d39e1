#pragma once
// Base of the graphic elements a data card is built from (lines, leaders,
// end marks, shapes, the card frame). An element may own a pen, a brush and
// a font, made by its constructor when its class says it has them, and
// draws itself through a fixed protocol:
//
//   Draw: visible? -> CalcGeometry -> CreateHandles -> Paint -> FreeHandles
//
// Handles live only within one Draw; they are freed when Paint or a later
// handle creation fails, before the error goes on.
//
// Stream form: the M-object record (visible byte stored), the sub-item
// count, then each of pen, brush and font that the element stores (HasPen,
// HasBrush, HasFont) as a whole M-object record in that order. Elements that
// own other elements write them after those. Sizes are millimetres.

#include "foundation/cards/TMDrawInfo.h"
#include "foundation/drawing/TMBrush.h"
#include "foundation/drawing/TMFont.h"
#include "foundation/drawing/TMObject.h"
#include "foundation/drawing/TMPen.h"

#include <memory>
#include <span>

// A point of an element's outline in millimetres about its anchor, x along
// the element (to the right before turning), y downwards on the screen.
struct MMPoint {
    double X = 0;
    double Y = 0;
};

class TMGraphObject : public TMObject {
public:
    class MetaClass : public TMObjectClass {
    public:
        using TMObjectClass::TMObjectClass;
        // The classes the constructor makes the parts from; each must derive
        // from TMPen, TMBrush and TMFont.
        virtual const TMObjectClass& PenClass() const { return TMPen::StaticClass(); }
        virtual const TMObjectClass& BrushClass() const { return TMBrush::StaticClass(); }
        virtual const TMObjectClass& FontClass() const { return TMFont::StaticClass(); }
        virtual bool ClassHasPen() const { return false; }
        virtual bool ClassHasBrush() const { return false; }
        virtual bool ClassHasFont() const { return false; }
    };
    static const TMObjectClass& StaticClass();
    ~TMGraphObject() override;

    const TMObjectClass& PenClass() const { return FGraphClass->PenClass(); }
    const TMObjectClass& BrushClass() const { return FGraphClass->BrushClass(); }
    const TMObjectClass& FontClass() const { return FGraphClass->FontClass(); }
    bool ClassHasPen() const { return FGraphClass->ClassHasPen(); }
    bool ClassHasBrush() const { return FGraphClass->ClassHasBrush(); }
    bool ClassHasFont() const { return FGraphClass->ClassHasFont(); }
    // Whether the part is stored with the element.
    virtual bool HasPen() const { return ClassHasPen(); }
    virtual bool HasBrush() const { return ClassHasBrush(); }
    virtual bool HasFont() const { return ClassHasFont(); }

    // The parts, owned by the element; null when its class has none.
    TMPen* Pen() const { return FPen.get(); }
    TMBrush* Brush() const { return FBrush.get(); }
    TMFont* Font() const { return FFont.get(); }

    // Draws nothing when the element is hidden or has nothing to draw.
    void Draw(TMDrawInfo& info);

    // Computes info.PixelPoints; false when there is nothing to draw.
    virtual bool CalcGeometry(TMDrawInfo& info);
    // Makes the handles of the parts the element has: the pen for the
    // caller's colour and density, brush and font for the caller's colour.
    virtual bool CreateHandles(TMDrawInfo& info);
    virtual void Paint(TMDrawInfo& info) = 0;
    // Frees the handles of the parts present; never throws.
    virtual void FreeHandles();
    // Turns the millimetre points by info.Angle and sets info.PixelPoints to
    // (Round(x * PixelsPerMM) + OriginX, Round(y * PixelsPerMM) + OriginY).
    // Sizes come from files: a pixel outside the int32 range raises
    // ERangeError instead of wrapping.
    virtual void AddPoints(TMDrawInfo& info, std::span<MMPoint> points);

    // x' = x cos a - y sin a, y' = x sin a + y cos a, in place.
    static void RotatePoints(std::span<MMPoint> points, double angle);

    // The pen's WidthMM; 0 without a pen.
    double GetLineWidthMM() const;
    void SetLineWidthMM(double value);

    bool StoresVisible() const override { return true; }
    void WriteSubItems(Stream& stream) override;
    void ReadSubItems(Stream& stream) override;
    // The M-object part, then pen, brush and font where both elements have
    // them.
    void Assign(TMObject* source) override;

protected:
    TMGraphObject(TMObject* owner, const MetaClass& cls);

    // The setters' rule: the element is marked modified only on a real
    // change.
    template <class T>
    void ChangeField(T& field, T value)
    {
        if (field == value)
            return;
        field = value;
        MarkModified();
    }

    // Puts the selected objects of a canvas back when a Paint ends, however
    // it ends.
    class SelectionGuard {
    public:
        explicit SelectionGuard(Canvas& dc);
        ~SelectionGuard();
        SelectionGuard(const SelectionGuard&) = delete;
        SelectionGuard& operator=(const SelectionGuard&) = delete;

    private:
        Canvas& FDC;
        PenHandle FPen;
        BrushHandle FBrush;
    };

private:
    const MetaClass* FGraphClass;
    std::unique_ptr<TMPen> FPen;
    std::unique_ptr<TMBrush> FBrush;
    std::unique_ptr<TMFont> FFont;
};
