#pragma once
// A named, typed value of an item extension. Stream: int32 n (length of the
// name), when n > 0 the n characters and a zero byte; the type byte; the
// value by type: 0 int32, 1 double, 2 date-time (double), 3 Boolean (byte),
// 4 int32 m and, when m > 0, m characters and a zero byte, 5 int32 size and
// that many bytes. A type without a value form stores no value.

#include "foundation/persistence/TStObject.h"

#include <cstdint>
#include <string>

enum : uint8_t {
    EXT_INT = 0,
    EXT_DOUBLE = 1,
    EXT_DATETIME = 2,
    EXT_BOOL = 3,
    EXT_TEXT = 4,
    EXT_BLOCK = 5,
};

class TMapItemExtComponent : public TStObject {
public:
    void SaveToStream(Stream& stream) override;
    // Lengths and sizes are checked against the bytes left (EMapLoad).
    void LoadFromStream(Stream& stream) override;

    std::string Name = "Item";
    uint8_t Type = EXT_INT;
    int32_t IntValue = 0;
    double DoubleValue = 0; // types 1 and 2
    bool BoolValue = false;
    std::string TextValue; // type 4, program text
    std::string Block;     // type 5, raw bytes
};
