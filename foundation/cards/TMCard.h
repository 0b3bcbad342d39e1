#pragma once
// The frame of a data card (class code 518): its background is the owned
// shape, drawn about the record's origin. It has no pen, brush or font of
// its own; it owns the shape and frees it with itself.
//
// Stored fields after the M-object part (18 bytes): BackgroundType u8,
// BaseX f64, BaseY f64 (mm), a reserved u8. After the sub-items: Shape, a
// whole record checked by its class code.

#include "foundation/cards/TMShape.h"

#include <memory>

class TMCard : public TMGraphObject {
public:
    explicit TMCard(TMObject* owner) : TMCard(owner, static_cast<const MetaClass&>(StaticClass())) {}
    ~TMCard() override;

    class MetaClass : public TMGraphObject::MetaClass {
    public:
        using TMGraphObject::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 518; }
    };
    static const TMObjectClass& StaticClass();

    static constexpr uint8_t BACKGROUND_NONE = 0;
    static constexpr uint8_t BACKGROUND_SHAPE = 1;

    uint8_t BackgroundType() const { return FBackgroundType; }
    // Millimetres.
    double BaseX() const { return FBaseX; }
    double BaseY() const { return FBaseY; }
    uint8_t ReservedByte() const { return FReservedByte; }
    void SetBackgroundType(uint8_t value);
    void SetBaseX(double value);
    void SetBaseY(double value);

    TMShape& Shape() const { return *FShape; }

    void Paint(TMDrawInfo& info) override;

    bool GetModified() const override;
    void SetModified(bool value) override;
    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;
    void WriteSubItems(Stream& stream) override;
    void ReadSubItems(Stream& stream) override;
    // Also the shape, BackgroundType and the reserved byte (not BaseX and
    // BaseY: where the card sits belongs to the form it is placed on).
    void Assign(TMObject* source) override;

protected:
    TMCard(TMObject* owner, const MetaClass& cls);

private:
    uint8_t FBackgroundType = BACKGROUND_SHAPE;
    double FBaseX = 0;
    double FBaseY = 0;
    uint8_t FReservedByte = 0;
    std::unique_ptr<TMShape> FShape;
};
