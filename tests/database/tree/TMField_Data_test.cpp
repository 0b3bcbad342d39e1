// The field at work over real tables: binding to dBASE, Paradox and SQLite
// columns, values, link texts, lookups into another dataset.

#include "database/tree/TMDatabase.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMField.h"

#include "platform/db/DataSource.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlDataSet.h"
#include "platform/db/TableDataSet.h"
#include "platform/db/TableEngines.h"
#include "tests/support/TestSupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;

// A table of our engines (by the file's extension) with these rows, written
// through the data-access dataset.
void MakeTable(const std::string& file, const std::vector<FieldDef>& fields, const std::vector<Row>& rows)
{
    // Cells go to columns by position, so a row must follow the order of fields. With no rows the
    // file is left with columns only. The dataset here is local, and each test opens the file
    // again with one of its own.
    CreateTable(file, fields);
    TableDataSet data(file);
    data.Open();
    for (const Row& row : rows) {
        data.Append();
        for (size_t i = 0; i < row.size(); ++i)
            data.Fields(static_cast<int>(i)).SetAsText(row[i]);
        data.Post();
    }
}

// Name, kind, size and decimals of each column. The two decimals of AREA are what the dBASE case
// later expects as the field's precision.
const std::vector<FieldDef> kColumns = {
    {"AREA", FieldKind::Float, 10, 2},
    {"NAME", FieldKind::String, 40, 0},
    {"N", FieldKind::Integer, 6, 0},
    {"FLAG", FieldKind::Boolean, 1, 0},
};

// A field object of a field list, as the dataset makes them.
TMField* AddField(TMDataSet& dataSet, const std::string& caption, const std::string& column)
{
    // The list creates the field and keeps it; callers use the pointer but never delete it. The
    // dataset's own field class supplies the code, so the same helper serves ADO tables and plain
    // ones.
    auto* field = static_cast<TMField*>(dataSet.Fields().AddNewByCode(dataSet.GetFieldClass().ClassCode()));
    field->SetName(caption);
    field->SetDataName(column);
    return field;
}

// A String field of that size, saved (not modified).
void PresetString(TMField& field, int size)
{
    field.SetFieldType(1);
    field.SetSize(size);
    // Comes last because the two setters above mark the field modified. With the mark cleared, a
    // test can tell whether BindField changed anything.
    field.SetModified(false);
}

} // namespace

TEST(TMFieldBinding, TakesTypeSizeAndPrecisionOfEngineColumns)
{
    for (const char* extension : {".dbf", ".db"}) {
        SCOPED_TRACE(extension);
        TempDir dir;
        const std::string file = dir.File(std::string("t") + extension);
        MakeTable(file, kColumns, {{"12.5", "Иванов", "7", "True"}});
        TableDataSet data(file);
        data.Open();

        TMField area(nullptr);
        // Cleared first, so that the mark found after binding can only come from BindField, which
        // turns type 0 into 6.
        area.SetModified(false);
        area.BindField(data.FindField("AREA"));
        EXPECT_EQ(area.FieldType(), 6);
        // dBASE numbers keep their decimals; Paradox numbers are doubles.
        EXPECT_EQ(area.Precision(), std::string(extension) == ".dbf" ? 2 : -1);
        // The size is compared with the data field's own and not with a fixed number, as this loop
        // runs over two engines.
        EXPECT_EQ(area.Size(), data.FieldByName("AREA").Size());
        EXPECT_TRUE(area.GetModified());
        EXPECT_TRUE(area.IsBound());
        EXPECT_EQ(area.GetAsString(), data.FieldByName("AREA").AsText());
        // Compares the number as well, so the check does not depend on how many digits the engine
        // writes.
        EXPECT_DOUBLE_EQ(std::stod(area.GetAsString()), 12.5);

        TMField name(nullptr);
        // Type and size already agree with the NAME column, so binding has nothing to change and
        // must leave the field unmodified.
        PresetString(name, 40);
        name.BindField(data.FindField("NAME"));
        EXPECT_EQ(name.Size(), 40);
        EXPECT_FALSE(name.GetModified()) << "nothing changed";
        name.SetPrecision(3);
        // Bound straight to another column without unbinding first. The type goes from 1 to 3,
        // while the precision of 3 set just before stays.
        name.BindField(data.FindField("N"));
        EXPECT_EQ(name.FieldType(), 3);
        EXPECT_EQ(name.Precision(), 3) << "only floats give their precision";

        name.BindField(nullptr);
        EXPECT_EQ(name.BoundField(), nullptr);
        // An unbound field asks its dataset to bind it. This one has no dataset, so the answer is
        // false, and its text is empty rather than an error.
        EXPECT_FALSE(name.IsBound()) << "no dataset to bind it";
        EXPECT_EQ(name.GetAsString(), "");
    }
}

