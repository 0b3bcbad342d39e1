#include "platform/db/TableDataSet.h"

#include "platform/db/TableEngines.h"

FieldType FieldTypeOfKind(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Unknown: return FieldType::Unknown;
    case FieldKind::String: return FieldType::String;
    case FieldKind::SmallInt: return FieldType::Smallint;
    case FieldKind::Integer: return FieldType::Integer;
    case FieldKind::Word: return FieldType::Word;
    case FieldKind::Boolean: return FieldType::Boolean;
    case FieldKind::Float: return FieldType::Float;
    case FieldKind::Currency: return FieldType::Currency;
    case FieldKind::Date: return FieldType::Date;
    case FieldKind::Time: return FieldType::Time;
    case FieldKind::DateTime: return FieldType::DateTime;
    case FieldKind::AutoInc: return FieldType::AutoInc;
    case FieldKind::Memo: return FieldType::Memo;
    case FieldKind::FormattedMemo: return FieldType::FmtMemo;
    case FieldKind::Graphic: return FieldType::Graphic;
    case FieldKind::Bytes: return FieldType::Bytes;
    case FieldKind::Blob: return FieldType::Blob;
    case FieldKind::ParadoxOle: return FieldType::ParadoxOle;
    case FieldKind::DBaseOle: return FieldType::DBaseOle;
    case FieldKind::BCD: return FieldType::BCD;
    }
    return FieldType::Unknown;
}

namespace {

// Kinds whose value is bytes, read and written through Blob / SetBlob.
bool IsBytesKind(FieldKind kind)
{
    return kind == FieldKind::Bytes || (IsBlobKind(kind) && kind != FieldKind::Memo && kind != FieldKind::FormattedMemo);
}

// What the column's size means to the program: characters, bytes or digits;
// 0 for the fixed binary numbers and dates.
int ColumnSize(const FieldDef& def, TableEngine engine)
{
    switch (def.Kind) {
    case FieldKind::String:
    case FieldKind::Bytes:
        return def.Size;
    case FieldKind::BCD:
        return def.Decimals; // a packed decimal's size is its digits after the point
    case FieldKind::Integer:
    case FieldKind::Float:
        return engine == TableEngine::Dbase ? def.Size : 0; // dBASE numbers are digit texts
    default:
        return IsBlobKind(def.Kind) ? def.Size : 0;
    }
}

} // namespace

TableDataSet::TableDataSet(std::string fileName) : FFileName(std::move(fileName)) {}

TableDataSet::~TableDataSet() { CloseOnDestroy(); }

void TableDataSet::SetTableName(const std::string& fileName)
{
    if (Active())
        throw EDatabaseError("Нельзя сменить таблицу открытого набора данных");
    FFileName = fileName;
}

void TableDataSet::SetExclusive(bool exclusive)
{
    if (Active())
        throw EDatabaseError("Нельзя сменить монопольный режим открытого набора данных");
    FExclusive = exclusive;
}

void TableDataSet::SetEngine(TableEngine engine)
{
    if (Active())
        throw EDatabaseError("Нельзя сменить тип таблицы открытого набора данных");
    FEngine = engine;
}

std::vector<FieldDesc> TableDataSet::InternalOpen()
{
    const TableEngine engine = FEngine != TableEngine::None ? FEngine : TableEngineFor(FFileName);
    std::unique_ptr<Table> table = MakeTable(engine, FFileName);
    if (!table)
        throw EDatabaseError("Неизвестный тип таблицы: " + FFileName);
    table->SetExclusive(FExclusive);
    table->Open();
    std::vector<FieldDesc> descs;
    for (int i = 0; i < table->FieldCount(); ++i) {
        const FieldDef& def = table->Field(i);
        FieldDesc d;
        d.Name = def.Name;
        d.Type = FieldTypeOfKind(def.Kind);
        d.Size = ColumnSize(def, engine);
        // Digits after the point where the column fixes them: dBASE numbers,
        // money, packed decimals; a binary real has none.
        if (def.Kind == FieldKind::Currency)
            d.Precision = 2;
        else if (def.Kind == FieldKind::BCD || (def.Kind == FieldKind::Float && engine == TableEngine::Dbase))
            d.Precision = def.Decimals;
        d.ReadOnly = def.Kind == FieldKind::AutoInc;
        descs.push_back(std::move(d));
    }
    FTable = std::move(table);
    return descs;
}

