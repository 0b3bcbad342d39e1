/*
 * Keeps the older database list in memory and turns it into a stream and back. A TDBList holds
 * TAdvDBase entries, these hold TDBListItem entries, and an item may carry a TDBSet with its
 * TMDBPole fields; NewItem at each list level makes the type below it. Every level describes its
 * data by a size, a pack and an unpack method, which must agree on fields and order. A TDBSet can
 * also open the table it describes. One global list is replaced by LoadDBList and given up by
 * SaveDBListAtExit.
 */
#include "database/tree/TDBList.h"

#include "database/tree/LoadDBList.h"
#include "foundation/persistence/StreamUtils.h"
#include "platform/core/TextUtils.h"
#include "platform/db/DbAliases.h"
#include "platform/db/TableDataSet.h"
#include "platform/files/FileSystem.h"

namespace {

// Setters mark the object only when the value changes.
template <class Owner, class T>
void Change(Owner& owner, T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    owner.SetModified();
}

// The static inside the function is built on first use, so the list does not depend on the order
// in which other globals are set up.
std::unique_ptr<TDBList>& GlobalList()
{
    static std::unique_ptr<TDBList> list;
    return list;
}

// Saves a list that has a file name (blank names count as none).
void SaveBound(TDBList& list)
{
    if (!Trim(list.FileName()).empty())
        list.SaveToFile(list.FileName());
}

} // namespace

// The lines follow the base header directly, and LoadHeader has to read them back in the same
// order.
void ListWithLines::SaveHeader(Stream& stream)
{
    TObjectListF::SaveHeader(stream);
    FLines.SaveToStream(stream);
}

void ListWithLines::LoadHeader(Stream& stream)
{
    TObjectListF::LoadHeader(stream);
    FLines.LoadFromStream(stream);
}

void TMDBPole::SetCaption(const std::string& value) { Change(*this, FCaption, value); }
void TMDBPole::SetFieldName(const std::string& value) { Change(*this, FFieldName, value); }
void TMDBPole::SetKind(uint8_t value) { Change(*this, FKind, value); }
void TMDBPole::SetWidth(int16_t value) { Change(*this, FWidth, value); }
void TMDBPole::SetDecimals(int16_t value) { Change(*this, FDecimals, value); }
void TMDBPole::SetText(const std::string& value) { Change(*this, FText, value); }
// The index counts from 0, and at() throws std::out_of_range for one outside the array.
void TMDBPole::SetValue(int index, double value) { Change(*this, FValues.at(size_t(index)), value); }
void TMDBPole::SetPoleFlags(int32_t value) { Change(*this, FPoleFlags, value); }
// Texts count from 1: index 1 reaches FTexts[0]. Index 0 becomes a huge size_t after the
// subtraction, so at() throws rather than touching memory outside the array.
void TMDBPole::SetTexts(int index, const std::string& value)
{
    Change(*this, FTexts.at(size_t(index - 1)), value);
}

// Two bytes, two words, four doubles, the flags and the last word: 44 bytes.
int32_t TMDBPole::FieldsSize() const
{
    int32_t size = 44 + StrSize(FCaption) + StrSize(FFieldName) + StrSize(FText);
    for (const std::string& text : FTexts)
        size += StrSize(text);
    return size;
}

// The order here is the stored format. A field added or moved must change in UnpackFields as well,
// and its size in FieldsSize.
void TMDBPole::PackFields()
{
    PutStr(FCaption);
    PutStr(FFieldName);
    PutValue(FKind);
    PutValue(FSecondByte);
    PutValue(FWidth);
    PutValue(FDecimals);
    PutStr(FText);
    for (double value : FValues)
        PutValue(value);
    PutValue(FPoleFlags);
    for (const std::string& text : FTexts)
        PutStr(text);
    PutValue(FLastWord);
}

// A Get call that returns true ends the reading at that point, and the fields not yet reached keep
// the values they had.
void TMDBPole::UnpackFields()
{
    if (GetStr(FCaption) || GetStr(FFieldName) || GetValue(FKind) || GetValue(FSecondByte)
        || GetValue(FWidth) || GetValue(FDecimals) || GetStr(FText))
        return;
    for (double& value : FValues)
        if (GetValue(value))
            return;
    if (GetValue(FPoleFlags))
        return;
    for (std::string& text : FTexts)
        if (GetStr(text))
            return;
    GetValue(FLastWord);
}

