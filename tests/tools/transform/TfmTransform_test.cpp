// The dialog "Трансформация данных" on the small fixture map: its tree,
// file dialogs and OK, with the file dialogs answered by the test.

#include "tests/tools/transform/TransformJobFixture.h"

#include "platform/files/FileSystem.h"
#include "tools/transform/TfmTransform.h"
#include "tools/transform/TransParamPages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <deque>

namespace {

// Runs a real dialog against the job behind TransformJob(), which outlives a single test, so the
// job is reset both before and after each one. Two hooks stand in for the user: file dialogs take
// their answers from FileAnswers, and the element dialog picks Chosen.
class TransformDialogTest : public TransformJobTest {
protected:
    // The base fixture goes first because Job.TargetPath and Map come from it. The target path is
    // copied after the reset, so the reset cannot wipe it, and both hooks are in place before the
    // dialog is shown.
    void SetUp() override
    {
        TransformJobTest::SetUp();
        ResetTransformJob();
        TransformJob().TargetPath = Job.TargetPath;
        Dialog = std::make_unique<TfmTransform>();
        Dialog->Map = &Map;
        Dialog->ShowFileDialog = [this](QFileDialog& dialog) {
            // The title is noted before the answer is looked up, so a cancelled dialog leaves its
            // title too. An empty queue acts as Cancel.
            Titles.push_back(dialog.windowTitle().toStdString());
            if (FileAnswers.empty())
                return false;
            dialog.selectFile(QString::fromStdString(FileAnswers.front()));
            FileAnswers.pop_front();
            return true;
        };
        Dialog->ShowDialog = [this](QDialog&) {
            // Makes the map's current item the chosen one and accepts, as if the user had picked
            // it in the element dialog.
            Map.SetCurrentItem(Chosen);
            return int(QDialog::Accepted);
        };
        Dialog->show();
    }
    // The dialog is destroyed while the job it shows is still the one under test; the reset comes
    // after.
    void TearDown() override
    {
        Dialog.reset();
        ResetTransformJob();
    }

    void Choose(TMapObj* element) { Chosen = element; }
    // Finds the node by the map item its entry came from, at any depth of the tree. The loop runs
    // to the end, so the last match wins. Without a match it returns null and leaves the current
    // node as it was.
    QTreeWidgetItem* Select(const TMapItem* source)
    {
        QTreeWidgetItem* node = nullptr;
        for (QTreeWidgetItemIterator it(Dialog->tvLayers); *it; ++it)
            if (TTransLayer* e = TfmTransform::EntryOfNode(*it); e && e->Source == source)
                node = *it;
        if (node)
            Dialog->tvLayers->setCurrentItem(node);
        return node;
    }

