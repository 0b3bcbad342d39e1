#pragma once
// A line segment of a data card (class code 515): a pen and two points in
// millimetres. When drawn it strokes the record's extent from its origin
// (the leader sets both); the stored points give its outline.
//
// Stored fields after the M-object part (32 bytes, when StoresPoints):
// X1, Y1, X2, Y2 as f64 millimetres. Then the pen record.

#include "foundation/cards/TMGraphObject.h"

class TMLine : public TMGraphObject {
public:
    explicit TMLine(TMObject* owner) : TMLine(owner, static_cast<const MetaClass&>(StaticClass())) {}

    class MetaClass : public TMGraphObject::MetaClass {
    public:
        using TMGraphObject::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 515; }
        bool ClassHasPen() const override { return true; }
    };
    static const TMObjectClass& StaticClass();

    double X1() const { return FX1; }
    double Y1() const { return FY1; }
    double X2() const { return FX2; }
    double Y2() const { return FY2; }
    // Marks the line modified on a real change.
    void SetPoints(double x1, double y1, double x2, double y2);

    // Whether the four coordinates are part of the stored record.
    virtual bool StoresPoints() const { return true; }

    bool CalcGeometry(TMDrawInfo& info) override;
    void Paint(TMDrawInfo& info) override;

    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;
    void Assign(TMObject* source) override;

protected:
    TMLine(TMObject* owner, const MetaClass& cls) : TMGraphObject(owner, cls) {}

private:
    double FX1 = 0;
    double FY1 = 0;
    double FX2 = 0;
    double FY2 = 0;
};
