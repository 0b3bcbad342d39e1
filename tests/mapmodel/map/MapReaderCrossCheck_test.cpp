// The map files we write, read by an independent reader written in Python
// from the byte tables alone (tests/checks/map_reader.py).

#include "tests/mapmodel/map/MapTestSupport.h"

#include "mapmodel/map/TAdressData.h"
#include "mapmodel/map/TAdressItem.h"
#include "mapmodel/map/TMapGroupFile.h"
#include "mapmodel/map/TMapItemExt.h"
#include "mapmodel/map/TMapItemExtComponent.h"
#include "mapmodel/map/TUserMapList.h"
#include "mapmodel/map/TViewPointList.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "tests/support/PythonTool.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

const std::string READER = std::string(VORLAN_CHECKS_DIR) + "/map_reader.py";

// Runs the reader; the exit status must be 0.
std::string RunReader(const std::string& args)
{
    return RunPythonTool(READER, args);
}

QJsonObject ReadMapFile(const std::string& fileName)
{
    std::string json = RunReader("'" + fileName + "'");
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return doc.object();
}

std::string Str(const QJsonValue& v)
{
    return v.toString().toStdString();
}

} // namespace

TEST(MapReaderCrossCheck, ReaderFindsWhatWeWrote)
{
    ScopedTestKind kind;
    TempDir dir;
    TMap map;
    map.SetName("Город");
    map.Description().Add("первая");
    map.SetAccessLevel(1);
    map.SetStyleFileName("lib.stm");
    map.SavedView().X = 11;
    TUserMapRecord user;
    user.SetLogin("admin");
    user.SetRights(-1);
    map.AddUser(user);
    map.Views().View(4).Scale = 777;
    map.CurrentView().Valid = 1;
    auto address = std::make_unique<TAdressItem>();
    address->LayerName.SetText("Дома");
    map.AddressData().Add(std::move(address));
    map.AddressData().StreetBaseName.SetText("streets.db");

    auto group = std::make_unique<TMapGroup>(&map);
    group->SetName("Группа");
    group->SetIndependent(1);
    group->SetFileLinkType(3);
    auto layer = std::make_unique<TTestContourLayer>(group.get());
    layer->SetName("Участки");
    layer->SetFileName("plots.&qz");
    layer->StyleCode = 123;
    layer->SetDrawPass(3);
    auto link = std::make_unique<TDBLink>(layer.get());
    link->SetName("Владельцы");
    link->SetFileName("owners.qz&");
    link->Cardinality = 1;
    layer->Links().Add(std::move(link));
    auto component = std::make_unique<TMapItemExtComponent>();
    component->Name = "Заметка";
    component->Type = EXT_TEXT;
    component->TextValue = "текст";
    layer->Extension().Add(std::move(component));
    layer->SetLayerColor(0x00FF00);
    auto plain = std::make_unique<TMapLayer>(group.get());
    plain->SetItemType(8);
    plain->SetName("Без класса");
    group->Add(std::move(layer));
    group->Add(std::move(plain));
    map.Add(std::move(group));
    auto groupFile = std::make_unique<TMapGroupFile>(&map);
    groupFile->SetFileName("part.grp");
    map.Add(std::move(groupFile));
    map.AssignMissingItemCodes();
    map.SetPassword("секрет");

    std::string name = dir.File("cross.map");
    map.SaveAs(name);
    QJsonObject m = ReadMapFile(name);

    EXPECT_EQ(m["list_code"].toInt(), 0xF0FE);
    QJsonObject header = m["header"].toObject();
    EXPECT_EQ(Str(header["name"]), "Город");
    EXPECT_EQ(Str(header["description"].toArray()[0]), "первая");
    EXPECT_EQ(header["access"].toInt(), 1);
    EXPECT_EQ(header["flags"].toInt(), 1);
    EXPECT_EQ(header["code_field"].toObject()["length"].toInt(), 12);
    EXPECT_EQ(m["saved_view"].toArray()[0].toDouble(), 11);
    EXPECT_EQ(Str(m["users"].toArray()[0].toObject()["login"]), "admin");
    EXPECT_EQ(m["users"].toArray()[0].toObject()["rights"].toInt(), -1);
    EXPECT_EQ(m["style_file"].toObject()["length"].toInt(), 7);

    QJsonArray items = m["items"].toArray();
    ASSERT_EQ(items.size(), 2);
    QJsonObject g = items[0].toObject();
    EXPECT_EQ(g["list_code"].toInt(), 0xF021);
    EXPECT_EQ(Str(g["header"].toObject()["name"]), "Группа");
    EXPECT_EQ(g["independent"].toInt(), 1);
    EXPECT_EQ(g["file_link_type"].toInt(), 3);
    EXPECT_EQ(g["item_header"].toObject()["extension"].toObject()["components"].toArray()[0].toObject()["value"].toInt(), 1);
    QJsonArray children = g["children"].toArray();
    ASSERT_EQ(children.size(), 2);
    QJsonObject l = children[0].toObject();
    EXPECT_EQ(l["type_byte"].toInt(), 3);
    EXPECT_EQ(l["list_code"].toInt(), 0xF005);
    EXPECT_EQ(l["header"].toObject()["flags"].toInt(), 0x0300);
    EXPECT_EQ(l["settings"].toObject()["style_code"].toInt(), 123);
    EXPECT_EQ(Str(l["settings"].toObject()["file"]), "plots.&qz");
    QJsonObject reread = l["links"].toObject()["links"].toArray()[0].toObject();
    EXPECT_EQ(Str(reread["name"]), "Владельцы");
    EXPECT_EQ(Str(reread["file"]), "owners.qz&");
    EXPECT_EQ(reread["cardinality"].toInt(), 1);
    QJsonObject ext = l["item_header"].toObject()["extension"].toObject();
    EXPECT_EQ(ext["layer_color"].toInt(), 0x00FF00);
    EXPECT_EQ(Str(ext["easy_style"].toObject()["font"].toObject()["name"]), "Arial");
    QJsonArray comps = ext["components"].toArray();
    ASSERT_EQ(comps.size(), 2);
    EXPECT_EQ(Str(comps[0].toObject()["name"]), "CodItem");
    EXPECT_EQ(comps[0].toObject()["value"].toInt(), 2);
    EXPECT_EQ(Str(comps[1].toObject()["name"]), "Заметка");
    EXPECT_EQ(Str(comps[1].toObject()["value"]), "текст");
    QJsonObject p = children[1].toObject();
    EXPECT_EQ(p["type_byte"].toInt(), 8);
    EXPECT_TRUE(p["settings"].isNull());
    EXPECT_EQ(Str(p["header"].toObject()["name"]), "Без класса");
    QJsonObject f = items[1].toObject();
    EXPECT_EQ(f["list_code"].toInt(), 0xF022);
    EXPECT_EQ(Str(f["item_header"].toObject()["file"]), "part.grp");

    QJsonArray views = m["views"].toArray();
    ASSERT_EQ(views.size(), 10);
    EXPECT_EQ(views[4].toObject()["scale"].toDouble(), 777);
    EXPECT_EQ(m["current_view"].toObject()["valid"].toInt(), 1);
    EXPECT_EQ(m["address"].toObject()["list_code"].toInt(), 0xF101);
    EXPECT_EQ(m["address"].toObject()["layers"].toArray().size(), 1);

    EXPECT_EQ(RunReader("--verify-password '" + name + "' секрет"), "ok\n");
    EXPECT_EQ(RunReader("--verify-password '" + name + "' другой"), "wrong\n");
}

TEST(MapReaderCrossCheck, ReaderAcceptsTheGoldenFixtures)
{
    for (const char* fixture : {"new_format.map", "old_format.map"}) {
        QJsonObject m = ReadMapFile(std::string(VORLAN_TEST_DATA_DIR) + "/" + fixture);
        EXPECT_FALSE(m["items"].toArray().isEmpty()) << fixture;
    }
}
