// The dialog "Смена путей к файлам": the grid of folders, the current
// folder's controls writing back into the list, the folder dialog and the
// remembered options.

#include "tools/maintenance/TfmChangeDirs.h"

#include "ui_TfmChangeDirs.h"

#include "foundation/ui/FileChoice.h"
#include "platform/files/Path.h"
#include "tests/support/TestSupport.h"

#include <QHeaderView>
#include <gtest/gtest.h>

namespace {

std::string S(const QString& text)
{
    return text.toStdString();
}

// RememberedOptions() is static and outlives every form, so it is reset both before and after each
// test; otherwise a box checked in one test would come up checked in the next. Googletest builds
// the members before SetUp runs, so Form already exists when the options are reset.
class ChangeDirsForm : public ::testing::Test {
protected:
    void SetUp() override { TfmChangeDirs::RememberedOptions() = FileNameOptions{}; }
    void TearDown() override
    {
        TfmChangeDirs::RememberedOptions() = FileNameOptions{};
        // An empty hook takes out the test's own folder chooser. That lambda captures locals of
        // the test body by reference and must not be called once the body has returned.
        SetFolderChoiceHook({});
    }
    std::string Cell(int row, int column) const
    {
        const QTableWidgetItem* cell = Form.ui->dgrPathList->item(row, column);
        return cell ? S(cell->text()) : "<none>";
    }

    // Declared before Form, so it is in place while Form is built and is destroyed after it.
    RecordingUi Ui;
    TfmChangeDirs Form;
};

TEST_F(ChangeDirsForm, TheGridListsTheFoldersAndTheFirstIsCurrent)
{
    EXPECT_EQ(S(Form.windowTitle()), "Смена путей к файлам");
    // Three files but two folders: "C:\Maps\" and "c:\maps\" differ only in case and fall into one
    // row, which keeps the first spelling and counts 2. "D:\base\" makes the second row.
    for (const char* file : {"C:\\Maps\\a.q&z", "c:\\maps\\b.q&z", "D:\\base\\t.db"})
        Form.PathList.AddFile(file);
    Form.FormActivate();
    QTableWidget& grid = *Form.ui->dgrPathList;
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_TRUE(grid.isEnabled());
    EXPECT_EQ(S(grid.horizontalHeaderItem(0)->text()), "No");
    EXPECT_EQ(S(grid.horizontalHeaderItem(1)->text()), "Старый путь");
    EXPECT_EQ(S(grid.horizontalHeaderItem(2)->text()), "Новый путь");
    EXPECT_EQ(S(grid.horizontalHeaderItem(3)->text()), "к-во");
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Cell(0, 1), "C:\\Maps\\");
    EXPECT_EQ(Cell(0, 3), "2");
    EXPECT_EQ(Cell(1, 0), "2");
    EXPECT_EQ(Cell(1, 1), "D:\\base\\");
    // textAlignment() is a set of flags, so only the horizontal bit is tested and the vertical
    // alignment is left open.
    EXPECT_TRUE(grid.item(0, 0)->textAlignment() & Qt::AlignHCenter);
    EXPECT_EQ(grid.columnWidth(0), 35);
    // The two path columns have equal widths, give or take the one pixel that an odd remainder
    // leaves.
    EXPECT_LE(std::abs(grid.columnWidth(1) - grid.columnWidth(2)), 1);

    // Compared as pointers: the form works on the list's own item and not on a copy, which is why
    // its edits reach PathList.
    ASSERT_EQ(Form.CurrentItem(), Form.PathList.GetItem(0));
    EXPECT_EQ(S(Form.ui->lbOldPath->text()), "C:\\Maps\\");
    EXPECT_TRUE(Form.ui->deNewPath->isEnabled());
    grid.setCurrentCell(1, 1);
    EXPECT_EQ(Form.CurrentItem(), Form.PathList.GetItem(1));
    EXPECT_EQ(S(Form.ui->lbOldPath->text()), "D:\\base\\");
    // Rows 0 and 1 exist, so 2 is one past the end. The form must then drop its current item and
    // disable the controls, since there is nothing they could write into.
    Form.SelectRow(2);
    EXPECT_EQ(Form.CurrentItem(), nullptr);
    EXPECT_FALSE(Form.ui->deNewPath->isEnabled());
    EXPECT_FALSE(Form.ui->cbxChangeDir->isEnabled());
    EXPECT_TRUE(Form.ui->lbOldPath->text().isEmpty());
}

