// The table picker: its file and alias pages, the preview and the results.

#include "database/tree/TfmOpenBase.h"

#include "database/tree/DatabaseConnection.h"
#include "platform/db/SnapshotDataSet.h"
#include "platform/db/TableDataSet.h"
#include "platform/db/TableEngines.h"
#include "tests/support/TestSupport.h"

#include "ui_TfmOpenBase.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace {

struct TableFileCase {
    const char* Name;
    const char* Path;
    bool Table;
};

// GoogleTest finds this overload by argument type and prints the path in its messages instead of
// the raw bytes of the struct.
void PrintTo(const TableFileCase& c, std::ostream* os)
{
    *os << c.Path;
}

class IsBDETableFileCases : public ::testing::TestWithParam<TableFileCase> {};

TEST_P(IsBDETableFileCases, AnswersByTheExtension)
{
    EXPECT_EQ(IsBDETableFile(GetParam().Path), GetParam().Table);
}

// Name is kept apart from Path because GoogleTest allows only letters, digits and underscores in
// the generated test names. The false cases mark the limits of the match: in "/maps/x.db/readme"
// the ".db" belongs to a folder, and "archive.dbx" merely begins like a table extension.
INSTANTIATE_TEST_SUITE_P(
    Paths, IsBDETableFileCases,
    ::testing::Values(TableFileCase{"LowerDbf", "/maps/parcels.dbf", true},
                      TableFileCase{"UpperDb", "C:\\MAPS\\STREETS.DB", true},
                      TableFileCase{"MixedDbf", "roads.DbF", true},
                      TableFileCase{"SetFile", "/maps/parcels.set", false},
                      TableFileCase{"DbInTheFolderOnly", "/maps/x.db/readme", false},
                      TableFileCase{"LongerExtension", "archive.dbx", false},
                      TableFileCase{"NoExtension", "/maps/db", false},
                      TableFileCase{"Blanks", "   ", false},
                      TableFileCase{"Empty", "", false}),
    [](const ::testing::TestParamInfo<TableFileCase>& info) { return info.param.Name; });

// A folder of tables (dBASE, Paradox, a settings file, a map file) and an
// alias file naming it, plus an alias without a path.
class TablePicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder has to exist before the tables and the other files are created in it.
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.File("db"))));
        // The extensions differ in case, so that the dBASE filter has to find both "parcels.dbf"
        // and "roads.DBF".
        for (const char* name : {"parcels.dbf", "roads.DBF", "notes.db"}) {
            CreateTable(folder + name, {{"KOD", FieldKind::Integer, 6, 0}, {"NAME", FieldKind::String, 20, 0}});
            TableDataSet data(folder + name);
            data.Open();
            for (const char* text : {"первая", "вторая"}) {
                data.Append();
                // Only NAME, the field at index 1, is filled in; KOD stays unset. Each table ends
                // up with two records, the count that the preview test expects.
                data.Fields(1).SetAsText(text);
                data.Post();
            }
        }
        WriteFileBytes(folder + "town.set", "x");
        WriteFileBytes(folder + "town.qz&", "x");
        // The alias file lies beside the "db" folder, not in it, so it does not show up in the
        // file lists. Nowhere has no Path line, which is what makes opening it fail.
        WriteFileBytes(dir.File("DBAliases.ini"), "[Streets]\r\nType=DBASE\r\nPath=" + dir.File("db") +
                                                     "\r\n[Nowhere]\r\nType=PARADOX\r\n");
        BdeDatabase::SetAliasFileName(dir.File("DBAliases.ini"));
    }
    // The alias file name is a static setting that outlives the fixture; without this call a later
    // test would go on using this test's file.
    void TearDown() override { BdeDatabase::SetAliasFileName({}); }

    // Gives the texts in the order of the list, so comparisons with the result check the sorting
    // as well as the content.
    std::vector<std::string> Files(const TfmOpenBase& form)
    {
        std::vector<std::string> names;
        for (int i = 0; i < form.Form().flbFiles->count(); ++i)
            names.push_back(form.Form().flbFiles->item(i)->text().toStdString());
        return names;
    }

    TempDir dir;
    // Built from dir, and members are initialized in the order of declaration, so dir must stay
    // above this line.
    std::string folder = dir.File("db") + "/";
    // Collects the messages shown to the user, so a test can check that there were none or read
    // their text.
    RecordingUi recording;
};

