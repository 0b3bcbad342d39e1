// The data access of the datasets: the data-access dataset of each kind, its
// events, opening and closing, the record operations, record codes and the
// column names.
#include "database/tree/TMDataSet.h"

#include "database/tree/DatabaseConnection.h"
#include "database/tree/RecordCodeIndex.h"
#include "database/tree/TMDataSetDrawCursor.h"
#include "database/tree/TMDatabase.h"
#include "database/tree/TMField.h"
#include "database/tree/TMapLinkInfo.h"
#include "platform/core/TStringList.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbAliases.h"
#include "platform/db/LocalSql.h"
#include "platform/db/SqlDataSet.h"
#include "platform/db/TableDataSet.h"

namespace {

// The folder of the BDE database owning a dataset, the database opened
// (connected) first.
std::string BdeFolderOf(const TMDataSet& dataSet)
{
    // The cast gives null both for a dataset without an owner and for an owner of another kind, so
    // the two cases end in the same message.
    auto* database = dynamic_cast<TmBDEBase*>(dataSet.GetOwnerDatabase());
    if (!database || !database->GetConnection())
        throw EDatabaseError("Набор данных " + dataSet.GetFullName() + " не связан с базой данных");
    if (!database->GetConnection()->Connected())
        database->Open();
    if (!database->GetConnection()->Connected())
        throw EDatabaseError("Ошибка подключения к базе данных " + database->GetName());
    return database->GetConnection()->Folder();
}

// Hands back the connection of the owning ADO database, or throws, so the result is not null.
// Unlike BdeFolderOf it connects nothing: the connection may still be closed.
SqlConnection* SqlConnectionOf(const TMDataSet& dataSet)
{
    auto* database = dynamic_cast<TmADOBase*>(dataSet.GetOwnerDatabase());
    SqlConnection* connection = database ? database->GetConnection() : nullptr;
    if (!connection)
        throw EDatabaseError("Набор данных " + dataSet.GetFullName() + " не связан с базой данных");
    return connection;
}

} // namespace

// --- the data-access dataset ------------------------------------------------

std::unique_ptr<DataSet> TMDataSet::CreateDataSet()
{
    // A kind without rows of its own keeps this null; MakeDataSet and CreateCursorData both take
    // it as an answer, not as a failure.
    return nullptr;
}

// Copies the object's settings into a closed data-access dataset. For the main dataset it runs
// from the BeforeOpen handler, so a changed property takes effect at the next opening. The
// overrides call this one first, then add the connection, the table name or the query text.
void TMDataSet::PrepareDataSet(DataSet& data)
{
    data.SetReadOnly(GetReadOnly());
}

// Builds the draw cursor's rows, still closed; TMDataSetDrawCursor::Rows opens them. They get none
// of the handlers that MakeDataSet adds, so their opening does not run DoAfterOpen or bind fields.
std::unique_ptr<DataSet> TMDataSet::CreateCursorData()
{
    std::unique_ptr<DataSet> rows = CreateDataSet();
    if (!rows)
        return nullptr;
    // Comes before the two settings below, as it writes the same flags from the object's
    // properties and would otherwise undo them.
    PrepareDataSet(*rows);
    // A draw only reads; and it must not ask the file for itself alone.
    rows->SetReadOnly(true);
    if (auto* table = dynamic_cast<TableDataSet*>(rows.get()))
        table->SetExclusive(false);
    return rows;
}

// Used when the cursor reads the table for itself. A query's cursor holds result rows instead, so
// TMQuery replaces this.
void TMDataSet::ReloadCursorData(DataSet& cursor)
{
    cursor.Refresh();
}

