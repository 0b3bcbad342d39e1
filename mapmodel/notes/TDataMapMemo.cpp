#include "mapmodel/notes/TDataMapMemo.h"

#include "platform/core/CodePage.h"
#include "platform/core/TextUtils.h"
#include "platform/files/Path.h"

#include <charconv>
#include <cmath>

namespace {

// A field of the notes table by name; a table of another structure is an
// error of the table, as the engine reports a missing field.
int NotesField(ParadoxTable& table, const std::string& name)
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

TDataMapMemo::TDataMapMemo() : FTable(std::string()), FQuery(std::string()), FTableSource(&FTable), FQuerySource(&FQuery)
{
}

TDataMapMemo::~TDataMapMemo() = default;

void TDataMapMemo::SetNames(const std::string& fileName)
{
    FDatabaseName = FolderPart(fileName);
    FTableName = FileNamePart(fileName);
    FTable.SetFileName(TableFile());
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

void TDataMapMemo::AppendNote(const TMemoData& note)
{
    FTable.Open();
    FTable.Append();
    FTable.SetFieldNumber(NotesField(FTable, "x"), note.X);
    FTable.SetFieldNumber(NotesField(FTable, "y"), note.Y);
    FTable.SetFieldText(NotesField(FTable, "Who"), note.Who);
    FTable.SetFieldDateTime(NotesField(FTable, "DateIn"), note.DateIn);
    FTable.SetFieldText(NotesField(FTable, "Whu"), note.Whu);
    FTable.SetFieldText(NotesField(FTable, "WhoEdit"), note.Who);
    FTable.SetFieldDateTime(NotesField(FTable, "DateEdit"), note.DateIn);
    FTable.SetFieldText(NotesField(FTable, "Type"), note.Type);
    FTable.Post();
}

void TDataMapMemo::ReadNote(TMemoData& note)
{
    if (!FTable.Active())
        return;
    // An empty field reads as zero, as the old engine's field values did.
    note.X = FTable.FieldNumber(NotesField(FTable, "x")).value_or(0);
    note.Y = FTable.FieldNumber(NotesField(FTable, "y")).value_or(0);
    note.Who = Utf8Left(FTable.FieldText(NotesField(FTable, "Who")), MEMO_LOGIN_CAPACITY);
    note.DateIn = FTable.FieldDateTime(NotesField(FTable, "DateIn")).value_or(0);
    note.Whu = Utf8Left(FTable.FieldText(NotesField(FTable, "Whu")), MEMO_TEXT_CAPACITY);
    note.WhoEdit = Utf8Left(FTable.FieldText(NotesField(FTable, "WhoEdit")), MEMO_LOGIN_CAPACITY);
    note.DateEdit = FTable.FieldDateTime(NotesField(FTable, "DateEdit")).value_or(0);
    note.Type = Utf8Left(FTable.FieldText(NotesField(FTable, "Type")), MEMO_TEXT_CAPACITY);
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
