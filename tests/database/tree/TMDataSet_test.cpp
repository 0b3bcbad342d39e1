/*
 * Checks how datasets and the fields, forms and links they own are written to a stream and read
 * back, and what their classes answer about themselves. Most round trips go one way: an object is
 * saved to bytes, a fresh object of the same class loads them, and saving that one must give the
 * same bytes. KINDS runs the dataset tests over four classes, and CLASSES runs the class tests
 * over a wider table. Other tests compare bytes with a written-out layout, or cut and patch a
 * record at fixed offsets, so a change of the stored format breaks them. No dataset is opened
 * here.
 */
#include "database/tree/TMDataSet.h"
#include "database/tree/TMField.h"
#include "database/tree/TMViewForm.h"
#include "database/tree/TMapLinkInfo.h"

#include "foundation/drawing/EMObjectLoad.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Returns the raw bytes, zeros included. The tests pass them through ToHex before comparing, so
// that a mismatch can be read.
std::string Saved(TMObject& object)
{
    MemoryStream stream;
    object.SaveToStream(stream);
    return stream.Bytes();
}

// Everything a dataset of a group file can hold: a field of its kind with
// a lookup property, a map field, a read-only field; a map form with a view
// field; a map link; flags, name and note.
void Fill(TMDataSet& dataSet, int32_t kindFieldCode)
{
    dataSet.SetName("Дома");
    dataSet.SetNote("жилой фонд");
    dataSet.SetReadOnly(true);
    dataSet.SetNoDelete(true);
    // The casts are not exclusive: an ADO table passes this one and the TmADOTable one below, so
    // it gets both its name and its flag.
    if (auto* table = dynamic_cast<TMTable*>(&dataSet))
        table->SetTableName("houses");
    if (auto* query = dynamic_cast<TMQuery*>(&dataSet))
        query->SetSQL("SELECT * FROM \"houses\"\r\nWHERE n > 1");
    if (auto* ado = dynamic_cast<TmADOTable*>(&dataSet))
        ado->SetTableDirect(true);
    if (auto* bde = dynamic_cast<TMBDETable*>(&dataSet))
        bde->SetExclusive(true);

    // The code must be that of the dataset's own field class. For another one AddNewByCode returns
    // null, and the calls below would go through a null pointer.
    auto* code = static_cast<TMField*>(dataSet.Fields().AddNewByCode(kindFieldCode));
    code->SetName("Код");
    code->SetDataName("ID");
    code->SetFieldType(3);
    code->SetViewOnFind(true);
    code->Property().SetTableLink(true);
    // The linked dataset and its fields are given by name only, so nothing called Улицы has to
    // exist for saving and loading.
    code->Property().SetLinkedDataSet("Улицы");
    code->Property().SetKeyField("ID");
    code->Property().SetDisplayField("Название");
    // Code 4113 is the map field, which both the ADO and the BDE datasets accept beside their own
    // field class.
    auto* map = static_cast<TMField*>(dataSet.Fields().AddNewByCode(4113));
    map->SetName("Слой");
    map->SetDataName("LAYER");
    map->SetSize(12);
    map->Property().SetValueList(true);
    map->Property().SetValueListText("1\r\n2\r\n3");
    map->Property().SetOnlyFromList(true);
    auto* note = static_cast<TMField*>(dataSet.Fields().AddNewByCode(kindFieldCode));
    note->SetName("Примечание");
    note->SetDataName("NOTE");
    note->SetFieldType(16);
    note->SetReadOnly(true);
    note->SetAlignment(2);
    note->Property().SetIsLink(true);

    // AddNew creates the map form here, not the plain TMViewForm; the cast and SetPercent depend
    // on that.
    auto* form = static_cast<TMapForm*>(dataSet.ViewForms().AddNew());
    form->SetName("Карточка");
    form->SetPercent(30);
    auto* viewField = static_cast<TMViewField*>(form->Fields().AddNew());
    // The view field keeps the name of a dataset field. After loading it must lead to the field
    // object of the loaded dataset, which the round trip checks.
    viewField->SetFieldName("Код");
    viewField->SetDataW(25);

    dataSet.MapLink().SetLinkType(TMapLinkInfo::LINK_BY_OBJECT_CODE);
    dataSet.MapLink().SetField1("Слой");
    dataSet.MapLink().SetField2("Код");
}

