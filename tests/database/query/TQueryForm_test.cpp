// The query builder over the sample parcels (own format, "Участки", fields
// KIND and AREA) and a second, dBASE table: the builder's steps, its
// operator buttons, the lines that carry their conditions, the change of
// database and the query-file buttons.

#include "database/query/TQueryForm.h"

#include "database/query/TQStruct.h"
#include "foundation/ui/FileChoice.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "tests/mapmodel/tables/ThematicTables.h"
#include "tests/support/TestSupport.h"

#include "ui_TQueryForm.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

namespace {

// Drives the query builder through its widgets or by calling its click methods, and compares the
// outcome with the query the form holds. A test gives the form a query with SetQuery or lets
// FormActivate make one, then works on lines and buttons and checks the query's conditions, the
// list lines and the current condition against each other. SetUp opens two tables in one registry,
// so the database box has two entries to choose from. Small helpers turn Qt texts and lists into
// standard strings and vectors for the comparisons.
std::string Text(const QString& text)
{
    return text.toStdString();
}

// Reads the lines from top to bottom, so a comparison covers their order and number as well as
// their texts.
std::vector<std::string> Lines(const QListWidget* box)
{
    std::vector<std::string> lines;
    for (int i = 0; i < box->count(); ++i)
        lines.push_back(Text(box->item(i)->text()));
    return lines;
}

// Takes the columns in the query's own order, including a condition that has no line in the form,
// so the result can be longer than that of Lines.
std::vector<std::string> Columns(const TQStruct& query)
{
    std::vector<std::string> columns;
    for (int i = 0; i < query.ConditionCount(); ++i)
        columns.push_back(query.GetCondition(i)->ColumnName);
    return columns;
}

class QueryForm : public testing::Test {
protected:
    void SetUp() override
    {
        // The parcels are opened first and take entry 0 of the database box; the other table gets
        // entry 1.
        Parcels = std::make_unique<OpenParcels>(Dir.Path(), TABLE_KIND_OWN);
        std::filesystem::create_directory(Dir.File("other"));
        // The second table has the same two columns in the other order, AREA before KIND, so the
        // field list alone tells which set is shown.
        Other = MakeParcelTable(Dir.File("other"), TABLE_KIND_DBASE, SampleParcels(), true);
        OtherSet = Parcels->Registry.AcquireSet(Other.FileName, nullptr);
        Form = std::make_unique<TQueryForm>();
    }

    // The hook set in QueryFileButtons refers to local variables of that test, so it must be gone
    // before another dialog is asked for.
    void TearDown() override { SetFileChoiceHook({}); }

    Ui::TQueryForm& F() { return *Form->ui; }
    // Dereferences the form's query, so it may be called only while the form holds one; where the
    // query can be absent, tests ask Form->Query().
    TQStruct& Query() { return *Form->Query(); }

    // A click on a line of the conditions list.
    void ClickLine(int row)
    {
        F().lbQPole->setCurrentRow(row);
        Form->lbQPoleClick();
    }

    // Adds the field of that line of the field list after the selected
    // condition line.
    void AddField(int fieldRow)
    {
        F().lbDBPole->setCurrentRow(fieldRow);
        Form->sbAddPoleClick();
    }

    // A query over the parcels with conditions on these columns, in order.
    std::unique_ptr<TQStruct> ParcelQuery(const std::vector<std::string>& columns)
    {
        auto query = std::make_unique<TQStruct>();
        query->SetName("мой запрос");
        query->SetDataBaseSet(Parcels->Set);
        for (const std::string& column : columns) {
            auto condition = std::make_unique<TQPole>();
            // Only the column name is given and no field is bound here. That lets a test name a
            // column the table does not have, such as GONE.
            condition->ColumnName = column;
            query->AddCondition(std::move(condition));
        }
        return query;
    }