TEST_F(TablePicker, TheFileListFollowsTheFiveFilters)
{
    TfmOpenBase form;
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Выбор таблицы базы данных"));
    ASSERT_EQ(form.Form().fcbFilter->count(), 5);
    EXPECT_EQ(form.Form().fcbFilter->itemText(4), QString::fromUtf8("Все файлы (*.*)"));
    form.SetFolder(dir.File("db"));
    EXPECT_EQ(form.CurrentFolder(), dir.File("db"));
    // No filter has been set yet, so this is the result of the initial one, index 0, which lets
    // only the Paradox table through.
    EXPECT_EQ(Files(form), std::vector<std::string>{"notes.db"});
    form.SetFilterIndex(1);
    EXPECT_EQ(Files(form), (std::vector<std::string>{"parcels.dbf", "roads.DBF"}));
    form.SetFilterIndex(2);
    EXPECT_EQ(Files(form), std::vector<std::string>{"town.set"});
    form.SetFilterIndex(3);
    EXPECT_EQ(Files(form), std::vector<std::string>{"town.qz&"});
    form.SetFilterIndex(4);
    // Three tables, the settings file and the map file.
    EXPECT_EQ(Files(form).size(), 5u);
}

TEST_F(TablePicker, ChoosingATableFilePreviewsItAndOkGivesFolderAndPath)
{
    TfmOpenBase form;
    form.SetFolder(dir.File("db"));
    // The filter for all files puts both the tables and the settings file in the list, so each can
    // be chosen without changing it.
    form.SetFilterIndex(4);
    // Hidden, the form does not react to choices.
    ASSERT_TRUE(form.ChooseFile("roads.DBF"));
    EXPECT_FALSE(form.PreviewData().Active());
    form.show();
    ASSERT_TRUE(form.ChooseFile("parcels.dbf"));
    ASSERT_TRUE(form.PreviewData().Active());
    EXPECT_EQ(form.PreviewData().RecordCount(), 2);
    EXPECT_EQ(form.Form().dbgPreview->model()->rowCount(), 2);
    EXPECT_EQ(form.Form().edNewTable->text().toStdString(), folder + "parcels.dbf");
    // A settings file leaves the preview as it was.
    ASSERT_TRUE(form.ChooseFile("town.set"));
    EXPECT_TRUE(form.PreviewData().Active());
    // The preview still holds parcels.dbf, yet the results stay empty: OK goes by the chosen file
    // and not by the table in the preview.
    form.btOkClick();
    EXPECT_EQ(form.OpenType, 0);
    EXPECT_EQ(form.OpenDatabaseName, "");
    EXPECT_EQ(form.OpenTableName, "");
    ASSERT_TRUE(form.ChooseFile("roads.DBF"));
    form.btOkClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.OpenType, 0);
    EXPECT_EQ(form.OpenDatabaseName, dir.File("db"));
    // On the file page the table name is the full path; on the alias page it is the bare file
    // name, with the alias as the database.
    EXPECT_EQ(form.OpenTableName, folder + "roads.DBF");
    EXPECT_TRUE(recording.Messages.empty());
}

