// What a field tells about its column: type name, display width, the
// control that shows it on generated forms, and its SQL fragments.

#include "database/tree/TMField.h"

#include "database/tree/TMDataSet.h"
#include "database/tree/TMDatabase.h"
#include "platform/core/TStringList.h"
#include "platform/db/FieldTypes.h"

#include <sstream>

namespace {

// "(" + size + ")" when the size is at least 1, else nothing.
std::string SizeSuffix(int32_t size)
{
    return size >= 1 ? "(" + std::to_string(size) + ")" : std::string();
}

// The size is printed as it is, so unlike SizeSuffix a zero is kept: BlobType(0, 1) gives "BLOB(0,
// 1)".
std::string BlobType(int32_t size, int subtype)
{
    return "BLOB(" + std::to_string(size) + ", " + std::to_string(subtype) + ")";
}

// The two types that GetDisplayWidth answers with -1; GetControlClass keeps a multi-line control
// for them even when the field is read-only.
bool IsMemoType(int type)
{
    return type == 16 || type == 18;
}

// The value lines of a value list (CR LF or LF separated; no empty last line).
std::vector<std::string> ValueLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // getline splits at LF and gives nothing after a final one, so "a\r\n\r\nb\r\n" becomes "a",
    // "", "b": an empty line in the middle stays a choice.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace

const TMObjectClass& TMField::GetPropertyClass() const
{
    return TFieldProperty::StaticClass();
}

std::string TMField::GetTypeName() const
{
    return FieldTypeName(static_cast<int>(FFieldType));
}

void TMField::SetTypeName(const std::string& text)
{
    SetFieldType(static_cast<uint8_t>(FieldTypeByName(text)));
}

// With no owning database the strings stay as they were, even when clear is true.
void TMField::GetFieldTypes(TStringList& strings, bool clear) const
{
    if (TMDatabase* database = GetOwnerDatabase())
        database->GetFieldTypes(strings, clear);
}

int32_t TMField::GetDisplayWidth() const
{
    switch (FFieldType) {
    case 2: return 6;
    case 3: case 9: case 10: case 14: return 10;
    case 4: return 5;
    case 5: return 1;
    case 6: case 7: case 8: return 16;
    case 11: case 25: return 20;
    case 16: case 18: return -1;
    case 35: return 24;
    // The remaining types use the column size, so a type 1 column of size 40 is 40 characters
    // wide.
    default: return FSize;
    }
}

// The order of the tests decides. The table link comes first, then read-only, and only then the
// type, so a read-only type 5 field becomes a TextLabel and not a CheckBox.
DataControlRole TMField::GetControlClass() const
{
    const int type = FFieldType;
    // IsLink asks the linked display field without locating a record, so choosing the control does
    // not move the linked dataset.
    if (FProperty->GetTableLink())
        return !GetReadOnly() && !IsLink() ? DataControlRole::LookupCombo : DataControlRole::Label;
    if (GetReadOnly()) {
        if (!IsMemoType(type))
            return DataControlRole::TextLabel;
        return IsLink() ? DataControlRole::Label : DataControlRole::Memo;
    }
    switch (type) {
    case 1: case 2: case 3: case 4: case 6: case 7: case 8: case 9: case 10: case 11:
    case 24: case 25: case 32: case 35: case 36:
        // A value list counts for these types only; a type 5 field with one is still a CheckBox.
        return FProperty->GetValueList() ? DataControlRole::ComboBox : DataControlRole::Edit;
    case 5: return DataControlRole::CheckBox;
    case 12: case 13: case 15: case 27: case 28: return DataControlRole::ComboEdit;
    case 14: return DataControlRole::TextLabel;
    case 16: case 18: return FProperty->GetIsLink() ? DataControlRole::Label : DataControlRole::Memo;
    case 17: return DataControlRole::Image;
    default: return DataControlRole::Label;
    }
}

// The settings follow the role of the control passed in, not a fresh call of GetControlClass, so
// the caller must have made the control with a fitting role.
void TMField::BindControl(DataControl& control, DataSource* source) const
{
    control.SetDataSource(source);
    control.SetDataField(FDataName);
    switch (control.Role()) {
    case DataControlRole::CheckBox:
        control.FitWidthToHeight();
        break;
    case DataControlRole::TextLabel:
        switch (FFieldType) {
        case 2: case 3: case 4: case 6: case 7: case 8: case 14:
            control.SetRightAligned(true);
            break;
        default:
            break;
        }
        break;
    case DataControlRole::ComboBox:
        control.SetItems(ValueLines(FProperty->ValueListText()));
        control.SetOnlyFromList(FProperty->GetOnlyFromList());
        break;
    case DataControlRole::LookupCombo: {
        TMDatabase* database = GetOwnerDatabase();
        TMDataSet* linked = database ? database->FindDataSet(FProperty->LinkedDataSet()) : nullptr;
        // Without the linked dataset the control stays bound to its own column and gets no lookup
        // settings.
        if (!linked)
            break;
        linked->Open();
        control.SetLookupSource(linked->GetDataSource());
        // The property keeps field names (captions), while the control needs column names, hence
        // the step through FieldByName to DataName. Key and display are set independently, and a
        // missing one is skipped.
        if (TMField* key = linked->FieldByName(FProperty->KeyField()))
            control.SetLookupField(key->DataName());
        if (TMField* display = linked->FieldByName(FProperty->DisplayField()))
            control.SetLookupDisplay(display->DataName());
        break;
    }
    default:
        break;
    }
}

std::string TMField::GetSQLTypeName() const
{
    switch (FFieldType) {
    case 1: case 23: return "CHAR" + SizeSuffix(FSize);
    case 2: return "SMALLINT";
    case 3: case 25: return "INTEGER";
    case 4: return "WORD";
    case 5: return "BOOLEAN";
    case 6:
        // Size 10 with precision 2 gives "FLOAT(10,2)", and with precision -1 "FLOAT(10)". A size
        // of 0 gives plain "FLOAT" whatever the precision, because the precision can only follow a
        // size.
        if (FSize <= 0)
            return "FLOAT";
        if (FPrecision < 0)
            return "FLOAT(" + std::to_string(FSize) + ")";
        return "FLOAT(" + std::to_string(FSize) + "," + std::to_string(FPrecision) + ")";
    case 7: return "MONEY";
    case 9: return "DATE";
    case 10: return "TIME";
    case 11: case 36: return "TIMESTAMP";
    case 12: case 13: case 21: return "BYTES" + SizeSuffix(FSize);
    case 14: return "AUTOINC";
    case 15: return BlobType(FSize, 2);
    case 16: return BlobType(FSize, 1);
    case 17: return BlobType(FSize, 5);
    case 18: return BlobType(FSize, 3);
    case 19: case 20: return BlobType(FSize, 4);
    case 24: return "WIDECHAR" + SizeSuffix(FSize);
    default: return "UNKNOWN";
    }
}

// QuoteName is virtual, so each field kind brings its own quoting: an ADO column Name of type 1
// and size 40 gives "[Name] CHAR(40)".
std::string TMField::GetColumnSQL() const
{
    return QuoteName(FDataName) + " " + GetSQLTypeName();
}

std::string TMField::GetChangeSQL() const
{
    // IsNew is tested first, so a field that is both new and deleted gets ADD; a field that is
    // neither gets ALTER.
    const char* verb = IsNew() ? "ADD " : IsDeleted() ? "DROP " : "ALTER ";
    return verb + GetColumnSQL();
}

std::string TMField::GetDropSQL() const
{
    return "DROP " + QuoteName(FDataName);
}