// One dataset class under test: a factory that takes the owner, the class code expected of the
// dataset, and the code of the fields it accepts.
struct DataSetKind {
    const char* Name;
    std::function<std::unique_ptr<TMDataSet>(TMObject*)> Make;
    int32_t Code;
    int32_t FieldCode;
};

// The field code goes with the data access, not with table or query: both ADO rows have 4110 and
// both BDE rows 4115.
const DataSetKind KINDS[] = {
    {"ADOTable", [](TMObject* o) { return std::make_unique<TmADOTable>(o); }, 4112, 4110},
    {"BDETable", [](TMObject* o) { return std::make_unique<TMBDETable>(o); }, 4117, 4115},
    {"ADOQuery", [](TMObject* o) { return std::make_unique<TmADOQuery>(o); }, 4124, 4110},
    {"BDEQuery", [](TMObject* o) { return std::make_unique<TMBDEQuery>(o); }, 4118, 4115},
};

class DataSetKinds : public testing::TestWithParam<DataSetKind> {};

} // namespace

TEST_P(DataSetKinds, WholeDataSetRoundTripsByteForByte)
{
    // The owner gives the full name its prefix, B. in front of Дома. It is declared first so that
    // it outlives both datasets made from it.
    TMDBObject database(nullptr);
    database.SetName("B");
    std::unique_ptr<TMDataSet> dataSet = GetParam().Make(&database);
    EXPECT_EQ(dataSet->ClassCode(), GetParam().Code);
    EXPECT_EQ(dataSet->GetFieldClass().ClassCode(), GetParam().FieldCode);
    Fill(*dataSet, GetParam().FieldCode);
    std::string bytes = Saved(*dataSet);

    std::unique_ptr<TMDataSet> back = GetParam().Make(&database);
    MemoryStream in(bytes);
    back->LoadFromStream(in, true);
    // The load must use up the whole record: bytes left over would be taken for the next object in
    // a larger file.
    EXPECT_EQ(in.Position(), in.Size());
    EXPECT_EQ(ToHex(Saved(*back)), ToHex(bytes));

    EXPECT_EQ(back->GetFullName(), "B.Дома");
    EXPECT_EQ(back->FullName(), "B.Дома");
    EXPECT_EQ(back->GetNote(), "жилой фонд");
    EXPECT_TRUE(back->GetReadOnly());
    EXPECT_FALSE(back->GetNoInsert());
    EXPECT_TRUE(back->GetNoDelete());
    // Loading fills the object through many values, yet it must end up neither new nor modified.
    EXPECT_FALSE(back->IsNew());
    EXPECT_FALSE(back->GetModified());
    ASSERT_EQ(back->Fields().GetCount(), 3);
    EXPECT_EQ(back->Fields().GetField(0)->ClassCode(), GetParam().FieldCode);
    EXPECT_EQ(back->Fields().GetField(1)->ClassCode(), 4113);
    TMField* code = back->FieldByName("Код");
    ASSERT_NE(code, nullptr);
    // The owner of a field is the dataset itself, not the list that holds it.
    EXPECT_EQ(code->GetOwner(), back.get());
    EXPECT_EQ(code->GetOwnerDataSet(), back.get());
    EXPECT_TRUE(code->IsLookup());
    EXPECT_EQ(code->Property().DisplayField(), "Название");
    EXPECT_EQ(back->FieldByName("Слой")->Property().ValueListText(), "1\r\n2\r\n3");
    EXPECT_EQ(back->FieldByName("Примечание")->FieldType(), 16);
    ASSERT_EQ(back->ViewFormCount(), 1);
    TMViewForm* form = back->ViewForms().GetForm(0);
    EXPECT_EQ(form->GetOwner(), back.get());
    EXPECT_EQ(static_cast<TMapForm*>(form)->Percent(), 30);
    EXPECT_EQ(form->Fields().GetField(0)->GetField(), code);
    EXPECT_EQ(back->GetLinkType(), TMapLinkInfo::LINK_BY_OBJECT_CODE);
    EXPECT_EQ(back->MapLink().Field2(), "Код");
    if (auto* table = dynamic_cast<TMTable*>(back.get())) {
        EXPECT_EQ(table->GetTableName(), "houses");
    }
    if (auto* query = dynamic_cast<TMQuery*>(back.get())) {
        EXPECT_EQ(query->GetSQL(), "SELECT * FROM \"houses\"\r\nWHERE n > 1");
    }
}

