/*
 * Tests how the file names held by a map's layers and their table links are collected and
 * replaced. SetUp builds one map in a temporary folder, with some elements closed to the user;
 * CollectFileNames or ApplyFileNames then walks it and deals with a fake replacement, which
 * answers from a table filled by the test and records what it was given. The checks compare the
 * names in the map, the returned count and failures, and the files on disk. The access mask lives
 * outside the fixture, so it is set before the map is built and put back after each test.
 */
#include "tools/layermanager/LayerFileNames.h"

#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"
#include "platform/files/Path.h"
#include "tests/mapmodel/tables/ThematicTables.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/layermanager/LayerManagerTestSupport.h"
#include "tests/mapmodel/tables/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Renames what the test tells it to and records what it was given.
class FakeReplacement : public FileNameReplacement {
public:
    void AddFile(const std::string& fileName) override { Added.push_back(fileName); }
    std::string ReplacePath(const std::string& fileName) override
    {
        // Recorded before the lookup, so names without a replacement are seen as well.
        Asked.push_back(fileName);
        auto found = NewNames.find(fileName);
        // A name that is not in the table comes back unchanged and must not be counted as a
        // change.
        return found == NewNames.end() ? fileName : found->second;
    }

    std::map<std::string, std::string> NewNames;
    std::vector<std::string> Added;
    std::vector<std::string> Asked;
};

// The map "карта.map" of a temporary folder with the parcels table:
//   group "Кадастр": contour "Участки" (участки.q&z, linked to the table),
//     the secret contour "Архив" (архив.q&z), the line layer "Без файла",
//     the plain group "Вложенная" with the text layer "Надписи"
//     (надписи.q&z), and the secret group "Тайная" with "Внутри" (внутри.q&z);
//   the contour "Дома" (дома.q&z) at the top.
// The user sees levels 0 and 1.
class LayerFileNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAccessMask(1);
        // The table has to exist before the link of "Участки" is loaded from its file.
        Parcels = std::make_unique<OpenParcels>(Dir.Path(), TABLE_KIND_OWN);
        TMapItem* cadastre = AddElement(Map, IT_GROUP, "Кадастр");
        Plots = Layer(*cadastre, IT_CONTOUR, "Участки", "участки.q&z");
        Link = &AddLoadedLink(*Plots, "Участки", Parcels->Table.FileName);
        Archive = Layer(*cadastre, IT_CONTOUR, "Архив", "архив.q&z");
        Archive->SetAccessLevel(2);
        // This layer gets no file name, so the walk has to pass over it without handing on an
        // empty one.
        AddElement(*cadastre, IT_LINE, "Без файла");
        TMapItem* nested = AddElement(*cadastre, IT_GROUP0, "Вложенная");
        Labels = Layer(*nested, IT_TEXT, "Надписи", "надписи.q&z");
        TMapItem* secret = AddElement(*cadastre, IT_GROUP, "Тайная");
        // Just the group is closed; "Внутри" gets no level of its own and has to be left out
        // because of its parent.
        secret->SetAccessLevel(2);
        Inner = Layer(*secret, IT_CONTOUR, "Внутри", "внутри.q&z");
        Houses = Layer(Map, IT_CONTOUR, "Дома", "дома.q&z");
        // Saving gives the map a folder of its own, which the test of missing stores relies on.
        Map.SaveAs(Dir.File("карта.map"));
        std::filesystem::create_directory(Dir.File("новая"));
    }

    void TearDown() override { SetAccessMask(0); }

    TMapLayer* Layer(TMapObj& parent, uint8_t itemType, const std::string& name, const std::string& file)
    {
        // The cast gives null for a type that is not a layer; the callers pass contour, line and
        // text types.
        auto* layer = dynamic_cast<TMapLayer*>(AddElement(parent, itemType, name));
        // Sets the name without writing a store, so a file found later was made by the code under
        // test or by the test itself.
        layer->SetFileName(Dir.File(file));
        return layer;
    }

    std::string New(const std::string& file) const { return Dir.File("новая/" + file); }

    // Declared first and so destroyed last, after the open table whose file lies in it.
    TempDir Dir;
    std::unique_ptr<OpenParcels> Parcels;
    TMap Map;
    TMapLayer* Plots = nullptr;
    TMapLayer* Archive = nullptr;
    TMapLayer* Labels = nullptr;
    TMapLayer* Inner = nullptr;
    TMapLayer* Houses = nullptr;
    TDBLink* Link = nullptr;
    FakeReplacement Paths;
};

