/*
 * Checks how stored filters are converted and how files and folders are chosen, with hooks
 * answering in place of real dialogs. ScriptedChoice supplies the name, and ChooseFile then
 * applies the request's extension, existence and prompt rules to it. The edit widgets are tested
 * on top of the same hooks. A hook stays installed until it is replaced, so whoever sets one here
 * also puts the former one back.
 */
#include "foundation/ui/FileChoice.h"
#include "foundation/ui/FileNameEdit.h"
#include "foundation/ui/FolderEdit.h"
#include "tests/support/TestSupport.h"

#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Answers the file dialog with a fixed name and keeps what it was asked.
struct ScriptedChoice {
    // The hook captures this object's address, so the object must not be copied or moved while the
    // hook is installed.
    explicit ScriptedChoice(std::optional<QString> answer)
    {
        FOld = SetFileChoiceHook([this, answer](const FileDialogRequest& r) {
            Asked.push_back(r);
            return answer;
        });
    }
    // Restoring the former hook means that nested scripts must end in reverse order of their
    // creation.
    ~ScriptedChoice() { SetFileChoiceHook(FOld); }
    std::vector<FileDialogRequest> Asked;
    FileChoiceHook FOld;
};

} // namespace

TEST(FileChoice, StoredFiltersBecomeDialogFilters)
{
    // The stored form lists description and pattern in turn, parted by "|". Qt wants whole entries
    // joined by ";;" with the pattern in brackets, which these descriptions already have.
    EXPECT_EQ(QtFileFilter("Файлы стилей (*.stm)|*.stm|Все файлы (*.*)|*.*"),
              "Файлы стилей (*.stm);;Все файлы (*.*)");
    // A description whose brackets are not the pattern gets the pattern added,
    // or the dialog would filter by the bracketed word.
    EXPECT_EQ(QtFileFilter("Файл настроек (set)|*.set"), "Файл настроек (set) (*.set)");
    // Semicolons between patterns become spaces, the separator Qt expects inside the brackets.
    EXPECT_EQ(QtFileFilter("Карты|*.map;*.map2"), "Карты (*.map *.map2)");
    EXPECT_EQ(QtFileFilter(""), "");
}

TEST(FileChoice, ChecksTheChosenNameAsTheFieldAsks)
{
    TempDir dir;
    WriteFileBytes(dir.File("old.stl"), "x");
    RecordingUi ui;
    {
        // The default extension goes onto a typed name without one.
        ScriptedChoice choice(QString::fromStdString(dir.File("list")));
        FileDialogRequest r;
        r.DefaultExt = "stl";
        EXPECT_EQ(ChooseFile(r), QString::fromStdString(dir.File("list.stl")));
    }
    {
        // A must-exist field refuses a missing file.
        ScriptedChoice choice(QString::fromStdString(dir.File("none.stm")));
        FileDialogRequest r;
        r.MustExist = true;
        EXPECT_FALSE(ChooseFile(r));
        // Nothing clears the list before this point, so a count of one also shows that the block
        // above raised no message.
        ASSERT_EQ(ui.Messages.size(), 1u);
    }
    {
        // Create prompt: Cancel keeps nothing, OK takes the new name.
        ScriptedChoice choice(QString::fromStdString(dir.File("new.stl")));
        FileDialogRequest r;
        r.CreatePrompt = true;
        // The answers are used in order: Cancel for the first ChooseFile, OK for the second.
        ui.Answers = {DialogResult::Cancel, DialogResult::Ok};
        EXPECT_FALSE(ChooseFile(r));
        EXPECT_EQ(ChooseFile(r), QString::fromStdString(dir.File("new.stl")));
    }
    {
        // Overwrite prompt only for a file that exists.
        ScriptedChoice choice(QString::fromStdString(dir.File("old.stl")));
        FileDialogRequest r;
        r.OverwritePrompt = true;
        // The blocks share one RecordingUi, so earlier questions are dropped before counting.
        ui.Questions.clear();
        ui.Answers = {DialogResult::Cancel};
        EXPECT_FALSE(ChooseFile(r));
        EXPECT_EQ(ui.Questions.size(), 1u);
    }
    {
        // An empty answer stands for a cancelled dialog and comes back as an empty result.
        ScriptedChoice choice(std::nullopt);
        EXPECT_FALSE(ChooseFile(FileDialogRequest{}));
    }
}

TEST(FileNameEdit, BrowseStartsAtTheTextAndPutsTheChoiceBack)
{
    ScriptedChoice choice(QStringLiteral("/maps/styles.stm"));
    FileNameEdit edit;
    edit.Dialog().Title = "Выбор файла стилей слоев";
    edit.Dialog().DefaultExt = "stm";
    // The spaces around the name are deliberate: the dialog must be asked to start at the trimmed
    // path.
    edit.SetFileName("  /maps/old.stm ");
    int after = 0;
    edit.OnAfterDialog = [&] { ++after; };
    edit.Button()->click();
    ASSERT_EQ(choice.Asked.size(), 1u);
    EXPECT_EQ(choice.Asked[0].StartPath, "/maps/old.stm");
    EXPECT_EQ(choice.Asked[0].Title, "Выбор файла стилей слоев");
    EXPECT_EQ(edit.FileName(), "/maps/styles.stm");
    EXPECT_EQ(after, 1);
}

TEST(FileNameEdit, CancelledDialogLeavesTheTextAndRunsNothing)
{
    ScriptedChoice choice(std::nullopt);
    FileNameEdit edit;
    edit.SetFileName("a.map");
    bool after = false;
    edit.OnAfterDialog = [&] { after = true; };
    EXPECT_FALSE(edit.Browse());
    EXPECT_EQ(edit.Edit()->text(), "a.map");
    EXPECT_FALSE(after);
}

TEST(FolderEdit, BrowsePutsTheChosenFolder)
{
    QString asked;
    // The lambda writes to the local `asked`, so the hook has to be taken out before this test
    // returns.
    FolderChoiceHook old = SetFolderChoiceHook([&](const QString& title, const QString& start) {
        asked = title + "|" + start;
        return std::optional<QString>("/data/layers");
    });
    FolderEdit edit;
    edit.SetDialogTitle("Путь для файлов слоёв");
    edit.SetFolder("/data");
    EXPECT_TRUE(edit.Browse());
    EXPECT_EQ(asked, "Путь для файлов слоёв|/data");
    EXPECT_EQ(edit.Folder(), "/data/layers");
    SetFolderChoiceHook(old);
}