void TableDataSet::InternalClose()
{
    if (!FTable)
        return;
    std::unique_ptr<Table> table = std::move(FTable);
    table->Cancel();
    table->Close();
}

int TableDataSet::InternalRecordCount() const { return FTable ? FTable->RecordCount() : 0; }

int TableDataSet::InternalGoto(int n) { return FTable->GotoRecord(n); }

QVariant TableDataSet::InternalValue(int field) const
{
    const FieldKind kind = FTable->Field(field).Kind;
    if (IsBytesKind(kind)) {
        const std::string bytes = FTable->Blob(field);
        return bytes.empty() ? QVariant() : QVariant(QByteArray::fromStdString(bytes));
    }
    const std::string text = FTable->FieldText(field);
    if (text.empty())
        return {};
    const FieldType type = FieldTypeOfKind(kind);
    try {
        return ParseFieldValue(type, text);
    } catch (const EDatabaseError&) {
        // a stored text that is no value of its column (a damaged number):
        // shown as it stands rather than hiding the record
        return QVariant(QString::fromStdString(text));
    }
}

std::string TableDataSet::InternalText(int field) const
{
    const FieldKind kind = FTable->Field(field).Kind;
    if (IsBytesKind(kind))
        return FTable->Blob(field);
    return FTable->FieldText(field);
}

bool TableDataSet::InternalCanModify() const { return FTable && !FTable->ReadOnly(); }

void TableDataSet::InternalEdit() { FTable->Edit(); }

void TableDataSet::InternalCancel(bool inserting)
{
    // A new record lives only in the dataset's buffer: nothing to undo in
    // the file.
    if (!inserting && FTable)
        FTable->Cancel();
}

void TableDataSet::WriteFields(const RecordBuffer& buffer)
{
    for (int i = 0; i < FTable->FieldCount(); ++i) {
        if (size_t(i) >= buffer.Modified.size() || !buffer.Modified[size_t(i)])
            continue;
        const FieldDef& def = FTable->Field(i);
        if (def.Kind == FieldKind::AutoInc)
            continue;
        const QVariant& value = buffer.Values[size_t(i)];
        if (IsBytesKind(def.Kind))
            FTable->SetBlob(i, value.toByteArray().toStdString());
        else
            FTable->SetFieldText(i, FormatFieldValue(FieldTypeOfKind(def.Kind), value));
    }
}

int TableDataSet::InternalPost(const RecordBuffer& buffer, bool inserting)
{
    if (!inserting) {
        WriteFields(buffer);
        FTable->Post();
        return FTable->RecNo();
    }
    // The engines add a blank record at once: the values go in before its
    // first post, and a value the table refuses takes the record out again,
    // so a failed insert leaves no half-filled record behind.
    const int added = FTable->Append();
    try {
        WriteFields(buffer);
        FTable->Post();
    } catch (...) {
        try {
            FTable->Cancel();
            if (FTable->RecNo() == added)
                FTable->Delete();
        } catch (...) {
            // the first error is the one to report
        }
        throw;
    }
    return added;
}

int TableDataSet::InternalDelete()
{
    FTable->Delete();
    return FTable->RecNo();
}

void TableDataSet::InternalRefresh()
{
    // The engines read the record list when they open: opening the file
    // again sees records added or deleted by other programs since. A shared
    // open takes the new one first, so a failure keeps the old one open; an
    // exclusive one must let go of its lock before taking it again.
    if (!FExclusive) {
        std::unique_ptr<Table> fresh = MakeTable(FFileName);
        fresh->SetExclusive(false);
        fresh->Open();
        FTable->Close();
        FTable = std::move(fresh);
        return;
    }
    FTable->Close();
    FTable->Open();
}
