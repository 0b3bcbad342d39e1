// The manager's merge and conversion commands on the fixture map: the
// refusals, both merges through the bulk rewrite (a stop or a refusal leaves
// the store files as they were), the sign-layer options, the line/contour
// conversion and notes for the objects of a layer.

#include "tests/tools/layermanager/TManLayersMergeFixture.h"

#include "tools/layerdialogs/TMapNoteParam.h"
#include "tools/layermanager/TfmAddLayers.h"
#include "tools/maintenance/TfmSymChange.h"
#include "tools/styleeditor/TLayerSetup.h"
#include "tools/styleeditor/TStyleSelect.h"

#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/notes/TNoteLayer.h"
#include "platform/core/UiHooks.h"
#include "tests/mapmodel/map/MapTreeSupport.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/TestProgress.h"

#include <QDir>

#include <map>

namespace {

const char* const NOT_ALLOWED = "Операция не допустима!";

TEST_F(LayerMerge, TheMapGroupsAndLowLevelsAreRefusedBeforeAnyDialog)
{
    // The group and map rows run at level 2, where a layer would pass, so the choice of element
    // alone causes the refusal. The other rows lie just below what the later tests pass with:
    // merges work at level 1, notes and the line conversion at 2.
    const struct {
        const char* Name;
        int Level;
        void (TManLayers::*Command)();
    } cases[] = {
        {"Кадастр", 2, &TManLayers::miAddLayersClick},     {"План", 2, &TManLayers::acMergeFileLayersExecute},
        {"Кадастр", 2, &TManLayers::miNoteCreateClick},    {"Участки", 0, &TManLayers::miAddLayersClick},
        {"Участки", 0, &TManLayers::acMergeFileLayersExecute}, {"Участки", 1, &TManLayers::miNoteCreateClick},
        {"Заборы", 1, &TManLayers::miLinesToConturClick},
    };
    const auto before = StoreFiles();
    for (const auto& c : cases) {
        std::unique_ptr<TManLayers> window = Open(c.Level);
        // The map is passed as the object itself; the other names are looked up in it. The name is
        // compared as a std::string because == on two char pointers would compare addresses.
        Select(*window, c.Name == std::string("План") ? static_cast<TMapObj*>(&Map) : Map.FindByName(c.Name));
        int dialogs = 0;
        Dialog = [&dialogs](QDialog&) { return ++dialogs, int(QDialog::Rejected); };
        FileDialog = [&dialogs](QFileDialog&) { return ++dialogs, false; };
        Ui.Messages.clear();
        (window.get()->*c.Command)();
        EXPECT_EQ(Texts(), std::vector<std::string>{NOT_ALLOWED}) << c.Name << " " << c.Level;
        EXPECT_EQ(dialogs, 0) << c.Name;
    }
    EXPECT_EQ(StoreFiles(), before);
    EXPECT_TRUE(dynamic_cast<TCADLineLayer*>(Map.FindByName("Заборы")));
}

TEST_F(LayerMerge, ALayerOfTheMapIsAppendedAndLeftAsItWas)
{
    std::unique_ptr<TManLayers> window = Open(1);
    Select(*window, Plots);
    // Taken before the merge: the source file must come out byte for byte the same, while only the
    // target appears in RewrittenLayers.
    const std::string sourceBytes = ReadFileBytes(Dir.File("кварталы.q&z"));
    ChooseInLayerSetup(Blocks);
    window->miAddLayersClick();
    // front() runs only if the check fails, when the list has a message; googletest skips the
    // streamed part on success.
    EXPECT_TRUE(Texts().empty()) << Texts().front();
    EXPECT_EQ(ChooserFilter, (1u << IT_GROUP0) | (1u << IT_GROUP) | (1u << IT_GROUP_FILE) | (1u << IT_CONTOUR));
    EXPECT_EQ(Plots->GetObjectCount(), 3);
    EXPECT_EQ(Blocks->GetObjectCount(), 2);
    EXPECT_EQ(ReadFileBytes(Dir.File("кварталы.q&z")), sourceBytes);
    EXPECT_EQ(window->RewrittenLayers(), std::vector<TMapLayer*>{dynamic_cast<TMapLayer*>(Plots)});
}

TEST_F(LayerMerge, AFileIsAppendedAndItsFolderRemembered)
{
    std::unique_ptr<TManLayers> window = Open(1);
    Select(*window, Plots);
    ChooseFile("кварталы.q&z");
    window->acMergeFileLayersExecute();
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(FileTitle, "Объединение данных - Участки");
    EXPECT_EQ(Plots->GetObjectCount(), 3);
    EXPECT_EQ(ManagerSettings().LastLayerFolder, FolderPart(Dir.File("кварталы.q&z")));
}

TEST_F(LayerMerge, RefusalsOfTheChosenLayerChangeNothing)
{
    TMapItem* lost = AddElement(*Cadastre, IT_CONTOUR, "Пропавший");
    lost->SetFileName(ToStoredPath(Dir.File("нет.q&z")));
    // One snapshot serves all four attempts: it is taken after the lost layer joins the map and
    // compared once at the end.
    const auto before = StoreFiles();
    const struct {
        TMapObj* Chosen;
        std::string Message;
    } cases[] = {
        {nullptr, "Не выбран слой!"},
        {lost, "Файл данных " + lost->GetFileName() + " не найден!"},
        // The chooser offers the layer itself; its own store is refused
        // before the rewrite makes its copies.
        {Plots, "Нельзя добавить слой к самому себе"},
    };
    // A new window per case, so RewrittenLayers starts empty and cannot hold an entry from an
    // earlier case.
    for (const auto& c : cases) {
        std::unique_ptr<TManLayers> window = Open(2);
        Select(*window, Plots);
        ChooseInLayerSetup(c.Chosen);
        Ui.Messages.clear();
        window->miAddLayersClick();
        EXPECT_EQ(Texts(), std::vector<std::string>{c.Message});
        EXPECT_TRUE(window->RewrittenLayers().empty());
    }
    // The same refusal by the other way in: here the layer's own store is picked as a file, so the
    // check cannot rest on comparing layer objects alone.
    ChooseFile("участки.q&z");
    std::unique_ptr<TManLayers> window = Open(2);
    Select(*window, Plots);
    Ui.Messages.clear();
    window->acMergeFileLayersExecute();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Нельзя добавить слой к самому себе"});
    EXPECT_EQ(StoreFiles(), before);
    EXPECT_EQ(Plots->GetObjectCount(), 1);
}

TEST_F(LayerMerge, AStoppedMergeLeavesTheStoreFilesAsTheyWere)
{
    TestProgress progress;
    progress.StopAtPoll = 0;
    const auto before = StoreFiles();
    {
        // Declared ahead of the window, so the window goes first and the stopping progress stays
        // in place for its whole life; progress itself outlives both. The files are compared only
        // after the window is gone.
        TestProgressScope scope(progress);
        std::unique_ptr<TManLayers> window = Open(1);
        Select(*window, Plots);
        ChooseFile("кварталы.q&z");
        window->acMergeFileLayersExecute();
    }
    EXPECT_EQ(StoreFiles(), before);
    EXPECT_EQ(Plots->GetObjectCount(), 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Операция прервана, слой не изменён"});
}

// The two rounds share one log of dialogs: -1 cancels the options form and ends there, giving
// options; 1 goes on to the sign picker, which is cancelled, giving options and picker. That makes
// the three entries of Shown.
TEST_F(SignMerge, CancelledOptionsOrSignPickerAddNothing)
{
    const auto before = StoreFiles();
    for (int choice : {-1, 1}) {
        std::unique_ptr<TManLayers> window = Open(1);
        Select(*window, Signs);
        Answer(choice);
        ChooseFile("колодцы.q&z");
        window->acMergeFileLayersExecute();
        EXPECT_EQ(Signs->GetObjectCount(), 1) << choice;
    }
    EXPECT_EQ(Shown, (std::vector<std::string>{"options", "options", "picker"}));
    EXPECT_EQ(StoreFiles(), before);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(SignMerge, APlainMergeOfSignsKeepsTheOptionsChoice)
{
    std::unique_ptr<TManLayers> window = Open(1);
    Select(*window, Signs);
    Answer(0);
    window->miAddLayersClick();
    EXPECT_EQ(Signs->GetObjectCount(), 3);
    ASSERT_TRUE(Options);
    // The manager's own form is kept for the window's life with its choice.
    Options->SetAddTypeIndex(1);
    // The 1 set above reaches this hook only if the second merge shows the same form again. The
    // hook refuses that form but accepts any other dialog, so the unchanged count of 3 shows that
    // the refusal ended the merge.
    Dialog = [](QDialog& dialog) {
        if (auto* options = dynamic_cast<TfmAddLayers*>(&dialog)) {
            EXPECT_EQ(options->AddTypeIndex(), 1);
            return int(QDialog::Rejected);
        }
        return int(QDialog::Accepted);
    };
    ChooseFile("колодцы.q&z");
    window->acMergeFileLayersExecute();
    EXPECT_EQ(Signs->GetObjectCount(), 3);
}

TEST_F(LayerMerge, ConversionReplacesTheLayerOnTheSameFile)
{
    Fences->OpenFile(ToStoredPath(Dir.File("заборы.q&z")));
    Fill(*Fences, {MakeOutline({{0, 0}, {100, 100}, {200, 0}}, 4), MakeOutline({{0, 50}, {50, 50}}, 5)});
    Fences->SetMinScale(200);
    Fences->SetMaxScale(5000);
    Fences->CodeField().SetText("12");
    Fences->Description().Add("ограждения");
    // A note layer that points at the fences, to show that the conversion redirects references to
    // the layer it replaces. The map takes ownership, so callouts is kept as a plain pointer for
    // the later checks.
    auto notes = std::make_unique<TNoteLayer>(&Map);
    notes->SourceLayer = dynamic_cast<TMapLayer*>(Fences);
    TNoteLayer* callouts = notes.get();
    Map.Add(std::move(notes));
    // File name and position are saved now because Fences is replaced by the conversion; after it
    // the new layer is found by index and the old pointer is not used.
    const std::string file = Fences->GetFileName();
    const int index = Cadastre->IndexOf(Fences);
    // Without a code here, the check for 0 on the new layer would show nothing.
    ASSERT_NE(Fences->GetItemCode(), 0);
    const auto before = StoreFiles();
    // Clears the flags left by the setup, so that Modified on the group has to come from the
    // commands below.
    ClearModifiedBelow(Map);

    std::unique_ptr<TManLayers> window = Open(2);
    Select(*window, Fences);
    window->miLinesToConturClick();
    auto* contours = dynamic_cast<TCADPolyLayer*>(Cadastre->Child(index));
    // The cast proves the new type and the index the old place. It is an ASSERT because the lines
    // after it use the pointer.
    ASSERT_TRUE(contours);
    EXPECT_EQ(contours->Name(), "Заборы");
    EXPECT_EQ(contours->ItemType(), IT_CONTOUR);
    EXPECT_EQ(contours->GetFileName(), file);
    EXPECT_EQ(contours->GetItemCode(), 0);
    EXPECT_EQ(contours->MinScale(), 200);
    EXPECT_EQ(contours->MaxScale(), 5000);
    EXPECT_EQ(contours->CodeField().Text(), "12");
    EXPECT_EQ(contours->Description().Count(), 1);
    EXPECT_EQ(window->CurrentElement(), contours);
    EXPECT_EQ(Map.CurrentItem(), contours);
    EXPECT_EQ(callouts->SourceLayer, contours);
    EXPECT_TRUE(Cadastre->Modified());
    EXPECT_EQ(StoreFiles(), before) << "no objects are copied";
    EXPECT_EQ(TManLayers::NodeImage(window->SelectedNode()), 4);

    // And back: a line layer on the same file again.
    window->miConturToLinesClick();
    auto* lines = dynamic_cast<TCADLineLayer*>(Cadastre->Child(index));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->GetFileName(), file);
    EXPECT_EQ(callouts->SourceLayer, lines);
    EXPECT_EQ(TManLayers::NodeImage(window->SelectedNode()), 5);
    EXPECT_EQ(StoreFiles(), before);
}

// Unlike a refusal by level, this case stays silent, with neither a message nor a dialog. The hook
// would accept, so an unchanged count is not owed to a cancel.
TEST_F(LayerMerge, NotesForALayerOutsideAGroupDoNothing)
{
    std::unique_ptr<TManLayers> window = Open(2);
    Select(*window, Labels);
    const int count = Map.Count();
    int dialogs = 0;
    Dialog = [&dialogs](QDialog&) { return ++dialogs, int(QDialog::Accepted); };
    window->miNoteCreateClick();
    EXPECT_EQ(Map.Count(), count);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(LayerMerge, CancelledNotesLeaveTheGroupAsItWas)
{
    std::unique_ptr<TManLayers> window = Open(2);
    Select(*window, Plots);
    const int count = Cadastre->Count();
    std::string title, name;
    Dialog = [&](QDialog& dialog) {
        auto* param = dynamic_cast<TMapNoteParam*>(&dialog);
        // An EXPECT, since the hook returns a value and ASSERT needs a void function; the if keeps
        // a wrong dialog from being dereferenced.
        EXPECT_TRUE(param);
        if (param) {
            EXPECT_FALSE(param->cbReCreate->isEnabled());
            name = param->Layer() ? param->Layer()->Name() : "";
        }
        return int(QDialog::Rejected);
    };
    window->miNoteCreateClick();
    EXPECT_EQ(name, "Сноски к Участки");
    EXPECT_EQ(Cadastre->Count(), count);
}

TEST_F(LayerMerge, AcceptedNotesGetAStoreAndOneNotePerObject)
{
    std::unique_ptr<TManLayers> window = Open(2);
    Select(*window, Blocks);
    const int count = Cadastre->Count();
    Dialog = [](QDialog& dialog) {
        return int(dynamic_cast<TMapNoteParam*>(&dialog) ? QDialog::Accepted : QDialog::Rejected);
    };
    ChooseFile("сноски.q&z");
    window->miNoteCreateClick();
    ASSERT_EQ(Cadastre->Count(), count + 1);
    auto* notes = dynamic_cast<TNoteLayer*>(Cadastre->Child(count));
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->Name(), "Сноски к Кварталы");
    EXPECT_EQ(notes->SourceLayer, dynamic_cast<TMapLayer*>(Blocks));
    EXPECT_EQ(notes->ItemFlags(), 3);
    EXPECT_TRUE(Cadastre->Modified());
    EXPECT_EQ(notes->GetFileName(), ToStoredPath(Dir.File("сноски.q&z")));
    EXPECT_EQ(notes->GetObjectCount(), 2);
    EXPECT_EQ(window->CurrentElement(), Cadastre);
    EXPECT_EQ(window->RewrittenLayers(), std::vector<TMapLayer*>{notes});
}

TEST_F(SignMerge, TheSignReplacementOpensOnlyForASignLayerAndReportsTheRewrite)
{
    std::unique_ptr<TManLayers> window = Open(1);
    std::vector<TSymLayer*> given;
    // The dialog gets the manager's user level; its rows are the layer's
    // sign numbers, and OK rewrites the store.
    Dialog = [&given](QDialog& dialog) {
        auto* change = dynamic_cast<TfmSymChange*>(&dialog);
        if (!change)
            return int(QDialog::Rejected);
        given.push_back(change->Layer());
        EXPECT_EQ(change->UserLevel, 1);
        // The fixture's single sign gives one number and so one row. The check does not stop the
        // hook, so the row is touched only behind the if.
        EXPECT_EQ(change->Items().Count(), 1);
        if (change->Items().Count() == 1)
            change->Items().Item(0).NewSign = 12;
        // The form's own OK handler does the work, and its result is handed on, so the manager
        // sees what a user's click would give.
        change->btOkClick();
        return change->result();
    };
    // Plots is tried first: had the dialog opened for it, given would hold two entries. The list
    // of one shows that the command passed over an outline layer.
    Select(*window, Plots);
    window->acSymChangeExecute();
    Select(*window, Signs);
    window->acSymChangeExecute();
    EXPECT_EQ(given, std::vector<TSymLayer*>{dynamic_cast<TSymLayer*>(Signs)});
    EXPECT_EQ(window->RewrittenLayers(), std::vector<TMapLayer*>{dynamic_cast<TMapLayer*>(Signs)});
    TTalvLayer& store = *dynamic_cast<TSymLayer&>(*Signs).Store();
    // The number is read from the store, not from the dialog: the data is opened, block 0 selected
    // and its first symbol read, then the data is closed again.
    store.SetDataOpen(true);
    store.SelectBlock(0);
    EXPECT_EQ(store.ReadSymbolAt(0).Word(SIGN_NUMBER), 12);
    store.SetDataOpen(false);
}

} // namespace