TEST_P(DataSetKinds, FieldOfAnotherKindIsRefused)
{
    std::unique_ptr<TMDataSet> dataSet = GetParam().Make(nullptr);
    // Picks the field code of the other data access, so an ADO dataset is offered a BDE field and
    // the reverse.
    int32_t other = GetParam().FieldCode == 4110 ? 4115 : 4110;
    EXPECT_EQ(dataSet->Fields().AddNewByCode(other), nullptr);
    // The base class TMField, code 4104, is refused as well.
    EXPECT_EQ(dataSet->Fields().AddNewByCode(4104), nullptr);
    // A stored field list naming such a class does not load.
    std::string bytes = Saved(*dataSet);
    // These are the bytes of 4105, hex 1009, the code of the field list, lowest byte first.
    std::string list = "09 10 00 00";
    size_t at = bytes.find(HexBytes(list));
    ASSERT_NE(at, std::string::npos);
    // The list's item count 0 becomes 1 with an item of the other class.
    size_t countAt = at + 8 + 4 + 15 + 4 + 4; // code, size, flags, name "MFieldList", note, sub-items
    // Guards the offset sum above. Code and size take 8 bytes, the name 4 for its length and 11
    // for MFieldList with its closing zero; if the layout shifts, the test stops here and does not
    // patch the wrong place.
    ASSERT_EQ(ToHex(bytes.substr(countAt, 4)), "00 00 00 00");
    // The added item is only its four code bytes, copied in memory order, which on a little-endian
    // machine is the stored order. No body is needed, because the load must already fail on the
    // code.
    std::string damaged = bytes.substr(0, countAt) + HexBytes("01 00 00 00") +
                          std::string(reinterpret_cast<const char*>(&other), 4) + bytes.substr(countAt + 4);
    std::unique_ptr<TMDataSet> back = GetParam().Make(nullptr);
    MemoryStream in(damaged);
    EXPECT_THROW(back->LoadFromStream(in, true), EMObjectLoad);
}

// The row's name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, DataSetKinds, testing::ValuesIn(KINDS),
                         [](const testing::TestParamInfo<DataSetKind>& info) { return info.param.Name; });

// The ADO table name is stored as a wide string, the BDE one in the code
// page; both follow the dataset's name and note.
TEST(TMTable, TableNameIsWideInADOAndNarrowInBDE)
{
    TmADOTable ado(nullptr);
    ado.SetName("T");
    ado.SetTableName("Ж");
    std::string bytes = Saved(ado);
    // Read in fours: code 4112 as 10 10, size 24, flags, then name length 2 with T and its zero.
    // The empty note is a length of 1 with no byte after it. The table name has length 4: 16 04 is
    // the letter Ж in UTF-16, followed by a two-byte zero.
    EXPECT_EQ(ToHex(bytes.substr(0, 30)), ToHex(HexBytes("10 10 00 00 18 00 00 00 00 00 00 00 02 00 00 00 54 00"
                                                          "01 00 00 00 04 00 00 00 16 04 00 00")));
    EXPECT_EQ(ToHex(bytes.substr(30, 5)), ToHex(HexBytes("00 02 00 00 00"))); // TableDirect, two sub-items

    TMBDETable bde(nullptr);
    bde.SetName("T");
    bde.SetTableName("Ж");
    bytes = Saved(bde);
    // The same layout with code 4117, but the table name has length 2: c6 is Ж in code page 1251,
    // followed by one zero byte. The size is therefore 22 and not 24.
    EXPECT_EQ(ToHex(bytes.substr(0, 28)), ToHex(HexBytes("15 10 00 00 16 00 00 00 00 00 00 00 02 00 00 00 54 00"
                                                          "01 00 00 00 02 00 00 00 c6 00")));
}

