// The layer manager's import and export commands: exchange files,
// coordinate files, DXF, removal of all objects and the group import entry,
// with their refusals, the stop that leaves a layer's files as they were,
// and an outside reader of the DXF written for the demo map.

#include "tools/layermanager/TManLayers.h"
#include "tools/maintenance/TfmGroupImport.h"
#include "tools/styleeditor/TSelSymbol.h"

#include "mapmodel/draw/DxfWriter.h"
#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"
#include "tests/mapmodel/draw/DxfCheck.h"
#include "tests/samples/DemoMapSuite.h"
#include "tests/support/TestProgress.h"
#include "tests/tools/layermanager/TManLayersFixture.h"

#include <QJsonArray>
#include <QListWidget>

#include <map>
#include <set>

namespace {

// The text is compared in full with the recorded message, so a change of wording in the manager
// fails the cases below that expect it.
inline constexpr const char* NOT_ALLOWED = "Операция не допустима!";

// Adds to the manager fixture what the import and export tests share: selection in the tree,
// coordinate files to read, and a file dialog hook. Shown and Folders record what the hook saw, so
// a test can tell that a dialog came up, which one it was and where it started.
class TransferWindow : public LayerManagerWindow {
protected:
    // A null element stands for the map itself and selects the root node; the case tables rely on
    // this.
    void Select(TManLayers& window, TMapObj* element)
    {
        window.ui->tvLayers->setCurrentItem(element ? window.NodeOf(element) : window.RootNode());
    }

    // A coordinate file: title, name, then "X Y name" lines.
    std::string WriteAkt(const std::string& name, const std::vector<std::pair<double, double>>& points)
    {
        // std::to_string writes six decimals, so the point 10.5, 10 becomes the line "10.500000
        // 10.000000 1". Points are numbered from 1 in the order given.
        std::string text = "Участок\r\n" + std::string("Объект\r\n");
        int n = 0;
        for (auto [x, y] : points)
            text += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(++n) + "\r\n";
        WriteFileBytes(Dir.File(name), text);
        return Dir.File(name);
    }

    // Chooses the files in whatever file dialog the command shows.
    void Choose(std::vector<std::string> files)
    {
        // The list is captured by copy because the hook runs when the command shows its dialog,
        // after Choose has returned and its argument is gone.
        FileDialog = [this, files](QFileDialog& dialog) {
            Shown.push_back(dialog.objectName().toStdString());
            Folders.push_back(dialog.directory().absolutePath().toStdString());
            QString text;
            // Several files are typed as quoted bare names, so a.akt and b.akt give "a.akt"
            // "b.akt" with a space between. A single file keeps its full path without quotes.
            for (const std::string& file : files)
                text += (files.size() > 1 ? "\"" + QString::fromStdString(FileNamePart(file)) + "\" "
                                          : QString::fromStdString(file));
            // Bare names are resolved against the dialog's folder, which is taken from the first
            // file. The files of one call must therefore lie in the same folder.
            if (files.size() > 1)
                dialog.setDirectory(QString::fromStdString(FolderPart(files[0])));
            // fileNameEdit is the object name Qt's own file dialog gives its name field. The list
            // goes straight into that field because selectFile takes one name; with one file, or
            // with no such field, selectFile is used.
            if (auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit"); edit && files.size() > 1)
                edit->setText(text.trimmed());
            else
                dialog.selectFile(text);
            return true;
        };
    }

    // The checksums of the store's two files.
    std::pair<size_t, size_t> StoreBytes()
    {
        // The hashes serve to compare two moments within one run. The file names are fixed, so
        // stores that a test opens for further layers are not covered.
        std::hash<std::string> hash;
        return {hash(ReadFileBytes(Dir.File("участки.&qz"))), hash(ReadFileBytes(Dir.File("участки.q&z")))};
    }

    std::vector<std::string> Shown;
    std::vector<std::string> Folders;
};

TEST_F(TransferWindow, AktFilesBecomeOneContourEachAndFilesWithoutCoordinatesAreNamed)
{
    std::unique_ptr<TManLayers> window = Open(1);
    const std::string a = WriteAkt("a.akt", {{10, 10}, {10, 20}, {20, 20}});
    const std::string b = WriteAkt("b.akt", {{30, 30}, {30, 40}, {40, 40}, {40, 30}});
    const std::string empty = Dir.File("пусто.akt");
    WriteFileBytes(empty, "Заголовок\r\nИмя\r\nтекст без чисел\r\n");
    // This file is chosen after the one without coordinates, so the count of three contours from
    // four files also shows that the import goes on past the bad file.
    const std::string c = WriteAkt("c.akt", {{50, 50}, {50, 60}, {60, 60}});
    Select(*window, Plots);
    Choose({a, b, empty, c});
    window->miAktImpClick();
    EXPECT_EQ(Shown, std::vector<std::string>{"odAktImp"});
    EXPECT_EQ(Plots->GetObjectCount(), 3);
    // An ASSERT, since the next lines index the first message and must not run on an empty list.
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, "В файле пусто.akt нет координат");
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Warning);
}