// The lines go to the stream on their own, outside the packed fields, so FieldsSize does not count
// them.
void TMDBPole::SaveExtra(Stream& stream) { FLines.SaveToStream(stream); }
void TMDBPole::LoadExtra(Stream& stream) { FLines.LoadFromStream(stream); }

TDBSet::TDBSet(TObject* owner) : ListWithLines(owner)
{
    SetListCode(LIST_CODE);
}

TDBSet::~TDBSet() = default;

void TDBSet::SetCaption(const std::string& value) { Change(*this, FCaption, value); }
void TDBSet::SetDatabaseName(const std::string& value) { Change(*this, FDatabaseName, value); }
void TDBSet::SetTableName(const std::string& value) { Change(*this, FTableName, value); }
void TDBSet::SetKind(uint8_t value) { Change(*this, FKind, value); }
void TDBSet::SetSetFlags(int32_t value) { Change(*this, FSetFlags, value); }

// The table object is made on first demand, so a set that is only loaded, edited or saved never
// has one.
TableDataSet& TDBSet::Table()
{
    if (!FTable)
        FTable = std::make_unique<TableDataSet>();
    return *FTable;
}

bool TDBSet::GetActive() const
{
    return FTable && FTable->Active();
}

void TDBSet::SetActive(bool value)
{
    // Besides skipping needless work, this guards the close below: a false value gets past it only
    // when the set is active, and then FTable is not null.
    if (value == GetActive())
        return;
    if (!value) {
        FTable->Close();
        return;
    }
    // The database name is an alias or a folder; the table name may leave
    // out its extension.
    const std::string folder = DbAliases().DatabaseFolder(FDatabaseName);
    const std::string file = DatabaseTableFile(folder, FTableName);
    // The check comes before Table(), so a table that cannot be found raises without creating or
    // altering the table object.
    if (file.empty())
        throw ETableError("Таблица " + FTableName + " не найдена в базе данных " + FDatabaseName,
            folder + FTableName);
    TableDataSet& table = Table();
    table.SetTableName(file);
    table.Open();
    table.First();
}

// Three strings, the kind byte and the flags.
int32_t TDBSet::HeaderSize() const
{
    // The 5 is one byte for FKind and four for FSetFlags.
    return StrSize(FCaption) + StrSize(FDatabaseName) + StrSize(FTableName) + 5;
}

void TDBSet::PackHeader()
{
    PutStr(FCaption);
    PutStr(FDatabaseName);
    PutStr(FTableName);
    PutValue(FKind);
    PutValue(FSetFlags);
}

void TDBSet::UnpackHeader()
{
    if (GetStr(FCaption) || GetStr(FDatabaseName) || GetStr(FTableName) || GetValue(FKind))
        return;
    GetValue(FSetFlags);
}

std::unique_ptr<TObject> TDBSet::NewItem()
{
    return std::make_unique<TMDBPole>(this);
}

TDBListItem::TDBListItem(TAdvDBase* database) : TStreamObject(database), FDatabase(database) {}

TDBListItem::~TDBListItem()
{
    // An exception must not leave a destructor, as that would end the program, so a failed close
    // is swallowed here.
    if (FSet && FSet->GetActive()) {
        try {
            FSet->SetActive(false);
        } catch (...) {
            // The table goes with the set in any case.
        }
    }
}

void TDBListItem::SetTableFile(const std::string& value) { Change(*this, FTableFile, value); }
void TDBListItem::SetHasSet(uint8_t value) { Change(*this, FHasSet, value); }

int32_t TDBListItem::FieldsSize() const
{
    return StrSize(FTableFile) + 1;
}

void TDBListItem::PackFields()
{
    PutStr(FTableFile);
    PutValue(FHasSet);
}

void TDBListItem::UnpackFields()
{
    if (GetStr(FTableFile))
        return;
    GetValue(FHasSet);
}

void TDBListItem::SaveExtra(Stream& stream)
{
    // Only the value 1 means that a set follows in the stream. LoadExtra makes the same test, and
    // the two must stay alike or the reader would lose its place.
    if (FHasSet != 1)
        return;
    // An item made in the program and marked as holding a set writes an
    // empty description rather than a stream its reader could not follow.
    if (!FSet)
        FSet = std::make_unique<TDBSet>(FDatabase);
    FSet->SaveToStream(stream);
}