// Makes the data-access dataset at the first request and wires its events to this object; it opens
// nothing.
void TMDataSet::MakeDataSet()
{
    if (FDataMade)
        return;
    // Set before the creation, so that a kind whose CreateDataSet gives null is asked once and not
    // at each call.
    FDataMade = true;
    FData = CreateDataSet();
    if (!FData)
        return;
    // Since the preparation hangs on the event, it also happens when FData is opened directly, as
    // Reopen does.
    FData->AddHandler(DataSetEvent::BeforeOpen, [this](DataSet& data) {
        PrepareDataSet(data);
        DoBeforeOpen();
    });
    // The fields are bound before DoAfterOpen, so whatever that calls already reads the new
    // columns.
    FData->AddHandler(DataSetEvent::AfterOpen, [this](DataSet&) {
        DropRecordCodes();
        BindFields();
        DoAfterOpen();
    });
    // The reverse order of opening: DoBeforeClose still finds the fields bound, and they are let
    // go before the columns they point at are closed.
    FData->AddHandler(DataSetEvent::BeforeClose, [this](DataSet&) {
        DoBeforeClose();
        UnbindFields();
    });
    // The cursor goes with the dataset, since its rows belong to this opening. Its Close also
    // clears a failed opening, so that the rows are tried again when the dataset reopens.
    FData->AddHandler(DataSetEvent::AfterClose, [this](DataSet&) {
        DropRecordCodes();
        if (FCursor)
            FCursor->Close();
        DoAfterClose();
    });
    FData->Subscribe([this](const DataChangeNotice& notice) { DataNotice(notice); });
    FSource->SetDataSet(FData.get());
}

// May make the dataset, but does not open it. Null for a kind without one, which is why the
// callers test the result.
DataSet* TMDataSet::GetDataSet()
{
    MakeDataSet();
    return FData.get();
}

DataSource* TMDataSet::GetDataSource()
{
    MakeDataSet();
    return FSource.get();
}

// Positions and codes may have moved: the record-code maps (the dataset's
// and the draw cursor's) are dropped, the cursor catches up at its next use.
void TMDataSet::DataNotice(const DataChangeNotice& notice)
{
    // A notice that arrives while the map is being filled must not drop it half made.
    if (FCodes->Building())
        return;
    if (notice.Reason == DataChangeReason::Posted || notice.Reason == DataChangeReason::DataSetChanged)
        DropRecordCodes();
}

// The dataset's own map goes at once, the cursor is only marked. A hundred posts with no draw
// between them therefore cost one reload, at the next call of Rows.
void TMDataSet::DropRecordCodes()
{
    FCodes->Drop();
    if (FCursor)
        FCursor->MarkBehind();
}

// Turns the column of the notice into the field object bound to it and reports that. A mere change
// of state concerns no field.
void TMDataSet::SourceNotice(const DataChangeNotice& notice)
{
    if (notice.Reason == DataChangeReason::StateChanged)
        return;
    DoFieldChange(FFields->FindByBoundField(notice.Field));
}

void TMDataSet::DoFieldChange(TMField* field)
{
    if (OnFieldChange)
        OnFieldChange(*this, field);
}

// --- opening -----------------------------------------------------------------

bool TMDataSet::GetActive() const
{
    // Reads FData directly, so that asking does not make the dataset.
    return FData && FData->Active();
}

void TMDataSet::SetActive(bool value)
{
    TMDBObject::SetActive(value);
}

void TMDataSet::DoOpen()
{
    TMDBObject::DoOpen();
    DataSet* data = GetDataSet();
    if (data && !data->Active())
        data->Open();
}

void TMDataSet::DoClose()
{
    TMDBObject::DoClose();
    if (FData && FData->Active())
        FData->Close();
    // The AfterClose handler does this as well, but only when the dataset was open.
    if (FCursor)
        FCursor->Close();
}

// For a closed dataset the answer is provisional: whether the file lets itself be written is known
// only once it is open. SearchAndReplace therefore asks again after opening.
bool TMDataSet::CanModify()
{
    if (GetReadOnly() || !KindCanModify())
        return false;
    DataSet* data = GetDataSet();
    if (!data)
        return false;
    return !data->Active() || data->CanModify();
}

std::string TMDataSet::GetPageCaption(int pageId) const
{
    switch (pageId) {
    case 1: return "Свойства";
    case 256: return "Поля данных";
    case 257: return "Данные";
    default: return {};
    }
}

int TMDataSet::GetPageImageIndex(int pageId) const
{
    switch (pageId) {
    case 1: return 0;
    case 256: return 1;
    case 257: return 3;
    default: return -1;
    }
}