TEST(TMTable, OlderBDERecordWithoutTheExclusiveFlagLoads)
{
    TMBDETable table(nullptr);
    table.SetName("T");
    table.SetTableName("t");
    std::string bytes = Saved(table);
    // Drop the last byte of the record (Exclusive) and shrink the size.
    std::string older = bytes.substr(0, 4) + HexBytes("15 00 00 00") + bytes.substr(8, 20) + bytes.substr(29);
    TMBDETable back(nullptr);
    // Set to true beforehand to show that a missing flag leaves the object's value alone; a reader
    // that reset it to false would fail below.
    back.SetExclusive(true);
    MemoryStream in(older);
    back.LoadFromStream(in, true);
    EXPECT_EQ(in.Position(), in.Size());
    EXPECT_EQ(back.GetTableName(), "t");
    EXPECT_TRUE(back.Exclusive());
}

TEST(TMapLinkInfo, StoresNeitherNameNorNote)
{
    TMapLinkInfo link(nullptr);
    link.SetLinkType(TMapLinkInfo::LINK_BY_AREA);
    link.SetField1("X1");
    link.SetField4("Y2");
    // The size 1d is 29, though only 27 bytes follow before the sub-item count: 4 for the flags, 1
    // for the link type, 7 for X1, 4 each for the two empty fields, and 7 for Y2. Each empty
    // string adds 1 to the size for a closing zero that is not written.
    const std::string expected = HexBytes("01 00 00 00 1d 00 00 00 00 00 00 00 04"
                                          "03 00 00 00 58 31 00 01 00 00 00 01 00 00 00"
                                          "03 00 00 00 59 32 00 00 00 00 00");
    EXPECT_EQ(ToHex(Saved(link)), ToHex(expected));
    TMapLinkInfo back(nullptr);
    MemoryStream in(expected);
    back.LoadFromStream(in, true);
    EXPECT_EQ(back.LinkType(), TMapLinkInfo::LINK_BY_AREA);
    EXPECT_EQ(back.Field1(), "X1");
    EXPECT_EQ(back.Field4(), "Y2");
}

TEST(TMDataSet, MapLinkAndListsCountInItsModifiedState)
{
    TmADOQuery query(nullptr);
    query.SetModified(false);
    // Field3 and the query text are already empty, so setting them to the same value is no change
    // and must not mark the query.
    query.MapLink().SetField3("");
    query.SetSQL("");
    EXPECT_FALSE(query.GetModified());
    query.MapLink().SetField3("S");
    EXPECT_TRUE(query.GetModified());
    // Clearing the state on the query reaches down to its map link as well; otherwise the link
    // would keep the query marked.
    query.SetModified(false);
    EXPECT_FALSE(query.MapLink().GetModified());
    query.Fields().AddNewByCode(4110);
    EXPECT_TRUE(query.GetModified());
    query.SetModified(false);
    query.SetSQL("SELECT 1");
    EXPECT_TRUE(query.GetModified());
}

TEST(TMDataSet, KeepsEachBoundLayerOnce)
{
    TMTable table(nullptr);
    // The dataset only keeps the pointers; this one is never followed.
    auto* layer = reinterpret_cast<TMapLayer*>(&table);
    table.AddLayer(layer);
    table.AddLayer(layer);
    // The second add finds the layer already there and the null is ignored, so one entry is left
    // and a single RemoveLayer empties the list.
    table.AddLayer(nullptr);
    EXPECT_EQ(table.Layers().size(), 1u);
    table.RemoveLayer(layer);
    EXPECT_TRUE(table.Layers().empty());
}

