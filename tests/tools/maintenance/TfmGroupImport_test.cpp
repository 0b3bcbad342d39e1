// The dialog "Импорт группы файлов": the group and files it shows, the
// remembered options, and "Пуск" running the import with its errors shown.

#include "tools/maintenance/TfmGroupImport.h"

#include "ui_TfmGroupImport.h"

#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "tests/mapmodel/map/MapTreeSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string S(const QString& text)
{
    return text.toStdString();
}

// Builds a small map with the group "2024" inside "Съёмка", saves it and loads it back, so that
// Map comes from a file in Dir, the folder where the tests put their import files. Group points
// into Map and is not owned here. The options are static, so they are reset around each test.
class GroupImportForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        TfmGroupImport::RememberedOptions() = GroupImportOptions{};
        {
            // The inner block ends the life of this map before the file is read into Map.
            TMap built;
            built.SetName("План");
            // The inner call returns the new group "Съёмка", which is the parent for "2024".
            AddElement(*AddElement(built, IT_GROUP, "Съёмка"), IT_GROUP, "2024");
            built.SaveToFile(Dir.File("план.map"));
        }
        Map.LoadFromFile(Dir.File("план.map"));
        Group = dynamic_cast<TMapGroup*>(Map.FindByName("2024"));
        ASSERT_NE(Group, nullptr);
    }
    void TearDown() override { TfmGroupImport::RememberedOptions() = GroupImportOptions{}; }

    TempDir Dir;
    RecordingUi Ui;
    TMap Map;
    TMapGroup* Group = nullptr;
    TfmGroupImport Form;
};

TEST_F(GroupImportForm, ShowsTheGroupTheFilesAndTheRememberedOptions)
{
    EXPECT_EQ(S(Form.windowTitle()), "Импорт группы файлов");
    EXPECT_EQ(S(Form.ui->lbGroupName->text()), "< не задано >");
    Form.SetGroup(Group);
    EXPECT_EQ(S(Form.ui->lbGroupName->text()), Group->GetFullName());
    // Neither file is ever written: showing the form needs only the names and their number.
    Form.SetFiles({Dir.File("a.imp"), Dir.File("b.imp")});
    Form.FormActivate();
    EXPECT_EQ(S(Form.ui->lbCountFiles->text()), "2");
    EXPECT_TRUE(Form.ui->dePathNewFiles->Folder().isEmpty());
    EXPECT_TRUE(Form.ui->cbxFindExistLayer->isChecked());
    EXPECT_FALSE(Form.ui->cbxClearLayer->isChecked());
    EXPECT_TRUE(Form.ui->rbFindByLayerName->isChecked());
    EXPECT_TRUE(Form.ui->cbxCreateGroups->isChecked());

    // Each click is kept at once, for the next showing too.
    Form.ui->cbxClearLayer->click();
    Form.ui->rbFindByFileName->click();
    Form.ui->cbxCreateGroups->click();
    Form.ui->cbxFindExistLayer->click();
    // Read without any OK or closing of the form, so the clicks alone must have stored the values.
    // Boxes that started checked, such as cbxCreateGroups, are false after one click.
    const GroupImportOptions& kept = TfmGroupImport::RememberedOptions();
    EXPECT_TRUE(kept.ClearLayer);
    // 1 stands for rbFindByFileName, the button clicked above.
    EXPECT_EQ(kept.FindType, 1);
    EXPECT_FALSE(kept.CreateGroups);
    EXPECT_FALSE(kept.FindExistLayer);
    TfmGroupImport next;
    next.FormActivate();
    EXPECT_TRUE(next.ui->cbxClearLayer->isChecked());
    EXPECT_TRUE(next.ui->rbFindByFileName->isChecked());
    EXPECT_FALSE(next.ui->cbxCreateGroups->isChecked());
}

TEST_F(GroupImportForm, RunImportsShowsTheLastFileAndTheFullCount)
{
    // The first file brings a layer with an object; the second has a single line and adds no child
    // to the group and no rewritten layer, yet it counts in the progress.
    WriteFileBytes(Dir.File("а-дома.imp"), "255\n240 0\n230 0\n260 0\n100 1.00 2.00\n100 3.00 4.00\n100 1.00 4.00\n0\n");
    WriteFileBytes(Dir.File("сноски.imp"), "240 6\n");
    Form.SetGroup(Group);
    Form.SetFiles({Dir.File("а-дома.imp"), Dir.File("сноски.imp")});
    Form.UserLevel = 1;
    Form.FormActivate();
    // A relative folder: the layer's file name below keeps it as "слои\" in front, not as a full
    // path. The folder itself is created before the run starts.
    Form.ui->dePathNewFiles->SetFolder("слои");
    std::filesystem::create_directory(Dir.File("слои"));
    Form.ui->btRunLinks->click();
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_EQ(Form.ui->pbProcess->maximum(), 2);
    EXPECT_EQ(Form.ui->pbProcess->value(), 2);
    // The label keeps the last file's name without folder and extension, and the list stays on its
    // row, 1 being the second of two.
    EXPECT_EQ(S(Form.ui->lbCurImpFile->text()), "сноски");
    EXPECT_EQ(Form.ui->lbxImpFiles->currentRow(), 1);
    ASSERT_EQ(Group->Count(), 1);
    // "а-дома.imp" gives one child under the group and a layer below that child, whose file is
    // named after the part behind the dash, "дома".
    TMapObj* houses = Group->Child(0)->Child(0);
    ASSERT_NE(houses, nullptr);
    EXPECT_EQ(houses->GetFileName(), "слои\\дома.q&z");
    EXPECT_EQ(Form.RewrittenLayers().size(), 1u);
    EXPECT_FALSE(Form.isVisible() && Form.result() == QDialog::Accepted) << "the dialog stays open";
}

TEST_F(GroupImportForm, RefusalsAreShown)
{
    Form.SetGroup(Group);
    Form.UserLevel = 1;
    // Each click has one reason to be refused: here the user level is sufficient but no file is
    // set, and at the second click there is a file but the level is 0.
    Form.ui->btRunLinks->click();
    Form.SetFiles({Dir.File("a.imp")});
    Form.UserLevel = 0;
    Form.ui->btRunLinks->click();
    // Fatal on purpose, since the next lines index into Messages.
    ASSERT_EQ(Ui.Messages.size(), 2u);
    EXPECT_EQ(Ui.Messages[0].Text, "Ни одного файла не выбрано");
    EXPECT_EQ(Ui.Messages[1].Text, "Операция не допустима!");
    EXPECT_EQ(Group->Count(), 0);
}

} // namespace