// The ids are those GetPageCaption and GetPageImageIndex switch on, so a new page needs a case in
// both. Index 1 gives 256, the page with image 1; an index outside 0 to 2 gives -1, for which
// those two answer with an empty text and -1.
int TMDataSet::GetPageId(int pageIndex) const
{
    static constexpr int ids[] = {1, 256, 257};
    return pageIndex >= 0 && pageIndex < 3 ? ids[pageIndex] : -1;
}

// --- fields ------------------------------------------------------------------

void TMDataSet::BindFieldsTo(DataSet* data)
{
    // Columns are found by the field's data name, not by its position or its own name. Without a
    // dataset each field is bound to null, which UnbindFields uses and which also happens when a
    // draw gets no cursor rows.
    for (int i = 0; i < FFields->GetCount(); ++i)
        if (TMField* field = FFields->GetField(i))
            field->BindField(data ? data->FindField(field->DataName()) : nullptr);
}

// Chooses the rows that the field objects read: the draw cursor's during a draw hold, the
// dataset's own otherwise. As the AfterOpen handler comes here too, a dataset opened in the middle
// of a hold also ends up on the cursor.
void TMDataSet::BindFields()
{
    if (!FData)
        return;
    BindFieldsTo(FDrawHolds > 0 ? DrawFieldSource() : FData.get());
}

void TMDataSet::UnbindFields()
{
    BindFieldsTo(nullptr);
}

TMField* TMDataSet::FindFieldByDataName(const std::string& dataName) const
{
    return FFields->FindByDataName(dataName);
}

void TMDataSet::GetFieldNames(TStringList& strings) const
{
    strings.Clear();
    for (int i = 0; i < FFields->GetCount(); ++i)
        strings.Add(FFields->GetItem(i)->GetName());
}

// Uses the open rows when there are any. Otherwise it opens a separate dataset for a moment, and a
// failure of that opening passes to the caller.
std::vector<std::string> TMDataSet::ColumnNames()
{
    DataSet* data = GetDataSet();
    if (!data)
        return {};
    if (data->Active())
        return data->FieldNames();
    // A dataset of the kind of its own, so that asking opens nothing here.
    std::unique_ptr<DataSet> probe = CreateDataSet();
    // The probe has no BeforeOpen handler, so it is prepared by hand. The read-only flag is set
    // afterwards because the preparation writes it too.
    PrepareDataSet(*probe);
    probe->SetReadOnly(true);
    probe->Open();
    std::vector<std::string> names = probe->FieldNames();
    probe->Close();
    return names;
}

void TMDataSet::AddColumnNames(TStringList& strings)
{
    for (const std::string& name : ColumnNames())
        strings.Add(name);
}

// Closes and opens the data-access dataset itself, so its handlers run: the settings are passed
// again, the fields rebound and the draw cursor dropped. A closed dataset stays closed.
void TMDataSet::Reopen()
{
    if (!GetActive())
        return;
    FData->Close();
    FData->Open();
}

void TMDataSet::GetPhysicalFieldNames(TStringList&) {}

// --- records -----------------------------------------------------------------

void TMDataSet::First()
{
    if (DataSet* data = GetDataSet())
        data->First();
}

void TMDataSet::Next()
{
    if (DataSet* data = GetDataSet())
        data->Next();
}

void TMDataSet::Prior()
{
    if (DataSet* data = GetDataSet())
        data->Prior();
}

void TMDataSet::Last()
{
    if (DataSet* data = GetDataSet())
        data->Last();
}

// A closed dataset counts as being at its end, so a loop that runs until GetEof does not start on
// one.
bool TMDataSet::GetEof()
{
    return !GetActive() || FData->Eof();
}

// -1 tells a closed dataset from an open one with no records, which gives 0.
int32_t TMDataSet::GetRecordCount()
{
    return GetActive() ? FData->RecordCount() : -1;
}

void TMDataSet::Edit()
{
    if (DataSet* data = GetDataSet())
        data->Edit();
}