TEST_F(TablePicker, TheAliasPageListsTablesPreviewsThemAndOkGivesAliasAndTable)
{
    TfmOpenBase form;
    form.show();
    // Opening the page is enough to make the first alias current and list its tables; no choice is
    // made by hand.
    form.ShowPage(1);
    SnapshotDataSet& aliases = form.AliasData();
    ASSERT_EQ(aliases.RecordCount(), 2);
    EXPECT_EQ(aliases.FieldByName("NAME").AsText(), "Streets");
    // The grid shows NAME and DBTYPE only.
    QTableView& aliasGrid = *form.Form().dbgAliases;
    int shown = 0;
    // A bool adds as 0 or 1, so this counts the columns that are not hidden.
    for (int c = 0; c < aliasGrid.model()->columnCount(); ++c)
        shown += !aliasGrid.isColumnHidden(c);
    EXPECT_EQ(shown, 2);
    SnapshotDataSet& tables = form.TableListData();
    ASSERT_TRUE(tables.Active());
    // The folder holds five files, but the settings file and the map file are not tables and are
    // left out.
    ASSERT_EQ(tables.RecordCount(), 3);
    EXPECT_EQ(tables.FieldByName("NAME").AsText(), "notes.db");
    // The type follows the table and not the alias: Streets is declared as DBASE, yet notes.db
    // gives PARADOX.
    EXPECT_EQ(form.Form().edType->text(), QString("PARADOX"));
    // Record numbers start at 1, so this goes from notes.db to parcels.dbf, and the move alone
    // opens the preview.
    tables.MoveTo(2);
    ASSERT_TRUE(form.PreviewData().Active());
    EXPECT_EQ(form.PreviewData().TableName(), folder + "parcels.dbf");
    EXPECT_EQ(form.Form().edNewTable->text(), QString("parcels.dbf"));
    EXPECT_EQ(form.Form().edType->text(), QString("DBASE"));
    EXPECT_EQ(form.Form().edFileName->text().toStdString(), folder + "parcels.dbf");
    // Painting the grids reads their rows; the choices stay.
    form.grab();
    EXPECT_EQ(tables.RecNo(), 2);
    EXPECT_TRUE(form.PreviewData().Active());
    // Model rows start at 0, so row 1 is the second alias. Reading it for display must not make it
    // current, or the table list would change; the record number checked next is still 1.
    EXPECT_EQ(aliasGrid.model()->data(aliasGrid.model()->index(1, 0)).toString(), QString("Nowhere"));
    EXPECT_EQ(aliases.RecNo(), 1);
    form.btOkClick();
    EXPECT_EQ(form.OpenType, 1);
    EXPECT_EQ(form.OpenDatabaseName, "Streets");
    EXPECT_EQ(form.OpenTableName, "parcels.dbf");
    EXPECT_TRUE(recording.Messages.empty());
}

TEST_F(TablePicker, AnAliasThatCannotBeOpenedReportsTheDataAccessError)
{
    TfmOpenBase form;
    form.show();
    form.ShowPage(1);
    form.TableListData().MoveTo(2);
    // The preview has to be open first; otherwise its being closed after the failure would prove
    // nothing.
    ASSERT_TRUE(form.PreviewData().Active());
    form.AliasData().MoveTo(2);
    EXPECT_FALSE(form.TableListData().Active());
    EXPECT_FALSE(form.PreviewData().Active());
    // Exactly one message: the failed alias is reported once, although both the table list and the
    // preview are closed.
    ASSERT_EQ(recording.Messages.size(), 1u);
    EXPECT_EQ(recording.Messages[0].Text, "Для псевдонима Nowhere не задан путь к базе данных");
    form.btOkClick();
    // OK still hands over the alias that is current, with an empty table name because no table
    // could be listed.
    EXPECT_EQ(form.OpenDatabaseName, "Nowhere");
    EXPECT_EQ(form.OpenTableName, "");
}

TEST_F(TablePicker, TheNewTableModeShowsTheNameBoxAndFocusesItOnShowing)
{
    TfmOpenBase form;
    EXPECT_TRUE(form.Form().edNewTable->isHidden());
    EXPECT_TRUE(form.Form().lbNewTable->isHidden());
    EXPECT_EQ(form.Form().lbNewTable->text(), QString::fromUtf8("Имя таблицы:"));
    form.SetNewTableMode(true);
    EXPECT_FALSE(form.Form().edNewTable->isHidden());
    form.show();
    // Showing a form does not by itself ensure that it becomes the active window, so it is
    // activated explicitly before the focus is checked.
    QApplication::setActiveWindow(&form);
    EXPECT_EQ(form.focusWidget(), form.Form().edNewTable);
    form.SetNewTableMode(false);
    EXPECT_TRUE(form.Form().edNewTable->isHidden());
}

} // namespace