TEST(TMTableList, ItemsAreOfTheClassTheDatabaseNamesAndOwnedByIt)
{
    TMDBObject database(nullptr);
    database.SetName("B");
    // The list is given the database as owner and passes it on to its items, which is why the full
    // name of a table is B.T without the list's name in it.
    TMTableList tables(&database);
    // The item class has to be set before AddNew or a load, since the list itself does not fix
    // whether it holds ADO or BDE tables.
    tables.SetItemClass(TmADOTable::StaticClass());
    auto* table = static_cast<TmADOTable*>(tables.AddNew());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetOwner(), &database);
    table->SetName("T");
    table->SetTableName("t");
    EXPECT_EQ(tables.FindByFullName("B.T"), table);
    EXPECT_EQ(tables.GetName(), "MTableList");
    std::string bytes = Saved(tables);

    TMTableList back(&database);
    back.SetItemClass(TmADOTable::StaticClass());
    MemoryStream in(bytes);
    back.LoadFromStream(in, true);
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(ToHex(Saved(back)), ToHex(bytes));
    EXPECT_EQ(back.GetDataSet(0)->GetOwner(), &database);

    // A BDE table in an ADO database's list is a code error.
    TMTableList bdeList(&database);
    bdeList.SetItemClass(TMBDETable::StaticClass());
    MemoryStream again(bytes);
    // The exception is caught by hand because its text matters: the code found in the stream comes
    // first, then the one the list expects.
    try {
        bdeList.LoadFromStream(again, true);
        FAIL() << "no error";
    } catch (const EMObjectLoad& e) {
        EXPECT_STREQ(e.what(), "Ошибка кода при чтении 4112/4117");
    }

    TMQueryList queries(&database);
    queries.SetItemClass(TMBDEQuery::StaticClass());
    // AddNew makes an object of the class set above, so the code is that of the BDE query and not
    // of the plain TMQuery.
    EXPECT_EQ(queries.AddNew()->ClassCode(), 4118);
    EXPECT_EQ(queries.GetDisplayText(0), "запросы");
}

TEST(TMTable, DropStatementQuotesTheTableName)
{
    TmADOTable ado(nullptr);
    ado.SetTableName("my table");
    // ADO puts the name in square brackets and BDE in double quotes. The quoting keeps a name with
    // a space, as here, one identifier.
    EXPECT_EQ(ado.GetDropSQL(), "DROP TABLE [my table]");
    TMBDETable bde(nullptr);
    bde.SetTableName("t.db");
    EXPECT_EQ(bde.GetDropSQL(), "DROP TABLE \"t.db\"");
    EXPECT_TRUE(bde.SupportsCreate());
    TmADOQuery query(nullptr);
    // A query has no table of its own to drop, so it refuses both the drop and the mark for
    // deletion.
    EXPECT_FALSE(query.SupportsDrop());
    EXPECT_FALSE(query.MarkDeleted());
    EXPECT_EQ(query.QuoteName("q"), "[q]");
}

