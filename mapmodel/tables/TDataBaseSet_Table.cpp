// The table of a linked-table set: opening, moving, record values, and the
// map objects linked to records (system fields).
//
// Paradox and dBASE tables go through the table interface of platform/db.
// The set keeps their current record number itself (RecCounter), as the
// table engine of the earlier platform did not number records. It is always
// the record the table actually reached, so an object whose code lies past
// the table's end never takes another record's values; only Next raises it
// by one even at the table's end, which the record loops of the callers
// rely on to stop.

#include "mapmodel/tables/TDataBaseSet.h"

#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDataFile.h"
#include "platform/core/TStringList.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Table.h"
#include "platform/db/TableEngines.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsEngineKind(uint8_t kind)
{
    return kind == TABLE_KIND_PARADOX || kind == TABLE_KIND_DBASE;
}

} // namespace

void TDataBaseSet::FreeDataFile()
{
    ForgetRecordTexts();
    FColumnIndexes.clear();
    UnlinkFields();
    FDataFile.reset();
}

void TDataBaseSet::FreeTable()
{
    ForgetRecordTexts();
    FColumnIndexes.clear();
    FTable.reset();
}

void TDataBaseSet::UnlinkFields()
{
    for (int i = 0; i < Count(); ++i) {
        if (TDBPole* field = GetField(i))
            field->UnlinkDescriptor();
    }
}

// --- table state and navigation ---------------------------------------------

bool TDataBaseSet::GetActive() const
{
    if (FTableKind == TABLE_KIND_OWN)
        return FDataFile && FDataFile->Active();
    if (IsEngineKind(FTableKind))
        return FTable && FTable->Active();
    return false;
}

void TDataBaseSet::SetActive(bool active)
{
    ForgetRecordTexts();
    FColumnIndexes.clear();
    if (!active) {
        if (FTableKind == TABLE_KIND_OWN && FDataFile)
            FDataFile->Close();
        else if (IsEngineKind(FTableKind) && FTable)
            FTable->Close();
        return;
    }
    // An open table stays on its record: the set keeps KeptRecNo on the
    // current record after every move, so going back to it would only read
    // the record again and drop values not yet posted.
    if (GetActive())
        return;
    if (FTableKind == TABLE_KIND_OWN) {
        if (!FDataFile)
            FDataFile = std::make_unique<TDataFile>(FDataFileName);
        FDataFile->Open(false);
    } else if (IsEngineKind(FTableKind)) {
        if (!FTable) {
            FTable = MakeTable(FDataFileName);
            if (!FTable)
                return;
        }
        if (!FTable->Active()) {
            FTable->Open();
            RecCounter = -1;
        }
    }
    if (!GetActive())
        return;
    if (KeptRecNo < 0)
        First();
    else
        GotoRecord(KeptRecNo);
}

bool TDataBaseSet::OpenForMove()
{
    if (!GetActive())
        SetActive(true);
    return GetActive();
}

void TDataBaseSet::AfterMove()
{
    ForgetRecordTexts();
    KeptRecNo = GetRecNo();
}

void TDataBaseSet::BeginDrawReads()
{
    ++FDrawReads;
}

void TDataBaseSet::EndDrawReads() noexcept
{
    if (FDrawReads == 0 || --FDrawReads > 0)
        return;
    ForgetRecordTexts();
    FColumnIndexes.clear();
    if (FDataFile)
        FDataFile->HoldReads(false);
    if (FTable)
        FTable->HoldReads(false);
}

void TDataBaseSet::HoldTableReads(bool on) noexcept
{
    if (!on && FDrawReads > 0)
        return;
    if (FDataFile)
        FDataFile->HoldReads(on);
    if (FTable)
        FTable->HoldReads(on);
}

void TDataBaseSet::First()
{
    if (!OpenForMove())
        return;
    if (FTableKind == TABLE_KIND_OWN)
        FDataFile->First();
    else
        RecCounter = FTable->First();
    AfterMove();
}

void TDataBaseSet::Next()
{
    if (!OpenForMove())
        return;
    if (FTableKind == TABLE_KIND_OWN) {
        FDataFile->Next();
    } else {
        FTable->Next();
        ++RecCounter;
    }
    AfterMove();
}

