#pragma once
// A brush as an M-object (class code 1026): colour, style and a reserved
// byte that is stored and copied and read by nothing else. It owns one
// canvas brush, made lazily for the caller's colour; a property change only
// marks the object modified.
//
// Stored fields after the M-object part (6 bytes, visible byte stored):
// Color i32, Style u8, Reserved u8. Colours are 0x00BBGGRR; -1 takes the
// caller's colour.

#include "foundation/drawing/TMObject.h"

#include "platform/canvas/Canvas.h"

#include <cstdint>

class TMBrush : public TMObject {
public:
    explicit TMBrush(TMObject* owner) : TMBrush(owner, StaticClass()) {}
    ~TMBrush() override;

    class MetaClass : public TMObjectClass {
    public:
        using TMObjectClass::TMObjectClass;
        int32_t ClassCode() const override { return 1026; }
        bool ClassHasSubItems() const override { return false; }
    };
    static const TMObjectClass& StaticClass();

    // Style values: 0 solid, 1 clear, 2 horizontal hatch, 3 vertical,
    // 4 forward diagonal, 5 backward diagonal, 6 cross, 7 diagonal cross.
    static constexpr uint8_t STYLE_SOLID = 0;
    static constexpr uint8_t STYLE_CLEAR = 1;

    int32_t Color() const { return FColor; }
    uint8_t Style() const { return FStyle; }
    uint8_t ReservedByte() const { return FReserved; }
    // Each marks the object modified on a real change.
    void SetColor(int32_t value);
    void SetStyle(uint8_t value);
    void SetReservedByte(uint8_t value);

    // The stock black brush until the first creation; null after FreeHandle.
    const BrushHandle& Handle() const { return FHandle; }
    bool IsStockHandle() const { return FStock; }

    // Builds the brush for the caller's colour (used when Color is -1).
    // Raises Exception "Error create BRUSH handle" for a style outside 0..7.
    void CreateHandle(int32_t callerColor);
    // Selects the brush (made with its own colour when none was made yet);
    // returns the brush selected before.
    BrushHandle Select(Canvas& dc);
    // Takes an own brush out of its canvas (the stock null brush goes in)
    // and lets it go.
    void FreeHandle();

    bool StoresVisible() const override { return true; }
    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;
    // The M-object part and, from another brush, colour, style and the
    // reserved byte.
    void Assign(TMObject* source) override;

protected:
    TMBrush(TMObject* owner, const TMObjectClass& cls);

private:
    int32_t FColor = 0;
    uint8_t FStyle = STYLE_SOLID;
    uint8_t FReserved = 0;

    BrushHandle FHandle;
    CanvasWeakRef FSelectedDC;
    bool FStock = true;
    // A handle made by CreateHandle (the starting stock brush is not).
    bool FCreated = false;
};
