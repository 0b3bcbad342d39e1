#include "database/tree/TDBList.h"

#include "database/tree/LoadDBList.h"
#include "foundation/persistence/EListStreamLoad.h"
#include "platform/db/TableDataSet.h"
#include "platform/db/TableEngines.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"
#include "platform/files/ProgramFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The global list must not outlive a test, nor the program's folder.
class DBListFile : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetProgramFileName("");
        try {
            SaveDBListAtExit();
        } catch (...) {
        }
    }

    TempDir Dir;
};

std::string Saved(TStreamList& list)
{
    MemoryStream stream;
    list.SaveToStream(stream);
    return stream.Bytes();
}

// A list using every stored field: two databases, an entry with a table
// description of two fields, an entry without one.
std::unique_ptr<TDBList> RichList()
{
    auto list = std::make_unique<TDBList>();
    for (int d = 0; d < 2; ++d) {
        auto base = std::make_unique<TAdvDBase>(list.get());
        base->SetNumber(7 + d);
        base->Lines().Add("строка базы " + std::to_string(d));
        auto plain = std::make_unique<TDBListItem>(base.get());
        plain->SetTableFile("C:\\Карта\\улицы.db");
        base->Add(std::move(plain));
        auto withSet = std::make_unique<TDBListItem>(base.get());
        withSet->SetTableFile("дома.dbf");
        withSet->SetHasSet(1);
        base->Add(std::move(withSet));
        list->Add(std::move(base));
    }
    // Loading makes the sets; build the described one through a load of its
    // own stream form, then fill it.
    MemoryStream stream;
    list->SaveToStream(stream);
    stream.SetPosition(0);
    auto loaded = std::make_unique<TDBList>();
    loaded->LoadFromStream(stream);
    TDBSet* set = loaded->Databases(0)->Entries(1)->Set();
    set->SetCaption("Дома");
    set->SetDatabaseName("Город");
    set->SetTableName("дома");
    set->SetKind(3);
    set->SetSetFlags(0x0B);
    set->Lines().Add("описание");
    for (int f = 0; f < 2; ++f) {
        auto pole = std::make_unique<TMDBPole>(set);
        pole->SetCaption("Поле " + std::to_string(f));
        pole->SetFieldName("F" + std::to_string(f));
        pole->SetKind(uint8_t(4 + f));
        pole->SetWidth(int16_t(30 + f));
        pole->SetDecimals(int16_t(f));
        pole->SetText("текст");
        pole->SetValue(2, 1.5 * (f + 1));
        pole->SetPoleFlags(0x10 + f);
        pole->SetTexts(4, "четвёртый");
        pole->Lines().Add("строка поля");
        set->Add(std::move(pole));
    }
    return loaded;
}

TEST(TDBList, EmptyListAndMinimalEntryHaveTheStoredLayout)
{
    TDBList empty;
    EXPECT_EQ(ToHex(Saved(empty)), ToHex(HexBytes("00 12  00 00 00 00  00 00 00 00")));

    // A database of the kind the program makes (Number alone in a 4-byte
    // header) holding one entry "A" without a description.
    TDBList list;
    auto base = std::make_unique<TAdvDBase>(&list);
    base->SetNumber(5);
    auto item = std::make_unique<TDBListItem>(base.get());
    item->SetTableFile("A");
    base->Add(std::move(item));
    list.Add(std::move(base));
    EXPECT_EQ(ToHex(Saved(list)), ToHex(HexBytes("00 12  00 00 00 00  01 00 00 00"
                                                 "  00 00  04 00 00 00  05 00 00 00"
                                                 "  00 00 00 00" // database lines
                                                 "  01 00 00 00" // entries
                                                 "  07 00 00 00  02 00 00 00 41 00  00")));
}

TEST(TDBList, ProgramWrittenListReadsAndWritesBackByteForByte)
{
    std::unique_ptr<TDBList> list = RichList();
    const std::string first = Saved(*list);

    MemoryStream stream(first);
    TDBList again;
    again.LoadFromStream(stream);
    EXPECT_EQ(ToHex(Saved(again)), ToHex(first));

    ASSERT_EQ(again.Count(), 2);
    TAdvDBase* base = again.Databases(0);
    EXPECT_EQ(base->Number(), 7);
    EXPECT_EQ(base->Lines()[0], "строка базы 0");
    EXPECT_EQ(base->Entries(0)->TableFile(), "C:\\Карта\\улицы.db");
    // Every loaded entry has a description, stored or not.
    ASSERT_NE(base->Entries(0)->Set(), nullptr);
    EXPECT_EQ(base->Entries(0)->Set()->TableName(), "Table");
    TDBSet* set = base->Entries(1)->Set();
    EXPECT_EQ(set->Owner(), base);
    EXPECT_EQ(set->DatabaseName(), "Город");
    EXPECT_EQ(set->SetFlags(), 0x0B);
    ASSERT_EQ(set->Count(), 2);
    TMDBPole* pole = set->Poles(1);
    EXPECT_EQ(pole->FieldName(), "F1");
    EXPECT_EQ(pole->Width(), 31);
    EXPECT_DOUBLE_EQ(pole->Value(2), 3.0);
    EXPECT_EQ(pole->Texts(4), "четвёртый");
    EXPECT_EQ(pole->Lines()[0], "строка поля");
}

