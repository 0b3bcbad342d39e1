/*
 * Ties a table file to its settings: fields as list items plus input forms, kept in a .set file
 * beside the table. AttachDataFile clears the old content and calls Load, which reads the settings
 * file or, without one, derives the fields from the table's columns. CreateTable goes the other
 * way and makes own-format columns from the fields. Fields refer to descriptors of the data file,
 * so they are unlinked or freed before the descriptors go. Forms refer to fields by display name.
 * Searching by form takes ReadFormControls first, then MatchesForm.
 */
#include "mapmodel/tables/TDataBaseSet.h"

#include "mapmodel/tables/FormValueControl.h"
#include "mapmodel/tables/SetFileText.h"
#include "mapmodel/tables/TDBDataForm.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDBPoleForm.h"
#include "mapmodel/tables/TDataFile.h"
#include "mapmodel/tables/TFormList.h"
#include "platform/core/CodePage.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Table.h"
#include "platform/db/TableEngines.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"
#include "platform/files/Path.h"

#include <typeinfo>

namespace {

// CreateDefaultForm searches by this name as well as assigning it, so an existing form with this
// name gets replaced.
constexpr const char* DEFAULT_FORM_NAME = "Обычная форма";
// The system's button-face and window colours, as the record view resolves
// them.
constexpr int32_t COLOR_BUTTON_FACE = int32_t(0xFF00000F);
constexpr int32_t COLOR_WINDOW = int32_t(0xFF000005);

void SetDefaultFont(ControlLayout& layout)
{
    layout.FontName = "Arial";
    layout.FontHeight = 15;
    layout.FontColor = 0;
    layout.FontStyle = 0;
    layout.Alignment = 0;
    layout.Flags = 0;
}

// Kind, size and decimals of a set field made from a Paradox or dBASE
// table field.
struct PoleShape {
    uint8_t Kind;
    int16_t Size;
    int16_t Decimals;
};

// Only strings take their width from the table definition. Other kinds get a fixed width in
// characters, for example 16 with 4 decimals for Float, Currency and BCD, and 0 for memos and
// pictures.
PoleShape PoleShapeOf(const FieldDef& def)
{
    switch (def.Kind) {
    case FieldKind::String:
        return {POLE_STRING, int16_t(def.Size), 0};
    case FieldKind::SmallInt:
        return {POLE_NUMBER, 6, 0};
    case FieldKind::Integer:
        return {POLE_NUMBER, 10, 0};
    case FieldKind::Word:
        return {POLE_NUMBER, 5, 0};
    case FieldKind::Boolean:
        return {POLE_BOOLEAN, 1, 0};
    case FieldKind::Float:
    case FieldKind::Currency:
    case FieldKind::BCD:
        return {POLE_NUMBER, 16, 4};
    case FieldKind::Date:
        return {POLE_DATE, 8, 0};
    case FieldKind::Time:
        return {POLE_TIME, 5, 0};
    case FieldKind::DateTime:
        return {POLE_DATETIME, 14, 0};
    case FieldKind::AutoInc:
        return {POLE_AUTOINC, 10, 0};
    case FieldKind::Memo:
        return {POLE_TEXT, 0, 0};
    // Binary and OLE fields, kept outside the record like pictures, take
    // the picture kind.
    case FieldKind::Graphic:
    case FieldKind::Blob:
    case FieldKind::ParadoxOle:
    case FieldKind::DBaseOle:
        return {POLE_PICTURE, 0, 0};
    case FieldKind::FormattedMemo:
        return {POLE_FORMATTED_TEXT, 0, 0};
    default:
        return {POLE_UNKNOWN, 0, 0};
    }
}

} // namespace

uint8_t TableKindOf(const std::string& fileName)
{
    // The comparison ignores case and looks at no more than four characters, dot included:
    // "roads.dbf" gives ".DBF" and counts as dBASE, "roads.db" gives ".DB" and counts as Paradox.
    std::string ext = Utf8Left(AnsiUpperCase(ExtensionPart(fileName)), 4);
    if (ext == ".QZ&")
        return TABLE_KIND_OWN;
    if (ext == ".DB")
        return TABLE_KIND_PARADOX;
    if (ext == ".DBF")
        return TABLE_KIND_DBASE;
    return TABLE_KIND_NONE;
}