    // Declared first and so destroyed last: the directory outlives the form and the sets whose
    // files lie in it.
    TempDir Dir;
    std::unique_ptr<OpenParcels> Parcels;
    ParcelTable Other;
    TDataBaseSet* OtherSet = nullptr;
    std::unique_ptr<TQueryForm> Form;
    RecordingUi Ui;
};

TEST_F(QueryForm, ActivationMakesANamedQueryOverTheFirstSet)
{
    // No query was given, so activation makes one and binds it to entry 0 of the database box.
    Form->FormActivate();
    ASSERT_NE(Form->Query(), nullptr);
    EXPECT_EQ(Text(Form->windowTitle()), "Формирование запроса");
    EXPECT_EQ(Query().Name(), "Запрос к базе данных");
    EXPECT_EQ(Text(F().QName->text()), "Запрос к базе данных");
    EXPECT_EQ(Query().ConditionCount(), 0);
    EXPECT_TRUE(Query().GetIgnoreEmpty());
    EXPECT_TRUE(F().cbNotEmpty->isChecked());
    EXPECT_FALSE(F().cbInSelContur->isChecked());
    ASSERT_EQ(F().cbDBaseList->count(), 2);
    EXPECT_EQ(Text(F().cbDBaseList->itemText(0)), "Участки");
    EXPECT_EQ(Text(F().cbDBaseList->itemText(1)), OtherSet->DisplayNameText());
    EXPECT_EQ(F().cbDBaseList->currentIndex(), 0);
    EXPECT_EQ(Query().DataFileName(), Parcels->Set->DataFileName());
    EXPECT_EQ(Lines(F().lbDBPole), (std::vector<std::string>{"KIND", "AREA"}));
    EXPECT_EQ(F().lbQPole->count(), 0);
    EXPECT_EQ(Form->CurrentCondition(), nullptr);
    EXPECT_TRUE(F().btOk->isDefault());
    EXPECT_EQ(Text(F().btOk->text()), "Выполнить");

    // The name and the query options write through.
    F().QName->setText("по видам");
    F().cbInSelContur->click();
    F().cbNotEmpty->click();
    EXPECT_EQ(Query().Name(), "по видам");
    EXPECT_TRUE(Query().GetInContour());
    EXPECT_FALSE(Query().GetIgnoreEmpty());
}

TEST_F(QueryForm, GivenQueryShowsItsSetAndConditions)
{
    auto query = ParcelQuery({"AREA", "KIND"});
    // Changing the set on the query itself leaves its conditions in place, unlike choosing another
    // database in the form. Both columns exist in the other table, so both conditions get a line.
    query->SetDataBaseSet(OtherSet);
    query->SetInContour(true);
    query->SetIgnoreEmpty(false);
    Form->SetQuery(std::move(query));
    Form->FormActivate();
    EXPECT_EQ(Text(F().cbDBaseList->currentText()), OtherSet->DisplayNameText());
    EXPECT_EQ(Query().DataFileName(), Other.FileName);
    EXPECT_EQ(Lines(F().lbDBPole), (std::vector<std::string>{"AREA", "KIND"}));
    EXPECT_EQ(Lines(F().lbQPole), (std::vector<std::string>{"AREA", "KIND"}));
    EXPECT_EQ(Text(F().QName->text()), "мой запрос");
    EXPECT_TRUE(F().cbInSelContur->isChecked());
    EXPECT_FALSE(F().cbNotEmpty->isChecked());
    // The first line is highlighted, no condition current yet.
    EXPECT_EQ(F().lbQPole->currentRow(), 0);
    EXPECT_EQ(Form->CurrentCondition(), nullptr);
    EXPECT_EQ(Query().ConditionCount(), 2) << "filling did not alter the query";
}

TEST_F(QueryForm, QueryOfAClosedSetIsBoundToTheFirstOpenSet)
{
    auto query = ParcelQuery({"KIND"});
    // No open set has this file, so the box shows no entry (-1) after SetQuery; it is the
    // activation that binds the query to entry 0.
    query->SetDataFileName(Dir.File("gone.dbf"));
    Form->SetQuery(std::move(query));
    EXPECT_EQ(F().cbDBaseList->currentIndex(), -1);
    Form->FormActivate();
    EXPECT_EQ(F().cbDBaseList->currentIndex(), 0);
    EXPECT_EQ(Query().DataFileName(), Parcels->Set->DataFileName());
}

TEST_F(QueryForm, AddingFieldsInsertsAfterTheSelectedLineAndMovesOn)
{
    Form->FormActivate();
    // Nothing picked in the field list: a warning, nothing added.
    F().lbDBPole->setCurrentRow(-1);
    Form->sbAddPoleClick();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, "Ни одного поля базы не выбрано!");
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Warning);
    EXPECT_EQ(Query().ConditionCount(), 0);

    // Repeated clicks add consecutive fields; on the last field the
    // selection stays.
    AddField(0);
    // Adding KIND moves the field selection on to row 1. The two plain clicks that follow both add
    // AREA, the last field, so the query ends as KIND, AREA, AREA.
    EXPECT_EQ(F().lbDBPole->currentRow(), 1);
    Form->sbAddPoleClick();
    EXPECT_EQ(F().lbDBPole->currentRow(), 1);
    Form->sbAddPoleClick();
    EXPECT_EQ(Columns(Query()), (std::vector<std::string>{"KIND", "AREA", "AREA"}));
    EXPECT_EQ(Lines(F().lbQPole), (std::vector<std::string>{"KIND", "AREA", "AREA"}));
    EXPECT_EQ(F().lbQPole->currentRow(), 2);
    EXPECT_EQ(Form->CurrentCondition(), Query().GetCondition(2));
    // The condition points at the set's own field object, so the pointers are compared and not the
    // names.
    EXPECT_EQ(Query().GetCondition(0)->Field(), Parcels->Set->FindFieldByColumnName("KIND"));

    // After the selected line; with no line selected, at the top.
    F().lbQPole->setCurrentRow(0);
    AddField(1);
    EXPECT_EQ(Columns(Query()), (std::vector<std::string>{"KIND", "AREA", "AREA", "AREA"}));
    EXPECT_EQ(Form->CurrentCondition(), Query().GetCondition(1));
    // clearSelection leaves Qt's current row as it was, so the form has to go by the selection:
    // the new condition gets index 0 and does not follow the line that was current.
    F().lbQPole->clearSelection();
    AddField(0);
    EXPECT_EQ(Columns(Query()), (std::vector<std::string>{"KIND", "KIND", "AREA", "AREA", "AREA"}));
    EXPECT_EQ(Form->CurrentCondition(), Query().GetCondition(0));
    EXPECT_EQ(F().lbQPole->currentRow(), 0);
    // A new condition: operator "равно", nothing else.
    EXPECT_EQ(Query().GetCondition(0)->Operator, QOP_EQUAL);
    EXPECT_EQ(Query().GetCondition(0)->Options, 0u);
}