// The header layouts the program no longer makes read and write back when
// the reader is set to the same kind.
TEST(TDBList, EveryDatabaseHeaderKindRoundTrips)
{
    const int32_t sizes[] = {
        int32_t(5 + 4 + 1 + 5 + 2), // caption "База" (4 bytes in CP1251), flag, name "db"
        int32_t(4 + 5 + 4 + 1 + 5 + 2), 5 + 4, 4};
    for (uint8_t kind = 0; kind <= 3; ++kind) {
        SCOPED_TRACE(int(kind));
        TAdvDBase base;
        base.SetHeaderKind(kind);
        base.SetNumber(42);
        base.SetCaption("База");
        base.SetFlag(0);
        base.SetName("db");
        base.SetPath("c:\\p");
        EXPECT_EQ(base.HeaderSize(), sizes[kind]);
        const std::string bytes = Saved(base);
        MemoryStream stream(bytes);
        TAdvDBase again;
        again.SetHeaderKind(kind);
        again.LoadFromStream(stream);
        EXPECT_EQ(ToHex(Saved(again)), ToHex(bytes));
        EXPECT_EQ(again.Number(), kind == 1 || kind == 3 ? 42 : 0);
        EXPECT_EQ(again.Name(), kind <= 1 ? "db" : "");
        EXPECT_EQ(again.Path(), kind == 2 ? "c:\\p" : "");
    }
}

TEST(TDBList, ShorterFieldBlockKeepsTheDefaultsOfTheMissingFields)
{
    // A field description cut after its kind byte, with an empty line list.
    const std::string bytes = HexBytes("0b 00 00 00  02 00 00 00 58 00  00 00 00 00  07"
                                       "  00 00 00 00");
    MemoryStream stream(bytes);
    TMDBPole pole;
    pole.LoadFromStream(stream);
    EXPECT_EQ(pole.Caption(), "X");
    EXPECT_EQ(pole.FieldName(), "");
    EXPECT_EQ(pole.Kind(), 7);
    EXPECT_EQ(pole.Width(), 20);
    EXPECT_EQ(pole.PoleFlags(), 1);
    EXPECT_EQ(stream.Position(), stream.Size());

    TMDBPole fresh;
    EXPECT_EQ(fresh.Caption(), "Поле");
    EXPECT_EQ(fresh.FieldName(), "Field");
    EXPECT_EQ(fresh.Kind(), 2);
}

TEST(TDBList, DatabaseOrDescriptionWithAnotherListCodeRaises)
{
    std::unique_ptr<TDBList> list = RichList();
    std::string bytes = Saved(*list);
    // The first database's code (offset 10), then the first description's.
    const size_t describedSetOffset = bytes.find(std::string("\x00\x11", 2));
    ASSERT_NE(describedSetOffset, std::string::npos);
    for (size_t offset : {size_t(10), describedSetOffset}) {
        std::string damaged = bytes;
        damaged[offset] = '\x05';
        MemoryStream stream(damaged);
        TDBList again;
        try {
            again.LoadFromStream(stream);
            ADD_FAILURE() << "loaded at offset " << offset;
        } catch (const EListStreamLoad& e) {
            EXPECT_EQ(e.Code(), 1);
            EXPECT_STREQ(e.what(), "Несовпадение кода списка при чтении");
        }
    }
}

TEST_F(DBListFile, MissingFileEndsTheRunAsAnEmptyList)
{
    const std::string name = Dir.File("dblist.bin");
    LoadDBList(name);
    ASSERT_NE(DBList(), nullptr);
    EXPECT_EQ(DBList()->Count(), 0);
    EXPECT_FALSE(FileExists(name));
    SaveDBListAtExit();
    EXPECT_EQ(DBList(), nullptr);
    EXPECT_EQ(ToHex(ReadFileBytes(name)), ToHex(HexBytes("00 12 00 00 00 00 00 00 00 00")));
}

