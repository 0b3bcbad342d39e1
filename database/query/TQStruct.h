#pragma once
// A query over one linked-table set: its conditions (TQPole) and the query
// itself (TQStruct), the model the query builder edits and the result list
// runs. Headless, so that the query file reader fuzzes without widgets.
//
// Stored condition (288 bytes, no size prefix, little-endian, CP1251):
//   0    31   column name: length byte, then 30 characters
//   31   1    sort order (QSORT_*)
//   32   1    operator (QOP_*)
//   33   251  value: length byte, then 250 characters
//   284  4    options (QPOLE_*), unsigned 32-bit
// Characters after a string's length are not significant.
//
// Query file (".qry", the list form of the stream lists):
//   uint16 list code 0x1100; int32 header size H;
//   H bytes: query name and data file name, each as int32 (length + 1), the
//     characters and a NUL, then the options as uint32;
//     H = (len(name) + 5) + (len(file name) + 5) + 4;
//   int32 number of conditions N; N stored conditions (no class code).
// Another list code, a short file or a damaged count raise the stream
// lists' load errors; saving writes through a temporary file.

#include "foundation/persistence/TObjectListF.h"
#include "foundation/persistence/TStreamObject.h"
#include "platform/core/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>

class TDataBaseSet;
class TDBPole;

constexpr uint16_t LC_QUERY = 0x1100;

// Sort order of a condition: kept and shown, the run does not sort.
enum : uint8_t {
    QSORT_NONE = 0,       // "отключена"
    QSORT_DESCENDING = 1, // "по убыванию"
    QSORT_ASCENDING = 2,  // "по возрастанию"
};

// Operator of a condition (the builder's buttons down in brackets).
enum : uint8_t {
    QOP_NOT_EQUAL = 0,     // "не равно"
    QOP_LESS = 1,          // "меньше"
    QOP_EQUAL = 2,         // "равно"
    QOP_GREATER = 3,       // "больше"
    QOP_LESS_EQUAL = 4,    // "меньше" and "равно"
    QOP_GREATER_EQUAL = 5, // "больше" and "равно"
};

// Options of a condition. Bits 0-3 and 6 are kept and shown only.
enum : uint32_t {
    QPOLE_LAYERS = 0x01,         // "вложенность слоев"
    QPOLE_SUM_MAPS = 0x02,       // "сумма по покрытиям"
    QPOLE_SUM_GROUP = 0x04,      // "сумма по группам сортировки"
    QPOLE_SUM_ALL = 0x08,        // "итоговая сумма"
    QPOLE_FILTER = 0x10,         // "отбор записей если": the condition filters
    QPOLE_ALL_WORD = 0x20,       // "строка целиком": operators 0 and 2 compare whole texts
    QPOLE_FIRST_STR = 0x40,      // "от начала строки"
    QPOLE_CASE_SENSITIVE = 0x80, // "различать строчные заглавные буквы"
};

// Options of a query.
enum : uint32_t {
    QUERY_IGNORE_EMPTY = 0x01, // "игнорировать пустые записи": blank rows dropped
    QUERY_IN_CONTOUR = 0x02,   // "попадание в контур"
    QUERY_RESERVED = 0x04,     // cleared when the set changes, set by nothing
};

// One condition: a field of the query's set (found by its column name), an
// operator and a value as the user typed it.
class TQPole : public TStreamObject {
public:
    static constexpr size_t STORED_SIZE = 288;
    static constexpr int COLUMN_CAPACITY = 30;
    static constexpr int VALUE_CAPACITY = 250;

    // Empty column name, no field, sort order 0, operator 2 ("равно"), empty
    // value, options 0.
    explicit TQPole(TObjectList* owner = nullptr);
    ~TQPole() override;

    // Column name of the field in the table: the key by which the condition
    // finds its field again.
    std::string ColumnName;
    uint8_t SortOrder = QSORT_NONE;
    uint8_t Operator = QOP_EQUAL;
    uint32_t Options = 0;

    // The comparison value, kept as typed (cut to 250 characters). Tests
    // compare against a prepared copy, never against an altered value.
    const std::string& Value() const { return FValue; }
    void SetValue(const std::string& value);

    // The field of the query's set the column name resolves to (not stored,
    // not owned). The set owns its fields: the query resolves them again
    // each time it finds its set (TQStruct::GetDataBaseSet), and a condition
    // whose column no longer resolves has none.
    TDBPole* Field() const { return FField; }
    void SetField(TDBPole* field);
    // Column name and field from the field (none: both cleared).
    void BindField(TDBPole* field);

    bool HasOption(uint32_t bit) const { return (Options & bit) != 0; }
    void SetOption(uint32_t bit, bool on);
    bool GetFilter() const { return HasOption(QPOLE_FILTER); }
    bool GetCaseSensitive() const { return HasOption(QPOLE_CASE_SENSITIVE); }
    void SetCaseSensitive(bool on) { SetOption(QPOLE_CASE_SENSITIVE, on); }

