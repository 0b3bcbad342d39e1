/*
 * Drives the layer manager window over a small map and checks what it shows, what it stores and
 * what it refuses. A test opens the window for a user level, selects a tree node, then sets a
 * widget and calls its handler, or clicks a button or action, and reads the outcome from the map
 * elements, the labels and the recorded messages. The current element ties the parts together:
 * selecting a node fills the property pages and makes that element the map's current item.
 * FileDialog answers in place of the user, while Ui collects messages and questions.
 * ManagerSettings() outlives a window, so state set through one window is seen by the next.
 */
#include "tools/layermanager/TManLayers.h"

#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapItem.h"
#include "platform/files/Path.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/layermanager/LayerManagerTestSupport.h"
#include "tests/tools/layermanager/TManLayersFixture.h"

#include "ui_TManLayers.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST_F(LayerManagerWindow, TreeListsWhatTheUserMaySeeWithImagesStatesAndColours)
{
    std::unique_ptr<TManLayers> window = Open(1);
    EXPECT_EQ(window->windowTitle().toStdString(), "Менеджер слоев карты");
    // The pair in brackets does not follow the user's level: the root reads (2/4) here at level 1
    // and again at level 3 in the closing test, although level 3 sees the secret layer as well.
    EXPECT_EQ(Listed(*window), (std::vector<std::string>{"План (2/4)", "Кадастр (2/2)", "Участки", "Заборы", "Подписи"}));

    const struct {
        const TMapObj* Element;
        int Image, State;
        Qt::CheckState Box;
        uint32_t Colour;
    } nodes[] = {
        {Cadastre, 2, 1, Qt::Checked, NodeGreen},
        {Plots, 4, 1, Qt::Checked, NodeGreen},
        {Fences, 5, 1, Qt::Checked, NodeRed},
        {Labels, 7, 4, Qt::Unchecked, NodeRed},
    };
    for (const auto& n : nodes) {
        // The fatal assertion stops the test here, because the checks below read through the node.
        QTreeWidgetItem* node = window->NodeOf(n.Element);
        ASSERT_NE(node, nullptr) << n.Element->Name();
        EXPECT_EQ(TManLayers::NodeImage(node), n.Image) << n.Element->Name();
        EXPECT_EQ(TManLayers::NodeState(node), n.State) << n.Element->Name();
        EXPECT_EQ(node->checkState(0), n.Box) << n.Element->Name();
        EXPECT_EQ(window->NodeLookOf(node).Colour, n.Colour) << n.Element->Name();
    }
    QTreeWidgetItem* root = window->RootNode();
    EXPECT_EQ(TManLayers::NodeImage(root), 1);
    EXPECT_EQ(TManLayers::NodeState(root), 1);
    EXPECT_TRUE(window->NodeOf(Cadastre)->isExpanded());
    // The map is selected and drawn white; its pages hide style, database and scales.
    EXPECT_EQ(window->SelectedNode(), root);
    EXPECT_EQ(window->NodeLookOf(root).Colour, NodeWhite);
    EXPECT_FALSE(window->ui->pcLayerProp->isTabVisible(1));
    EXPECT_TRUE(window->ui->gbScale->isHidden());
}

TEST_F(LayerManagerWindow, RightsHideAndDisableByLevel)
{
    const struct {
        int Level;
        bool Edits;
    } cases[] = {{NoUserLevel, false}, {0, false}, {1, false}, {2, true}, {3, true}};
    for (const auto& c : cases) {
        // The mask is set before the window opens, since the rights are applied while it is being
        // built and filled. A negative level has no mask of its own and uses 0.
        SetAccessMask(c.Level < 0 ? 0 : c.Level);
        std::unique_ptr<TManLayers> window = Open(c.Level);
        Ui::TManLayers& f = *window->ui;
        // Buttons that edit are hidden, while the fields below stay in view but disabled, so a
        // user without rights can still read the values. isHidden() looks at the widget's own
        // flag; isVisible() would also be false for a widget on a tab that is not in front.
        for (QWidget* w : std::initializer_list<QWidget*>{f.btAddLr, f.btDelLr, f.btSetStyle, f.btDBLink, f.btLayerPrn,
                                                          f.btSetFileLayer})
            EXPECT_EQ(!w->isHidden(), c.Edits) << c.Level << " " << w->objectName().toStdString();
        for (QWidget* w : std::initializer_list<QWidget*>{f.edNameLr, f.edCodLr, f.rgAccessRang, f.feStyleFile,
                                                          f.lbStyleName, f.lbFileLayer})
            EXPECT_EQ(w->isEnabled(), c.Edits) << c.Level << " " << w->objectName().toStdString();
        EXPECT_EQ(window->acResetLayerID->isEnabled(), c.Edits) << c.Level;
        // The secret layer only from level 2.
        EXPECT_EQ(window->NodeOf(Map.FindByName("Архив")) != nullptr, c.Level >= 2) << c.Level;
    }
}