TEST_F(ChangeDirsForm, WithoutFoldersOneEmptyDisabledRowAndNoCurrentItem)
{
    Form.FormActivate();
    // The single row is only a filler, so rowCount() is not the number of folders here; the
    // disabled grid and the null current item tell the difference.
    EXPECT_EQ(Form.ui->dgrPathList->rowCount(), 1);
    EXPECT_FALSE(Form.ui->dgrPathList->isEnabled());
    EXPECT_EQ(Form.CurrentItem(), nullptr);
    EXPECT_FALSE(Form.ui->deNewPath->isEnabled());
}

TEST_F(ChangeDirsForm, TypingANewFolderSwitchesReplacingOnAndTheBoxSwitchesItOff)
{
    Form.PathList.AddFile("C:\\Maps\\a.q&z");
    Form.FormActivate();
    TCDItem& item = *Form.PathList.GetItem(0);
    // Nothing else is called before the checks, so the change of text alone has to store the path,
    // set Replace, check the box and refresh the cell.
    Form.ui->deNewPath->setText("E:\\new");
    EXPECT_EQ(item.NewPath, "E:\\new");
    EXPECT_TRUE(item.Replace);
    EXPECT_TRUE(Form.ui->cbxChangeDir->isChecked());
    EXPECT_EQ(Cell(0, 2), "E:\\new");
    // The folder was typed without a closing backslash, and ReplacePath puts one in: "E:\new" and
    // "a.q&z" give "E:\new\a.q&z".
    EXPECT_EQ(Form.PathList.ReplacePath("C:\\Maps\\a.q&z"), "E:\\new\\a.q&z");
    // The box is checked by now, so the click clears it. NewPath is kept, but with Replace off
    // ReplacePath returns its input unchanged.
    Form.ui->cbxChangeDir->click();
    EXPECT_FALSE(item.Replace);
    EXPECT_EQ(Form.PathList.ReplacePath("C:\\Maps\\a.q&z"), "C:\\Maps\\a.q&z");
    // Showing an item does not write back into it.
    Form.SelectRow(0);
    // Showing the item fills deNewPath with "E:\new" again. If that counted as typing, Replace
    // would switch back on without the user's doing.
    EXPECT_FALSE(item.Replace);
    EXPECT_EQ(item.NewPath, "E:\\new");
}

TEST_F(ChangeDirsForm, TheFolderDialogStartsAtTheNewOrOldFolderAndGivesTheStoredForm)
{
    TempDir dir;
    // The list holds the relative folder "слои\", so the form needs a base to turn it into a full
    // folder for the dialog.
    Form.BaseFolder = dir.Path() + "/";
    Form.PathList.AddFile("слои\\a.q&z");
    Form.FormActivate();
    std::vector<std::string> starts;
    // Stands in for the folder dialog: it notes where the dialog would have opened and answers
    // with the same folder each time.
    SetFolderChoiceHook([&](const QString&, const QString& start) -> std::optional<QString> {
        starts.push_back(S(start));
        return QString::fromStdString(dir.File("новые/слои"));
    });
    Form.ChooseNewPath();
    EXPECT_EQ(S(Form.ui->deNewPath->text()), ToStoredPath(dir.File("новые/слои")));
    EXPECT_TRUE(Form.PathList.GetItem(0)->Replace);
    Form.ChooseNewPath();
    ASSERT_EQ(starts.size(), 2u);
    // At the first call there is no new folder yet, so the dialog starts at the old one, resolved
    // against BaseFolder. The second call starts at the folder chosen by the first, turned back
    // from its stored form.
    EXPECT_EQ(starts[0], dir.File("слои"));
    EXPECT_EQ(starts[1], dir.File("новые/слои"));
}

TEST_F(ChangeDirsForm, OkRemembersTheOptionsAndCancelDoesNot)
{
    Form.FormActivate();
    EXPECT_FALSE(Form.ui->cbxCreateNew->isChecked());
    Form.ui->cbxCreateNew->setChecked(true);
    Form.ui->btCancel->click();
    EXPECT_EQ(Form.result(), QDialog::Rejected);
    EXPECT_FALSE(TfmChangeDirs::RememberedOptions().CreateMissing);
    // Cancel left the widgets as they were, so cbxCreateNew is still checked and OK stores both
    // options at once.
    Form.ui->cbxChangeBase->setChecked(true);
    Form.ui->btOk->click();
    EXPECT_EQ(Form.result(), QDialog::Accepted);
    EXPECT_TRUE(TfmChangeDirs::RememberedOptions().CreateMissing);
    EXPECT_TRUE(TfmChangeDirs::RememberedOptions().ChangeDatabasePaths);
    TfmChangeDirs next;
    next.FormActivate();
    EXPECT_TRUE(next.ui->cbxCreateNew->isChecked());
    EXPECT_TRUE(next.ui->cbxChangeBase->isChecked());
}

} // namespace