TEST_F(TransferWindow, RefusalsChangeNothing)
{
    const std::string akt = WriteAkt("a.akt", {{10, 10}, {10, 20}, {20, 20}});
    // One row is one refusal: the user level the window is opened with, the element selected (null
    // for the map), the command as a member pointer, and the exact warning. A further refusal
    // needs just another row.
    struct Case {
        const char* Name;
        int Level;
        TMapObj* Element;
        void (TManLayers::*Command)();
        std::string Warning;
    } cases[] = {
        {"akt into a line layer", 3, Fences, &TManLayers::miAktImpClick, "Для данного типа слоя операця недоступна!"},
        {"akt into a text layer", 3, Labels, &TManLayers::miAktImpClick, "Для данного типа слоя операця недоступна!"},
        {"akt by a user of level 0", 0, Plots, &TManLayers::miAktImpClick, NOT_ALLOWED},
        {"exchange import into the map", 3, nullptr, &TManLayers::miLoadIMPClick, NOT_ALLOWED},
        {"exchange import into a group", 3, Cadastre, &TManLayers::miLoadIMPClick, NOT_ALLOWED},
        {"exchange import at level 0", 0, Plots, &TManLayers::miLoadIMPClick, NOT_ALLOWED},
        {"exchange export of a group", 3, Cadastre, &TManLayers::miSaveImpClick, NOT_ALLOWED},
        {"removal of all objects of the map", 3, nullptr, &TManLayers::miAllDelClick, NOT_ALLOWED},
        {"removal at level 0", 0, Plots, &TManLayers::miAllDelClick, NOT_ALLOWED},
        {"old signs into a contour layer", 3, Plots, &TManLayers::miImpOldSymbolClick, NOT_ALLOWED},
        {"catalogue into a text layer", 3, Labels, &TManLayers::N1Click, NOT_ALLOWED},
        {"group import into a layer", 3, Plots, &TManLayers::acPacketImportExecute,
         "Импорт группы файлов возможен только в группу слоёв!\nВыберите группу слоёв перед началом операции."},
        {"export with table, older links", 3, Plots, &TManLayers::miExportTablesClick,
         "Данная операция только для слоёв с новым форматом БД!"},
    };
    // Taken once before the loop and compared after it, so a change made by any one of the cases
    // shows at the end.
    const auto before = StoreBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TManLayers> window = Open(c.Level);
        Select(*window, c.Element);
        // Cleared after opening and selecting, so that what is counted below comes from the
        // command alone.
        Ui.Messages.clear();
        Shown.clear();
        // A valid file is on offer, so a command that got past its check would have something to
        // import and would show up in the dialog list, the count or the store bytes.
        Choose({akt});
        ((*window).*c.Command)();
        // The refusal has to come before the file dialog, not after the user has picked a file.
        EXPECT_TRUE(Shown.empty());
        ASSERT_EQ(Ui.Messages.size(), 1u);
        EXPECT_EQ(Ui.Messages[0].Text, c.Warning);
        EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Warning);
    }
    EXPECT_EQ(StoreBytes(), before);
    EXPECT_EQ(Plots->GetObjectCount(), 0);
}