TDataBaseSet::TDataBaseSet() : FForms(std::make_unique<TFormList>())
{
    FListCode = LC_DATABASE_SET;
}

TDataBaseSet::~TDataBaseSet()
{
    // Fields hold references to the data file's descriptors: they go first.
    FreeItems();
}

std::unique_ptr<TObjList> TDataBaseSet::Create() const
{
    return std::make_unique<TDataBaseSet>();
}

void TDataBaseSet::SaveHeader(Stream& stream)
{
    WriteKeptText(stream, FDisplayName, SET_DISPLAY_NAME_CAPACITY, FDisplayNameRaw);
    stream.WriteI32(Reserved);
    WriteKeptText(stream, CurrentFormName, FORM_NAME_CAPACITY, FCurrentFormNameRaw);
    FForms->SaveToStream(stream);
    stream.WriteU8(ShowRecordNumbers);
    NumberFont.Write(stream);
    // The current version always: LoadFromStream has taken the code over.
    stream.WriteDouble(NumberOffsetX);
    stream.WriteDouble(NumberOffsetY);
}

void TDataBaseSet::LoadHeader(Stream& stream)
{
    FDisplayName = ReadKeptText(stream, SET_DISPLAY_NAME_CAPACITY, FDisplayNameRaw);
    Reserved = stream.ReadI32();
    CurrentFormName = ReadKeptText(stream, FORM_NAME_CAPACITY, FCurrentFormNameRaw);
    FForms->LoadFromStream(stream, true);
    ShowRecordNumbers = stream.ReadU8();
    NumberFont.Read(stream);
    // Streams with another list code carry no offsets. Reading them anyway would consume the bytes
    // that follow the header, so the members keep their present values.
    if (FListCode == LC_DATABASE_SET) {
        NumberOffsetX = stream.ReadDouble();
        NumberOffsetY = stream.ReadDouble();
    }
}

std::unique_ptr<TObject> TDataBaseSet::NewItem()
{
    return std::make_unique<TDBPole>();
}

void TDataBaseSet::LoadFromStream(Stream& stream, bool checkCode)
{
    TObjList::LoadFromStream(stream, checkCode);
    // Must follow the base load, because LoadHeader still tests the stored code. From here on the
    // code agrees with SaveHeader, which writes the offsets unconditionally.
    FListCode = LC_DATABASE_SET;
}

void TDataBaseSet::SetDisplayName(const std::string& name)
{
    FDisplayName = CutKeptText(name, SET_DISPLAY_NAME_CAPACITY);
}

std::string TDataBaseSet::SetFileName() const
{
    return ChangeExtension(FDataFileName, ".set");
}

void TDataBaseSet::AttachDataFile(const std::string& fileName)
{
    // Runs before the existence check, so a missing file leaves the set without fields or forms.
    // It also needs the old FTableKind to free the right table object, which is why the new kind
    // is assigned later.
    Clear();
    if (!FileExists(fileName))
        return;
    FTableKind = TableKindOf(fileName);
    FDataFileName = Utf8Left(fileName, SET_FILE_NAME_CAPACITY);
    Load();
}

void TDataBaseSet::Load()
{
    if (FDataFileName.empty()) {
        FTableKind = TABLE_KIND_NONE;
        return;
    }
    std::string setFile = SetFileName();
    if (FileExists(setFile)) {
        FileStream file(setFile, FileMode::OpenRead);
        // The false lets the load accept a list code other than the current one; LoadHeader then
        // decides by that code whether offsets follow.
        LoadFromStream(file, false);
    } else {
        BuildFromTable();
    }
    FTableKind = TableKindOf(FDataFileName);
    // Covers a settings file that holds no forms; BuildFromTable has already made one where it
    // found the table.
    if (FForms->Count() == 0)
        CreateDefaultForm();
}

void TDataBaseSet::SaveSetFile()
{
    // Without a table name there is no settings file name to derive, so nothing is written.
    if (Trim(FDataFileName).empty())
        return;
    SaveToFile(SetFileName());
}

