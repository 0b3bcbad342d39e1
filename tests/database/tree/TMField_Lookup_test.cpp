// Lookups: a field showing a record of another dataset of its database,
// found by the key column, over dBASE tables of a BDE database.

#include "database/tree/TMDatabase.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMField.h"

#include "platform/db/DataSource.h"
#include "platform/db/TableDataSet.h"
#include "platform/db/TableEngines.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text a lookup field shows instead of a value when no linked record or field is found.
const char* const kNotFound = "не найдено связанное поле";

// Records what BindControl passes to a lookup combo. The role is fixed, so the field also hands
// over the linked dataset's source and the key and display columns, each kept apart to be checked
// alone.
class LookupRecording : public DataControl {
public:
    DataControlRole Role() const override { return DataControlRole::LookupCombo; }
    void SetDataSource(DataSource* source) override { Source = source; }
    void SetDataField(const std::string& name) override { Field = name; }
    void SetLookupSource(DataSource* source) override { LookupSource = source; }
    void SetLookupField(const std::string& column) override { LookupField = column; }
    void SetLookupDisplay(const std::string& column) override { LookupDisplay = column; }

    DataSource* Source = nullptr;
    std::string Field;
    DataSource* LookupSource = nullptr;
    std::string LookupField;
    std::string LookupDisplay;
};

// Parcels whose OWNER column refers to the owners' ID column: owners 10 and
// 20 exist, 99 does not (yet), and the last parcel has no owner.
class FieldLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateTable(dir.File("parcels.dbf"), {{"KOD", FieldKind::Integer, 6, 0}, {"OWNER", FieldKind::Integer, 6, 0}});
        Fill("parcels.dbf", {{"1", "10"}, {"2", "20"}, {"3", "99"}, {"4", ""}});
        CreateTable(dir.File("owners.dbf"), {{"ID", FieldKind::Integer, 6, 0},
                                             {"FIO", FieldKind::String, 30, 0},
                                             {"DOC", FieldKind::String, 60, 0}});
        // The owners are stored in the other order than the parcels name them. The first parcel
        // refers to owner 10, the second record here, so taking the first record or the one at the
        // same position would show the wrong name.
        Fill("owners.dbf", {{"20", "Петров", "#C:\\docs\\petrov.pdf#"}, {"10", "Иванов", "Договор#C:\\d\\1.doc#"}});

        // The alias is the folder itself; the table names given below are file names within it.
        base.SetAliasName(dir.Path());
        parcels = AddTable("Участки", "parcels.dbf");
        owners = AddTable("Владельцы", "owners.dbf");
        owner = AddField(*parcels, "Владелец", "OWNER");
        AddField(*owners, "Код", "ID");
        AddField(*owners, "ФИО", "FIO");
        // Marks the owners' document column as a link. The test of links shown through a lookup
        // depends on this flag.
        AddField(*owners, "Документ", "DOC")->Property().SetIsLink(true);
        // The property names the dataset and its fields by caption, not by file or column: "Код"
        // stands for ID and "ФИО" for FIO. Parcel 1 with OWNER 10 thus leads to the record with ID
        // 10 and shows "Иванов".
        TFieldProperty& property = owner->Property();
        property.SetTableLink(true);
        property.SetLinkedDataSet("Владельцы");
        property.SetKeyField("Код");
        property.SetDisplayField("ФИО");
    }

    // Appends to a table that already exists, through a dataset of its own. Tests can therefore
    // also call it while the database has the same table open.
    void Fill(const std::string& name, const std::vector<std::vector<std::string>>& rows)
    {
        TableDataSet data(dir.File(name));
        data.Open();
        for (const auto& row : rows) {
            data.Append();
            for (size_t i = 0; i < row.size(); ++i)
                data.Fields(static_cast<int>(i)).SetAsText(row[i]);
            data.Post();
        }
    }

    TMDataSet* AddTable(const std::string& name, const std::string& tableName)
    {
        // The database's list makes the table and keeps it; the fixture holds plain pointers and
        // deletes nothing.
        auto* table = static_cast<TMBDETable*>(base.Tables()->AddNew());
        table->SetName(name);
        table->SetTableName(tableName);
        return table;
    }

    static TMField* AddField(TMDataSet& dataSet, const std::string& caption, const std::string& column)
    {
        auto* field = static_cast<TMField*>(dataSet.Fields().AddNewByCode(dataSet.GetFieldClass().ClassCode()));
        field->SetName(caption);
        field->SetDataName(column);
        return field;
    }

    // Declared before base, hence destroyed after it: the folder outlives the tables the database
    // has open in it.
    TempDir dir;
    TmBDEBase base{nullptr};
    TMDataSet* parcels = nullptr;
    TMDataSet* owners = nullptr;
    TMField* owner = nullptr;
};

} // namespace

TEST_F(FieldLookup, ShowsTheLinkedRecordOfTheCurrentOne)
{
    EXPECT_EQ(owner->GetAsString(), kNotFound) << "closed: no value to look up";
    parcels->Open();
    EXPECT_EQ(owner->GetAsString(), "Иванов");
    // Nobody opened owners: reading the text on the line before did.
    EXPECT_TRUE(owners->GetActive()) << "the linked dataset opens on demand";
    // Only parcels moves. The next read takes the new key, 20, and finds its owner without any
    // call on owners.
    parcels->Next();
    EXPECT_EQ(owner->GetAsString(), "Петров");
    parcels->Next();
    EXPECT_EQ(owner->GetAsString(), kNotFound) << "no owner 99";
    parcels->Next();
    EXPECT_EQ(owner->GetAsString(), kNotFound) << "a null key";
    parcels->First();
    EXPECT_EQ(owner->GetAsString(), "Иванов");
    // After a successful lookup the field answers the display field of the linked dataset, found
    // there by its caption.
    EXPECT_EQ(owner->GetLinkedField(false), owners->FieldByName("ФИО"));
    // Closing the linked dataset must not leave the lookup with a stale result: the next read
    // opens it again.
    owners->Close();
    EXPECT_EQ(owner->GetAsString(), "Иванов") << "reopened";
}