// Calls the handlers directly at level 1, past the hidden buttons and disabled fields, to show
// that the handlers check the rights themselves and do not rely on the state of the widgets.
TEST_F(LayerManagerWindow, RefusedHandlersChangeNothingAndSayWhy)
{
    std::unique_ptr<TManLayers> window = Open(1);
    window->ui->tvLayers->setCurrentItem(window->NodeOf(Fences));
    bool asked = false;
    // Records that the dialog was reached and accepts it, so a handler that checked the rights too
    // late would set the flag.
    FileDialog = [&](QFileDialog&) { return asked = true; };
    window->btSetFileLayerClick();
    window->ui->edNameLr->setText("Новое");
    window->edNameLrChange();
    window->rgAccessRangClick(3);
    EXPECT_FALSE(asked);
    EXPECT_EQ(Fences->Name(), "Заборы");
    EXPECT_EQ(Fences->AccessLevel(), 0);
    // One message for each of the three refused handlers, in the same wording.
    ASSERT_EQ(Ui.Messages.size(), 3u);
    for (const auto& m : Ui.Messages)
        EXPECT_EQ(m.Text, "Операция не допустима!");
    // The refused text is taken back out of the edit, so the page again agrees with the element.
    EXPECT_EQ(window->ui->edNameLr->text().toStdString(), "Заборы");
}

TEST_F(LayerManagerWindow, MainPageEditsStoreIntoTheElement)
{
    std::unique_ptr<TManLayers> window = Open(3);
    Ui::TManLayers& f = *window->ui;
    f.tvLayers->setCurrentItem(window->NodeOf(Cadastre));
    EXPECT_EQ(Map.CurrentItem(), Cadastre);
    EXPECT_EQ(f.lbTypeLayer->text().toStdString(), Cadastre->GetKindName());

    // The name is cut to 60 characters, not bytes: 70 letters Ж go in and 60 are stored, which is
    // 120 bytes in UTF-8. The cut is silent, as the message count after the code checks below
    // shows.
    f.edNameLr->setText(QString(70, QChar(u'Ж')));
    window->edNameLrChange();
    EXPECT_EQ(QString::fromStdString(Cadastre->Name()), QString(60, QChar(u'Ж')));
    EXPECT_EQ(window->NodeOf(Cadastre)->text(0), QString(60, QChar(u'Ж')) + " (2/2)");
    EXPECT_TRUE(Cadastre->Modified());

    const int code = Cadastre->GetItemCode();
    for (const char* bad : {"abc", "1.5", ""}) {
        f.edCodLr->setText(bad);
        // setText() clears the modified flag of a QLineEdit, so it is set by hand to make the text
        // look typed.
        f.edCodLr->setModified(true);
        window->edCodLrChange();
        EXPECT_EQ(Cadastre->GetItemCode(), code) << bad;
    }
    // Exactly one message per bad code: letters, a fraction and an empty text. The stored code
    // stays as it was each time.
    EXPECT_EQ(Ui.Messages.size(), 3u);
    // A leading blank is accepted, and " 42" is stored as 42.
    f.edCodLr->setText(" 42");
    f.edCodLr->setModified(true);
    window->edCodLrChange();
    EXPECT_EQ(Cadastre->GetItemCode(), 42);

    // The rows run in order on one element, so Stored carries over from the first row. "-" and ""
    // count as typing in progress: they keep 2000 and raise no message. "nan", "inf" and the
    // decimal comma in "1,5" keep 2000 but do raise one. "-1" is a valid value and is stored.
    const struct {
        const char* Text;
        double Stored;
        bool Error;
    } scales[] = {{"2000", 2000, false}, {"-", 2000, false}, {"", 2000, false}, {"nan", 2000, true},
                  {"inf", 2000, true},   {"1,5", 2000, true}, {"-1", -1, false}};
    for (const auto& s : scales) {
        const size_t before = Ui.Messages.size();
        f.cbMinScaleLr->setEditText(s.Text);
        window->cbMinScaleLrChange();
        EXPECT_EQ(Cadastre->MinScale(), s.Stored) << s.Text;
        EXPECT_EQ(Ui.Messages.size() > before, s.Error) << s.Text;
    }
    f.cbMaxScaleLr->setEditText("10000");
    window->cbMaxScaleLrChange();
    EXPECT_EQ(Cadastre->MaxScale(), 10000);

    // click() goes through the signal wiring of the form, unlike the edits above, whose handlers
    // are called by hand. Setting the text of mePrim below also reaches the element without a
    // handler call.
    f.rbAccess1->click();
    EXPECT_EQ(Cadastre->AccessLevel(), 1);
    f.mePrim->setPlainText("первая\nвторая");
    ASSERT_EQ(Cadastre->Description().Count(), 2);
    EXPECT_EQ(Cadastre->Description()[1], "вторая");
}