void TDataBaseSet::BuildFromTable()
{
    if (!FileExists(FDataFileName))
        return;
    if (TableKindOf(FDataFileName) == TABLE_KIND_OWN)
        BuildFromDataFile();
    else
        BuildFromEngineTable();
    if (FForms->Count() == 0)
        CreateDefaultForm();
}

void TDataBaseSet::BuildFromDataFile()
{
    // A temporary object used just to read the column descriptions; the set's own FDataFile is not
    // touched, and the fields made here are not linked to descriptors.
    TDataFile file(FDataFileName);
    file.Open(false);
    SetDisplayName(file.TableName());
    for (int i = 0; i < file.DescCount(); ++i) {
        auto field = std::make_unique<TDBPole>();
        field->ColumnName = CutKeptText(file.GetFieldName(i), POLE_COLUMN_CAPACITY);
        // The display name starts out equal to the cut column name; the two can be changed
        // separately later.
        field->Name = field->ColumnName;
        char type = file.GetFieldType(i);
        // Only character and numeric columns are recognised by type; any other letter gives
        // POLE_UNKNOWN.
        field->Kind = type == 'C' ? POLE_STRING : type == 'N' ? POLE_NUMBER : POLE_UNKNOWN;
        field->Size = int16_t(file.GetFieldLength(i));
        field->Decimals = int16_t(file.GetFieldDecimals(i));
        // CreateTable stores a picture field as width 250 with 1 decimal, and this pair is how it
        // is recognised again. A character column of width 250 with 0 decimals stays a string.
        if (type == 'C' && field->Size == 250 && field->Decimals == 1)
            field->Kind = POLE_PICTURE;
        field->SetModified(true);
        Add(std::move(field));
    }
    file.Close();
}

void TDataBaseSet::BuildFromEngineTable()
{
    std::unique_ptr<Table> table = MakeTable(FDataFileName);
    // With no engine for the file, the set keeps its display name and gets no fields.
    if (!table)
        return;
    table->Open();
    SetDisplayName(FileNamePart(FDataFileName));
    for (int i = 0; i < table->FieldCount(); ++i) {
        const FieldDef& def = table->Field(i);
        auto field = std::make_unique<TDBPole>();
        field->ColumnName = CutKeptText(def.Name, POLE_COLUMN_CAPACITY);
        field->Name = field->ColumnName;
        PoleShape shape = PoleShapeOf(def);
        field->Kind = shape.Kind;
        field->Size = shape.Size;
        field->Decimals = shape.Decimals;
        field->SetModified(true);
        Add(std::move(field));
    }
    table->Close();
}

void TDataBaseSet::CreateTable()
{
    // The columns are about to be laid out anew, so remembered column positions would no longer
    // fit.
    FColumnIndexes.clear();
    if (FTableKind == TABLE_KIND_OWN && FDataFile) {
        FDataFile->Close();
        // Fields hold indexes into the descriptors, so the links are cut before FreeItems destroys
        // what they point to.
        UnlinkFields();
        FDataFile->FreeItems();
        for (int i = 0; i < Count(); ++i) {
            TDBPole* field = GetField(i);
            switch (field->Kind) {
            case POLE_STRING:
            case POLE_NUMBER:
            case POLE_DATE:
            case POLE_TIME:
            case POLE_DATETIME:
            case POLE_BOOLEAN:
                // The number is the field's place in the set, not the column's place in the file.
                // With a string, a text and a number field the columns are Pole0 and Pole2,
                // because the text field gets none.
                FDataFile->AddDesk("Pole" + std::to_string(i), Trim(field->ColumnName), field->Size,
                                   field->Decimals);
                break;
            case POLE_PICTURE:
                FDataFile->AddDesk("Pole" + std::to_string(i), Trim(field->ColumnName), 250, 1);
                break;
            // The remaining kinds, such as system, text and computed fields, stay in the set but
            // get no column in the file.
            default:
                break;
            }
        }
        FDataFile->SetTableName(FDisplayName);
        FDataFile->CreateFile();
    }
    if (FForms->Count() == 0)
        CreateDefaultForm();
}

