#pragma once
// The leader of a data card (class code 513): a link line from the object
// to the start of the shelf, the shelf under the card and an end mark at
// the object. It has no pen, brush or font of its own; it owns its three
// elements and frees them with itself.
//
// Stored fields after the M-object part (10 bytes): OutputMode u8,
// Length f64 (mm), AutoLength u8. After the sub-items: LinkLine, ShelfLine,
// EndSign, each a whole record checked by its class code.

#include "foundation/cards/TEndSign.h"
#include "foundation/cards/TMLine.h"

#include <memory>

class TCarrier : public TMGraphObject {
public:
    explicit TCarrier(TMObject* owner) : TCarrier(owner, static_cast<const MetaClass&>(StaticClass())) {}
    ~TCarrier() override;

    class MetaClass : public TMGraphObject::MetaClass {
    public:
        using TMGraphObject::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 513; }
    };
    static const TMObjectClass& StaticClass();

    // OutputMode values; the data form decides with them whether to draw
    // the leader.
    static constexpr uint8_t OUTPUT_ALWAYS = 0;
    static constexpr uint8_t OUTPUT_NEVER = 1;
    static constexpr uint8_t OUTPUT_BY_OBJECT = 2;
    static constexpr uint8_t OUTPUT_AUTO = 3;

    uint8_t OutputMode() const { return FOutputMode; }
    // Shelf length, millimetres.
    double Length() const { return FLength; }
    // The data form sizes the shelf itself.
    bool AutoLength() const { return FAutoLength != 0; }
    void SetOutputMode(uint8_t value);
    void SetLength(double value);
    void SetAutoLength(bool value);

    TMLine& LinkLine() const { return *FLinkLine; }
    TMLine& ShelfLine() const { return *FShelfLine; }
    TEndSign& EndSign() const { return *FEndSign; }

    // The caller puts three pixel points into info.PixelPoints: 0 at the
    // object, 1 where the shelf begins, 2 where it ends. Fewer draw nothing.
    void Paint(TMDrawInfo& info) override;

    bool GetModified() const override;
    void SetModified(bool value) override;
    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;
    void WriteSubItems(Stream& stream) override;
    void ReadSubItems(Stream& stream) override;
    // Also the three elements, OutputMode and Length (not AutoLength).
    void Assign(TMObject* source) override;

protected:
    TCarrier(TMObject* owner, const MetaClass& cls);

private:
    uint8_t FOutputMode = OUTPUT_AUTO;
    double FLength = 100;
    // Kept as stored: any non-zero byte asks for sizing.
    uint8_t FAutoLength = 0;
    std::unique_ptr<TMLine> FLinkLine;
    std::unique_ptr<TMLine> FShelfLine;
    std::unique_ptr<TEndSign> FEndSign;
};