TEST_F(LayerManagerWindow, PageFillingShowsTheFileFactsAndWritesNothing)
{
    std::unique_ptr<TManLayers> window = Open(3);
    Ui::TManLayers& f = *window->ui;
    // The value is set on the element after the window opened, and selecting the node then brings
    // it to the page. The page rounds 499.7 to "500" for display; the checks at the end make sure
    // that the rounded text is not written back.
    Plots->SetMinScale(499.7);
    f.tvLayers->setCurrentItem(window->NodeOf(Plots));
    EXPECT_EQ(f.cbMinScaleLr->currentText().toStdString(), "500");
    EXPECT_EQ(f.lbFileLayer->text().toStdString(), Plots->GetFileName());
    EXPECT_TRUE(f.lbSizeFile->text().endsWith(QString::fromUtf8(" байт")));
    EXPECT_NE(f.lbDateTime->text().toStdString(), "???");
    EXPECT_EQ(f.lbCountObj->text().toStdString(), "*** отключено ***");
    // Turning the counts on refreshes the open page at once, with no need to select the node
    // again.
    window->acStatistic->trigger();
    EXPECT_EQ(f.lbCountObj->text().toStdString(), "0 объектов");
    f.tvLayers->setCurrentItem(window->NodeOf(Fences));
    EXPECT_EQ(f.lbSizeFile->text().toStdString(), "???");
    EXPECT_EQ(Plots->MinScale(), 499.7);
    EXPECT_FALSE(Plots->Modified());
    EXPECT_FALSE(Fences->Modified());
}

TEST_F(LayerManagerWindow, RefillKeepsTheCurrentElementAndTheSettingsOutliveTheWindow)
{
    // Chosen on the map before the window exists, so the window must take its first selection from
    // the map.
    Map.SetCurrentItem(Fences);
    {
        std::unique_ptr<TManLayers> window = Open(3);
        EXPECT_EQ(TManLayers::NodeElement(window->SelectedNode()), Fences);
        // Refilled twice in a row, so a selection that survives one rebuild but is lost in the
        // next is caught too.
        window->FillTree();
        window->FillTree();
        EXPECT_EQ(TManLayers::NodeElement(window->SelectedNode()), Fences);
        EXPECT_EQ(Map.CurrentItem(), Fences);
        window->ui->pcLayerProp->setCurrentIndex(1);
        window->acStatistic->trigger();
        // Collapsing the group is remembered by the group.
        window->ui->tvLayers->setCurrentItem(window->NodeOf(Labels));
        window->NodeOf(Cadastre)->setExpanded(false);
        EXPECT_FALSE(dynamic_cast<TMapGroup*>(Cadastre)->Expanded());
    }
    // The inner window is gone by now, so these values can come only from the shared settings.
    EXPECT_EQ(ManagerSettings().LastPropertyPage, 1);
    EXPECT_TRUE(ManagerSettings().ShowObjectCounts);
    std::unique_ptr<TManLayers> again = Open(3);
    EXPECT_EQ(again->ui->pcLayerProp->currentIndex(), 1);
    EXPECT_TRUE(again->acStatistic->isChecked());
    EXPECT_FALSE(again->NodeOf(Cadastre)->isExpanded());
}