TEST_F(LayerFileNames, CollectsOpenNamedChildrenAndTheirLinksInOrder)
{
    CollectFileNames(Map, Paths);
    // A layer's link comes straight after the layer, and the nested group before the elements that
    // follow its parent. "Архив" and "Внутри" are missing because they are closed.
    EXPECT_EQ(Paths.Added, (std::vector<std::string>{Dir.File("участки.q&z"), Parcels->Table.FileName,
                                                      Dir.File("надписи.q&z"), Dir.File("дома.q&z")}));
    // The element's own name is not collected; a layer has no children.
    Paths.Added.clear();
    CollectFileNames(*Plots, Paths);
    EXPECT_TRUE(Paths.Added.empty());
}

TEST_F(LayerFileNames, RenamesWithoutCreatingUnlessAsked)
{
    // The closed layers get new names as well, so their old names afterwards show that they were
    // skipped and not merely unknown to the replacement.
    for (const char* file : {"участки.q&z", "архив.q&z", "надписи.q&z", "внутри.q&z", "дома.q&z"})
        Paths.NewNames[Dir.File(file)] = New(file);
    Paths.NewNames[Parcels->Table.FileName] = New("parcels.qz&");
    // Building the map may leave marks of its own; after this, Modified on "Участки" can come from
    // the renaming alone.
    ClearModifiedBelow(Map);

    const FileNamesApplied applied = ApplyFileNames(Map, Paths, FileNameOptions{});
    // "Участки", "Надписи" and "Дома". The table has a new name too, but its link does not count
    // while the option is off.
    EXPECT_EQ(applied.Changed, 3);
    EXPECT_TRUE(applied.Failures.empty());
    EXPECT_EQ(Plots->GetFileName(), New("участки.q&z"));
    EXPECT_EQ(Labels->GetFileName(), New("надписи.q&z"));
    EXPECT_EQ(Houses->GetFileName(), New("дома.q&z"));
    EXPECT_TRUE(Plots->Modified());
    // Closed elements are neither asked about nor changed.
    EXPECT_EQ(Archive->GetFileName(), Dir.File("архив.q&z"));
    EXPECT_EQ(Inner->GetFileName(), Dir.File("внутри.q&z"));
    for (const std::string& asked : Paths.Asked)
        EXPECT_TRUE(asked != Archive->GetFileName() && asked != Inner->GetFileName()) << asked;
    // Without the option the links keep their tables.
    EXPECT_EQ(Link->FileName(), Parcels->Table.FileName);
    // A layer's store is a pair of files, .q&z and .&qz; neither may appear.
    for (const char* file : {"участки.q&z", "участки.&qz", "надписи.q&z", "дома.q&z", "parcels.qz&"})
        EXPECT_FALSE(FileExists(New(file))) << file;
}

