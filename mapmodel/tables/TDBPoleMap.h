#pragma once
// One map label of an input form: a field's name and value drawn next to
// each linked map object (676 bytes in the table settings file):
//
//   0    61   FieldName (capacity 60)
//   61   276  NameLayout, the name label
//   337  276  ValueLayout, the value label
//   613  2    Flags: bit 0 the name label is drawn, bit 1 the value label
//   615  61   LabelText, shown as the name (capacity 60)

#include "foundation/persistence/TStObject.h"
#include "mapmodel/tables/ControlLayout.h"

#include <cstdint>
#include <string>

enum : int16_t {
    POLE_MAP_NAME_VISIBLE = 0x1,
    POLE_MAP_DATA_VISIBLE = 0x2,
};

class TDBPoleMap : public TStObject {
public:
    static constexpr size_t STORED_SIZE = 676;

    // A new label as the form designer makes it: field "Поле на карте",
    // default layouts, both labels drawn.
    TDBPoleMap();

    void SaveToStream(Stream& stream) override;
    void LoadFromStream(Stream& stream) override;

    bool GetNameVisible() const { return (Flags & POLE_MAP_NAME_VISIBLE) != 0; }
    bool GetDataVisible() const { return (Flags & POLE_MAP_DATA_VISIBLE) != 0; }

    std::string FieldName;
    ControlLayout NameLayout;
    ControlLayout ValueLayout;
    int16_t Flags = POLE_MAP_NAME_VISIBLE | POLE_MAP_DATA_VISIBLE;
    std::string LabelText;

private:
    std::string FFieldNameRaw;
    std::string FLabelTextRaw;
};