TEST(TMFieldBinding, TakesTypeSizeAndPrecisionOfSqliteColumns)
{
    TempDir dir;
    const std::string file = dir.File("d.sqlite");
    {
        // A named connection, so the default one of Qt is left alone. The inner block ends the
        // life of db and q before the name is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fields-fixture");
        db.setDatabaseName(QString::fromStdString(file));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), AREA REAL)"));
        ASSERT_TRUE(q.exec("INSERT INTO t VALUES (1, 'Петров', 3.25)"));
        db.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery object of a connection left when the connection is
    // removed, so this call stands after the block.
    QSqlDatabase::removeDatabase("fields-fixture");

    SqlConnection connection;
    connection.SetConnectionText("Provider=SQLite;Data Source=" + file);
    SqlTableDataSet data(&connection, "t");
    data.Open();
    // The SQLite driver gives no declared text length: such a column is a
    // text without a limit, as ADO gives long texts.
    TMField name(nullptr);
    // Preset to what the table declares, VARCHAR(40). Binding still replaces type 1 with 16 and
    // size 40 with 0, which is why the field ends up modified.
    PresetString(name, 40);
    name.BindField(data.FindField("NAME"));
    EXPECT_EQ(name.FieldType(), 16);
    EXPECT_EQ(name.Size(), 0);
    EXPECT_TRUE(name.GetModified());
    EXPECT_EQ(name.GetDisplayWidth(), -1);
    EXPECT_EQ(name.GetAsString(), "Петров");
    TMField area(nullptr);
    // Unlike the integer column in the test above, a float column does overwrite the precision: 4
    // becomes -1, as the driver reports none.
    area.SetPrecision(4);
    area.BindField(data.FindField("AREA"));
    EXPECT_EQ(area.FieldType(), 6);
    EXPECT_EQ(area.Precision(), -1);
    EXPECT_EQ(area.GetAsString(), "3.25");
    TMField id(nullptr);
    id.BindField(data.FindField("ID"));
    EXPECT_EQ(id.FieldType(), data.FieldByName("ID").TypeNumber());
    EXPECT_EQ(id.GetAsString(), "1");
}

TEST(TMFieldValues, ReadAndWriteThroughTheBoundField)
{
    TempDir dir;
    const std::string file = dir.File("t.dbf");
    MakeTable(file, kColumns, {{"1", "a", "7", "True"}});
    TableDataSet data(file);
    data.Open();

    TMField flag(nullptr);
    TMField name(nullptr);
    EXPECT_FALSE(flag.GetAsBoolean());
    // Setters of an unbound field drop the value. Once bound, the flag reads True from the file,
    // and "x" is never seen again.
    flag.SetAsBoolean(true); // unbound: nothing, no error
    name.SetAsString("x");
    flag.BindField(data.FindField("FLAG"));
    name.BindField(data.FindField("NAME"));
    EXPECT_TRUE(flag.GetAsBoolean());

    // The record must be in edit mode before a field writes to it. Both values go into the same
    // edit and are stored together by Post.
    data.Edit();
    flag.SetAsBoolean(false);
    name.SetAsString("Сидоров");
    data.Post();
    EXPECT_FALSE(flag.GetAsBoolean());
    EXPECT_EQ(name.GetAsString(), "Сидоров");
    EXPECT_EQ(data.FieldByName("NAME").AsText(), "Сидоров");

    // The caption and the alignment reach the bound field.
    name.SetName("Фамилия");
    EXPECT_EQ(data.FieldByName("NAME").DisplayLabel(), "Фамилия");
    // Alignment 2 of the field is Center on the data field.
    name.SetAlignment(2);
    EXPECT_EQ(data.FieldByName("NAME").Alignment(), FieldAlignment::Center);
}