    std::unique_ptr<TfmTransform> Dialog;
    std::deque<std::string> FileAnswers;
    std::vector<std::string> Titles;
    // Not owned; it points at the map or one of its elements, and stays null until Choose is
    // called.
    TMapObj* Chosen = nullptr;
};

TEST_F(TransformDialogTest, TheTreeShowsGroupsWithTheirChildrenAndDeletesAChildAlone)
{
    Choose(Cadastre);
    Dialog->btAddLayer->click();
    ASSERT_EQ(Dialog->tvLayers->topLevelItemCount(), 1);
    QTreeWidgetItem* group = Dialog->tvLayers->topLevelItem(0);
    EXPECT_EQ(group->text(0).toStdString(), "Кадастр");
    ASSERT_EQ(group->childCount(), 6);
    EXPECT_EQ(group->child(1)->text(0).toStdString(), "Границы");

    ASSERT_NE(Select(Bounds), nullptr);
    EXPECT_EQ(Dialog->lbNewFile->text().toStdString(), Job.TargetPath + "\\bounds.q&z");
    // The queued Cancel is used up by the first click. The second click finds no queued answer and
    // the deletion goes ahead.
    Ui.Answers.push_back(DialogResult::Cancel);
    Dialog->sbDelLayer->click();
    EXPECT_EQ(Ui.Questions.back(), "Удалить Границы?");
    EXPECT_EQ(Dialog->tvLayers->topLevelItem(0)->childCount(), 6);
    ASSERT_NE(Select(Bounds), nullptr);
    Dialog->sbDelLayer->click();
    ASSERT_EQ(Dialog->tvLayers->topLevelItemCount(), 1);
    EXPECT_EQ(Dialog->tvLayers->topLevelItem(0)->childCount(), 5);
    // The group stays and loses one child, 6 - 1 = 5, in the job as well as in the tree.
    EXPECT_EQ(TransformJob().Entry(0)->EntryCount(), 5);
}

TEST_F(TransformDialogTest, ANewFileNameGoesToTheEntryAndItsTarget)
{
    Choose(Plots);
    Dialog->btAddLayer->click();
    ASSERT_NE(Select(Plots), nullptr);
    const std::string chosen = Dir.File("out/участки2.q&z");
    FileAnswers.push_back(chosen);
    Dialog->sbSetNewFile->click();
    EXPECT_EQ(Titles.back(), "Имя нового файла");
    // A reference into the job, read again after OK, so the entry has to survive the run.
    TTransLayer& entry = *TransformJob().Entry(0);
    EXPECT_EQ(entry.TargetFile, chosen);
    ASSERT_TRUE(entry.Target);
    EXPECT_EQ(entry.Target->GetFileName(), chosen);
    EXPECT_EQ(Dialog->lbNewFile->text().toStdString(), chosen);
    // Cancel is queued for a question during OK; the file is written and the dialog closes all the
    // same.
    Ui.Answers.push_back(DialogResult::Cancel);
    Dialog->btOk->click();
    EXPECT_TRUE(FileExists(chosen));
    EXPECT_FALSE(Dialog->isVisible());

    // The check box stores only while the dialog is live.
    Dialog->cbxCenterObj->click();
    EXPECT_EQ(entry.CentreObjects, 1);
}

TEST_F(TransformDialogTest, ResetAsksForAChangedJobAndReplacesIt)
{
    Choose(&Map);
    Dialog->btAddLayer->click();
    ASSERT_EQ(Dialog->tvLayers->topLevelItemCount(), 1);
    Ui.Answers.push_back(DialogResult::Cancel);
    Dialog->sbNewTrans->click();
    EXPECT_EQ(Ui.Questions.back(), "Сбросить существующие настройки?");
    EXPECT_EQ(TransformJob().EntryCount(), 1);
    Dialog->sbNewTrans->click();
    EXPECT_EQ(TransformJob().EntryCount(), 0);
    EXPECT_EQ(Dialog->tvLayers->topLevelItemCount(), 0);
    EXPECT_EQ(Dialog->edNameTrans->text().toStdString(), "трансформация");
    // The entry it could point to went with the old job, so a leftover pointer here would dangle.
    EXPECT_EQ(Dialog->CurrentEntry, nullptr);
    // The pages edit the new job's parameters.
    Dialog->pcTransType->seScX->setValue(2.5);
    EXPECT_EQ(TransformJob().Params.ScaleX, 2.5);
}

TEST_F(TransformDialogTest, AJobSavedAndLoadedShowsTheSameTreeAndAFailedLoadKeepsIt)
{
    Choose(Cadastre);
    Dialog->btAddLayer->click();
    Dialog->edNameTrans->setText("Съёмка 2024");
    EXPECT_EQ(TransformJob().JobName, "Съёмка 2024");
    FileAnswers.push_back(Dir.File("job.trn"));
    Dialog->sbSaveTrans->click();
    EXPECT_EQ(Titles.back(), "Сохранить описание трансформации");
    ASSERT_TRUE(FileExists(Dir.File("job.trn")));

    // The job is emptied and the tree redrawn before loading, so whatever appears afterwards must
    // come from the file.
    ResetTransformJob();
    Dialog->ShowJob();
    EXPECT_EQ(Dialog->tvLayers->topLevelItemCount(), 0);
    FileAnswers.push_back(Dir.File("job.trn"));
    Dialog->sbLoadTrans->click();
    EXPECT_EQ(Titles.back(), "Загрузить описание трансформации");
    EXPECT_EQ(Dialog->edNameTrans->text().toStdString(), "Съёмка 2024");
    ASSERT_EQ(Dialog->tvLayers->topLevelItemCount(), 1);
    EXPECT_EQ(Dialog->tvLayers->topLevelItem(0)->childCount(), 6);
    // Opening binds the loaded entries to the open map again.
    EXPECT_EQ(TransformJob().Entry(0)->Entry(0)->Source, Plots);

    // The first 300 bytes make a job file that breaks off in the middle.
    WriteFileBytes(Dir.File("short.trn"), ReadFileBytes(Dir.File("job.trn")).substr(0, 300));
    FileAnswers.push_back(Dir.File("short.trn"));
    Ui.Messages.clear();
    Dialog->sbLoadTrans->click();
    EXPECT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Dialog->tvLayers->topLevelItem(0)->childCount(), 6);
    // The job still carries the name of the last file that loaded, not of the one that failed.
    EXPECT_EQ(TransformJob().FileName(), Dir.File("job.trn"));
}

TEST_F(TransformDialogTest, AFailedRunKeepsTheDialogOpenWritesNothingAndRestoresTheCursor)
{
    Choose(Cadastre);
    Dialog->btAddLayer->click();
    // The point fields are left untouched, so the fit has no usable diagonals and stops with a
    // division by zero.
    Dialog->pcTransType->setCurrentWidget(Dialog->pcTransType->tsMatrix);
    const auto before = Snapshot();
    Ui.Answers.push_back(DialogResult::Cancel);
    Ui.Messages.clear();
    Dialog->btOk->click();
    // The kind was taken from the open page before the run failed, so it stays changed although no
    // file was.
    EXPECT_EQ(TransformJob().Kind, 1);
    EXPECT_TRUE(Dialog->isVisible());
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, "Деление на ноль");
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