void TDataBaseSet::Last()
{
    if (!OpenForMove())
        return;
    if (FTableKind == TABLE_KIND_OWN)
        FDataFile->Last();
    else
        RecCounter = FTable->Last();
    AfterMove();
}

void TDataBaseSet::GotoRecord(int32_t recordNumber)
{
    // A table that cannot be opened (missing, damaged, locked) leaves the
    // set where it is: the drawing of a whole map asks for records this way.
    try {
        if (!OpenForMove())
            return;
    } catch (const Exception&) {
        return;
    }
    if (FTableKind == TABLE_KIND_OWN) {
        if (FDrawReads > 0 && !FDataFile->ReadsHeld())
            FDataFile->HoldReads(true);
        FDataFile->ReadRecord(recordNumber);
    } else {
        if (FDrawReads > 0 && !FTable->ReadsHeld())
            FTable->HoldReads(true);
        RecCounter = FTable->GotoRecord(recordNumber);
    }
    AfterMove();
}

void TDataBaseSet::ClampRecNo()
{
    if (GetRecNo() <= 0)
        First();
    else if (GetRecordCount() < GetRecNo())
        Last();
}

bool TDataBaseSet::GetBof() const
{
    if (!GetActive())
        return true;
    return FTableKind == TABLE_KIND_OWN ? FDataFile->Bof() : FTable->Bof();
}

bool TDataBaseSet::GetEof() const
{
    if (!GetActive())
        return true;
    return FTableKind == TABLE_KIND_OWN ? FDataFile->Eof() : FTable->Eof();
}

int32_t TDataBaseSet::GetRecNo() const
{
    if (FTableKind == TABLE_KIND_OWN)
        return FDataFile ? FDataFile->CurRec() : -1;
    if (IsEngineKind(FTableKind))
        return RecCounter;
    return -1;
}

int32_t TDataBaseSet::GetRecordCount()
{
    // The own format reopens a table another program changed, which may
    // have changed its columns.
    if (FTableKind == TABLE_KIND_OWN) {
        FColumnIndexes.clear();
        return FDataFile ? FDataFile->GetRecordCount() : 0;
    }
    if (IsEngineKind(FTableKind))
        return FTable && FTable->Active() ? FTable->RecordCount() : 0;
    return 0;
}

// --- record values ------------------------------------------------------------

std::string TDataBaseSet::GetFieldTextByName(const std::string& fieldName)
{
    if (FDrawReads == 0)
        return GetFieldText(FindField(fieldName));
    if (const std::string* kept = KeptNameText(fieldName))
        return *kept;
    return FIELD_NOT_SET;
}

bool TDataBaseSet::FieldTextOf(const std::string& fieldName, std::string& text)
{
    // Read straight from the record: the record conditions ask each field
    // once per record themselves, so the texts kept for the labels are not
    // worth a copy here.
    TDBPole* field = FindField(fieldName);
    if (!field)
        return false;
    text = field->Kind == POLE_SYSTEM ? SystemFieldText(*field) : StoredFieldText(*field);
    return true;
}

bool TDataBaseSet::HasField(const std::string& fieldName) const
{
    // Within a draw the answer keeps the field's text for the read that
    // follows; the set itself is never a constant object.
    if (FDrawReads > 0)
        return const_cast<TDataBaseSet*>(this)->KeptNameText(fieldName) != nullptr;
    return FindField(fieldName) != nullptr;
}

const std::string* TDataBaseSet::KeptNameText(const std::string& fieldName)
{
    // The draw asks whether the field is there and then for its text: the
    // field is looked up once for both.
    if (const std::string* kept = KeptText(FNameTexts, fieldName))
        return kept;
    TDBPole* field = FindField(fieldName);
    if (!field)
        return nullptr;
    FNameTexts.push_back({fieldName, GetFieldText(field)});
    return &FNameTexts.back().Text;
}

const std::string* TDataBaseSet::KeptText(const std::vector<RecordText>& texts, const std::string& key)
{
    for (const RecordText& kept : texts)
        if (kept.Key == key)
            return &kept.Text;
    return nullptr;
}

void TDataBaseSet::ForgetRecordTexts()
{
    FColumnTexts.clear();
    FNameTexts.clear();
}