void TDBListItem::LoadExtra(Stream& stream)
{
    // The set is read into a local first, so a failed read leaves the item's earlier set in place.
    // When FHasSet is not 1, nothing is read and the item gets an empty set.
    auto set = std::make_unique<TDBSet>(FDatabase);
    if (FHasSet == 1)
        set->LoadFromStream(stream);
    FSet = std::move(set);
}

// Edits inside the set mark the set, not this item, so both are asked; otherwise a change to the
// set alone would go unseen here.
bool TDBListItem::GetModified() const
{
    return TStreamObject::GetModified() || (FSet && FSet->GetModified());
}

TAdvDBase::TAdvDBase(TObject* owner) : ListWithLines(owner)
{
    SetListCode(LIST_CODE);
}

void TAdvDBase::SetHeaderKind(uint8_t value) { Change(*this, FHeaderKind, value); }
void TAdvDBase::SetNumber(int32_t value) { Change(*this, FNumber, value); }
void TAdvDBase::SetCaption(const std::string& value) { Change(*this, FCaption, value); }
void TAdvDBase::SetFlag(uint8_t value) { Change(*this, FFlag, value); }
void TAdvDBase::SetName(const std::string& value) { Change(*this, FName, value); }
void TAdvDBase::SetPath(const std::string& value) { Change(*this, FPath, value); }

// FHeaderKind picks the layout. Kind 0 takes the two strings and one flag byte, kind 1 adds four
// bytes for the number, kind 2 holds only the path, and other kinds hold only the four-byte
// number.
int32_t TAdvDBase::HeaderSize() const
{
    switch (FHeaderKind) {
    case 0:
        return StrSize(FCaption) + StrSize(FName) + 1;
    case 1:
        return StrSize(FCaption) + StrSize(FName) + 1 + 4;
    case 2:
        return StrSize(FPath);
    default:
        return 4;
    }
}

// Kind 1 is the number followed by the whole kind 0 layout, hence the fall through and the case
// order.
void TAdvDBase::PackHeader()
{
    switch (FHeaderKind) {
    case 1:
        PutValue(FNumber);
        [[fallthrough]];
    case 0:
        PutStr(FCaption);
        PutValue(FFlag);
        PutStr(FName);
        break;
    case 2:
        PutStr(FPath);
        break;
    default:
        PutValue(FNumber);
    }
}

// The kind is not among the values read here, so FHeaderKind must already be right before this
// runs; a wrong one would read the bytes by another layout.
void TAdvDBase::UnpackHeader()
{
    switch (FHeaderKind) {
    case 1:
        if (GetValue(FNumber))
            return;
        [[fallthrough]];
    case 0:
        if (GetStr(FCaption) || GetValue(FFlag))
            return;
        GetStr(FName);
        break;
    case 2:
        GetStr(FPath);
        break;
    default:
        GetValue(FNumber);
    }
}

std::unique_ptr<TObject> TAdvDBase::NewItem()
{
    return std::make_unique<TDBListItem>(this);
}

TDBList::TDBList()
{
    SetListCode(LIST_CODE);
}

std::unique_ptr<TObject> TDBList::NewItem()
{
    return std::make_unique<TAdvDBase>(this);
}

TDBList* DBList()
{
    return GlobalList().get();
}

void LoadDBList(const std::string& fileName)
{
    // Moving the pointer out empties the global before the save starts. If the save throws, the
    // old list is still freed, no list stays behind and the new file is not read.
    if (std::unique_ptr<TDBList> old = std::move(GlobalList()))
        SaveBound(*old);
    auto list = std::make_unique<TDBList>();
    if (FileExists(fileName))
        // A file that fails to load leaves no list behind: a partly read list
        // bound to it would be written over it at the end of the run.
        list->LoadFromFile(fileName);
    else
        list->SetFileName(fileName);
    // The global is set only once the list is complete, so a load that throws leaves it null.
    GlobalList() = std::move(list);
}

void SaveDBListAtExit()
{
    // The local pointer owns the list now, so it is freed on leaving the if, whether the save
    // succeeds or throws. A second call finds no list and does nothing.
    if (std::unique_ptr<TDBList> list = std::move(GlobalList()))
        SaveBound(*list);
}
