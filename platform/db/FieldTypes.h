#pragma once
// The field types of the data-access layer: one number 0..37 per type, with
// the name the whole program shows and stores for it. The numbers are fixed
// (database files keep them as a byte); never renumber or reorder.

#include <cstdint>
#include <string>

enum class FieldType : std::uint8_t {
    Unknown = 0,
    String = 1,
    Smallint = 2,
    Integer = 3,
    Word = 4,
    Boolean = 5,
    Float = 6,
    Currency = 7,
    BCD = 8,
    Date = 9,
    Time = 10,
    DateTime = 11,
    Bytes = 12,
    VarBytes = 13,
    AutoInc = 14,
    Blob = 15,
    Memo = 16,
    Graphic = 17,
    FmtMemo = 18,
    ParadoxOle = 19,
    DBaseOle = 20,
    TypedBinary = 21,
    Cursor = 22,
    FixedChar = 23,
    WideString = 24,
    Largeint = 25,
    ADT = 26,
    Array = 27,
    Reference = 28,
    DataSet = 29,
    OraBlob = 30,
    OraClob = 31,
    Variant = 32,
    Interface = 33,
    IDispatch = 34,
    Guid = 35,
    TimeStamp = 36,
    FMTBcd = 37,
};

constexpr int FieldTypeCount = 38;

// The name of type number n ("Unknown", "String", "Smallint", ...); an empty
// text for a number outside 0..37 (a damaged file may hold one).
std::string FieldTypeName(int number);
inline std::string FieldTypeName(FieldType type) { return FieldTypeName(static_cast<int>(type)); }

// The number whose name equals the text after trimming its blanks; the
// comparison keeps letter case ("memo" is no name). 0 when none matches.
int FieldTypeByName(const std::string& text);

// A number as a type; Unknown outside 0..37.
FieldType FieldTypeFromNumber(int number);

// Groups of types by the value they hold (see DataField in DataSet.h for the
// QVariant each group reads as).
bool IsTextFieldType(FieldType type);    // String, FixedChar, WideString, Memo, FmtMemo, OraClob, Guid
bool IsIntegerFieldType(FieldType type); // Smallint, Integer, Word, AutoInc, Largeint
bool IsRealFieldType(FieldType type);    // Float, Currency, BCD, FMTBcd
bool IsBinaryFieldType(FieldType type);  // Bytes, VarBytes, Blob, Graphic, ParadoxOle, DBaseOle, TypedBinary, OraBlob
bool IsMemoFieldType(FieldType type);    // Memo, FmtMemo, OraClob: texts without a length limit