TEST_F(QueryForm, AddingNeedsAQueryWithASet)
{
    Form->FormActivate();
    // A text that names no set unbinds the query, whose file name becomes empty. Adding a field
    // then does nothing and, unlike a click with no field picked, gives no message.
    F().cbDBaseList->setEditText("нет такой базы");
    EXPECT_EQ(Query().DataFileName(), "");
    AddField(0);
    EXPECT_EQ(Query().ConditionCount(), 0);
    EXPECT_TRUE(Ui.Messages.empty());
}

// A condition whose column is gone has no line; every line still acts on
// its own condition.
TEST_F(QueryForm, EachLineCarriesItsCondition)
{
    Form->SetQuery(ParcelQuery({"KIND", "GONE", "AREA", "KIND"}));
    Form->FormActivate();
    TQPole* kind = Query().GetCondition(0);
    TQPole* gone = Query().GetCondition(1);
    TQPole* area = Query().GetCondition(2);
    TQPole* kind2 = Query().GetCondition(3);
    area->SetValue("50");
    ASSERT_EQ(Lines(F().lbQPole), (std::vector<std::string>{"KIND", "AREA", "KIND"}));
    EXPECT_EQ(Form->LineCondition(1), area);

    // Row 0 was current before, so the change of row is enough to make the condition current,
    // without a call of the click handler.
    F().lbQPole->setCurrentRow(1);
    EXPECT_EQ(Form->CurrentCondition(), area);
    EXPECT_EQ(Text(F().edTestStr->text()), "50");

    // Moving up trades places with the listed neighbour only.
    Form->sbUpQPoleClick();
    // area at index 2 trades places with kind at index 0 and passes over gone, which keeps index
    // 1. The order is now area, gone, kind, kind2.
    EXPECT_EQ(Query().IndexOf(area), 0);
    EXPECT_EQ(Query().IndexOf(gone), 1);
    EXPECT_EQ(Query().IndexOf(kind), 2);
    EXPECT_EQ(Lines(F().lbQPole), (std::vector<std::string>{"AREA", "KIND", "KIND"}));
    EXPECT_EQ(F().lbQPole->currentRow(), 0);
    Form->sbUpQPoleClick(); // already first
    EXPECT_EQ(Query().IndexOf(area), 0);

    F().lbQPole->setCurrentRow(1);
    Form->sbDownQPoleClick();
    EXPECT_EQ(Query().IndexOf(kind), 3);
    EXPECT_EQ(Query().IndexOf(kind2), 2);
    EXPECT_EQ(Form->LineCondition(2), kind);
    Form->sbDownQPoleClick(); // already last
    EXPECT_EQ(Query().IndexOf(kind), 3);

    // Deleting line 1 frees its condition (at index 2), not the unlisted
    // one at index 1.
    ClickLine(1);
    EXPECT_EQ(Form->CurrentCondition(), kind2);
    Form->sbDelQPoleClick();
    // kind2 no longer exists here, so its pointer must not be used any more. What remains is area,
    // gone, kind.
    ASSERT_EQ(Query().ConditionCount(), 3);
    EXPECT_EQ(Query().GetCondition(0), area);
    EXPECT_EQ(Query().GetCondition(1), gone);
    EXPECT_EQ(Query().GetCondition(1)->ColumnName, "GONE");
    EXPECT_EQ(Query().GetCondition(2), kind);
    EXPECT_EQ(Lines(F().lbQPole), (std::vector<std::string>{"AREA", "KIND"}));
    EXPECT_EQ(Form->CurrentCondition(), nullptr);
    EXPECT_EQ(Form->LineCondition(1), kind);
    // Nothing selected now: delete does nothing.
    Form->sbDelQPoleClick();
    EXPECT_EQ(Query().ConditionCount(), 3);
}

