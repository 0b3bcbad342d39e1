#pragma once
// A simple style: a named, coded set-up of a canvas's pen, brush or font,
// kept in a simple style file (TFileStyle). The kind tells the style
// classes apart in the file and is fixed by the class.
//
// Stored record, common part (87 bytes, little-endian): u16 0xF001, u16
// kind, name (length byte + 60 CP1251 bytes), u16 flags, i32 code, two
// reserved 8-byte fields. The subclasses append their own fields.

#include "platform/core/TObject.h"

#include <array>
#include <cstdint>
#include <string>

class Canvas;
class Stream;

class TMapStyle : public TObject {
public:
    static constexpr int16_t KIND_POLYGON = 1;
    static constexpr int16_t KIND_LINE = 2;
    static constexpr int16_t KIND_TEXT = 3;
    // Written at the head of every record; readers do not check it.
    static constexpr uint16_t RECORD_MARK = 0xF001;
    static constexpr int NAME_CAPACITY = 60;
    static constexpr int COMMON_RECORD_SIZE = 87;

    TMapStyle() = default;

    int16_t Kind() const { return FKind; }

    std::string Name;
    // Bit 2 (value 4) is the Cyrillic flag of text styles; the other bits
    // are carried unchanged.
    uint16_t Flags = 0;
    // The lookup key, unique within its file by convention.
    int32_t Code = 0;
    std::array<uint8_t, 8> Reserved1{};
    std::array<uint8_t, 8> Reserved2{};

    // Sets the canvas up for drawing with the style; factor is device pixels
    // per millimetre. The base sets nothing.
    virtual void ApplyToCanvas(Canvas& canvas, double factor);
    // The record of the kind, in the layout above.
    virtual void WriteRecord(Stream& stream) const;
    // The kind word of the record is read but not taken: the class decides
    // the kind, so that a saved file always has records of the kind its
    // entries name. A short stream raises EReadError.
    virtual void ReadRecord(Stream& stream);
    // The opaque under-layer of a fill (polygon styles only).
    virtual void ApplyFill(Canvas& canvas);

protected:
    explicit TMapStyle(int16_t kind) : FKind(kind) {}

private:
    int16_t FKind = 0;
};
