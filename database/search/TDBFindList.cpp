#include "database/search/TDBFindList.h"

#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/CodePage.h"
#include "platform/core/HourglassScope.h"
#include "platform/core/TextUtils.h"
#include "platform/files/Stream.h"

#include <QString>

namespace {

// A key or value longer than this is cut (characters, not bytes).
constexpr int MAX_TEXT_LENGTH = 255;

std::string CutText(const std::string& text)
{
    QString q = QString::fromStdString(text);
    if (q.size() <= MAX_TEXT_LENGTH)
        return text;
    return q.left(MAX_TEXT_LENGTH).toStdString();
}

void WriteNames(Stream& stream, const std::vector<std::string>& names)
{
    stream.WriteI32(int32_t(names.size()));
    for (const std::string& name : names)
        stream.WritePascalString(name);
}

// A negative count reads nothing; every name takes at least its length
// byte, so a damaged count ends in a read error.
std::vector<std::string> ReadNames(Stream& stream)
{
    std::vector<std::string> names;
    int32_t n = stream.ReadI32();
    for (int32_t i = 0; i < n; ++i)
        names.push_back(stream.ReadPascalString());
    return names;
}

int32_t StoredStrSize(const std::string& text)
{
    // int32 (length + 1), the bytes, the NUL.
    return int32_t(Utf8ToBytes(text).size()) + 5;
}

} // namespace

// --- TDBFindItem -------------------------------------------------------------

TDBFindItem::TDBFindItem(TObject* owner) : TObjectList(owner) {}

TDBFindItem::~TDBFindItem() = default;

void TDBFindItem::SetName(const std::string& name)
{
    FName = name;
    FModified = true;
}

void TDBFindItem::SetDataSetName(const std::string& name)
{
    FDataSetName = name;
    FModified = true;
}

void TDBFindItem::SetDefaultField(const std::string& name)
{
    FDefaultField = name;
    FModified = true;
}

TDataBaseSet* TDBFindItem::Set()
{
    if (FSet)
        ResolveSet();
    return FSet;
}

void TDBFindItem::ResolveSet()
{
    if (Trim(FDataSetName).empty())
        return;
    LinkedTableRegistry* registry = Switches().TableSets;
    FSet = registry ? dynamic_cast<TDataBaseSet*>(registry->FindByName(FDataSetName)) : nullptr;
}

void TDBFindItem::LoadRecords()
{
    // Looked up every time: the set resolved earlier may have been freed
    // with the last map that used it.
    ResolveSet();
    if (!FSet)
        return;
    HourglassScope hourglass;
    FRecords.clear();
    // The own format stands at its end on the last record, the engines one
    // step past it: the walk takes the record first and stops when a move
    // leads nowhere new, which reads the last record of both. Moving first
    // opens the table, and only an open table counts its records.
    FSet->First();
    const int32_t count = FSet->GetRecordCount();
    if (count <= 0)
        return;
    for (;;) {
        TDBFindData data;
        data.Key = CutText(FSet->GetFieldTextByName(FCurrentSearchField));
        data.RecNo = FSet->GetRecNo();
        data.Values.reserve(FVisibleFields.size());
        for (const std::string& field : FVisibleFields)
            data.Values.push_back(CutText(FSet->GetFieldTextByName(field)));
        FRecords.push_back(std::move(data));
        if (FSet->GetEof())
            break;
        const int32_t before = FSet->GetRecNo();
        FSet->Next();
        const int32_t now = FSet->GetRecNo();
        if (now == before || now < 1 || now > count)
            break;
    }
}

int32_t TDBFindItem::HeaderSize() const
{
    return StoredStrSize(FName) + StoredStrSize(FDataSetName) + StoredStrSize(FDefaultField);
}

void TDBFindItem::PackHeader()
{
    PutStr(FName);
    PutStr(FDataSetName);
    PutStr(FDefaultField);
}

void TDBFindItem::UnpackHeader()
{
    if (GetStr(FName) || GetStr(FDataSetName))
        return;
    GetStr(FDefaultField);
}

void TDBFindItem::SaveItems(Stream& stream)
{
    WriteNames(stream, FVisibleFields);
    WriteNames(stream, FSearchFields);
    TObjectList::SaveItems(stream);
}

void TDBFindItem::LoadItems(Stream& stream)
{
    FCurrentSearchField.clear();
    FSet = nullptr;
    FRecords.clear();
    FVisibleFields = ReadNames(stream);
    FSearchFields = ReadNames(stream);
    ResolveSet();
    // A setting holds no items: a stored count above 0 finds no item class
    // and fails as a damaged file.
    TObjectList::LoadItems(stream);
}

// --- TDBFindList -------------------------------------------------------------

TDBFindList::TDBFindList() = default;

TDBFindList::~TDBFindList() = default;

TDBFindItem* TDBFindList::GetItem(int index) const
{
    return ItemAs<TDBFindItem>(index);
}

TDBFindItem* TDBFindList::AddItem(std::unique_ptr<TDBFindItem> item)
{
    TDBFindItem* raw = item.get();
    Add(std::move(item));
    return raw;
}

std::unique_ptr<TObject> TDBFindList::NewItem()
{
    return std::make_unique<TDBFindItem>(this);
}
