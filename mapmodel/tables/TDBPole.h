#pragma once
// One field of a linked table's description (384 bytes in the table
// settings file, no size prefix):
//
//   0    61   Name, display name (capacity 60)
//   61   31   ColumnName, the table's column or a system field's name (30)
//   92   1    Kind (POLE_* below)
//   93   2    Size: width of the value in characters
//   95   2    Decimals
//   97   251  AutoInputText, written into new records (capacity 250)
//   348  32   four reals, reserved: 0 in fields the system makes, carried
//   380  4    Flags (POLE_FLAG_* below)
//
// Modified and the link to an own-format column descriptor are runtime only.

#include "foundation/persistence/TStObject.h"

#include <array>
#include <cstdint>
#include <string>

class TDataFile;

constexpr int POLE_NAME_CAPACITY = 60;
constexpr int POLE_COLUMN_CAPACITY = 30;
constexpr int POLE_AUTO_INPUT_CAPACITY = 250;

enum : uint8_t {
    POLE_UNKNOWN = 0,
    POLE_SYSTEM = 1,
    POLE_STRING = 2,
    POLE_NUMBER = 3,
    POLE_DATE = 4,
    POLE_TIME = 5,
    POLE_DATETIME = 6,
    POLE_BOOLEAN = 7,
    POLE_TEXT = 8,
    POLE_PICTURE = 9,
    POLE_FORMATTED_TEXT = 10,
    POLE_AUTOINC = 11,
    POLE_COMPUTED = 12,
};

enum : int32_t {
    POLE_FLAG_AUTO_INPUT = 0x1,
    POLE_FLAG_MIN_CHECK = 0x2,
    POLE_FLAG_MAX_CHECK = 0x4,
    // The system field "ObjSquare" shows hectares.
    POLE_FLAG_HECTARES = 0x8,
};

class TDBPole : public TStObject {
public:
    static constexpr size_t STORED_SIZE = 384;

    void SaveToStream(Stream& stream) override;
    void LoadFromStream(Stream& stream) override;

    bool GetAutoInput() const { return (Flags & POLE_FLAG_AUTO_INPUT) != 0; }
    // ColumnName := Text cut to 30 characters; a linked own-format column
    // gets the same text as its standard and long name.
    void RenameColumn(const std::string& text);

    // The own-format column this field stands for (index into the data
    // file's descriptors), or none. Set by the set's LinkDescriptors; the
    // data file belongs to the set.
    void LinkDescriptor(TDataFile* dataFile, int index)
    {
        FDataFile = dataFile;
        FDescriptor = index;
    }
    void UnlinkDescriptor() { LinkDescriptor(nullptr, -1); }
    bool HasDescriptor() const { return FDataFile != nullptr && FDescriptor >= 0; }
    int DescriptorIndex() const { return FDescriptor; }

    std::string Name;
    std::string ColumnName;
    uint8_t Kind = POLE_UNKNOWN;
    int16_t Size = 0;
    int16_t Decimals = 0;
    std::string AutoInputText;
    std::array<double, 4> Reserved{};
    int32_t Flags = 0;

private:
    std::string FNameRaw;
    std::string FColumnNameRaw;
    std::string FAutoInputRaw;
    TDataFile* FDataFile = nullptr;
    int FDescriptor = -1;
};

// The kind names of the structure editor, in its list order, with their
// codes.
struct PoleKindName {
    uint8_t Kind;
    const char* Name;
};
extern const std::array<PoleKindName, 11> POLE_KIND_NAMES;