TEST_F(LayerFileNames, CreatesMissingStoresAtExactlyTheNewName)
{
    // "Дома" moves to a name whose file is there, "Дороги" to a store whose
    // other file is, "Надписи" to a folder that does not exist while the
    // map's folder holds a file of that name.
    Layer(Map, IT_LINE, "Дороги", "дороги.q&z");
    WriteFileBytes(New("дома.q&z"), "чужой файл");
    WriteFileBytes(New("дороги.&qz"), "чужой каталог");
    WriteFileBytes(Dir.File("надписи2.q&z"), "файл в папке карты");
    Paths.NewNames[Dir.File("участки.q&z")] = New("участки.q&z");
    Paths.NewNames[Dir.File("дома.q&z")] = New("дома.q&z");
    Paths.NewNames[Dir.File("дороги.q&z")] = New("дороги.q&z");
    // Turns the absolute path into one with a drive: /a/нет/x becomes D:\a/нет/x. The failure
    // checked below names the local path again.
    Paths.NewNames[Dir.File("надписи.q&z")] = "D:\\" + Dir.File("нет/надписи2.q&z").substr(1);
    FileNameOptions options;
    options.CreateMissing = true;

    const FileNamesApplied applied = ApplyFileNames(Map, Paths, options);
    // All four names change, even the two whose stores could not be created.
    EXPECT_EQ(applied.Changed, 4);
    EXPECT_TRUE(FileExists(New("участки.q&z")));
    EXPECT_TRUE(FileExists(New("участки.&qz")));
    EXPECT_EQ(ReadFileBytes(New("дома.q&z")), "чужой файл");
    // A file at the new name means the store is taken as it is: it keeps its bytes and no second
    // file is added.
    EXPECT_FALSE(FileExists(New("дома.&qz")));
    EXPECT_EQ(ReadFileBytes(New("дороги.&qz")), "чужой каталог");
    // The foreign .&qz stands in the way, so it is kept, the .q&z is not created either, and a
    // failure is reported.
    EXPECT_FALSE(FileExists(New("дороги.q&z")));
    EXPECT_EQ(ReadFileBytes(Dir.File("надписи2.q&z")), "файл в папке карты");
    EXPECT_FALSE(FileExists(Dir.File("надписи2.&qz")));
    // Failures follow the order of the walk: "Надписи" lies inside the first group, while "Дороги"
    // was added last at the top.
    ASSERT_EQ(applied.Failures.size(), 2u);
    EXPECT_NE(applied.Failures[0].find(Dir.File("нет/надписи2.q&z")), std::string::npos) << applied.Failures[0];
    EXPECT_NE(applied.Failures[1].find(New("дороги.&qz")), std::string::npos) << applied.Failures[1];
    // The old stores stay where they were.
    EXPECT_FALSE(FileExists(Dir.File("участки.q&z")));
}

// The link of "Участки" moved to новая/parcels.qz&.
struct LinkCase {
    const char* Name;
    bool ChangeDatabasePaths;
    bool CreateMissing;
    // A table is at the new name before.
    bool NewExists;
    bool LinkRenamed;
    bool TableCreated;
};

void PrintTo(const LinkCase& c, std::ostream* out)
{
    *out << c.Name;
}

class LinkFileNames : public LayerFileNames, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkFileNames, MovesTheLinkAndCreatesItsTableOnlyWhenAsked)
{
    const LinkCase& c = GetParam();
    const std::string newTable = New("parcels.qz&");
    // Makes the table under the name the link is about to get, with one record that has to
    // survive.
    if (c.NewExists)
        MakeParcelTable(Dir.File("новая"), TABLE_KIND_OWN, {{"лес", "1"}});
    const std::string before = c.NewExists ? ReadFileBytes(newTable) : "";
    const std::string original = ReadFileBytes(Parcels->Table.FileName);
    Paths.NewNames[Parcels->Table.FileName] = newTable;
    FileNameOptions options;
    options.ChangeDatabasePaths = c.ChangeDatabasePaths;
    options.CreateMissing = c.CreateMissing;

    const FileNamesApplied applied = ApplyFileNames(Map, Paths, options);
    EXPECT_TRUE(applied.Failures.empty());
    EXPECT_EQ(Link->FileName(), c.LinkRenamed ? newTable : Parcels->Table.FileName);
    // The layers have no new names in this test, so the link is the one possible change.
    EXPECT_EQ(applied.Changed, c.LinkRenamed ? 1 : 0);
    EXPECT_EQ(FileExists(newTable), c.NewExists || c.TableCreated);
    if (c.NewExists)
        EXPECT_EQ(ReadFileBytes(newTable), before);
    if (c.TableCreated) {
        TDataBaseSet created;
        created.AttachDataFile(newTable);
        // The new table takes over the two fields of the parcels table but none of its records.
        EXPECT_EQ(created.GetFieldCount(), 2);
        EXPECT_EQ(created.GetRecordCount(), 0);
        EXPECT_TRUE(FileExists(ChangeExtension(newTable, ".set")));
    }
    EXPECT_EQ(ReadFileBytes(Parcels->Table.FileName), original);
}

// KeptWithoutTheOption asks for missing files but not for new table paths: the link stays, so no
// table is created. TakesAnExistingTable asks for both, and the link moves to the table already
// there without rewriting it.
const LinkCase LINK_CASES[] = {
    {"KeptWithoutTheOption", false, true, false, false, false},
    {"RenamedOnly", true, false, false, true, false},
    {"CreatedWhenAsked", true, true, false, true, true},
    {"TakesAnExistingTable", true, true, true, true, false},
};

INSTANTIATE_TEST_SUITE_P(Options, LinkFileNames, ::testing::ValuesIn(LINK_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