TEST_F(QueryForm, ChoosingAnotherDatabaseRemovesEveryCondition)
{
    Form->SetQuery(ParcelQuery({"KIND", "AREA"}));
    Form->FormActivate();
    ClickLine(0);
    ASSERT_NE(Form->CurrentCondition(), nullptr);
    // The other table has both columns too, yet no condition is carried over. A condition added
    // afterwards takes its field from the new set.
    F().cbDBaseList->setCurrentIndex(1);
    EXPECT_EQ(Query().ConditionCount(), 0);
    EXPECT_EQ(Query().DataFileName(), Other.FileName);
    EXPECT_EQ(F().lbQPole->count(), 0);
    EXPECT_EQ(Form->CurrentCondition(), nullptr);
    EXPECT_EQ(Lines(F().lbDBPole), (std::vector<std::string>{"AREA", "KIND"}));
    AddField(0);
    EXPECT_EQ(Query().GetCondition(0)->Field(), OtherSet->FindFieldByColumnName("AREA"));
}

TEST_F(QueryForm, ConditionSettingsShowAndWriteThrough)
{
    Form->SetQuery(ParcelQuery({"KIND", "AREA"}));
    Form->FormActivate();
    TQPole* kind = Query().GetCondition(0);
    // These values are set on the condition behind the form's back, so the widgets show them only
    // once ClickLine makes the condition current.
    kind->SortOrder = QSORT_ASCENDING;
    kind->Operator = QOP_GREATER_EQUAL;
    kind->Options = QPOLE_FILTER | QPOLE_SUM_GROUP | QPOLE_CASE_SENSITIVE;
    kind->SetValue("Лес");
    ClickLine(0);
    // Ascending order shows as sbDown and descending, further down, as sbUp. An operator can need
    // two buttons: greater or equal has sbMax and sbEqu down together.
    EXPECT_TRUE(F().sbDown->isChecked());
    EXPECT_FALSE(F().sbNotSorted->isChecked());
    EXPECT_TRUE(F().sbMax->isChecked());
    EXPECT_TRUE(F().sbEqu->isChecked());
    EXPECT_FALSE(F().sbMin->isChecked());
    EXPECT_FALSE(F().sbNotEqu->isChecked());
    EXPECT_TRUE(F().cbFiltr->isChecked());
    EXPECT_TRUE(F().cbSumGroup->isChecked());
    EXPECT_TRUE(F().cbUpCase->isChecked());
    EXPECT_FALSE(F().cbLayers->isChecked());
    EXPECT_EQ(Text(F().edTestStr->text()), "Лес");
    EXPECT_FALSE(F().edTestStr->isHidden());
    EXPECT_FALSE(F().cbAllWord->isHidden());
    // Filling the boxes must not act like a user's click, or showing a condition would change it;
    // the options come out as they went in.
    EXPECT_EQ(kind->Options, QPOLE_FILTER | QPOLE_SUM_GROUP | QPOLE_CASE_SENSITIVE) << "showing wrote nothing";

    // The value stays as typed, cut to 250 characters.
    F().edTestStr->setText("ЛеС ");
    EXPECT_EQ(kind->Value(), "ЛеС ");
    // The edit's own limit is raised above 300, so that the widget does not make the cut. The
    // limit counts characters, not bytes: 250 letters ж take 500 bytes in UTF-8.
    F().edTestStr->setMaxLength(400);
    F().edTestStr->setText(QString(300, QChar(u'ж')));
    EXPECT_EQ(QString::fromStdString(kind->Value()), QString(250, QChar(u'ж')));
    F().sbUp->click();
    EXPECT_EQ(kind->SortOrder, QSORT_DESCENDING);
    F().sbNotSorted->click();
    EXPECT_EQ(kind->SortOrder, QSORT_NONE);
    F().cbAllWord->click();
    F().cbLayers->click();
    F().cbUpCase->click();
    // Whole string and layers were off and went on, case distinction was on and went off; the
    // filter and group sum bits are untouched.
    EXPECT_EQ(kind->Options, QPOLE_FILTER | QPOLE_SUM_GROUP | QPOLE_ALL_WORD | QPOLE_LAYERS);
    // Without "отбор записей если" the value and operators are hidden.
    F().cbFiltr->click();
    EXPECT_FALSE(kind->GetFilter());
    for (QWidget* w : std::initializer_list<QWidget*>{F().edTestStr, F().lbIfFiltr, F().sbNotEqu, F().sbMin,
                                                      F().sbEqu, F().sbMax, F().cbAllWord})
        EXPECT_TRUE(w->isHidden()) << Text(w->objectName());

    // Another line shows its condition; with none, the defaults show and
    // "от начала строки" and "различать строчные" keep their state.
    F().cbFirstStr->click();
    F().cbUpCase->click();
    F().lbQPole->setCurrentRow(1);
    EXPECT_EQ(Text(F().edTestStr->text()), "");
    EXPECT_TRUE(F().sbNotSorted->isChecked());
    EXPECT_FALSE(F().cbUpCase->isChecked());
    ClickLine(0);
    Form->sbDelQPoleClick();
    EXPECT_EQ(Form->CurrentCondition(), nullptr);
    EXPECT_TRUE(F().sbEqu->isChecked());
    EXPECT_FALSE(F().cbSumGroup->isChecked());
    EXPECT_TRUE(F().cbFirstStr->isChecked());
    EXPECT_TRUE(F().cbUpCase->isChecked());
}