std::string TDataBaseSet::GetFieldText(TDBPole* field)
{
    if (!field)
        return FIELD_NOT_SET;
    if (field->Kind == POLE_SYSTEM)
        return SystemFieldText(*field);
    if (FDrawReads == 0)
        return StoredFieldText(*field);
    if (const std::string* kept = KeptText(FColumnTexts, field->ColumnName))
        return *kept;
    std::string text = StoredFieldText(*field);
    FColumnTexts.push_back({field->ColumnName, text});
    return text;
}

int TDataBaseSet::DrawColumnIndex(const std::string& columnName)
{
    for (const ColumnIndex& column : FColumnIndexes)
        if (column.Name == columnName)
            return column.Index;
    int index = FTableKind == TABLE_KIND_OWN ? FDataFile->FieldIndex(columnName) : FTable->FieldIndex(columnName);
    FColumnIndexes.push_back({columnName, index});
    return index;
}

std::string TDataBaseSet::StoredFieldText(TDBPole& field)
{
    // A table file keeps its columns while a draw holds its reads.
    if (FDrawReads > 0) {
        if (FTableKind == TABLE_KIND_OWN && FDataFile)
            return FDataFile->GetValue(DrawColumnIndex(field.ColumnName));
        if (IsEngineKind(FTableKind) && FTable && FTable->Active()) {
            int index = DrawColumnIndex(field.ColumnName);
            return index < 0 ? std::string() : FTable->FieldText(index);
        }
    }
    if (FTableKind == TABLE_KIND_OWN)
        return FDataFile ? FDataFile->GetValueByName(field.ColumnName) : FIELD_NOT_SET;
    if (IsEngineKind(FTableKind))
        return FTable && FTable->Active() ? FTable->FieldTextByName(field.ColumnName) : FIELD_NOT_SET;
    return FIELD_NOT_SET;
}

std::string TDataBaseSet::ColumnText(const TDBPole& field)
{
    if (FTableKind == TABLE_KIND_OWN)
        return FDataFile ? FDataFile->GetValueByName(field.ColumnName) : std::string();
    if (IsEngineKind(FTableKind) && FTable && FTable->Active())
        return FTable->FieldTextByName(field.ColumnName);
    return {};
}

std::string TDataBaseSet::SystemFieldText(TDBPole& field)
{
    int32_t recNo = GetRecNo();
    if (recNo != FCachedRecNo || !FCachedObject) {
        FCachedObject.reset();
        FCachedObject = FindObjectByCode(recNo);
        FCachedRecNo = recNo;
    }
    if (!FCachedObject)
        return FIELD_NO_OBJECT;
    const TEditObj& object = *FCachedObject;
    const std::string& column = field.ColumnName;
    int size = field.Size;
    int decimals = field.Decimals;
    if (column == "ObjSquare") {
        double area = std::fabs(object.GetArea());
        if (field.Flags & POLE_FLAG_HECTARES)
            return Format("%*.*f га", size - 2, decimals, area / 10000);
        return Format("%*.*f кв.м", size - 4, decimals, area);
    }
    if (column == "ObjPerim")
        return Format("%*.*f м", size - 2, decimals, object.GetPerimeter());
    if (column == "ObjLen")
        return Format("%*.*f м", size - 2, decimals, object.GetLength());
    if (column == "ObjPoints")
        return Format("%*d", size, object.Count());
    if (object.Locator() && object.Locator()->Layer)
        return object.Locator()->Layer->Name();
    return FIELD_NOT_SET;
}

void TDataBaseSet::SetFieldText(TDBPole* field, const std::string& text)
{
    ForgetRecordTexts();
    if (!field || field->Kind == POLE_SYSTEM)
        return;
    if (FTableKind == TABLE_KIND_OWN) {
        if (FDataFile)
            FDataFile->SetValueByName(field->ColumnName, text);
    } else if (IsEngineKind(FTableKind) && FTable) {
        FTable->SetFieldTextByName(field->ColumnName, text);
    }
}

void TDataBaseSet::SetFieldTextByName(const std::string& name, const std::string& text)
{
    SetFieldText(FindField(name), text);
}

void TDataBaseSet::Edit()
{
    ForgetRecordTexts();
    if (IsEngineKind(FTableKind) && FTable)
        FTable->Edit();
}

void TDataBaseSet::Post()
{
    ForgetRecordTexts();
    // The data file's Post writes the current record, or appends one when
    // no record has been read from an empty table: never over the header.
    if (FTableKind == TABLE_KIND_OWN) {
        if (FDataFile)
            FDataFile->Post();
    } else if (IsEngineKind(FTableKind) && FTable) {
        FTable->Post();
    }
}