TEST_F(LayerManagerWindow, FileChoiceProposesAValidNameAndOpensTheChosenStore)
{
    Fences->SetName("a/b");
    std::unique_ptr<TManLayers> window = Open(3);
    window->ui->tvLayers->setCurrentItem(window->NodeOf(Fences));
    // The path the simulated user picks. It differs from the proposed name, so the two can be told
    // apart below.
    const std::string chosen = Dir.File("заборы.q&z");
    std::string name, title, proposed, folder;
    FileDialog = [&](QFileDialog& dialog) {
        name = dialog.objectName().toStdString();
        title = dialog.windowTitle().toStdString();
        // Read before selectFile() below, which replaces the proposal with the chosen path.
        proposed = dialog.selectedFiles().value(0).toStdString();
        folder = dialog.directory().absolutePath().toStdString();
        EXPECT_EQ(dialog.defaultSuffix().toStdString(), "q&z");
        dialog.selectFile(QString::fromStdString(chosen));
        return true;
    };
    window->ui->btSetFileLayer->click();
    EXPECT_EQ(name, "odTalvLayer");
    // The title keeps the layer's name as it is, while the proposed file name has "_" in place of
    // "/", which would otherwise split the path.
    EXPECT_EQ(title, "Выбор файла для слоя a/b");
    EXPECT_EQ(WithoutExtension(FileNamePart(proposed)), "a_b");
    EXPECT_EQ(folder, Dir.Path());
    ASSERT_EQ(Ui.Questions.size(), 1u) << "the missing store is offered to be created";
    EXPECT_EQ(Fences->LocalFileName(), chosen);
    EXPECT_EQ(window->ui->lbFileLayer->text().toStdString(), Fences->GetFileName());
    EXPECT_NE(window->ui->lbSizeFile->text().toStdString(), "???");
    // The selected root is white as well, so this colour alone does not prove that the store
    // exists; the next check asks for that directly.
    EXPECT_EQ(window->NodeLookOf(window->NodeOf(Fences)).Colour, NodeWhite);
    EXPECT_TRUE(TManLayers::NodeFileExists(window->NodeOf(Fences)));
}

TEST_F(LayerManagerWindow, KeysReachTheirCommandsOnlyWhereTheFormSaysSo)
{
    std::unique_ptr<TManLayers> window = Open(3);
    // Changed behind the open window, so the action must flip the setting itself and then bring
    // its own check mark into line with it.
    ManagerSettings().IncludeSubLayers = true;
    window->miInclude->trigger();
    EXPECT_FALSE(ManagerSettings().IncludeSubLayers);
    EXPECT_FALSE(window->miInclude->isChecked());
    window->ui->tvLayers->setCurrentItem(window->RootNode());
    window->miCollapseAllClick();
    EXPECT_TRUE(window->RootNode()->isExpanded()) << "the root opens again by one level";
    EXPECT_FALSE(window->NodeOf(Cadastre)->isExpanded());
    window->miExpandAllClick();
    EXPECT_TRUE(window->NodeOf(Cadastre)->isExpanded());

    // The key is sent to the tree, not to the window, and still closes the window.
    Press(*window->ui->tvLayers, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(LayerManagerWindow, ClosingSavesAChangedMapAndReportsAFailedSave)
{
    {
        std::unique_ptr<TManLayers> window = Open(3);
        window->ui->btExit->click();
    }
    // Compared byte for byte with the original contents. EXPECT_TRUE with == keeps a failure from
    // printing both byte arrays.
    EXPECT_TRUE(ReadFileBytes(Dir.File("план.map")) == MapBytes) << "an unchanged map is not written";
    {
        std::unique_ptr<TManLayers> window = Open(3);
        // No node is selected first: the root is current after opening, so the name edit renames
        // the map itself.
        window->ui->edNameLr->setText("Новый план");
        window->edNameLrChange();
        EXPECT_EQ(window->RootNode()->text(0).toStdString(), "Новый план (2/4)");
        window->ui->btExit->click();
    }
    // Read into a fresh map, so the new name can have come only from the file.
    TMap reloaded;
    reloaded.LoadFromFile(Dir.File("план.map"));
    EXPECT_EQ(reloaded.Name(), "Новый план");

    // A map without a file: the save fails, is shown, and the window still
    // closes with the map modified.
    TMap homeless;
    homeless.SetName("Без файла");
    AddElement(homeless, IT_LINE, "Линии");
    homeless.SetPropertiesModified(true);
    // Created after the map and so destroyed before it, since the window is given a pointer to the
    // map.
    auto window = std::make_unique<TManLayers>();
    window->SetMap(&homeless, TRectDouble{}, 500);
    // Without show() the later check that the window is no longer visible would pass even if the
    // exit button did nothing.
    window->show();
    // Emptied so that the count below covers the failed save alone.
    Ui.Messages.clear();
    window->ui->btExit->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Ui.Messages.size(), 1u);
    EXPECT_TRUE(homeless.IsModified());
}

} // namespace
