#pragma once
// The end mark of a leader (class code 514): drawn at the object end of the
// link line, x pointing along the leader towards the object. It has a pen
// and a brush of one colour; only the pen is stored, and the brush takes
// the pen's colour after loading.
//
// Stored fields after the M-object part (26 bytes): Kind u8, Size f64,
// ArrowLength f64, Notch f64, Rotate u8. Then the pen record.

#include "foundation/cards/TMGraphObject.h"

class TEndSign : public TMGraphObject {
public:
    explicit TEndSign(TMObject* owner) : TEndSign(owner, static_cast<const MetaClass&>(StaticClass())) {}

    class MetaClass : public TMGraphObject::MetaClass {
    public:
        using TMGraphObject::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 514; }
        bool ClassHasPen() const override { return true; }
        bool ClassHasBrush() const override { return true; }
    };
    static const TMObjectClass& StaticClass();

    // Kind values.
    static constexpr uint8_t KIND_NONE = 0;
    static constexpr uint8_t KIND_CIRCLE = 1;
    static constexpr uint8_t KIND_DIAMOND = 2;
    static constexpr uint8_t KIND_CROSS = 3;
    static constexpr uint8_t KIND_OBLIQUE_CROSS = 4;
    static constexpr uint8_t KIND_SLASH_RIGHT = 5;
    static constexpr uint8_t KIND_SLASH_LEFT = 6;
    static constexpr uint8_t KIND_LINE_ARROW = 7;
    static constexpr uint8_t KIND_ARROW = 8;
    static constexpr uint8_t KIND_NOTCHED_ARROW = 9;

    uint8_t Kind() const { return FKind; }
    // Millimetres.
    double Size() const { return FSize; }
    double ArrowLength() const { return FArrowLength; }
    // Depth of the notch as a fraction of ArrowLength.
    double Notch() const { return FNotch; }
    // Whether the mark turns with the leader.
    bool Rotate() const { return FRotate != 0; }

    // Each marks the mark modified on a real change.
    void SetKind(uint8_t value);
    void SetSize(double value);
    void SetArrowLength(double value);
    void SetNotch(double value);
    void SetRotate(bool value);
    // Always marks the mark modified.
    void SetDimensions(double size, double arrowLength, double notch);
    // One colour for pen and brush.
    void SetColor(int32_t value);
    // The pen's colour.
    int32_t GetColor() const;

    bool HasBrush() const override { return false; }
    bool CalcGeometry(TMDrawInfo& info) override;
    bool CreateHandles(TMDrawInfo& info) override;
    void Paint(TMDrawInfo& info) override;
    void AfterLoad() override;

    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;
    void Assign(TMObject* source) override;

protected:
    TEndSign(TMObject* owner, const MetaClass& cls);

private:
    uint8_t FKind = KIND_CIRCLE;
    double FSize = 1;
    double FArrowLength = 1;
    double FNotch = 0.2;
    // Kept as stored: any non-zero byte turns the mark.
    uint8_t FRotate = 1;
};