TEST_F(DBListFile, LoadedFileIsWrittenBackUnchangedAndReplacedListIsSaved)
{
    const std::string first = Dir.File("first.bin");
    const std::string second = Dir.File("second.bin");
    RichList()->SaveToFile(first);
    const std::string bytes = ReadFileBytes(first);

    LoadDBList(first);
    ASSERT_EQ(DBList()->Count(), 2);
    DBList()->Databases(1)->SetNumber(99);
    // The list in use goes to its file before the next one is read.
    LoadDBList(second);
    EXPECT_NE(ReadFileBytes(first), bytes);
    LoadDBList(first);
    EXPECT_EQ(DBList()->Databases(1)->Number(), 99);
    DBList()->Databases(1)->SetNumber(8);
    SaveDBListAtExit();
    EXPECT_EQ(ToHex(ReadFileBytes(first)), ToHex(bytes));
}

TEST_F(DBListFile, BlankNameWritesNothing)
{
    LoadDBList("  ");
    ASSERT_NE(DBList(), nullptr);
    SaveDBListAtExit();
    EXPECT_FALSE(FileExists("  "));
    LoadDBList("");
    SaveDBListAtExit();
    EXPECT_EQ(DBList(), nullptr);
}

// A file the list cannot read (a group list of text lines, or a list cut
// short) raises, and the end of the run leaves it as it was.
TEST_F(DBListFile, UnreadableFileIsNeverWrittenOver)
{
    std::string good = Saved(*RichList());
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"group list", "Группа 1\r\nГруппа 2\r\n"},
        {"cut list", good.substr(0, good.size() - 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string name = Dir.File("list.bin");
        WriteFileBytes(name, c.Bytes);
        LoadDBList(Dir.File("other.bin"));
        EXPECT_THROW(LoadDBList(name), Exception);
        EXPECT_EQ(DBList(), nullptr);
        SaveDBListAtExit();
        EXPECT_EQ(ReadFileBytes(name), c.Bytes);
    }
    // The group list fails the list-code check itself.
    WriteFileBytes(Dir.File("list.bin"), cases[0].Bytes);
    try {
        LoadDBList(Dir.File("list.bin"));
        ADD_FAILURE() << "a group list loaded as an older list";
    } catch (const EListStreamLoad& e) {
        EXPECT_EQ(e.Code(), 1);
    }
}

// The description's table is a table of a database folder, reached through
// an alias or the folder's own name; the extension may be left out.
TEST_F(DBListFile, SetActiveOpensTheDescribedTableAtItsFirstRecord)
{
    SetProgramFileName(Dir.File("vorlan"));
    const std::string folder = Dir.File("town");
    std::filesystem::create_directory(folder);
    const std::string file = folder + "/streets.dbf";
    CreateTable(file, {{"NAME", FieldKind::String, 20, 0}});
    {
        std::unique_ptr<Table> t = MakeTable(file);
        t->Open();
        for (const char* name : {"Первая", "Вторая"}) {
            t->Append();
            t->SetFieldText(0, name);
            t->Post();
        }
        t->Close();
    }
    WriteFileBytes(Dir.File("DBAliases.ini"), "[Town]\r\nType=DBASE\r\nPath=town\r\n");

    for (const char* database : {"Town", folder.c_str()}) {
        SCOPED_TRACE(database);
        TDBSet set;
        set.SetDatabaseName(database);
        set.SetTableName("STREETS");
        EXPECT_FALSE(set.GetActive());
        set.SetActive(true);
        EXPECT_TRUE(set.GetActive());
        set.Table().Next();
        set.SetActive(true); // already open: stays where it is
        EXPECT_EQ(set.Table().FieldByName("NAME").AsText(), "Вторая");
        set.SetActive(false);
        EXPECT_FALSE(set.GetActive());
        set.SetActive(true);
        EXPECT_EQ(set.Table().FieldByName("NAME").AsText(), "Первая");
    }

    TDBSet missing;
    missing.SetDatabaseName("Town");
    missing.SetTableName("houses");
    EXPECT_THROW(missing.SetActive(true), ETableError);
    EXPECT_FALSE(missing.GetActive());
    missing.SetDatabaseName("Нет такой");
    EXPECT_THROW(missing.SetActive(true), ETableError);

    // An entry closes its open table as it goes.
    {
        TAdvDBase base;
        auto item = std::make_unique<TDBListItem>(&base);
        MemoryStream stream;
        item->SaveToStream(stream);
        stream.SetPosition(0);
        item->LoadFromStream(stream);
        item->Set()->SetDatabaseName("Town");
        item->Set()->SetTableName("streets.dbf");
        item->Set()->SetActive(true);
        base.Add(std::move(item));
    }
    TableDataSet exclusive(file);
    exclusive.SetExclusive(true);
    EXPECT_NO_THROW(exclusive.Open());
}

} // namespace