void TDataBaseSet::ChangeDataFile(const std::string& fileName)
{
    // The old table is deactivated before its object is renamed, replaced or freed. The fields and
    // forms are not reloaded here; only the table behind them is switched.
    SetActive(false);
    FTableKind = TableKindOf(fileName);
    if (FTableKind == TABLE_KIND_OWN) {
        // Frees the engine table, so that the set does not hold table objects of both families at
        // once.
        FreeTable();
        if (FDataFile)
            FDataFile->SetFileName(fileName);
        else
            FDataFile = std::make_unique<TDataFile>(fileName);
    } else if (FTableKind == TABLE_KIND_PARADOX || FTableKind == TABLE_KIND_DBASE) {
        FreeDataFile();
        FTable = MakeTable(fileName);
    }
    FDataFileName = Utf8Left(fileName, SET_FILE_NAME_CAPACITY);
}

void TDataBaseSet::CopyFrom(TDataBaseSet& other)
{
    // Copying through the stream form transfers just what is stored. Runtime state, such as the
    // search texts kept in form fields, does not come along.
    MemoryStream buffer;
    other.SaveToStream(buffer);
    // Writing left the position at the end, so the load would otherwise find nothing to read.
    buffer.SetPosition(0);
    LoadFromStream(buffer, false);
    // The stream holds neither the table kind nor the file name, so both are copied separately.
    // The table objects themselves are not shared with the other set.
    FTableKind = other.FTableKind;
    FDataFileName = other.FDataFileName;
    FModified = true;
}

void TDataBaseSet::Clear()
{
    FForms->FreeItems();
    // Fields go before the data file below, because they refer to its descriptors.
    FreeItems();
    FModified = true;
    if (FTableKind == TABLE_KIND_OWN)
        FreeDataFile();
    else if (FTableKind == TABLE_KIND_PARADOX || FTableKind == TABLE_KIND_DBASE)
        FreeTable();
}

std::string TDataBaseSet::GetTableFileName() const
{
    // Asks the table object instead of FDataFileName, so the answer is empty while no such object
    // exists, even if a file name is set.
    if (FTableKind == TABLE_KIND_OWN)
        return FDataFile ? FDataFile->FileName() : std::string();
    if (FTableKind == TABLE_KIND_PARADOX || FTableKind == TABLE_KIND_DBASE)
        return FTable ? FTable->FileName() : std::string();
    return {};
}

// --- fields ---------------------------------------------------------------

TDBPole* TDataBaseSet::GetField(int index) const
{
    TObject* item = Items(index);
    // Fields are looked up by name for every record a draw reads: the exact
    // type is checked before a full cast.
    if (item && typeid(*item) == typeid(TDBPole))
        return static_cast<TDBPole*>(item);
    return dynamic_cast<TDBPole*>(item);
}

std::string TDataBaseSet::GetFieldName(int index) const
{
    return GetField(index)->Name;
}

TDBPole* TDataBaseSet::FindField(const std::string& name) const
{
    // Names must match exactly, including case; among duplicates the first in list order wins.
    for (int i = 0; i < Count(); ++i) {
        if (TDBPole* field = GetField(i); field && field->Name == name)
            return field;
    }
    return nullptr;
}

TDBPole* TDataBaseSet::FindFieldByColumnName(const std::string& name) const
{
    for (int i = 0; i < Count(); ++i) {
        if (TDBPole* field = GetField(i); field && field->ColumnName == name)
            return field;
    }
    return nullptr;
}

void TDataBaseSet::SetFieldName(int index, const std::string& name)
{
    TDBPole* field = GetField(index);
    // The forms find their fields by display name. This has to run while field->Name still holds
    // the old name, or the placed fields could not be found.
    FForms->RenameField(field->Name, name);
    field->Name = CutKeptText(name, POLE_NAME_CAPACITY);
    field->SetModified(true);
}

void TDataBaseSet::SetFieldColumnName(int index, const std::string& name)
{
    TDBPole* field = GetField(index);
    // Changes the field alone; TDBPole::RenameColumn is the one that also renames a linked
    // descriptor.
    field->ColumnName = CutKeptText(name, POLE_COLUMN_CAPACITY);
    field->SetModified(true);
}

// --- input forms ------------------------------------------------------------

TDBDataForm* TDataBaseSet::GetForm(int index) const
{
    return FForms->GetForm(index);
}

TDBDataForm* TDataBaseSet::FindForm(const std::string& name) const
{
    return FForms->FindByName(name);
}

