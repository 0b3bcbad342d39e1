#pragma once
// One field placed on an input form (676 bytes in the table settings file):
//
//   0    61   FieldName (capacity 60)
//   61   61   PageName (capacity 60; empty: the form's main area)
//   122  276  Caption layout
//   398  276  Value layout
//   674  2    Reserved (0)
//
// Runtime only: the kept search text (capacity 200) and the value control
// of the record view.

#include "foundation/persistence/TStObject.h"
#include "mapmodel/tables/ControlLayout.h"

#include <cstdint>
#include <string>

class FormValueControl;

constexpr int FORM_FIELD_NAME_CAPACITY = 60;
constexpr int FORM_KEPT_TEXT_CAPACITY = 200;

class TDBPoleForm : public TStObject {
public:
    static constexpr size_t STORED_SIZE = 676;

    void SaveToStream(Stream& stream) override;
    void LoadFromStream(Stream& stream) override;

    // Not owned; see FormValueControl.h.
    FormValueControl* ValueControl() const { return FValueControl; }
    void SetValueControl(FormValueControl* control) { FValueControl = control; }

    std::string FieldName;
    std::string PageName;
    ControlLayout Caption;
    ControlLayout Value;
    int16_t Reserved = 0;
    // What the user typed into the value control to search by form.
    std::string KeptText;

private:
    std::string FFieldNameRaw;
    std::string FPageNameRaw;
    FormValueControl* FValueControl = nullptr;
};
