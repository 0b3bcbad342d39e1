#pragma once
// A pen as an M-object (class code 1025): stored inside style files and
// data-card elements with its colour, width, style, end cap, join and
// raster-operation index. It owns one canvas pen, made lazily for the
// caller's colour and pixel density of the moment (CreateHandle, or Select
// when there is none). A property change only marks the object modified;
// the handle is rebuilt by the next CreateHandle.
//
// Stored fields after the M-object part (20 bytes, visible byte stored):
// Color i32, Width i32, Style u8, EndCap u8, Join u8, Mode u8, WidthMM f64.
// Colours are 0x00BBGGRR; -1 takes the caller's colour.

#include "foundation/drawing/TMObject.h"

#include "platform/canvas/Canvas.h"

#include <cstdint>

class TMPen : public TMObject {
public:
    explicit TMPen(TMObject* owner) : TMPen(owner, StaticClass()) {}
    // Frees an own handle, taking it out of the canvas it was selected in.
    ~TMPen() override;

    class MetaClass : public TMObjectClass {
    public:
        using TMObjectClass::TMObjectClass;
        int32_t ClassCode() const override { return 1025; }
        bool ClassHasSubItems() const override { return false; }
    };
    static const TMObjectClass& StaticClass();

    // Style values: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none.
    static constexpr uint8_t STYLE_NONE = 5;
    // Mode is an index 0..15 into the binary raster operations (4 = copy pen).
    static constexpr uint8_t MODE_COPY = 4;
    // The binary raster code (R2_*) of a Mode index; R2_COPYPEN outside 0..15.
    static int ModeToRop2(uint8_t mode);

    int32_t Color() const { return FColor; }
    // Pixels; -1 when the width comes from WidthMM.
    int32_t Width() const { return FWidth; }
    uint8_t Style() const { return FStyle; }
    // 1 round, 2 square, other flat.
    uint8_t EndCap() const { return FEndCap; }
    // 1 miter, 2 round, other bevel.
    uint8_t Join() const { return FJoin; }
    uint8_t Mode() const { return FMode; }
    // Millimetres; -1 when Width is used.
    double WidthMM() const { return FWidthMM; }
    // Density of the last handle creation.
    double PixelsPerMM() const { return FPixelsPerMM; }

    // Each marks the object modified on a real change.
    void SetColor(int32_t value);
    void SetStyle(uint8_t value);
    void SetEndCap(uint8_t value);
    void SetJoin(uint8_t value);
    void SetMode(uint8_t value);
    // Pixels; sets WidthMM to -1.
    void SetWidth(int32_t value);
    // Millimetres; sets Width to -1.
    void SetWidthMM(double value);

    // The canvas pen of the last creation (the stock black pen until then);
    // null after FreeHandle.
    const PenHandle& Handle() const { return FHandle; }
    bool IsStockHandle() const { return FStock; }

    // Builds the pen for the caller's colour (used when Color is -1) and the
    // density (0 or below: the screen's), replacing the previous one.
    // Raises Exception "Error create PEN handle" when no pen can be made.
    void CreateHandle(int32_t callerColor, double pixelsPerMM);
    // Selects the pen (made with its own colour at the screen density when
    // none was made yet) and sets the canvas's raster operation from Mode;
    // returns the pen selected before.
    PenHandle Select(Canvas& dc);
    // Takes an own pen out of the canvas it was selected in (the stock null
    // pen goes in) and lets it go; stock pens are only forgotten.
    void FreeHandle();

    // The packed pen record: colour; style in the low byte and the width in
    // pixels in the high 16 bits; mode. Frees the handle first.
    struct PenRec {
        int32_t Color = 0;
        int32_t StyleWidth = 0;
        int32_t Mode = 0;
    };
    void AssignPenRec(const PenRec& rec);

    bool StoresVisible() const override { return true; }
    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;
    // The M-object part and, from another pen, every stored pen field.
    void Assign(TMObject* source) override;

protected:
    TMPen(TMObject* owner, const TMObjectClass& cls);

private:
    int32_t FColor = 0;
    int32_t FWidth = 1;
    uint8_t FStyle = 0;
    uint8_t FEndCap = 1;
    uint8_t FJoin = 1;
    uint8_t FMode = MODE_COPY;
    double FWidthMM = -1;

    // Not stored.
    PenHandle FHandle;
    CanvasWeakRef FSelectedDC;
    bool FStock = true;
    // A handle made by CreateHandle (the starting stock pen is not).
    bool FCreated = false;
    double FPixelsPerMM;
};