TEST_F(FieldLookup, ARecordAddedElsewhereIsFoundAfterARefresh)
{
    parcels->Open();
    // This read opens owners before the new record is written. Without it the table would first be
    // opened later, with owner 99 already in it, and no refresh would be tested.
    ASSERT_EQ(owner->GetAsString(), "Иванов");
    Fill("owners.dbf", {{"99", "Сидоров", ""}});
    // Two steps lead from parcel 1 to parcel 3, whose key is 99.
    parcels->Next();
    parcels->Next();
    EXPECT_EQ(owner->GetAsString(), "Сидоров");
}

TEST_F(FieldLookup, MissingPartsAnswerNoLinkedField)
{
    parcels->Open();
    TFieldProperty& property = owner->Property();
    struct Case {
        const char* What;
        // A pointer to the setter, so that one loop can spoil and restore each of the three names.
        void (TFieldProperty::*Set)(const std::string&);
        const char* Bad;
        const char* Good;
    };
    const Case cases[] = {
        {"dataset", &TFieldProperty::SetLinkedDataSet, "Арендаторы", "Владельцы"},
        {"key field", &TFieldProperty::SetKeyField, "Номер", "Код"},
        {"display field", &TFieldProperty::SetDisplayField, "Адрес", "ФИО"},
    };
    // Each round spoils one name, then puts it back. Reading "Иванов" afterwards shows that a
    // failed lookup is not remembered, and gives the next round a working start.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        (property.*c.Set)(c.Bad);
        EXPECT_EQ(owner->GetAsString(), kNotFound);
        EXPECT_EQ(owner->GetLinkedField(true), nullptr);
        (property.*c.Set)(c.Good);
        EXPECT_EQ(owner->GetAsString(), "Иванов");
    }
    // The cache follows a changed name.
    property.SetDisplayField("Документ");
    EXPECT_EQ(owner->GetAsString(), "Договор#C:\\d\\1.doc#");

    TMField lone(nullptr);
    // The table link alone is not enough: without an owner there is no database in which to look
    // for the dataset.
    lone.Property().SetTableLink(true);
    EXPECT_EQ(lone.GetLinkedField(true), nullptr) << "no database";
    EXPECT_EQ(lone.GetAsString(), kNotFound);
}

TEST_F(FieldLookup, ALinkShownThroughALookupIsALink)
{
    EXPECT_FALSE(owner->IsLink());
    EXPECT_EQ(owner->GetControlClass(), DataControlRole::LookupCombo);
    // The answer depends on the display field, not on a record: parcels is still closed when
    // IsLink changes to true. The control then changes from the lookup combo to a label.
    owner->Property().SetDisplayField("Документ");
    EXPECT_TRUE(owner->IsLink());
    EXPECT_EQ(owner->GetControlClass(), DataControlRole::Label);
    parcels->Open();
    // The link is split from the linked record's value. Owner 10 has the text "Договор" before the
    // "#"; owner 20 has none, so the file name "petrov.pdf" is used.
    EXPECT_EQ(owner->GetLinkText(), "Договор");
    parcels->Next();
    EXPECT_EQ(owner->GetLinkText(), "petrov.pdf");
    EXPECT_EQ(owner->GetLinkAddress(), "C:\\docs\\petrov.pdf");
}

TEST_F(FieldLookup, TheLookupComboListsTheLinkedDataset)
{
    LookupRecording combo;
    DataSource source(parcels->GetDataSet());
    // Binding opens owners, though parcels itself is never opened in this test.
    owner->BindControl(combo, &source);
    EXPECT_EQ(combo.Source, &source);
    EXPECT_EQ(combo.Field, "OWNER");
    EXPECT_TRUE(owners->GetActive());
    EXPECT_EQ(combo.LookupSource, owners->GetDataSource());
    // The property holds the captions "Код" and "ФИО"; the control receives the column names
    // behind them.
    EXPECT_EQ(combo.LookupField, "ID");
    EXPECT_EQ(combo.LookupDisplay, "FIO");

    owner->Property().SetKeyField("Номер");
    // A new control, since the first one still holds "ID" and would hide that no key column was
    // passed. The display column is passed even though the key is unknown.
    LookupRecording partial;
    owner->BindControl(partial, &source);
    EXPECT_EQ(partial.LookupField, "") << "only fields that exist";
    EXPECT_EQ(partial.LookupDisplay, "FIO");
}

TEST_F(FieldLookup, IsBoundAsksTheDatasetToBind)
{
    EXPECT_FALSE(owner->IsBound()) << "closed";
    parcels->Open();
    EXPECT_TRUE(owner->IsBound());
    // Added after the opening, so opening could not have bound it. IsBound makes the dataset bind
    // it now, and the value of the first parcel can be read.
    TMField* late = AddField(*parcels, "Код", "KOD");
    EXPECT_TRUE(late->IsBound());
    EXPECT_EQ(late->GetAsString(), "1");
    TMField* none = AddField(*parcels, "Нет", "NONE");
    // The dataset is open, but no column has this name, so the attempt to bind leaves the field
    // unbound.
    EXPECT_FALSE(none->IsBound());
    parcels->Close();
    EXPECT_EQ(late->BoundField(), nullptr) << "closing unbinds";
}
