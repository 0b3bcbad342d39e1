#pragma once
// One record condition of a chain: a field of the current record of a named
// table compared with a text, joined by a combinator with the conditions
// chained after it. The thematic data layer's rules hold such chains.
//
// Stream form: table name (length byte and characters), field name (the
// same), operator (byte), combinator (byte), flags (int32), the compare text
// in the newer family's string form (int32 length + 1, the characters, a
// NUL), then the next condition when flag bit 0 is set. A stored name longer
// than 60 characters is cut to 60. The compare text goes back out byte for
// byte while it is unchanged.
//
// A chain is read, written, freed and evaluated in a loop, not by recursion:
// its length is bounded only by the file.

#include "foundation/persistence/TStObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int CHECK_NAME_CAPACITY = 60;
// Flags.
constexpr int32_t CHECK_CHAINED = 1;
constexpr int32_t CHECK_ENABLED = 2;
// Operator 6 "NIL": the field is empty.
constexpr uint8_t CHECK_OPERATOR_NIL = 6;

// The field values one evaluation of several chains reads, made ready for
// the tests: the rules of a thematic layer mostly test the same field of
// the same record, so each field is read and prepared once while the
// record stays. Clear it whenever the tables may have moved.
class RecordValues {
public:
    void Clear() { FUsed = 0; }
    // The trimmed, upper-cased CP1251 bytes of the field's text in the
    // current record (empty when the table or the field is not found).
    const std::string& ValueBytes(const std::string& tableName, const std::string& fieldName);

private:
    struct Value {
        // The names of the condition that first asked; that condition
        // outlives the evaluation.
        const std::string* TableName = nullptr;
        const std::string* FieldName = nullptr;
        std::string Bytes;
    };
    // Kept between evaluations so that their texts keep their storage.
    std::vector<Value> FValues;
    size_t FUsed = 0;
};

class TCheckItem : public TStObject {
public:
    TCheckItem() = default;
    ~TCheckItem() override;
    TCheckItem(const TCheckItem&) = delete;
    TCheckItem& operator=(const TCheckItem&) = delete;

    // Reading frees the existing chain first.
    void LoadFromStream(Stream& stream) override;
    void SaveToStream(Stream& stream) override;

    bool GetEnabled() const { return (Flags & CHECK_ENABLED) != 0; }
    void SetEnabled(bool on) { Flags = on ? (Flags | CHECK_ENABLED) : (Flags & ~CHECK_ENABLED); }
    bool GetChained() const { return (Flags & CHECK_CHAINED) != 0; }
    void SetChained(bool on) { Flags = on ? (Flags | CHECK_CHAINED) : (Flags & ~CHECK_CHAINED); }
    // Makes `item` the next condition (owned; the previous one is freed) and
    // sets the chained flag exactly when there is one. Returns this condition.
    TCheckItem* SetNext(std::unique_ptr<TCheckItem> item);
    TCheckItem* Next() const { return FNext.get(); }
    // Conditions in the chain, this one included.
    int ChainLength() const;

    // A disabled condition gives False and ends the chain there. Otherwise
    // its own test on the current record of TableName; when chained, joined
    // by the next condition's combinator with the next condition's result,
    // so c1, c2, c3 gives c1 (c2's combinator) (c2 (c3's combinator) c3).
    // Evaluated in a loop from the chain's end, not by recursion.
    bool Evaluate() const;
    // The same, reading each field once through `values` (the records must
    // not move between the tests that share it).
    bool Evaluate(RecordValues& values) const;
    // The condition's own test, chain not considered.
    bool EvaluateOwn() const;
    bool EvaluateOwn(RecordValues* values) const;

    // Display name of a linked-table set, or "database.dataset".
    std::string TableName;
    std::string FieldName;
    uint8_t Operator = CHECK_OPERATOR_NIL;
    // How this condition joins the result of the condition before it.
    uint8_t Combinator = 0;
    std::string CompareText;
    int32_t Flags = CHECK_ENABLED;

private:
    void ReadOwn(Stream& stream);
    void WriteOwn(Stream& stream, bool chained) const;

    std::unique_ptr<TCheckItem> FNext;
    // The compare text's stored bytes (without the length) and the text they
    // gave, for writing it back unchanged.
    std::string FCompareRaw;
    std::string FCompareAsRead;
    bool FCompareKept = false;
    // The compare text made ready for the test, and the text it was made
    // from (CompareText may be changed at any time).
    mutable std::string FCompareBytes;
    mutable std::string FCompareBytesOf;
    mutable bool FCompareBytesMade = false;
};