// A layer linked to a dataset of the database tree goes as far as the
// layer's own export: the file is asked for, and the dataset holds no
// records yet, which the layer says instead of writing an empty file.
TEST_F(TransferWindow, ExportWithTheTableReachesTheLayersOwnExport)
{
    // The cast to a reference throws if the layer is of another class, which fails the test at
    // once. Without the two settings below, the same command on this layer is refused, as the last
    // row of the refusal table shows.
    auto& links = dynamic_cast<TMapLayer&>(*Plots).Links();
    links.SetDataSetName("Участки");
    links.SetDataSetLink(true);
    // Level 0 is enough here, unlike for the imports: this export is not refused by user level.
    std::unique_ptr<TManLayers> window = Open(0);
    Select(*window, Plots);
    const std::string file = Dir.File("с таблицей.imp");
    Choose({file});
    window->miExportTablesClick();
    EXPECT_EQ(Shown.size(), 1u);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, "Нет записей в БД!");
    EXPECT_FALSE(FileExists(file));
}

TEST_F(TransferWindow, ExchangeFileRoundTripsByteForByteAndImportRemembersItsFolder)
{
    std::unique_ptr<TManLayers> window = Open(1);
    Select(*window, Plots);
    // The fractions 10.5 and 20.25 make the round trip carry more than whole numbers.
    Choose({WriteAkt("a.akt", {{10.5, 10}, {10, 20.25}, {20, 20}}), WriteAkt("b.akt", {{30, 30}, {30, 40}, {40, 40}})});
    window->miAktImpClick();
    ASSERT_EQ(Plots->GetObjectCount(), 2);

    const std::string first = Dir.File("первый.imp");
    Choose({first});
    window->miSaveImpClick();
    ASSERT_FALSE(ReadFileBytes(first).empty());
    EXPECT_EQ(ManagerSettings().LastExportFolder, FolderPart(first));

    // A new, empty contour layer takes the file in and gives it back.
    TMapItem* copy = AddElement(Map, IT_CONTOUR, "Копия");
    // The new layer gets a store of its own before the import writes to it. The window was opened
    // before this layer existed, so the tree is filled again before its node is selected.
    copy->OpenFile(ToStoredPath(Dir.File("копия.q&z")));
    window->FillTree();
    Select(*window, copy);
    Shown.clear();
    Folders.clear();
    Choose({first});
    window->miLoadIMPClick();
    EXPECT_EQ(Shown, std::vector<std::string>{"odImp"});
    EXPECT_EQ(copy->GetObjectCount(), 2);
    EXPECT_EQ(ManagerSettings().LastImportFolder, FolderPart(first));
    const std::string second = Dir.File("второй.imp");
    Choose({second});
    window->miSaveImpClick();
    // The comparison is between two exports, first layer to file and copy to file, so it covers
    // export and import together: anything lost on the way in would be missing on the way out.
    EXPECT_EQ(ReadFileBytes(second), ReadFileBytes(first));

    // The next import, into a text layer, starts in the folder of this one.
    ManagerSettings().LastImportFolder = Dir.Path() + "/";
    Select(*window, Labels);
    Folders.clear();
    // This hook notes the starting folder and returns false, which cancels the dialog, so the text
    // layer stays as it is and no message is expected.
    FileDialog = [this](QFileDialog& dialog) {
        Folders.push_back(dialog.directory().absolutePath().toStdString());
        return false;
    };
    window->miLoadIMPClick();
    ASSERT_EQ(Folders.size(), 1u);
    // absolutePath gives a folder without a closing slash, while the setting is kept with one,
    // hence the slash added here.
    EXPECT_EQ(Folders[0] + "/", ManagerSettings().LastImportFolder);
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(TransferWindow, StoppedImportLeavesTheStoreFilesAsTheyWere)
{
    std::unique_ptr<TManLayers> window = Open(1);
    Select(*window, Plots);
    Choose({WriteAkt("a.akt", {{10, 10}, {10, 20}, {20, 20}}), WriteAkt("b.akt", {{30, 30}, {30, 40}, {40, 40}})});
    window->miAktImpClick();
    ASSERT_EQ(Plots->GetObjectCount(), 2);
    const std::string exchange = Dir.File("обмен.imp");
    Choose({exchange});
    window->miSaveImpClick();
    // Taken after the export, so that only the two stopped imports lie between the two readings.
    const auto before = StoreBytes();

    TestProgress stop;
    // Polls are counted from 0, so the very first question whether to stop is answered with yes.
    stop.StopAtPoll = 0;
    {
        // The stop is in force within this block; the removal further down must run without it.
        TestProgressScope scope(stop);
        Choose({exchange});
        window->miLoadIMPClick();
        Choose({Dir.File("a.akt"), Dir.File("b.akt")});
        window->miAktImpClick();
    }
    // Shows that the stop was really asked for. Without this, unchanged files could also mean that
    // the imports never started.
    EXPECT_GT(stop.Polls, 0);
    EXPECT_EQ(StoreBytes(), before);
    EXPECT_EQ(Plots->GetObjectCount(), 2);

    // Cancelling the question removes nothing; answering it removes all.
    Ui.Answers = {DialogResult::Cancel};
    window->miAllDelClick();
    EXPECT_EQ(Plots->GetObjectCount(), 2);
    Ui.Questions.clear();
    window->miAllDelClick();
    EXPECT_EQ(Ui.Questions, std::vector<std::string>{"Удалить данные из слоя Участки?"});
    EXPECT_EQ(Plots->GetObjectCount(), 0);
}

TEST_F(TransferWindow, GroupImportGetsTheFilesAndTheGroup)
{
    // A second kind of group, added before the window opens, so the loop covers both a plain group
    // and one of type IT_GROUP_FILE.
    TMapItem* fromFile = AddElement(Map, IT_GROUP_FILE, "Из файла");
    std::unique_ptr<TManLayers> window = Open(1);
    window->FillTree();
    for (TMapItem* group : {Cadastre, fromFile}) {
        SCOPED_TRACE(group->Name());
        Select(*window, group);
        const std::string a = Dir.File("a.imp"), b = Dir.File("b.imp");
        WriteFileBytes(a, "");
        WriteFileBytes(b, "");
        Choose({a, b});
        // Both start empty on each turn, so a dialog that never appears fails the checks below
        // instead of passing on values left from the previous group.
        std::vector<std::string> files;
        TMapItem* given = nullptr;
        Dialog = [&](QDialog& dialog) {
            auto& import = dynamic_cast<TfmGroupImport&>(dialog);
            files = import.Files();
            given = import.Group();
            return int(QDialog::Accepted);
        };
        window->acPacketImportExecute();
        EXPECT_EQ(files, (std::vector<std::string>{a, b}));
        EXPECT_EQ(given, group);
    }
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(TransferWindow, SignImportsAskForTheSignAndACancelledPickerAddsNothing)
{
    TMapItem* signs = AddElement(Map, IT_SIGN, "Знаки");
    signs->OpenFile(ToStoredPath(Dir.File("знаки.q&z")));
    std::unique_ptr<TManLayers> window = Open(1);
    window->FillTree();
    Select(*window, signs);
    const std::string file = Dir.File("знаки.imp");
    WriteFileBytes(file, "");
    // False runs the older sign file command, true the catalogue command. They differ in the file
    // dialog they show, odImp against odFiles, and share the sign picker.
    for (bool catalogue : {false, true}) {
        SCOPED_TRACE(catalogue);
        Shown.clear();
        Choose({file});
        std::vector<std::string> dialogs;
        Dialog = [&](QDialog& dialog) {
            dialogs.push_back(dialog.windowTitle().toStdString());
            EXPECT_EQ(dynamic_cast<TSelSymbol&>(dialog).PreviewScale(), 1000);
            // Rejecting the picker must end the import quietly: no sign added and no message.
            return int(QDialog::Rejected);
        };
        catalogue ? window->N1Click() : window->miImpOldSymbolClick();
        EXPECT_EQ(Shown, std::vector<std::string>{catalogue ? "odFiles" : "odImp"});
        EXPECT_EQ(dialogs, std::vector<std::string>{"Список знаков"});
        EXPECT_EQ(signs->GetObjectCount(), 0);
    }
    EXPECT_TRUE(Ui.Messages.empty());
}

// The demo map written from the manager with the map selected, read by
// ezdxf: the same entities, per layer, as the map's own export.
class DemoTransfer : public DemoMapSuite {
protected:
    void SetUp() override { SetAccessMask(3); }
    // The mask set for these tests is put back to 0, so it does not carry over to tests that run
    // later.
    void TearDown() override { SetAccessMask(0); }
    RecordingUi Ui;
};

// Groups entities by layer name and keeps their order within a layer, which lets the test compare
// two documents entity by entity.
std::map<std::string, std::vector<QJsonValue>> ByLayer(const QJsonObject& doc)
{
    std::map<std::string, std::vector<QJsonValue>> layers;
    for (const QJsonValue& e : doc["entities"].toArray())
        layers[e.toObject()["layer"].toString().toStdString()].push_back(e);
    return layers;
}

TEST_F(DemoTransfer, MapFromTheManagerReadsAsTheMapsOwnExport)
{
    TMap& map = OpenMap();
    // The view works the elements' extents out when it shows the map,
    // before the manager can be opened.
    map.GetExtent();
    TManLayers window;
    const std::string file = Dir->File("менеджер.dxf");
    LayerManagerServices services;
    services.UserLevel = 3;
    services.ShowFileDialog = [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "sdExpDXF");
        dialog.selectFile(QString::fromStdString(file));
        return true;
    };
    // The far edge comes before the near one on both axes: south plus side, south, west plus side,
    // west. The same frame and scale go to the map's own export, since the two files are compared
    // byte for byte.
    const TRectDouble frame{DEMO_SOUTH_X + DEMO_SIDE, DEMO_SOUTH_X, DEMO_WEST_Y + DEMO_SIDE, DEMO_WEST_Y};
    window.SetMap(&map, frame, DEMO_OVERALL_SCALE);
    window.SetServices(services);
    window.show();
    window.ui->tvLayers->setCurrentItem(window.RootNode());
    window.miSaveDXFClick();
    EXPECT_TRUE(Ui.Messages.empty());

    const std::string own = Dir->File("карта.dxf");
    map.ExportDXF(own, frame, DEMO_OVERALL_SCALE);
    EXPECT_EQ(ReadFileBytes(file), ReadFileBytes(own));

    QJsonObject doc = RunDxfCheck(file);
    EXPECT_TRUE(doc["audit_errors"].toArray().isEmpty());
    auto layers = ByLayer(doc);
    auto expected = ByLayer(RunDxfCheck(own));
    // Keeps the comparison from passing on two nearly empty documents.
    EXPECT_GT(layers.size(), 3u);
    ASSERT_EQ(layers.size(), expected.size());
    for (const auto& [name, entities] : expected) {
        SCOPED_TRACE(name);
        // Indexing a name that is missing creates an empty entry, whose size then differs and ends
        // the test here. The sizes must match before the loop below indexes both lists.
        ASSERT_EQ(layers[name].size(), entities.size());
        for (size_t i = 0; i < entities.size(); ++i)
            EXPECT_EQ(layers[name][i], entities[i]);
    }
    // Vertices lie in the map's area.
    for (const QJsonValue& e : doc["entities"].toArray())
        for (const QJsonValue& v : e.toObject()["vertices"].toArray()) {
            const double a = v.toArray()[0].toDouble(), b = v.toArray()[1].toDouble();
            // A wide bound that catches runaway values; NaN fails it too, since comparisons with
            // NaN are false.
            EXPECT_TRUE(std::abs(a) < 1e8 && std::abs(b) < 1e8);
        }

    // A stop keeps the old file.
    const std::string old = ReadFileBytes(file);
    // The marker differs from any real export, so finding it afterwards proves that the stopped
    // command did not write the file anew.
    WriteFileBytes(file, "old");
    TestProgress stop;
    stop.StopAtPoll = 0;
    {
        TestProgressScope scope(stop);
        window.miSaveDXFClick();
    }
    EXPECT_EQ(ReadFileBytes(file), "old");
    EXPECT_GT(stop.Polls, 0);

    // A group writes its own layers only, as its own export does, and is
    // stopped between them.
    TMapGroup* group = nullptr;
    // The loop ends at the first match. A child with this name that is not a group gives null from
    // the cast, and the search goes on.
    for (int i = 0; i < map.Count() && !group; ++i)
        if (map.Child(i)->Name() == "Кадастр")
            group = dynamic_cast<TMapGroup*>(map.Child(i));
    ASSERT_NE(group, nullptr);
    // Entity layers are named "<counter>-<store file name>".
    std::set<std::string> groupFiles;
    for (int i = 0; i < group->Count(); ++i)
        groupFiles.insert(WithoutExtension(FileNamePart(group->Child(i)->GetFileName())));
    window.ui->tvLayers->setCurrentItem(window.NodeOf(group));
    window.miSaveDXFClick();
    const std::string groupOwn = Dir->File("группа.dxf");
    group->ExportDXF(groupOwn, frame, DEMO_OVERALL_SCALE);
    EXPECT_EQ(ReadFileBytes(file), ReadFileBytes(groupOwn));
    auto written = ByLayer(RunDxfCheck(file));
    EXPECT_FALSE(written.empty());
    // Fewer layers than the whole map gave, so the group export did not fall back to writing
    // everything.
    EXPECT_LT(written.size(), layers.size());
    for (const auto& [name, entities] : written)
        EXPECT_TRUE(groupFiles.count(name.substr(name.find('-') + 1))) << name;
    const std::string groupBytes = ReadFileBytes(file);
    TestProgress late;
    // Poll 0 lets the export go on and poll 1 stops it, which is why exactly two polls are
    // expected and the file must still hold the finished group export.
    late.StopAtPoll = 1;
    {
        TestProgressScope scope(late);
        window.miSaveDXFClick();
    }
    EXPECT_EQ(ReadFileBytes(file), groupBytes);
    EXPECT_EQ(late.Polls, 2);
    EXPECT_EQ(Ui.Messages.back().Text, "Экспорт прерван, файл не изменён");
}

// Older sign files and sign catalogues into the demo map's sign layer,
// with the sign picked from the map's own style file.
TEST_F(DemoTransfer, SignImportsAddTheSignPickedFromTheStyles)
{
    TMap& map = OpenMap();
    auto* signs = dynamic_cast<TSymLayer*>(map.FindByName("Условные знаки"));
    ASSERT_NE(signs, nullptr);
    ASSERT_EQ(signs->GetObjectCount(), DEMO_SIGNS);
    const std::string catalogue = Dir->File("каталог.txt");
    // Covers a line with a name after the coordinates, a blank line to be skipped, and a line with
    // leading spaces, a negative value, no name and a bare line feed. Two signs come out of it.
    WriteFileBytes(catalogue, "6012345.10 3456789.20 пункт 1\r\n\r\n  12 -3.5\n");
    const std::string old = Dir->File("старые.txt");
    // One sign is expected from this file, at 10.5, 20.25.
    WriteFileBytes(old, "255\r\n240 3\r\n230 11\r\n100 10.5 20.25\r\n0\r\n");
    // The file hook holds this by reference, so setting it before each command lets one hook serve
    // both imports.
    std::string chosen;
    TManLayers window;
    LayerManagerServices services;
    services.UserLevel = 1;
    services.ShowFileDialog = [&](QFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(chosen));
        return true;
    };
    services.ShowDialog = [](QDialog& dialog) {
        auto& picker = dynamic_cast<TSelSymbol&>(dialog);
        // The hook plays the user: it picks the sign, checks that the picker reports it as the
        // choice, and accepts. The imported signs must then carry this number.
        picker.SetSymbolCode(501);
        EXPECT_EQ(picker.Choice(), std::optional<int32_t>(501));
        return int(QDialog::Accepted);
    };
    window.SetMap(&map, TRectDouble{}, 1000);
    window.SetServices(services);
    window.show();
    window.ui->tvLayers->setCurrentItem(window.NodeOf(signs));
    chosen = catalogue;
    window.N1Click();
    chosen = old;
    window.miImpOldSymbolClick();
    EXPECT_TRUE(Ui.Messages.empty());
    // Two signs from the catalogue and one from the older file, added to those the demo map
    // already has.
    EXPECT_EQ(signs->GetObjectCount(), DEMO_SIGNS + 3);
    for (const auto& [x, y] : {std::pair{6012345.10, 3456789.20}, {12.0, -3.5}, {10.5, 20.25}}) {
        TEditObjPtr found = signs->FindFirstAt(x, y, 0.5, 500);
        // Checked before the next line uses the pointer; the coordinates in the message tell which
        // of the three points was not found.
        ASSERT_NE(found, nullptr) << x << " " << y;
        EXPECT_EQ(found->SignNumber(), 501);
    }
}

} // namespace