void TMDataSet::Insert()
{
    if (DataSet* data = GetDataSet()) {
        DropRecordCodes();
        data->Insert();
    }
}

// The codes are dropped after the post; when it throws, this drop is not reached.
void TMDataSet::Post()
{
    if (DataSet* data = GetDataSet()) {
        data->Post();
        DropRecordCodes();
    }
}

void TMDataSet::Cancel()
{
    if (DataSet* data = GetDataSet())
        data->Cancel();
}

void TMDataSet::Delete()
{
    if (DataSet* data = GetDataSet()) {
        data->Delete();
        DropRecordCodes();
    }
}

// Rereads the open rows in place. The ADO kinds override it to reopen instead.
void TMDataSet::Refresh()
{
    DataSet* data = GetDataSet();
    if (data && data->Active()) {
        data->Refresh();
        DropRecordCodes();
    }
}

bool TMDataSet::Locate(const std::string& keyFields, const QVariant& keyValues, LocateOptions options)
{
    DataSet* data = GetDataSet();
    return data ? data->Locate(keyFields, keyValues, options) : false;
}

QVariant TMDataSet::Lookup(const std::string& keyFields, const QVariant& keyValues, const std::string& resultFields)
{
    DataSet* data = GetDataSet();
    return data ? data->Lookup(keyFields, keyValues, resultFields) : QVariant();
}

// --- record codes ------------------------------------------------------------

DataField* TMDataSet::RecordCodeField(DataSet* data) const
{
    // The link's Field1 names a field object, whose data name then finds the column. The rows are
    // a parameter because the dataset and the draw cursor both ask, each for its own; a closed
    // dataset or another link type gives null.
    if (!data || !data->Active() || GetLinkType() != TMapLinkInfo::LINK_BY_RECORD_CODE)
        return nullptr;
    TMField* field = FieldByName(FMapLink->Field1());
    return field ? data->FindField(field->DataName()) : nullptr;
}

// -1 stands for no open rows, another link type, no such column, or a value that CodeOf does not
// accept as a code.
int32_t TMDataSet::RecordCodeOf(DataSet* data) const
{
    DataField* column = RecordCodeField(data);
    int32_t code = -1;
    if (!column || !RecordCodeIndex::CodeOf(*column, code))
        return -1;
    return code;
}

int32_t TMDataSet::GetRecordCode()
{
    return RecordCodeOf(FData.get());
}

// Moves the dataset itself, unlike the draw cursor's method of the same name, so the record shown
// changes. When the opening brings no rows, or the link is of another type, it does nothing.
void TMDataSet::GotoRecordCode(int32_t code)
{
    if (!GetActive())
        Open();
    if (DataField* column = RecordCodeField(FData.get()))
        FCodes->Goto(*FData, *column, code);
}

// --- tables ------------------------------------------------------------------

std::unique_ptr<DataSet> TmADOTable::CreateDataSet()
{
    return std::make_unique<SqlTableDataSet>();
}

// The reference cast throws on a dataset of another class, so this may only be given what
// CreateDataSet of the same class made.
void TmADOTable::PrepareDataSet(DataSet& data)
{
    TMTable::PrepareDataSet(data);
    auto& table = dynamic_cast<SqlTableDataSet&>(data);
    table.SetConnection(SqlConnectionOf(*this));
    table.SetTableName(FTableName);
}

// Reopening needs no separate drop of the codes, as the AfterOpen handler does it.
void TmADOTable::Refresh()
{
    Reopen();
}

void TmADOTable::GetPhysicalFieldNames(TStringList& strings)
{
    strings.Clear();
    AddColumnNames(strings);
}

std::unique_ptr<DataSet> TMBDETable::CreateDataSet()
{
    return std::make_unique<TableDataSet>();
}

