#include "mapmodel/notes/TDataMapMemo.h"

#include "platform/core/CodePage.h"
#include "platform/core/TextUtils.h"
#include "platform/files/Path.h"

#include <charconv>
#include <cmath>

namespace {

// A field of the notes table by name; a table of another structure is an
// error of the table, as the engine reports a missing field.
int NotesField(Table& table, const std::string& name)
{
    int index = table.FieldIndex(name);
    if (index < 0)
        throw ETableError("Поле \"" + name + "\" не найдено в таблице " + table.FileName(), table.FileName());
    return index;
}

// A bound of the window lookup as the lookup writes it: two decimals.
double TwoDecimals(double v)
{
    std::string text = Format("%.2f", v);
    double parsed = v;
    std::from_chars(text.data(), text.data() + text.size(), parsed);
    return parsed;
}

// Closes the lookup's reader on every way out of a scan.
struct QueryCloser {
    ParadoxTable& Query;
    ~QueryCloser() { Query.Close(); }
};

} // namespace

TDataMapMemo::TDataMapMemo() : FTable(std::string()), FQuery(std::string()), FTableSource(&FTable)
{
    // Notes tables are Paradox tables whatever their layer calls the file.
    FTable.SetEngine(TableEngine::Paradox);
}

TDataMapMemo::~TDataMapMemo() = default;

void TDataMapMemo::SetNames(const std::string& fileName)
{
    FDatabaseName = FolderPart(fileName);
    FTableName = FileNamePart(fileName);
    FTable.SetTableName(TableFile());
}

std::string TDataMapMemo::TableFile() const
{
    return FDatabaseName + FTableName;
}

void TDataMapMemo::OpenTable(const std::string& fileName)
{
    CloseTables();
    SetNames(fileName);
    FQueryDatabaseName = FDatabaseName;
    FTable.Open();
}

void TDataMapMemo::CreateTable(const std::string& fileName)
{
    CloseTables();
    SetNames(fileName);
    ParadoxTable::Create(TableFile(),
                         {{"No", FieldKind::AutoInc, 0, 0},
                          {"x", FieldKind::Float, 0, 0},
                          {"y", FieldKind::Float, 0, 0},
                          {"Who", FieldKind::String, MEMO_LOGIN_CAPACITY, 0},
                          {"DateIn", FieldKind::DateTime, 0, 0},
                          {"Whu", FieldKind::String, MEMO_TEXT_CAPACITY, 0},
                          {"WhoEdit", FieldKind::String, MEMO_LOGIN_CAPACITY, 0},
                          {"DateEdit", FieldKind::DateTime, 0, 0},
                          {"Type", FieldKind::String, MEMO_TEXT_CAPACITY, 0},
                          {"Memo", FieldKind::Memo, 40, 0}},
                         1);
    FQueryDatabaseName = FDatabaseName;
}

void TDataMapMemo::CloseTables()
{
    FTable.Close();
    FQuery.Close();
}

// The dataset's date-time values keep whole seconds while a note's times
// keep their milliseconds: the note's fields pass through the dataset's own
// table, which is the dataset's current record.
ParadoxTable& TDataMapMemo::Engine()
{
    auto* table = dynamic_cast<ParadoxTable*>(FTable.EngineTable());
    if (!table)
        throw ETableError("Таблица заметок не является таблицей Paradox: " + TableFile(), TableFile());
    return *table;
}

void TDataMapMemo::AppendNote(const TMemoData& note)
{
    FTable.Open();
    FTable.Post();
    ParadoxTable& table = Engine();
    const int added = table.Append();
    try {
        table.SetFieldNumber(NotesField(table, "x"), note.X);
        table.SetFieldNumber(NotesField(table, "y"), note.Y);
        table.SetFieldText(NotesField(table, "Who"), note.Who);
        table.SetFieldDateTime(NotesField(table, "DateIn"), note.DateIn);
        table.SetFieldText(NotesField(table, "Whu"), note.Whu);
        table.SetFieldText(NotesField(table, "WhoEdit"), note.Who);
        table.SetFieldDateTime(NotesField(table, "DateEdit"), note.DateIn);
        table.SetFieldText(NotesField(table, "Type"), note.Type);
        table.Post();
    } catch (...) {
        // No half-written note stays behind; the first error is reported.
        try {
            table.Cancel();
            if (table.RecNo() == added)
                table.Delete();
            FTable.MoveTo(FTable.RecNo()); // the dataset's record again
        } catch (...) {
        }
        throw;
    }
    // The table adds at the end: the dataset stands on the new note, and
    // its controls follow.
    FTable.Last();
}

void TDataMapMemo::ReadNote(TMemoData& note)
{
    if (!FTable.Active())
        return;
    ParadoxTable& table = Engine();
    // An empty field reads as zero, as the old engine's field values did.
    note.X = table.FieldNumber(NotesField(table, "x")).value_or(0);
    note.Y = table.FieldNumber(NotesField(table, "y")).value_or(0);
    note.Who = Utf8Left(table.FieldText(NotesField(table, "Who")), MEMO_LOGIN_CAPACITY);
    note.DateIn = table.FieldDateTime(NotesField(table, "DateIn")).value_or(0);
    note.Whu = Utf8Left(table.FieldText(NotesField(table, "Whu")), MEMO_TEXT_CAPACITY);
    note.WhoEdit = Utf8Left(table.FieldText(NotesField(table, "WhoEdit")), MEMO_LOGIN_CAPACITY);
    note.DateEdit = table.FieldDateTime(NotesField(table, "DateEdit")).value_or(0);
    note.Type = Utf8Left(table.FieldText(NotesField(table, "Type")), MEMO_TEXT_CAPACITY);
}

void TDataMapMemo::First(TMemoData& note)
{
    FTable.First();
    ReadNote(note);
}

void TDataMapMemo::Prior(TMemoData& note)
{
    FTable.Prior();
    ReadNote(note);
}

void TDataMapMemo::Next(TMemoData& note)
{
    FTable.Next();
    ReadNote(note);
}

void TDataMapMemo::Last(TMemoData& note)
{
    FTable.Last();
    ReadNote(note);
}

void TDataMapMemo::QueryWindow(const TRectDouble& frame, TMemoPointList& list)
{
    list.clear();
    FQuery.Close();
    FQueryDatabaseName = FDatabaseName;
    FQuery.SetFileName(FQueryDatabaseName + FTableName);
    const double bottom = TwoDecimals(frame.BottomX);
    const double top = TwoDecimals(frame.TopX);
    const double left = TwoDecimals(frame.LeftY);
    const double right = TwoDecimals(frame.RightY);

    FQuery.OpenReadOnly();
    QueryCloser closer{FQuery};
    const int xField = NotesField(FQuery, "x");
    const int yField = NotesField(FQuery, "y");
    NotesField(FQuery, "Type"); // selected with x and y, though the flags need only the place
    const int count = FQuery.RecordCount();
    for (int n = 1; n <= count; ++n) {
        FQuery.GotoRecord(n);
        // An empty coordinate lies between no bounds.
        std::optional<double> x = FQuery.FieldNumber(xField);
        std::optional<double> y = FQuery.FieldNumber(yField);
        if (x && y && *x >= bottom && *x <= top && *y >= left && *y <= right)
            list.push_back(std::make_unique<TMemoPoint>(*x, *y));
    }
}