TEST(TMFieldLinks, AddressAndTextOfLinkValues)
{
    TempDir dir;
    const std::string file = dir.File("t.dbf");
    // A single row with an empty DOC gives the test a record to edit. All values below are written
    // within one edit, which Cancel drops at the end.
    MakeTable(file, {{"DOC", FieldKind::String, 80, 0}}, {{""}});
    TableDataSet data(file);
    data.Open();
    data.Edit();
    TMField doc(nullptr);
    doc.BindField(data.FindField("DOC"));
    // The value already has the form of a link, text before the "#" and path after it. Only the
    // property's flag makes it one, so address and text stay empty here.
    doc.SetAsString("Plan#C:\\maps\\plan.bmp#");
    EXPECT_FALSE(doc.IsLink());
    EXPECT_EQ(doc.GetLinkAddress(), "") << "not a link";
    EXPECT_EQ(doc.GetLinkText(), "");
    doc.SetLinkFile("C:\\x.bmp");
    EXPECT_EQ(doc.GetAsString(), "Plan#C:\\maps\\plan.bmp#") << "not a link: left alone";

    doc.Property().SetIsLink(true);
    struct Case {
        const char* Value;
        const char* Address;
        const char* Text;
    };
    // The address lies between the first "#" and the next one, or runs to the end if there is no
    // second, so "sub" is dropped. Without any "#" the whole value is the address. The text is
    // what stands before the first "#"; if that is empty, the file name after the last slash or
    // backslash is used: "#C:\a\b.txt#" gives "b.txt".
    const Case cases[] = {
        {"Plan#C:\\maps\\plan.bmp#", "C:\\maps\\plan.bmp", "Plan"},
        {"C:\\maps\\plan.bmp", "C:\\maps\\plan.bmp", "plan.bmp"},
        {"#C:\\a\\b.txt#", "C:\\a\\b.txt", "b.txt"},
        {"План#C:\\a\\b.txt", "C:\\a\\b.txt", "План"},
        {"Plan#C:\\a.txt#sub#", "C:\\a.txt", "Plan"},
        {"/home/u/Схема.pdf", "/home/u/Схема.pdf", "Схема.pdf"},
        {"plan.bmp", "plan.bmp", "plan.bmp"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        doc.SetAsString(c.Value);
        EXPECT_EQ(doc.GetLinkAddress(), c.Address) << c.Value;
        EXPECT_EQ(doc.GetLinkText(), c.Text) << c.Value;
    }

    // Outside a Jet database the value becomes the path.
    doc.SetAsString("Plan#C:\\old.bmp#");
    doc.SetLinkFile("D:\\new.bmp");
    EXPECT_EQ(doc.GetAsString(), "D:\\new.bmp");
    data.Cancel();
}

TEST(TMFieldLinks, JetDatabasesKeepTheTextBeforeThePath)
{
    TempDir dir;
    const std::string file = dir.File("t.dbf");
    // Two records for the two ways to get the text: the first has "Plan" before its path, the
    // second has only a path, so its file name must serve.
    MakeTable(file, {{"DOC", FieldKind::String, 80, 0}}, {{"Plan#C:\\old.bmp#"}, {"C:\\maps\\old.bmp"}});
    TableDataSet data(file);
    data.Open();

    for (const char* provider : {"Microsoft.Jet.OLEDB.4.0", "SQLOLEDB"}) {
        SCOPED_TRACE(provider);
        TmADOBase base(nullptr);
        base.SetProvider(provider);
        auto* table = static_cast<TMDataSet*>(base.Tables()->AddNew());
        TMField* doc = AddField(*table, "Документ", "DOC");
        doc->Property().SetIsLink(true);
        doc->BindField(data.FindField("DOC"));
        const bool jet = base.IsJetProvider();

        // The round before leaves the dataset on the second record, so each provider starts by
        // going back to the first.
        data.First();
        data.Edit();
        doc->SetLinkFile("D:\\new.bmp");
        // With Jet the old text "Plan" is kept and the new path follows a single "#", with no
        // closing one. Otherwise the path replaces the whole value.
        EXPECT_EQ(doc->GetAsString(), jet ? "Plan#D:\\new.bmp" : "D:\\new.bmp");
        // Restores the stored value, so the second provider meets the same record as the first.
        data.Cancel();
        data.Next();
        data.Edit();
        doc->SetLinkFile("D:\\new.bmp");
        // This record had no text of its own, so the file name of the old path, "old.bmp", becomes
        // the text before the new one.
        EXPECT_EQ(doc->GetAsString(), jet ? "old.bmp#D:\\new.bmp" : "D:\\new.bmp");
        data.Cancel();
        // The dataset outlives the database of this round, so the field lets go of its column
        // before it is destroyed with its table.
        doc->BindField(nullptr);
    }
}

TEST(TMFieldList, FindsTheFieldBoundToADataField)
{
    TempDir dir;
    const std::string file = dir.File("t.dbf");
    // No rows are needed: binding works on the columns of the open dataset, not on a record.
    MakeTable(file, kColumns, {});
    TableDataSet data(file);
    data.Open();
    TMTable table(nullptr);
    TMField* area = AddField(table, "Площадь", "AREA");
    TMField* name = AddField(table, "Имя", "NAME");
    // This field is never bound, so its bound field is null. It is here for the last check of the
    // test.
    AddField(table, "Без столбца", "NONE");
    area->BindField(data.FindField("AREA"));
    name->BindField(data.FindField("NAME"));
    EXPECT_EQ(table.Fields().FindByBoundField(data.FindField("NAME")), name);
    EXPECT_EQ(table.Fields().FindByBoundField(data.FindField("AREA")), area);
    EXPECT_EQ(table.Fields().FindByBoundField(data.FindField("N")), nullptr);
    // A null argument must answer null and not the field without a column, whose bound field is
    // null as well.
    EXPECT_EQ(table.Fields().FindByBoundField(nullptr), nullptr);
}