void TMBDETable::PrepareDataSet(DataSet& data)
{
    TMTable::PrepareDataSet(data);
    const std::string folder = BdeFolderOf(*this);
    // BdeFolderOf has thrown already unless the owner is a connected BDE database, so the name in
    // the message below can be read.
    auto* database = dynamic_cast<TmBDEBase*>(GetOwnerDatabase());
    // Only a table of the database's own folder: a stored name holding a
    // path reaches no file elsewhere.
    const std::string file = DatabaseTableFile(folder, FTableName);
    if (file.empty())
        throw EDatabaseError("Таблица " + FTableName + " не найдена в базе данных " + database->GetName());
    auto& table = dynamic_cast<TableDataSet&>(data);
    table.SetTableName(file);
    // Either the table's own flag or the database's is enough to ask for the file exclusively.
    table.SetExclusive(Exclusive() || (database && database->GetExclusive()));
}

// Adds to the names already in the list, where TmADOTable clears it first.
void TMBDETable::GetPhysicalFieldNames(TStringList& strings)
{
    AddColumnNames(strings);
}

// --- queries -----------------------------------------------------------------

bool TMQuery::CheckOpen(bool showMessages)
{
    // A text of blanks alone counts as no text.
    if (Trim(FSQL).empty()) {
        if (showMessages)
            ShowError("Текст запроса не задан!");
        return false;
    }
    return TMDataSet::CheckOpen(showMessages);
}

// Only a closed dataset takes the text. An open one keeps the text its rows came from, and
// PrepareDataSet passes the current text at the next opening.
void TMQuery::ApplySQL(const std::string& text)
{
    DataSet* data = MadeDataSet();
    if (!data || data->Active())
        return;
    if (auto* local = dynamic_cast<LocalQuery*>(data))
        local->SetSQL(text);
    else if (auto* sql = dynamic_cast<SqlQueryDataSet*>(data))
        sql->SetSQL(text);
}

void TMQuery::AfterLoad()
{
    TMDataSet::AfterLoad();
    ApplySQL(FSQL);
}

// The cursor is made from the rows of the open result, so drawing does not run the query a second
// time. A closed query has none to give, hence null.
std::unique_ptr<DataSet> TMQuery::CreateCursorData()
{
    auto* rows = dynamic_cast<SnapshotDataSet*>(MadeDataSet());
    if (!rows || !rows->Active())
        return nullptr;
    return std::make_unique<SnapshotDataSet>(rows->Data());
}

// Gives the cursor the dataset's present rows, again without a run of the query. The snapshot is
// closed while its rows are exchanged.
void TMQuery::ReloadCursorData(DataSet& cursor)
{
    auto* rows = dynamic_cast<SnapshotDataSet*>(MadeDataSet());
    auto* snapshot = dynamic_cast<SnapshotDataSet*>(&cursor);
    if (!rows || !snapshot)
        return;
    snapshot->Close();
    snapshot->SetData(rows->Data());
    snapshot->Open();
}

std::unique_ptr<DataSet> TmADOQuery::CreateDataSet()
{
    return std::make_unique<SqlQueryDataSet>();
}

void TmADOQuery::PrepareDataSet(DataSet& data)
{
    TMQuery::PrepareDataSet(data);
    auto& query = dynamic_cast<SqlQueryDataSet&>(data);
    query.SetConnection(SqlConnectionOf(*this));
    query.SetSQL(GetSQL());
}

// The reopening passes the query text again and runs it; a closed query stays closed.
void TmADOQuery::Refresh()
{
    TMQuery::Refresh();
    Reopen();
}

void TmADOQuery::GetPhysicalFieldNames(TStringList& strings)
{
    strings.Clear();
    AddColumnNames(strings);
}

std::unique_ptr<DataSet> TMBDEQuery::CreateDataSet()
{
    return std::make_unique<LocalQuery>();
}

// BdeFolderOf connects the database when needed, so opening a query may open its database first.
void TMBDEQuery::PrepareDataSet(DataSet& data)
{
    TMQuery::PrepareDataSet(data);
    auto& query = dynamic_cast<LocalQuery&>(data);
    query.SetDatabaseFolder(BdeFolderOf(*this));
    query.SetSQL(GetSQL());
}

// Opens the query itself rather than a probe, and leaves it open. With no text it stays closed and
// no names are added.
void TMBDEQuery::GetPhysicalFieldNames(TStringList& strings)
{
    if (!GetActive())
        Open();
    if (GetActive())
        AddColumnNames(strings);
}
