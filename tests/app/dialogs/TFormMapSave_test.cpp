/*
 * Tests the dialog that asks for a map's file name, title and description before saving. SetMap
 * fills the fields from the map, OK checks the name, asks before replacing another file, copies
 * the texts into the map and lets go of it, and GetFileName then tells the caller the full path.
 * The dialog itself does not write the map file. A refused or empty name leaves both the dialog
 * and the map as they were. The fixture's recorder answers the questions, and its folder holds
 * names that differ only in case.
 */
#include "app/dialogs/TFormMapSave.h"

#include "app/dialogs/TMapProperty.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/map/TMap.h"
#include "platform/files/FileSystem.h"
#include "tests/app/dialogs/ModalDialogTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

class MapSaveDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        Saved = QDir::currentPath();
        std::filesystem::create_directory(Dir.File("sub"));
        // The first two names need a file system that tells case apart; elsewhere they would be
        // one file and the expected lists would not match. The content is no map, which does not
        // matter because the list goes by name.
        for (const char* name : {"Kvartal.MAP", "kvartal.map", "notes.txt"})
            std::ofstream(Dir.File(name)) << "x";
        TMap own;
        own.SetName("Город");
        // Saving under town.map and loading it back gives Map a file name of its own, which the
        // dialog shows as "town" and replaces without asking.
        own.SaveToFile(Dir.File("town.map"));
        Map.LoadFromFile(Dir.File("town.map"));
    }
    void TearDown() override { QDir::setCurrent(Saved); }

    static QStringList Items(const QListWidget* list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }

    static void Pick(QListWidget* list, const QString& name)
    {
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        // An ASSERT returns from this helper only; the calling test goes on with the old
        // selection. The exact match is what keeps Kvartal.MAP and kvartal.map apart.
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->setCurrentItem(found.front());
    }

    TempDir Dir;
    RecordingUi Ui;
    TMap Map;
    QString Saved;
};

TEST_F(MapSaveDialog, ShowsTheMapsFolderFileNameAndTexts)
{
    Map.Description().Add("строка 1");
    Map.Description().Add("строка 2");
    TFormMapSave dialog;
    EXPECT_FALSE(dialog.edFileName->isEnabled());

    dialog.SetMap(&Map);

    EXPECT_TRUE(dialog.edFileName->isEnabled());
    EXPECT_EQ(dialog.edFileName->text(), "town");
    EXPECT_EQ(dialog.Folder(), Dir.Path());
    EXPECT_EQ(dialog.lbDir->text().toStdString(), Dir.Path());
    EXPECT_EQ(dialog.edMapName->text(), "Город");
    EXPECT_EQ(dialog.meMapPrim->toPlainText(), "строка 1\nстрока 2");
    // The list shows the maps whatever the case of their extension; "Все
    // файлы" shows the rest too.
    EXPECT_EQ(Items(dialog.FileListBox1), (QStringList{"Kvartal.MAP", "kvartal.map", "town.map"}));
    EXPECT_TRUE(Items(dialog.DirectoryListBox1).contains("sub"));
    // The signal is emitted by hand, as the user's choice of the second filter would do it. This
    // does not move the combo box itself, so the dialog has to work from the index passed along.
    dialog.FilterComboBox1->activated(1);
    EXPECT_TRUE(Items(dialog.FileListBox1).contains("notes.txt"));

    // Moving into a folder moves the file list along.
    dialog.FilterComboBox1->activated(0);
    dialog.DirectoryListBox1->itemActivated(dialog.DirectoryListBox1->findItems("sub", Qt::MatchExactly).front());
    EXPECT_EQ(dialog.Folder(), Dir.File("sub"));
    EXPECT_TRUE(Items(dialog.FileListBox1).isEmpty());
}