TDBDataForm* TDataBaseSet::GetCurrentForm()
{
    if (CurrentFormName.empty()) {
        if (FForms->Count() == 0)
            return nullptr;
        TDBDataForm* form = GetForm(0);
        // The choice is remembered, so this getter can change a value that SaveHeader writes.
        // After that the form is found by name, even if another one moves to index 0.
        CurrentFormName = form->Name;
        return form;
    }
    // A name that matches no form gives null; there is no fallback to the first form.
    return FindForm(CurrentFormName);
}

std::vector<const TDBPoleMap*> TDataBaseSet::CurrentFormMapLabels()
{
    // Holds plain pointers to the form's labels and owns none of them, so it must not outlive the
    // form. It stays empty without a current form.
    std::vector<const TDBPoleMap*> labels;
    if (TDBDataForm* form = GetCurrentForm())
        for (int i = 0; i < form->GetPoleMapCount(); ++i)
            labels.push_back(form->GetPoleMap(i));
    return labels;
}

void TDataBaseSet::CreateDefaultForm()
{
    std::unique_ptr<TMapViewSet> keptLabels;
    if (TDBDataForm* old = FindForm(DEFAULT_FORM_NAME)) {
        // The map labels are taken out before the old form is removed, so they survive the rebuild
        // and move to the new form below.
        keptLabels = old->TakeMapView();
        FForms->Remove(old);
    }
    auto form = std::make_unique<TDBDataForm>();
    form->Name = DEFAULT_FORM_NAME;
    for (int r = 0; r < Count(); ++r) {
        TDBPole* field = GetField(r);
        auto placed = std::make_unique<TDBPoleForm>();
        placed->FieldName = field->Name;
        ControlLayout& caption = placed->Caption;
        caption.X = 5;
        // Rows are 22 units apart, and the caption starts 3 lower than its value: for r = 3 the
        // caption is at 74 and the value at 71.
        caption.Y = int16_t(8 + 22 * r);
        caption.Width = 153;
        caption.Height = 18;
        SetDefaultFont(caption);
        caption.BackColor = COLOR_BUTTON_FACE;
        ControlLayout& value = placed->Value;
        value.X = 160;
        value.Y = int16_t(5 + 22 * r);
        // Eight units per character, so a field of size 10 gets a value 80 wide.
        value.Width = int16_t(field->Size * 8);
        value.Height = 19;
        SetDefaultFont(value);
        value.BackColor = COLOR_WINDOW;
        form->Add(std::move(placed));
    }
    if (keptLabels)
        form->SetMapView(std::move(keptLabels));
    FForms->Add(std::move(form));
}

void TDataBaseSet::ReadFormControls()
{
    TDBDataForm* form = GetCurrentForm();
    if (!form)
        return;
    for (int i = 0; i < form->Count(); ++i) {
        TDBPoleForm* placed = form->GetPoleForm(i);
        // MatchesForm tests KeptText, not the controls, so typed text counts only after this copy.
        // A field without a control keeps its earlier text.
        if (placed && placed->ValueControl())
            placed->KeptText = Utf8Left(placed->ValueControl()->Text(), FORM_KEPT_TEXT_CAPACITY);
    }
}

void TDataBaseSet::FillFormControls()
{
    if (TDBDataForm* form = GetCurrentForm())
        form->FillControls();
}

bool TDataBaseSet::MatchesForm()
{
    TDBDataForm* form = GetCurrentForm();
    // With no form there are no criteria, so the answer is a match.
    if (!form)
        return true;
    bool result = true;
    for (int i = 0; i < form->Count(); ++i) {
        TDBPoleForm* placed = form->GetPoleForm(i);
        // An empty search text sets no condition, and neither does a placed field whose name is
        // unknown to the set.
        if (!placed || placed->KeptText.empty())
            continue;
        TDBPole* field = FindField(placed->FieldName);
        if (!field)
            continue;
        std::string value = AnsiUpperCase(ColumnText(*field));
        // The text may stand anywhere in the value, in either case: "len" matches "Lenina 5" as
        // "LEN" in "LENINA 5". One field that fails is enough to make the whole result false.
        if (value.find(AnsiUpperCase(placed->KeptText)) == std::string::npos)
            result = false;
    }
    return result;
}
