#include "mapmodel/tables/TCheckItem.h"

#include "foundation/persistence/StreamUtils.h"
#include "mapmodel/layers/LayerKindHelpers.h"
#include "mapmodel/map/EMap.h"
#include "mapmodel/map/FixedTextField.h"
#include "mapmodel/tables/RecordConditions.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "platform/core/CodePage.h"
#include "platform/core/TextUtils.h"
#include "platform/files/Stream.h"

#include <array>
#include <cstring>
#include <vector>

TCheckItem::~TCheckItem()
{
    // Unlinks the chain node by node so that a long chain is not freed by
    // one nested destructor call per condition.
    std::unique_ptr<TCheckItem> next = std::move(FNext);
    while (next)
        next = std::move(next->FNext);
}

TCheckItem* TCheckItem::SetNext(std::unique_ptr<TCheckItem> item)
{
    std::unique_ptr<TCheckItem> old = std::move(FNext);
    FNext = std::move(item);
    SetChained(FNext != nullptr);
    return this;
}

int TCheckItem::ChainLength() const
{
    int n = 0;
    for (const TCheckItem* item = this; item; item = item->FNext.get())
        ++n;
    return n;
}

void TCheckItem::ReadOwn(Stream& stream)
{
    TableName = ReadCutVarText(stream, CHECK_NAME_CAPACITY);
    FieldName = ReadCutVarText(stream, CHECK_NAME_CAPACITY);
    Operator = stream.ReadU8();
    Combinator = stream.ReadU8();
    Flags = stream.ReadI32();
    int32_t length = stream.ReadI32();
    if (length < 0 || length > stream.Remaining())
        ThrowDamagedMap(stream, "длина текста условия " + std::to_string(length) + " вне допустимых пределов");
    FCompareRaw = stream.ReadBytes(size_t(length));
    CompareText = BytesToUtf8(std::string_view(FCompareRaw.data(), strnlen(FCompareRaw.data(), FCompareRaw.size())),
                              CodePage::Ansi);
    FCompareAsRead = CompareText;
    FCompareKept = true;
}

void TCheckItem::WriteOwn(Stream& stream, bool chained) const
{
    WriteVarText(stream, TableName, CHECK_NAME_CAPACITY);
    WriteVarText(stream, FieldName, CHECK_NAME_CAPACITY);
    stream.WriteU8(Operator);
    stream.WriteU8(Combinator);
    // The chained bit tells the reader that a next condition follows; it is
    // written only when one does, so the stream can always be read back.
    stream.WriteI32(chained ? (Flags | CHECK_CHAINED) : (Flags & ~CHECK_CHAINED));
    if (FCompareKept && CompareText == FCompareAsRead) {
        stream.WriteI32(int32_t(FCompareRaw.size()));
        stream.WriteBytes(FCompareRaw);
    } else {
        WriteStreamStr(CompareText, stream);
    }
}

void TCheckItem::LoadFromStream(Stream& stream)
{
    SetNext(nullptr);
    TCheckItem* item = this;
    for (;;) {
        item->ReadOwn(stream);
        if (!item->GetChained())
            break;
        item->FNext = std::make_unique<TCheckItem>();
        item = item->FNext.get();
    }
}

void TCheckItem::SaveToStream(Stream& stream)
{
    for (const TCheckItem* item = this; item; item = item->FNext.get()) {
        bool chained = item->GetChained() && item->FNext;
        item->WriteOwn(stream, chained);
        if (!chained)
            break;
    }
}

namespace {

// The rules of a thematic layer test one field of each object drawn, and
// such a field mostly takes a few values over and over: the last few values
// are kept ready for the test.
const std::string& ReadyValueBytes(const std::string& value)
{
    struct Ready {
        std::string Text;
        std::string Bytes;
        bool Made = false;
    };
    constexpr size_t KEPT = 8;
    thread_local std::array<Ready, KEPT> kept;
    thread_local size_t next = 0;
    for (const Ready& ready : kept)
        if (ready.Made && ready.Text == value)
            return ready.Bytes;
    Ready& ready = kept[next];
    next = (next + 1) % KEPT;
    ready.Bytes = ConditionBytes(Trim(value));
    ready.Text = value;
    ready.Made = true;
    return ready.Bytes;
}

} // namespace

const std::string& RecordValues::ValueBytes(const std::string& tableName, const std::string& fieldName)
{
    for (size_t i = 0; i < FUsed; ++i) {
        const Value& value = FValues[i];
        if (*value.FieldName == fieldName && *value.TableName == tableName)
            return value.Bytes;
    }
    if (FUsed == FValues.size())
        FValues.emplace_back();
    Value& value = FValues[FUsed++];
    value.TableName = &tableName;
    value.FieldName = &fieldName;
    value.Bytes = ReadyValueBytes(GetTableFieldValue(tableName, fieldName));
    return value.Bytes;
}

bool TCheckItem::EvaluateOwn() const
{
    return EvaluateOwn(nullptr);
}

bool TCheckItem::EvaluateOwn(RecordValues* values) const
{
    if (!FCompareBytesMade || FCompareBytesOf != CompareText) {
        FCompareBytes = ConditionBytes(CompareText);
        FCompareBytesOf = CompareText;
        FCompareBytesMade = true;
    }
    const std::string& value =
        values ? values->ValueBytes(TableName, FieldName) : ReadyValueBytes(GetTableFieldValue(TableName, FieldName));
    return TestConditionBytes(Operator, value, FCompareBytes);
}

bool TCheckItem::Evaluate() const
{
    RecordValues values;
    return Evaluate(values);
}

bool TCheckItem::Evaluate(RecordValues& values) const
{
    // A condition standing alone (the common rule) needs no walk.
    if (!GetEnabled() || !GetChained() || !FNext)
        return GetEnabled() && EvaluateOwn(&values);
    // The conditions that take part: up to the first disabled one (which
    // counts as False without a test) or the end of the chain.
    std::vector<const TCheckItem*> items;
    const TCheckItem* item = this;
    for (;;) {
        items.push_back(item);
        if (!item->GetEnabled() || !item->GetChained() || !item->FNext)
            break;
        item = item->FNext.get();
    }
    bool result = items.back()->GetEnabled() && items.back()->EvaluateOwn(&values);
    for (size_t i = items.size() - 1; i > 0; --i)
        result = CombineResults(items[i]->Combinator, items[i - 1]->EvaluateOwn(&values), result);
    return result;
}
