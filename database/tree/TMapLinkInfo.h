#pragma once
// How the records of a dataset are tied to map objects. Owned by its dataset
// (the dataset is its owner) and stored after the dataset's sub-items, as a
// whole object with class code 1 whose record holds neither name nor note:
//
//   int32 flags, LinkType u8, Field1..Field4 strings; int32 0 sub-items.
//
// The field names are names of the dataset's field objects (their captions),
// not column names. What each one means depends on the link type:
//   0 none; 1 layer code, object code; 2 record code;
//   3 X, Y, scale; 4 X1, Y1, X2, Y2.

#include "foundation/drawing/TMObject.h"

#include <cstdint>
#include <string>

class TMapLinkInfo : public TMObject {
public:
    explicit TMapLinkInfo(TMObject* owner) : TMapLinkInfo(owner, StaticClass()) {}

    class MetaClass : public TMObjectClass {
    public:
        using TMObjectClass::TMObjectClass;
        bool ClassHasName() const override { return false; }
        bool ClassHasNote() const override { return false; }
        bool ClassHasSubItems() const override { return false; }
    };
    static const TMObjectClass& StaticClass();

    static constexpr uint8_t LINK_NONE = 0;
    static constexpr uint8_t LINK_BY_OBJECT_CODE = 1;
    static constexpr uint8_t LINK_BY_RECORD_CODE = 2;
    static constexpr uint8_t LINK_BY_POINT = 3;
    static constexpr uint8_t LINK_BY_AREA = 4;

    uint8_t LinkType() const { return FLinkType; }
    const std::string& Field1() const { return FField1; }
    const std::string& Field2() const { return FField2; }
    const std::string& Field3() const { return FField3; }
    const std::string& Field4() const { return FField4; }
    // Each marks the object modified only when the value changes.
    void SetLinkType(uint8_t value);
    void SetField1(const std::string& value);
    void SetField2(const std::string& value);
    void SetField3(const std::string& value);
    void SetField4(const std::string& value);

    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;
    // Also the link type and the four field names.
    void Assign(TMObject* source) override;

protected:
    TMapLinkInfo(TMObject* owner, const TMObjectClass& cls);

private:
    uint8_t FLinkType = LINK_NONE;
    std::string FField1;
    std::string FField2;
    std::string FField3;
    std::string FField4;
};