// One starting operator, the buttons clicked in turn, each by its letter, and the operator and
// pressed buttons expected at the end.
struct OperatorCase {
    const char* Name;
    uint8_t Start;
    std::vector<std::string> Clicks;
    uint8_t Operator;
    const char* Down; // buttons down afterwards: N(не равно) L(меньше) E(равно) G(больше)
};

// GoogleTest finds PrintTo through the namespace of the argument and prints a failing parameter by
// its name instead of its raw bytes.
void PrintTo(const OperatorCase& c, std::ostream* os)
{
    *os << c.Name;
}

class QueryFormOperators : public QueryForm, public testing::WithParamInterface<OperatorCase> {};

TEST_P(QueryFormOperators, ButtonsComputeTheOperator)
{
    const OperatorCase& c = GetParam();
    Form->SetQuery(ParcelQuery({"AREA"}));
    Form->FormActivate();
    TQPole* condition = Query().GetCondition(0);
    // The operator is set before the click on the line, since that click brings the buttons into
    // line with it: less or equal puts L and E down.
    condition->Operator = c.Start;
    condition->Options = QPOLE_FILTER;
    ClickLine(0);
    const std::map<std::string, QToolButton*> buttons = {
        {"N", F().sbNotEqu}, {"L", F().sbMin}, {"E", F().sbEqu}, {"G", F().sbMax}};
    for (const std::string& click : c.Clicks)
        buttons.at(click)->click();
    EXPECT_EQ(condition->Operator, c.Operator);
    std::string down;
    for (const auto& [name, button] : buttons)
        if (button->isChecked())
            down += name;
    // The map runs through its keys in alphabetical order, so the letters in down are E, G, L, N
    // at most. The expected text is sorted to match: "LE" becomes "EL".
    std::string expected = c.Down;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(down, expected);
}