void TDataBaseSet::Append()
{
    if (FTableKind == TABLE_KIND_OWN) {
        if (!OpenForMove())
            return;
        FDataFile->Append();
        RecCounter = FDataFile->CurRec();
    } else if (IsEngineKind(FTableKind)) {
        if (!OpenForMove())
            return;
        // The new record's number, so that the object linked to it gets
        // the right code.
        RecCounter = FTable->Append();
    } else {
        return;
    }
    AfterMove();
    Edit();
    FillAutoInput();
}

void TDataBaseSet::FillAutoInput()
{
    for (int i = 0; i < Count(); ++i) {
        TDBPole* field = GetField(i);
        if (field && field->Kind != POLE_SYSTEM && field->GetAutoInput())
            SetFieldText(field, field->AutoInputText);
    }
}

void TDataBaseSet::CopyRecordFrom(TDataBaseSet& other)
{
    for (int i = 0; i < other.Count(); ++i) {
        TDBPole* field = other.GetField(i);
        SetFieldTextByName(field->Name, other.GetFieldText(field));
    }
}

bool TDataBaseSet::IsRecordEmpty()
{
    for (int i = 0; i < Count(); ++i) {
        std::string text = Trim(GetFieldText(GetField(i)));
        if (!text.empty() && text != FIELD_NOT_SET && text != FIELD_NO_OBJECT)
            return false;
    }
    return true;
}

void TDataBaseSet::GetPictureFields(TStringList& names, TStringList& values)
{
    names.Clear();
    values.Clear();
    if (FTableKind != TABLE_KIND_OWN || !OpenForMove())
        return;
    for (int i = 0; i < Count(); ++i) {
        TDBPole* field = GetField(i);
        if (field->Kind == POLE_PICTURE) {
            names.Add(field->Name);
            values.Add(GetFieldText(field));
        }
    }
}

// --- own-format structure ---------------------------------------------------------

void TDataBaseSet::LinkDescriptors()
{
    if (FTableKind != TABLE_KIND_OWN || !OpenForMove())
        return;
    for (int i = 0; i < Count(); ++i) {
        TDBPole* field = GetField(i);
        int index = FDataFile->FieldIndex(field->ColumnName);
        if (index >= 0 && index < FDataFile->DescCount())
            field->LinkDescriptor(FDataFile.get(), index);
        else
            field->UnlinkDescriptor();
    }
}

void TDataBaseSet::ResetFieldNames()
{
    if (FTableKind != TABLE_KIND_OWN)
        return;
    FColumnIndexes.clear();
    LinkDescriptors();
    if (!FDataFile)
        return;
    for (int n = 1; n <= Count(); ++n)
        GetField(n - 1)->RenameColumn("Pole" + std::to_string(n));
    FDataFile->RewriteStructure();
}

// --- linked layers and objects -------------------------------------------------------

void TDataBaseSet::AddLayer(TMapLayer* layer)
{
    FLayers.push_back(layer);
}

void TDataBaseSet::RemoveLayer(TMapLayer* layer)
{
    auto it = std::find(FLayers.begin(), FLayers.end(), layer);
    if (it != FLayers.end())
        FLayers.erase(it);
}

bool TDataBaseSet::HasLayer(TMapLayer* layer) const
{
    return std::find(FLayers.begin(), FLayers.end(), layer) != FLayers.end();
}

TEditObjPtr TDataBaseSet::FindObjectByCode(int32_t code)
{
    for (TMapLayer* layer : FLayers) {
        if (!layer || !layer->GetVisible() || !layer->AccessOpen())
            continue;
        if (TEditObjPtr object = layer->FindByCode(code))
            return object;
    }
    return nullptr;
}

TEditObjPtr TDataBaseSet::FindObjectAt(double x, double y)
{
    for (TMapLayer* layer : FLayers) {
        if (!layer || !layer->GetVisible() || !layer->AccessOpen())
            continue;
        if (TEditObjPtr object = layer->FindFirstAt(x, y, 10.0, 500.0))
            return object;
    }
    return nullptr;
}

void TDataBaseSet::ClearObjectCache()
{
    FCachedObject.reset();
    FCachedRecNo = -1;
}
