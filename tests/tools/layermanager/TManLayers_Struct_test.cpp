// The manager's structure commands on the fixture map: the structure file
// and the description saved and loaded, the item dump saved and loaded,
// with their refusals.

#include "tests/tools/layermanager/TManLayersFixture.h"

#include "mapmodel/map/TMapGroup.h"
#include "platform/core/CodePage.h"
#include "platform/files/FileSystem.h"
#include "tests/samples/DemoMapSuite.h"
#include "tools/layermanager/LayerStructureFiles.h"

#include <sstream>

namespace {

const char* const REFUSED = "Операция не допустима!";

class StructureCommands : public LayerManagerWindow {
protected:
    void ChooseFile(const std::string& name)
    {
        FileDialog = [this, name](QFileDialog& dialog) {
            Titles.push_back(dialog.windowTitle().toStdString());
            dialog.selectFile(QString::fromStdString(Dir.File(name)));
            return true;
        };
    }

    std::unique_ptr<TManLayers> OpenOn(int level, TMapObj* element)
    {
        auto window = Open(level);
        window->ui->tvLayers->setCurrentItem(window->NodeOf(element));
        return window;
    }

    static std::vector<std::string> Names(TMapObj& list)
    {
        std::vector<std::string> names;
        for (int i = 0; i < list.Count(); ++i)
            names.push_back(list.Child(i)->Name());
        return names;
    }

    std::vector<std::string> Titles;
};

} // namespace

TEST_F(StructureCommands, SavesTheDescriptionForTxtInAnyCaseAndTheTaggedFileOtherwise)
{
    auto window = OpenOn(0, Cadastre);
    for (const char* name : {"list.TxT", "list.txt"}) {
        ChooseFile(name);
        window->miSaveStructClick();
        EXPECT_EQ(ReadFileBytes(Dir.File(name)),
                  Utf8ToBytes("Кадастр;" + Cadastre->GetKindName() + ";;\r\n  Участки;" + Plots->GetKindName() +
                              ";" + Plots->GetFileName() + ";\r\n  Заборы;" + Fences->GetKindName() + ";;\r\n"));
    }
    ChooseFile("kadastr.lsr");
    window->miSaveStructClick();
    EXPECT_EQ(ReadFileBytes(Dir.File("kadastr.lsr")).rfind("[StartGroup]\r\n101\r\n1\r\n", 0), 0u);
    EXPECT_EQ(Titles.front(), "Сохранить структуру слоев");
}

TEST_F(StructureCommands, LoadingAGroupReplacesItsChildrenAfterConfirmation)
{
    WriteFileBytes(Dir.File("g.lsr"),
                   Utf8ToBytes("[StartGroup]\r\n101\r\n1\r\n001\r\nНовая\r\n[StartLayer]\r\n101\r\n4\r\n001\r\n"
                               "Дороги\r\n[EndLayer]\r\n[EndGroup]\r\n"));
    {
        auto window = OpenOn(1, Cadastre);
        ChooseFile("g.lsr");
        window->miOpenStructClick();
        ASSERT_EQ(Ui.Messages.size(), 1u);
        EXPECT_EQ(Ui.Messages[0].Text, REFUSED);
        EXPECT_EQ(Names(*Cadastre), (std::vector<std::string>{"Участки", "Заборы"}));
    }
    Ui.Messages.clear();
    auto window = OpenOn(2, Cadastre);
    ChooseFile("g.lsr");
    window->miOpenStructClick();
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_EQ(Ui.Questions, (std::vector<std::string>{"Удалить все существующие элементы?"}));
    EXPECT_EQ(Cadastre->Name(), "Новая");
    EXPECT_EQ(Names(*Cadastre), (std::vector<std::string>{"Дороги"}));
    EXPECT_TRUE(Map.GetModified());
}

// The secret layer is out of the user's sight: nothing is offered for
// deletion and the file's elements follow the existing ones.
TEST_F(StructureCommands, MapLoadAppendsBesideClosedElements)
{
    WriteFileBytes(Dir.File("m.lsr"), Utf8ToBytes("[StartMap]\r\n001\r\nДругая\r\n002\r\nx.map\r\n"
                                                  "[StartGroup]\r\n101\r\n0\r\n001\r\nНовая\r\n[EndGroup]\r\n"
                                                  "[EndMap]\r\n"));
    const std::string mapFile = Map.GetFileName();
    auto window = OpenOn(2, &Map);
    ChooseFile("m.lsr");
    window->miOpenStructClick();
    EXPECT_TRUE(Ui.Questions.empty());
    EXPECT_EQ(Names(Map), (std::vector<std::string>{"Кадастр", "Архив", "Подписи", "Новая"}));
    EXPECT_EQ(Map.Name(), "Другая");
    EXPECT_EQ(Map.GetFileName(), mapFile);
}

TEST_F(StructureCommands, FirstLineDecidesWhatIsRead)
{
    WriteFileBytes(Dir.File("layer.lsr"), "[StartLayer]\r\n101\r\n3\r\n[EndLayer]\r\n");
    WriteFileBytes(Dir.File("junk.lsr"), "hello\r\n");
    auto window = OpenOn(2, Cadastre);
    ChooseFile("layer.lsr");
    window->miOpenStructClick();
    ChooseFile("junk.lsr");
    window->miOpenStructClick();
    ASSERT_EQ(Ui.Messages.size(), 2u);
    EXPECT_EQ(Ui.Messages[0].Text, "Не соответствие типа данных\n\r" + Dir.File("layer.lsr"));
    EXPECT_EQ(Ui.Messages[1].Text, "Ошибка формата файла \n\r" + Dir.File("junk.lsr"));
    EXPECT_EQ(Names(*Cadastre), (std::vector<std::string>{"Участки", "Заборы"}));
}