// Pressing L or G keeps E and clears the opposite button; N clears the others, and E clears N. A
// press computes the operator from the buttons then down: with E down, L gives less or equal, but
// E followed by L first releases E and ends in plain less. A release moves the button and leaves
// the operator as it was. The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryFormOperators,
    testing::Values(OperatorCase{"LessPressed", QOP_EQUAL, {"L"}, QOP_LESS_EQUAL, "LE"},
                    OperatorCase{"LessReleasedWithEqual", QOP_LESS_EQUAL, {"L"}, QOP_LESS_EQUAL, "E"},
                    OperatorCase{"EqualReleasedWithLess", QOP_LESS_EQUAL, {"E"}, QOP_LESS_EQUAL, "L"},
                    OperatorCase{"EqualReleasedAlone", QOP_EQUAL, {"E"}, QOP_EQUAL, ""},
                    OperatorCase{"EqualThenLess", QOP_EQUAL, {"E", "L"}, QOP_LESS, "L"},
                    OperatorCase{"GreaterWithEqual", QOP_EQUAL, {"G"}, QOP_GREATER_EQUAL, "EG"},
                    OperatorCase{"GreaterAlone", QOP_LESS, {"G"}, QOP_GREATER, "G"},
                    OperatorCase{"EqualAfterGreater", QOP_GREATER, {"E"}, QOP_GREATER_EQUAL, "EG"},
                    OperatorCase{"NotEqualClearsOthers", QOP_GREATER_EQUAL, {"N"}, QOP_NOT_EQUAL, "N"},
                    OperatorCase{"EqualAfterNotEqual", QOP_NOT_EQUAL, {"E"}, QOP_EQUAL, "E"},
                    OperatorCase{"LessAfterNotEqual", QOP_NOT_EQUAL, {"L"}, QOP_LESS, "L"}),
    [](const testing::TestParamInfo<OperatorCase>& info) { return std::string(info.param.Name); });