TEST_F(MapSaveDialog, OkNamesTheFileAsTypedOrPicked)
{
    struct Case {
        const char* Typed;  // typed into the name field
        const char* Picked; // or picked from the file list
        const char* Field;  // the name field after the pick
        const char* Saved;  // the file saved, inside the test folder
        bool Asked;         // the overwrite question came
    };
    // A typed name always ends up with the extension .map: plan.txt becomes plan.map and Town.MAP
    // becomes Town.map, which is a free name beside town.map. Both kinds of slash lead into the
    // subfolder. A picked file keeps its spelling, and only the exact ending .map is dropped in
    // the field. plan.map comes up twice without a question because OK does not create it. "town"
    // is the map's own file, so it is not asked about either.
    const Case cases[] = {
        {"plan", nullptr, nullptr, "plan.map", false},
        {"plan.txt", nullptr, nullptr, "plan.map", false},
        {"sub\\plan", nullptr, nullptr, "sub/plan.map", false},
        {"sub/plan", nullptr, nullptr, "sub/plan.map", false},
        {nullptr, "Kvartal.MAP", "Kvartal.MAP", "Kvartal.MAP", true},
        {nullptr, "kvartal.map", "kvartal", "kvartal.map", true},
        {"town", nullptr, nullptr, "town.map", false},
        {"Town.MAP", nullptr, nullptr, "Town.map", false},
    };
    for (const Case& c : cases) {
        const std::string label = c.Typed ? c.Typed : c.Picked;
        SCOPED_TRACE(label);
        // The recorder is shared by all cases, so the questions of the case before must go first.
        Ui.Questions.clear();
        TFormMapSave dialog;
        dialog.SetMap(&Map);
        if (c.Picked) {
            Pick(dialog.FileListBox1, c.Picked);
            EXPECT_EQ(dialog.edFileName->text().toStdString(), c.Field);
        } else {
            dialog.edFileName->setText(QString::fromStdString(c.Typed));
        }

        dialog.btOk->click();

        // No answer is queued in this test, so the recorder's own reply lets the overwrite go
        // ahead.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetFileName(), Dir.File(c.Saved));
        if (c.Asked) {
            ASSERT_EQ(Ui.Questions.size(), 1u);
            EXPECT_EQ(Ui.Questions[0], "Файл " + Dir.File(c.Saved) + " уже существует. Заменить?");
        } else {
            EXPECT_TRUE(Ui.Questions.empty());
        }
        // The dialog has let go of the map.
        EXPECT_EQ(dialog.Map(), nullptr);
        EXPECT_FALSE(dialog.edFileName->isEnabled());
    }
}

TEST_F(MapSaveDialog, OkCopiesTheTextsIntoTheMapWithTheNameCutTo60)
{
    // The limit counts characters: 60 of the 70 letters stay, which are 120 bytes in UTF-8.
    const QString seventy = QString(70, QChar(u'Ж'));
    TFormMapSave dialog;
    dialog.SetMap(&Map);
    dialog.edMapName->setText(seventy);
    dialog.meMapPrim->setPlainText("первая\nвторая\n");

    dialog.btOk->click();

    EXPECT_EQ(Map.Name(), seventy.left(60).toStdString());
    // The line break at the end of the text does not make a third, empty line.
    ASSERT_EQ(Map.Description().Count(), 2);
    EXPECT_EQ(Map.Description()[1], "вторая");
}

TEST_F(MapSaveDialog, OkStaysOpenForAnEmptyNameOrARefusedOverwrite)
{
    TFormMapSave dialog;
    dialog.SetMap(&Map);
    dialog.edMapName->setText("Новое название");

    // A name of blanks only counts as empty.
    dialog.edFileName->setText("  ");
    dialog.btOk->click();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, "Задайте имя файла карты.");

    Pick(dialog.FileListBox1, "Kvartal.MAP");
    // Queued before the click, because the question is asked and answered while the click runs.
    Ui.Answers.push_back(DialogResult::Cancel);
    dialog.btOk->click();
    EXPECT_EQ(Ui.Questions.size(), 1u);
    EXPECT_EQ(dialog.edFileName->text(), "Kvartal.MAP");

    // Still open, still on the map, which has not taken the typed texts.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Map(), &Map);
    EXPECT_EQ(Map.Name(), "Город");
}

TEST_F(MapSaveDialog, ParametersStartFromTheTypedTextsAndShowWhatTheyChanged)
{
    TStyleFile().SaveToFile(Dir.File("styles.stm"));
    Map.SetStyleFileName(Dir.File("styles.stm"));
    TFormMapSave dialog;
    dialog.SetMap(&Map);
    dialog.edMapName->setText("Набрано");
    std::string seenByProperties;
    // Set up before the button is clicked, since the click returns only when the properties dialog
    // has closed. For the same reason the lambda may hold local variables by reference.
    WhenModal<TMapProperty>([&](TMapProperty& properties) {
        seenByProperties = properties.edMapName->text().toStdString();
        properties.edMapName->setText("Из параметров");
        properties.btOk->click();
    });

    dialog.btMapProperty->click();

    EXPECT_EQ(seenByProperties, "Набрано");
    EXPECT_EQ(dialog.edMapName->text(), "Из параметров");
    // OK in the properties dialog changes the map at once, without waiting for OK in the save
    // dialog.
    EXPECT_EQ(Map.Name(), "Из параметров");
}

} // namespace