    // The value parsed for number and date fields (not stored; valid after
    // Prepare).
    double Number() const { return FNumber; }
    TDateTime Date() const { return FDate; }

    // Trims blanks from both ends of the value and keeps the trimmed text;
    // for a field of type 3 or 12 parses it as a number ("." decimals), for
    // 4, 5 and 6 as a date and time ("dd.mm.yyyy", "hh:nn[:ss]" or both,
    // blank between), whatever the locale; a value that does not convert
    // raises EConvertError. Also prepares the texts the test compares.
    void Prepare();
    // Does the condition hold for a record whose field text is `text`?
    //  - without QPOLE_FILTER: true;
    //  - text field (2): T = trimmed text, V = the prepared value, both
    //    upper-cased unless case-sensitive, compared ordinally as CP1251
    //    bytes ("Ё" before "А"), a proper prefix being the smaller. 0: with
    //    QPOLE_ALL_WORD V != T, else V does not occur in T; 2: with
    //    QPOLE_ALL_WORD V == T, else V occurs in T (an empty V occurs in no
    //    text); 1 <, 3 >, 4 <=, 5 >= of T against V; other codes true;
    //  - number (3, 12) and date (4, 5, 6) fields: the trimmed text parsed
    //    as the value is and compared by the operator, other codes false; a
    //    text that does not convert raises EConvertError, except an empty
    //    one: a field without a value satisfies no comparison;
    //  - any other type, system fields (1) and a condition without a field:
    //    true.
    // Prepares the condition first when the value, field or options changed
    // since the last Prepare (which may raise as Prepare does).
    bool Test(const std::string& text);

    // The 288-byte record above.
    void LoadFromStream(Stream& stream) override;
    void SaveToStream(Stream& stream) override;
    int32_t FieldsSize() const override { return int32_t(STORED_SIZE); }

private:
    std::string FValue;
    TDBPole* FField = nullptr;
    double FNumber = 0;
    TDateTime FDate = 0;
    // What the last Prepare saw; a difference prepares again.
    bool FPrepared = false;
    uint8_t FPreparedKind = 0;
    uint32_t FPreparedOptions = 0;
    // The trimmed value in CP1251 bytes, upper-cased unless case-sensitive.
    std::string FValueBytes;
};

// A query: the set it reads, its name, options and conditions in result
// column order. LoadFromFile, SaveToFile, FileName come from TObjectListF.
class TQStruct : public TObjectListF {
public:
    // The name the builder gives a query it creates.
    static constexpr const char* NEW_QUERY_NAME = "Запрос к базе данных";

    // List code 0x1100, no set, empty name and data file name, options 1.
    TQStruct();
    ~TQStruct() override;

    // The open set whose data file name is the query's, looked up again in
    // the program's registry of sets (Switches().TableSets, a TDBSetList)
    // on every call, since removing a link or closing a map frees a set;
    // none without a registry or when no such set is open. Each call also
    // resolves every condition's field again by its column name (none when
    // the column is gone), so fields never outlive their set.
    TDataBaseSet* GetDataBaseSet();
    // Keeps the set's data file name (empty for none), clears options bit 2,
    // marks the query modified. The set itself is found again by that name.
    void SetDataBaseSet(TDataBaseSet* set);
    const std::string& DataFileName() const { return FDataFileName; }
    // Keeps the name (the set of that name is found by GetDataBaseSet);
    // marks the query modified.
    void SetDataFileName(const std::string& name);

    const std::string& Name() const { return FName; }
    void SetName(const std::string& name);
    uint32_t GetOptions() const { return FOptions; }
    void SetOptions(uint32_t options);
    bool GetIgnoreEmpty() const { return (FOptions & QUERY_IGNORE_EMPTY) != 0; }
    void SetIgnoreEmpty(bool on);
    bool GetInContour() const { return (FOptions & QUERY_IN_CONTOUR) != 0; }
    void SetInContour(bool on);

    // Conditions (owned; ERangeError outside the list).
    int ConditionCount() const { return Count(); }
    TQPole* GetCondition(int index) const;
    // Index may equal the count (append); returns the condition.
    TQPole* InsertCondition(int index, std::unique_ptr<TQPole> condition);
    TQPole* AddCondition(std::unique_ptr<TQPole> condition);

    // Each condition's field by its column name in the set (none without a
    // set or when not found).
    void ResolveFields(TDataBaseSet* set);
    // Finds the set (GetDataBaseSet, which resolves the fields), then
    // TQPole::Prepare on every condition in order; the first value that does
    // not convert raises EConvertError. Returns the set.
    TDataBaseSet* PrepareConditions();

    int32_t HeaderSize() const override;
    void PackHeader() override;
    void UnpackHeader() override;
    std::unique_ptr<TObject> NewItem() override;

private:
    std::string FName;
    std::string FDataFileName;
    uint32_t FOptions = QUERY_IGNORE_EMPTY;
};