TEST_F(QueryForm, QueryFileButtons)
{
    Form->SetQuery(ParcelQuery({"KIND", "AREA"}));
    Form->FormActivate();
    TQPole* kind = Query().GetCondition(0);
    kind->Options = QPOLE_FILTER;
    kind->Operator = QOP_NOT_EQUAL;
    kind->SetValue("Лес");
    F().cbInSelContur->click();

    // The hook records each request and returns answer. Both are captured by reference, so
    // assigning answer later changes what the next dialog gives back.
    std::vector<FileDialogRequest> asked;
    std::optional<QString> answer = QString::fromStdString(Dir.File("q.qry"));
    SetFileChoiceHook([&](const FileDialogRequest& request) {
        asked.push_back(request);
        return answer;
    });
    F().sbSaveQuery->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(Text(asked[0].Filter), "Файл запроса (*.qry)|*.qry|Все файлы (*.*)|*.*");
    ASSERT_TRUE(std::filesystem::exists(Dir.File("q.qry")));
    // The exact bytes serve twice below: shortened, as the damaged file, and whole, to compare
    // with q.qry at the end.
    const std::string saved = ReadFileBytes(Dir.File("q.qry"));

    // A new query: named, empty, over the chosen set.
    F().sbNewQuery->click();
    // The new query loses the name, the conditions and the contour option but stays on the
    // database chosen in the box.
    EXPECT_EQ(Query().Name(), "Запрос к базе данных");
    EXPECT_EQ(Query().ConditionCount(), 0);
    EXPECT_EQ(Query().DataFileName(), Parcels->Set->DataFileName());
    EXPECT_EQ(F().lbQPole->count(), 0);
    EXPECT_FALSE(F().cbInSelContur->isChecked());

    // Loading gives the saved query back, its set found again.
    F().sbLoadQuery->click();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[1].MustExist);
    EXPECT_EQ(Query().Name(), "мой запрос");
    EXPECT_EQ(Columns(Query()), (std::vector<std::string>{"KIND", "AREA"}));
    EXPECT_EQ(Query().GetCondition(0)->Value(), "Лес");
    EXPECT_EQ(Query().GetCondition(0)->Operator, QOP_NOT_EQUAL);
    EXPECT_EQ(Lines(F().lbQPole), (std::vector<std::string>{"KIND", "AREA"}));
    EXPECT_TRUE(F().cbInSelContur->isChecked());
    EXPECT_EQ(Text(F().QName->text()), "мой запрос");

    // A damaged file is reported and leaves the query held as it was; so
    // does a cancelled dialog.
    WriteFileBytes(Dir.File("bad.qry"), saved.substr(0, saved.size() - 10));
    // The address is kept, since a failed load must leave the same query object in the form and
    // not a fresh one, even with equal contents.
    TQStruct* held = Form->Query();
    Form->sbLoadQueryClick(Dir.File("bad.qry"));
    ASSERT_FALSE(Ui.Messages.empty());
    EXPECT_EQ(Ui.Messages.back().Kind, MessageKind::Error);
    EXPECT_EQ(Form->Query(), held);
    EXPECT_EQ(Query().ConditionCount(), 2);
    // An empty answer is what the hook returns for a cancelled dialog.
    answer.reset();
    F().sbLoadQuery->click();
    EXPECT_EQ(Form->Query(), held);

    // A failed save is reported and leaves the old file as it was.
    Ui.Messages.clear();
    Form->sbSaveQueryClick(Dir.File("no such folder/q.qry"));
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Error);
    // The query held now was itself read from q.qry, so saving it again to the same bytes shows
    // that loading and saving this query lose nothing.
    Form->sbSaveQueryClick(Dir.File("q.qry"));
    EXPECT_EQ(ReadFileBytes(Dir.File("q.qry")), saved);
}

TEST_F(QueryForm, LoadedQueryOfAClosedSetShowsNoDatabase)
{
    auto query = ParcelQuery({"KIND"});
    // The file name is replaced before saving, so the query file names a table that is not open.
    // It is loaded after activation, so nothing binds it to the first set: the file name stays,
    // the box has no entry, and the condition is in the query without a line.
    query->SetDataFileName(Dir.File("gone.dbf"));
    query->SaveToFile(Dir.File("gone.qry"));
    Form->FormActivate();
    Form->sbLoadQueryClick(Dir.File("gone.qry"));
    EXPECT_EQ(Query().DataFileName(), Dir.File("gone.dbf"));
    EXPECT_EQ(F().cbDBaseList->currentIndex(), -1);
    EXPECT_EQ(F().lbQPole->count(), 0);
    EXPECT_EQ(Query().ConditionCount(), 1);
}

TEST_F(QueryForm, TakeQueryHandsTheQueryBack)
{
    Form->FormActivate();
    TQStruct* made = Form->Query();
    // Ownership passes to the caller with the same object, not a copy. The form is then without a
    // query and also accepts a null one.
    std::unique_ptr<TQStruct> taken = Form->TakeQuery();
    EXPECT_EQ(taken.get(), made);
    EXPECT_EQ(Form->Query(), nullptr);
    Form->SetQuery(nullptr);
    EXPECT_EQ(Form->Query(), nullptr);
}

} // namespace
