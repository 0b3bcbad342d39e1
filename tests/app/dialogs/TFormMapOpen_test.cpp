/*
 * Runs the map-opening dialog on temporary folders filled with real map files and with files that
 * only look like maps. SetFolder scans the folder, fills the grid and makes the first row current;
 * a click then fills the name label and the description, and a double click accepts the row and
 * yields its path. The tests call the dialog's handlers directly instead of running exec().
 * Choosing a folder also changes the current folder of the process, which the fixture saves and
 * puts back.
 */
#include "app/dialogs/TFormMapOpen.h"

#include "mapmodel/map/TMap.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <filesystem>
#include <gtest/gtest.h>

#include <set>

namespace {

std::string Repeat(const std::string& text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// Each test gets its own empty folder and a recorder in place of message boxes. The current folder
// is restored in TearDown, which runs before the members are destroyed, so the process no longer
// stands in the temporary folder when Dir goes.
class MapOpenDialog : public ::testing::Test {
protected:
    void SetUp() override { Saved = QDir::currentPath(); }
    void TearDown() override { QDir::setCurrent(Saved); }

    // Saves through TMap itself, so the dialog reads genuine map files. The file name is relative
    // to the test folder and may lead into a subfolder that already exists.
    void WriteMap(const std::string& fileName, const std::string& mapName, uint8_t level,
                  std::vector<std::string> lines = {})
    {
        TMap map;
        map.SetName(mapName);
        map.SetAccessLevel(level);
        for (const std::string& line : lines)
            map.Description().Add(line);
        map.SaveToFile(Dir.File(fileName));
    }

    std::string Cell(QTableWidget* grid, int row, int column)
    {
        QTableWidgetItem* item = grid->item(row, column);
        // A cell that was never given an item reads as empty text, the same as an item without
        // text.
        return item ? item->text().toStdString() : std::string();
    }

    // The row listing the file, or -1.
    int RowOf(QTableWidget* grid, const std::string& fileName)
    {
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (Cell(grid, row, 2) == fileName)
                return row;
        }
        return -1;
    }

    TempDir Dir;
    QString Saved;
    RecordingUi Ui;
};

TEST_F(MapOpenDialog, ListsTheReadableMapsOfTheFolder)
{
    WriteMap("a.map", "Город", 2, {"Первая строка", "Вторая"});
    WriteMap("b.map", "Посёлок", 5);
    WriteMap("C.MAP", "Большие буквы", 0);
    // Four entries that must not be listed: a text file and a one-byte file with the map
    // extension, a folder named like a map, and a genuine map with another extension. Three of the
    // seven entries remain, C.MAP among them because the extension is matched whatever its case.
    WriteFileBytes(Dir.File("notes.map"), "notes about the maps\r\n");
    WriteFileBytes(Dir.File("short.map"), "\xFE");
    std::filesystem::create_directory(Dir.File("old.map"));
    WriteMap("town.txt", "Не карта", 0);
    TFormMapOpen dialog;

    dialog.SetFolder(Dir.Path());

    QTableWidget* grid = dialog.sgMap;
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_TRUE(grid->isEnabled());
    // Directory order, numbered without gaps.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Cell(grid, row, 0), std::to_string(row + 1));
    // Directory order is not specified, so the names are compared as a set and later rows are
    // found by file name.
    std::set<std::string> files;
    for (int row = 0; row < 3; ++row)
        files.insert(Cell(grid, row, 2));
    EXPECT_EQ(files, (std::set<std::string>{"a.map", "b.map", "C.MAP"}));
    int a = RowOf(grid, "a.map");
    EXPECT_EQ(Cell(grid, a, 1), "Город");
    EXPECT_EQ(Cell(grid, a, 3), "секретно");
    // Level 5 has no word of its own and leaves the cell empty, while 0 and 2 have theirs.
    EXPECT_EQ(Cell(grid, RowOf(grid, "b.map"), 3), "");
    EXPECT_EQ(Cell(grid, RowOf(grid, "C.MAP"), 3), "общий");
    // The first row is made current as by a click.
    ASSERT_NE(dialog.CurrentMap(), nullptr);
    EXPECT_EQ(dialog.CurrentMap(), dialog.Maps()[0].get());
    EXPECT_EQ(dialog.lbMapName->text().toStdString(), " " + dialog.Maps()[0]->MapName);
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(MapOpenDialog, ClickShowsTheDescriptionAndTheNameCutForTheLabel)
{
    // 60 characters, the first 30 Cyrillic with two bytes each in UTF-8. The grid keeps the whole
    // name; the label ends after the 30 Cyrillic letters, 60 bytes, so the cut falls between
    // characters and no Latin letter is left.
    const std::string longName = Repeat("Д", 30) + std::string(30, 'L');
    WriteMap("a.map", "Город", 2, {"Первая строка", "Вторая"});
    WriteMap("long.map", longName, 1, {"Описание"});
    TFormMapOpen dialog;
    dialog.SetFolder(Dir.Path());
    QTableWidget* grid = dialog.sgMap;

    // Setting the current cell stands for the selection a mouse click makes; the handler then
    // works from the current row, whichever column is current.
    grid->setCurrentCell(RowOf(grid, "long.map"), 1);
    dialog.sgMapClick();

    EXPECT_EQ(Cell(grid, RowOf(grid, "long.map"), 1), longName);
    EXPECT_EQ(dialog.lbMapName->text().toStdString(), " " + Repeat("Д", 30));
    EXPECT_EQ(dialog.meMap->toPlainText().toStdString(), "Описание");

    // Going back to the other map shows that label and description are replaced and not added to.
    grid->setCurrentCell(RowOf(grid, "a.map"), 0);
    dialog.sgMapClick();

    EXPECT_EQ(dialog.lbMapName->text().toStdString(), " Город");
    EXPECT_EQ(dialog.meMap->toPlainText().toStdString(), "Первая строка\nВторая");
}

TEST_F(MapOpenDialog, EmptyFolderLeavesTheGridDisabledAndOkWarns)
{
    TFormMapOpen dialog;
    dialog.SetFolder(Dir.Path());

    EXPECT_EQ(dialog.sgMap->rowCount(), 0);
    EXPECT_FALSE(dialog.sgMap->isEnabled());
    dialog.btOkClick();

    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Warning);
    EXPECT_EQ(Ui.Messages[0].Text, "Не выбрана ни одна карта!");
    // The warning must leave the dialog unaccepted, and without a chosen row there is no path to
    // return.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenPath(), "");
}

TEST_F(MapOpenDialog, AnotherFolderRebuildsTheListAndBecomesTheCurrentFolder)
{
    WriteMap("a.map", "Город", 2, {"Строка"});
    std::filesystem::create_directory(Dir.File("empty"));
    TFormMapOpen dialog;
    dialog.SetFolder(Dir.Path());
    ASSERT_EQ(dialog.sgMap->rowCount(), 1);

    // The new folder holds no maps, so whatever the first folder left in the list, the label and
    // the description has to be cleared.
    dialog.SetFolder(Dir.File("empty"));

    EXPECT_EQ(dialog.sgMap->rowCount(), 0);
    EXPECT_EQ(dialog.CurrentMap(), nullptr);
    EXPECT_EQ(dialog.lbMapName->text().toStdString(), "");
    EXPECT_EQ(dialog.meMap->toPlainText().toStdString(), "");
    // The process reports its current folder with symbolic links resolved, so the expected path is
    // made canonical before the comparison.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(Dir.File("empty")));
}

TEST_F(MapOpenDialog, ActivationRescansTheFolder)
{
    TFormMapOpen dialog;
    dialog.SetFolder(Dir.Path());
    ASSERT_EQ(dialog.sgMap->rowCount(), 0);
    // Written after the first scan, so only a new scan can find it.
    WriteMap("a.map", "Город", 0);

    dialog.FormActivate();

    EXPECT_EQ(dialog.sgMap->rowCount(), 1);
}

TEST_F(MapOpenDialog, DoubleClickChoosesTheRowWithItsWholePath)
{
    // A folder and file name that make the path longer than 128 characters.
    const std::string folder = Dir.File(std::string(100, 'f'));
    std::filesystem::create_directory(folder);
    const std::string fileName = std::string(60, 'm') + ".map";
    WriteMap(std::string(100, 'f') + "/" + fileName, "Длинный путь", 0);
    // A second map in the folder, so that the double click has to take the current row and cannot
    // pass by taking the only one.
    WriteMap(std::string(100, 'f') + "/a.map", "Другая", 0);
    TFormMapOpen dialog;
    dialog.SetFolder(folder);
    QTableWidget* grid = dialog.sgMap;

    grid->setCurrentCell(RowOf(grid, fileName), 0);
    dialog.sgMapDblClick();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_GT(dialog.ChosenPath().size(), 128u);
    EXPECT_EQ(dialog.ChosenPath(), dialog.Folder() + "/" + fileName);
    // Compares the files themselves, which holds even where the dialog spells the folder
    // differently from the test.
    EXPECT_TRUE(std::filesystem::equivalent(dialog.ChosenPath(), folder + "/" + fileName));
}

} // namespace
