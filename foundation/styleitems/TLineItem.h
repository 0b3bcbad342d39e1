#pragma once
// The base of the elements of a line style variant (TFSSymbolLine): each
// element draws the context's points in its own way (stroke, dashes, a gap
// per stretch, signs, another line style).
//
// Header block (38 bytes here, the classes append their own fields):
//   0 21 Name (length byte + 20 characters)   21 1 LIType
//   22 4 LineColor   26 8 LineWidth (mm)   34 4 Stat
//
// Stat: 0x100 the override colour replaces LineColor (0x200 or neither: line
// elements ignore overrides); 0x10000 / 0x20000 flat / square end cap (else
// round); 0x40000 / 0x80000 bevel / round join (else miter); 0x2 see
// TLIDashLine.
//
// The pen exists between CreateTools (or CreateToolsColored) and FreeTools;
// the element owns it.

#include "foundation/persistence/TObjectList.h"
#include "foundation/styleitems/ElementToolSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class Canvas;
class TDrawInfo;
class TFSSymbolLine;
class TMPen;

class TLineItem : public TObjectList {
public:
    static constexpr uint16_t LIST_CODE = 0x1210;
    static constexpr int NAME_CAPACITY = 20;
    // Widths up to this many millimetres make no pen.
    static constexpr double MIN_LINE_WIDTH = 0.005;

    explicit TLineItem(TObject* owner = nullptr) : TLineItem(owner, LIST_CODE, 0, "") {}
    ~TLineItem() override;

    // Cap 0 flat, 1 round, 2 square; join 0 bevel, 1 miter, 2 round. Answer
    // the previous value.
    virtual uint8_t SetEndCap(uint8_t value);
    virtual uint8_t SetJoin(uint8_t value);
    // Draws along info's points; base: only the tools for info's override
    // colour.
    virtual void Draw(TDrawInfo& info);
    // The pen, or the stock null pen.
    virtual void SelectTools(Canvas& dc);
    virtual void CreateTools(double pixelsPerMM);
    virtual void FreeTools();
    virtual void CalcSymbolBounds() {}
    // Tools with color (-1 = none) in place of LineColor when the override
    // target is the line colour.
    virtual void CreateToolsColored(int32_t color, double pixelsPerMM);

    uint8_t GetEndCap() const;
    uint8_t GetJoin() const;
    // 0 the line colour, 1 the fill colour, 2 none.
    uint8_t GetOverrideTarget() const;
    void SetOverrideTarget(uint8_t value);

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 38; }

    const std::string& Name() const { return FName; }
    void SetName(std::string_view value);
    uint8_t LIType() const { return FLIType; }
    int32_t LineColor() const { return FLineColor; }
    void SetLineColor(int32_t value);
    double LineWidth() const { return FLineWidth; }
    void SetLineWidth(double value);
    uint32_t Stat() const { return FStat; }
    void SetStat(uint32_t value);

    // The pen of the last CreateTools; null when none.
    TMPen* Pen() const { return FPen.get(); }
    // The line style variant holding the element, or null.
    TFSSymbolLine* Variant() const;

protected:
    TLineItem(TObject* owner, uint16_t listCode, uint8_t liType, const char* name);

    std::string FName;
    uint8_t FLIType;
    int32_t FLineColor = 0;
    double FLineWidth = 0.1;
    uint32_t FStat = 0;

    std::unique_ptr<TMPen> FPen;

private:
    // What the pen of the last TLineItem::CreateTools was made from.
    ElementToolSource SourceFor(int32_t color, double pixelsPerMM) const;
    ElementToolSource FPenSource;
};
