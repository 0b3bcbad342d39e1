/*
 * Translates field types between their stored number, their name and the enum, and sorts them into
 * value groups. One name table, indexed by type number, serves the lookup in both directions. The
 * functions keep no state and raise nothing for an unknown number or name; they answer an empty
 * text, 0 or Unknown instead.
 */
#include "platform/db/FieldTypes.h"

#include "platform/core/TextUtils.h"

#include <array>

namespace {

// The position is the type number, so the order must follow the enum: entry 16 is "Memo", as
// FieldType::Memo is 16. A missing entry would leave a null pointer at the end.
constexpr std::array<const char*, FieldTypeCount> TypeNames = {
    "Unknown",     "String",    "Smallint",  "Integer",    "Word",       "Boolean",  "Float",
    "Currency",    "BCD",       "Date",      "Time",       "DateTime",   "Bytes",    "VarBytes",
    "AutoInc",     "Blob",      "Memo",      "Graphic",    "FmtMemo",    "ParadoxOle", "DBaseOle",
    "TypedBinary", "Cursor",    "FixedChar", "WideString", "Largeint",   "ADT",      "Array",
    "Reference",   "DataSet",   "OraBlob",   "OraClob",    "Variant",    "Interface", "IDispatch",
    "Guid",        "TimeStamp", "FMTBcd",
};

} // namespace

std::string FieldTypeName(int number)
{
    if (number < 0 || number >= FieldTypeCount)
        return {};
    return TypeNames[size_t(number)];
}

int FieldTypeByName(const std::string& text)
{
    const std::string name = Trim(text);
    for (int i = 0; i < FieldTypeCount; ++i)
        if (name == TypeNames[size_t(i)])
            return i;
    // The same answer as for "Unknown" itself, so a caller cannot tell the two apart.
    return 0;
}

FieldType FieldTypeFromNumber(int number)
{
    // Checked before the cast, since the enum is one byte wide and 257 would otherwise turn into
    // String.
    if (number < 0 || number >= FieldTypeCount)
        return FieldType::Unknown;
    return static_cast<FieldType>(number);
}

bool IsTextFieldType(FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
    case FieldType::Memo:
    case FieldType::FmtMemo:
    case FieldType::OraClob:
    case FieldType::Guid:
        return true;
    default:
        return false;
    }
}

bool IsIntegerFieldType(FieldType type)
{
    switch (type) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::Largeint:
        return true;
    default:
        return false;
    }
}

bool IsRealFieldType(FieldType type)
{
    switch (type) {
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::FMTBcd:
        return true;
    default:
        return false;
    }
}

bool IsBinaryFieldType(FieldType type)
{
    switch (type) {
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::ParadoxOle:
    case FieldType::DBaseOle:
    case FieldType::TypedBinary:
    case FieldType::OraBlob:
        return true;
    default:
        return false;
    }
}

bool IsMemoFieldType(FieldType type)
{
    return type == FieldType::Memo || type == FieldType::FmtMemo || type == FieldType::OraClob;
}