// A dump is read whole before the element takes it over: a truncated or
// foreign file changes nothing.
TEST_F(StructureCommands, ItemDumpLoadsOnlyWhenWhole)
{
    auto window = OpenOn(2, Cadastre);
    ChooseFile("kadastr.lrb");
    window->SaveBinStuctClick();
    const std::string dump = ReadFileBytes(Dir.File("kadastr.lrb"));
    ASSERT_GT(dump.size(), 4u);
    // The element's own stream, exactly as the map file holds it.
    EXPECT_NE(MapBytes.find(dump), std::string::npos);
    WriteFileBytes(Dir.File("cut.lrb"), dump.substr(0, dump.size() / 2));
    window->ui->tvLayers->setCurrentItem(window->NodeOf(Plots));
    ChooseFile("plots.lrb");
    window->SaveBinStuctClick();

    Cadastre->SetName("Изменено");
    window->ui->tvLayers->setCurrentItem(window->NodeOf(Cadastre));
    for (const char* bad : {"cut.lrb", "plots.lrb"}) {
        SCOPED_TRACE(bad);
        Ui.Messages.clear();
        ChooseFile(bad);
        window->LoadBinStructClick();
        EXPECT_EQ(Ui.Messages.size(), 1u);
        EXPECT_EQ(Cadastre->Name(), "Изменено");
        EXPECT_EQ(Names(*Cadastre), (std::vector<std::string>{"Участки", "Заборы"}));
    }
    Ui.Messages.clear();
    ChooseFile("kadastr.lrb");
    window->LoadBinStructClick();
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_EQ(Cadastre->Name(), "Кадастр");
    EXPECT_EQ(Names(*Cadastre), (std::vector<std::string>{"Участки", "Заборы"}));
    EXPECT_EQ(Titles.back(), "Загрузить описание слоя");
}

TEST_F(StructureCommands, DumpOfAnElementHoldingClosedElementsIsRefused)
{
    auto window = OpenOn(2, &Map);
    ChooseFile("map.lrb");
    window->SaveBinStuctClick();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, REFUSED);
    EXPECT_FALSE(FileExists(Dir.File("map.lrb")));
}

// The demo map's structure, read into an empty map, is written back the
// same to the byte.
class DemoStructure : public DemoMapSuite {};

TEST_F(DemoStructure, RoundTripsByteForByte)
{
    RecordingUi ui;
    TMap& map = OpenMap();
    std::ostringstream first;
    WriteStructureItem(first, map);
    // The map's own file name is never read from the file: the loading map
    // keeps its own, here the same folder, so the layers find their files.
    TMap read;
    read.SetFileName(map.GetFileName());
    std::istringstream in(first.str());
    std::string line;
    ASSERT_TRUE(ReadStructureLine(in, line));
    StructureReadContext context;
    int asked = 0;
    context.AskCreate = [&asked](const std::string&, const std::string&) { return ++asked, DialogResult::No; };
    ReadStructureItems(in, read, context);
    EXPECT_EQ(asked, 0);
    std::ostringstream second;
    WriteStructureItem(second, read);
    EXPECT_EQ(second.str(), first.str());
    EXPECT_GT(read.Count(), 0);
    EXPECT_TRUE(ui.Messages.empty());
}

// A group's dump from the manager is the group's own record in the map
// file: saved at the same moment, the map file holds it byte for byte.
TEST_F(DemoStructure, GroupDumpIsFoundInTheMapFileSavedWithIt)
{
    RecordingUi ui;
    TMap& map = OpenMap();
    TMapObj* group = map.FindByName("Кадастр");
    ASSERT_NE(group, nullptr);
    const std::string dump = Dir->File("кадастр.lrb");
    TManLayers window;
    LayerManagerServices services;
    services.UserLevel = 3;
    services.ShowFileDialog = [&](QFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(dump));
        return true;
    };
    window.SetMap(&map, TRectDouble{}, 1000);
    window.SetServices(services);
    window.show();
    window.ui->tvLayers->setCurrentItem(window.NodeOf(group));
    window.SaveBinStuctClick();
    ASSERT_TRUE(ui.Messages.empty());
    const std::string saved = Dir->File("сохранённая.map");
    map.SaveToFile(saved);
    const std::string groupBytes = ReadFileBytes(dump);
    ASSERT_GT(groupBytes.size(), 100u);
    EXPECT_NE(ReadFileBytes(saved).find(groupBytes), std::string::npos);
}

// The map takes over the header and the children of its dump; the removed
// children go through the removal routine.
TEST_F(StructureCommands, MapDumpLoadsBack)
{
    SetAccessMask(2);
    const bool plotsOpen = Plots->StoreOpen();
    auto window = OpenOn(2, &Map);
    ChooseFile("map.lrb");
    window->SaveBinStuctClick();
    ASSERT_TRUE(Ui.Messages.empty());
    Map.SetName("Другая");
    Cadastre->SetName("Изменено");
    window->ui->tvLayers->setCurrentItem(window->RootNode());
    ChooseFile("map.lrb");
    window->LoadBinStructClick();
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_EQ(Map.Name(), "План");
    EXPECT_EQ(Names(Map), (std::vector<std::string>{"Кадастр", "Архив", "Подписи"}));
    auto* plots = dynamic_cast<TMapItem*>(Map.FindByName("Участки"));
    ASSERT_NE(plots, nullptr);
    EXPECT_EQ(plots->StoreOpen(), plotsOpen);
    EXPECT_EQ(plots->GetFileName(), ToStoredPath(Dir.File("участки.q&z")));
    EXPECT_TRUE(Map.GetModified());
}