namespace {
// What one class must answer about itself. Class points to a function, so the class object is
// fetched when a test runs and not while the table is being initialised.
struct ClassRow {
    const char* Name;
    const TMObjectClass& (*Class)();
    int32_t Code;
    int Image;
    const char* Caption0;
    const char* Caption1;
};

// Classes without a caption of their own answer with the class name. The form classes have two
// different captions, the second in the accusative, as a menu phrase needs it. TMDataSet and
// TMapLinkInfo both answer code 1, so that code does not tell them apart.
const ClassRow CLASSES[] = {
    {"TMDataSet", &TMDataSet::StaticClass, 1, 0, "TMDataSet", "TMDataSet"},
    {"TMTable", &TMTable::StaticClass, 4102, 4, "TMTable", "TMTable"},
    {"TmADOTable", &TmADOTable::StaticClass, 4112, 4, "TmADOTable", "TmADOTable"},
    {"TMBDETable", &TMBDETable::StaticClass, 4117, 4, "TMBDETable", "TMBDETable"},
    {"TMQuery", &TMQuery::StaticClass, 4108, 18, "TMQuery", "TMQuery"},
    {"TmADOQuery", &TmADOQuery::StaticClass, 4124, 18, "TmADOQuery", "TmADOQuery"},
    {"TMBDEQuery", &TMBDEQuery::StaticClass, 4118, 18, "TMBDEQuery", "TMBDEQuery"},
    {"TMTableList", &TMTableList::StaticClass, 4107, 16, "TMTableList", "TMTableList"},
    {"TMQueryList", &TMQueryList::StaticClass, 4109, 20, "TMQueryList", "TMQueryList"},
    {"TMField", &TMField::StaticClass, 4104, 9, "TMField", "TMField"},
    {"TmADOField", &TmADOField::StaticClass, 4110, 9, "TmADOField", "TmADOField"},
    {"TmBDEField", &TmBDEField::StaticClass, 4115, 9, "TmBDEField", "TmBDEField"},
    {"TMapField", &TMapField::StaticClass, 4113, 9, "поле карты", "поле карты"},
    {"TMFieldList", &TMFieldList::StaticClass, 4105, 10, "TMFieldList", "TMFieldList"},
    {"TMIndex", &TMIndex::StaticClass, 4106, 0, "TMIndex", "TMIndex"},
    {"TFieldProperty", &TFieldProperty::StaticClass, 4114, 0, "TFieldProperty", "TFieldProperty"},
    {"TMapLinkInfo", &TMapLinkInfo::StaticClass, 1, 0, "TMapLinkInfo", "TMapLinkInfo"},
    {"TMViewForm", &TMViewForm::StaticClass, 4121, 13, "форма данных", "форму данных"},
    {"TMapForm", &TMapForm::StaticClass, 4123, 13, "форма данных для карты", "форму данных для карты"},
    {"TViewFormList", &TViewFormList::StaticClass, 4122, 14, "TViewFormList", "TViewFormList"},
    {"TMViewField", &TMViewField::StaticClass, 4119, 0, "поле данных", "поле данных"},
    {"TMViewFieldList", &TMViewFieldList::StaticClass, 4120, 1, "TMViewFieldList", "TMViewFieldList"},
};

class StoredClasses : public testing::TestWithParam<ClassRow> {};
} // namespace

TEST_P(StoredClasses, AnswerTheirCodeImageAndCaptions)
{
    const ClassRow& row = GetParam();
    const TMObjectClass& cls = row.Class();
    EXPECT_EQ(cls.ClassName(), row.Name);
    EXPECT_EQ(cls.ClassCode(), row.Code);
    EXPECT_EQ(cls.ClassImageIndex(), row.Image);
    EXPECT_EQ(cls.ClassCaption(0), row.Caption0);
    EXPECT_EQ(cls.ClassCaption(1), row.Caption1);
    std::unique_ptr<TMObject> object = cls.Create(nullptr);
    ASSERT_NE(object, nullptr);
    // Compares addresses: an object must answer with the very class object that created it, not
    // with an equal copy.
    EXPECT_EQ(&object->ClassType(), &cls);
    // A new object written and read back by its own class keeps its bytes.
    std::string bytes = Saved(*object);
    // The object is still empty here, so this covers the default values, while Fill covers the
    // filled ones for datasets.
    std::unique_ptr<TMObject> back = cls.Create(nullptr);
    MemoryStream in(bytes);
    back->LoadFromStream(in, true);
    EXPECT_EQ(ToHex(Saved(*back)), ToHex(bytes));
}

INSTANTIATE_TEST_SUITE_P(Classes, StoredClasses, testing::ValuesIn(CLASSES),
                         [](const testing::TestParamInfo<ClassRow>& info) { return info.param.Name; });

TEST(StoredClasses, ListsShowTheirOwnTexts)
{
    TMTable table(nullptr);
    EXPECT_EQ(table.Fields().GetDisplayText(0), "поля");
    EXPECT_EQ(table.ViewForms().GetDisplayText(0), "формы данных");
    EXPECT_EQ(TMViewFieldList(nullptr).GetDisplayText(0), "поля формы");
    EXPECT_EQ(TMTableList(nullptr).GetDisplayText(0), "таблицы");
    TMapForm form(nullptr);
    // The command text is built around the accusative caption, the same words that ClassCaption(1)
    // gives for TMapForm.
    EXPECT_EQ(form.GetCaption(2), "Добавить форму данных для карты...");
}
