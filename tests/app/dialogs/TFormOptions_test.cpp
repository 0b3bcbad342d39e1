// The settings dialog against a real settings object in a temporary program
// folder: what OK writes to the ini file (read back with crudini), the
// restart notice, the drawing passes, the style-file registry and its list
// file, the plan-date file, the users file's guard, and the menu action.

#include "app/dialogs/TFormOptions.h"

#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "foundation/drawing/Palette.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TStyleFile.h"
#include "foundation/styles/TStyleFiles.h"
#include "foundation/ui/FileChoice.h"
#include "foundation/ui/FileNameEdit.h"
#include "foundation/ui/FolderEdit.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/raster/TPlanDateFile.h"
#include "platform/files/FileStream.h"
#include "platform/files/MemoryStream.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/dialogs/ModalDialogTestSupport.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/IniReadBack.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The line break is a bare carriage return and is part of the compared text.
const char* const RESTART_MESSAGE = "Изменения вступят в силу\rпосле перезапуска программы!";

// The bytes of a valid style file without styles, enough for the registry to open it.
std::string EmptyStyleFileBytes()
{
    TStyleFile file;
    MemoryStream stream;
    file.SaveToStream(stream);
    return stream.Bytes();
}

// The names a ".stl" list file holds, read back by the registry's own form.
std::vector<std::string> ListFileNames(const std::string& fileName)
{
    // A registry object of its own, so that reading a list file back leaves the program-wide
    // StyleFiles() untouched.
    TStyleFiles files;
    FileStream stream(fileName, FileMode::OpenRead);
    files.LoadFromStream(stream);
    return files.Strings();
}

// The entries stay at their defaults, because the tests tell the files apart by their number of
// entries alone.
void WritePlanDates(const std::string& fileName, int count)
{
    TPlanDateFile file;
    for (int i = 0; i < count; ++i)
        file.Add(std::make_unique<TDateItem>());
    file.SaveToFile(fileName);
}

// A settings object of its own in a temporary program folder; every
// program-wide value the dialog touches is put back afterwards.
class OptionsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The switches and the palette mode are program-wide and OK changes them, so they are
        // copied before anything else runs.
        FSwitches = Switches();
        FPaletteMode = PaletteMode();
        // Set before the settings object is made, so that its ini file is vorlan.ini in the
        // temporary folder and not one beside the test program.
        SetProgramFileName(Dir.File("vorlan"));
        Globals().Cfg = std::make_unique<TVorlanCfg>();
        // The list file is written on OK; keep it out of the working folder.
        Cfg().StyleList = Dir.File("StyleList.stl");
        // Stands in for the file dialogs. Each request is recorded, then answered with the next
        // name in Chosen; an empty queue answers like a cancelled dialog.
        FOldFileHook = SetFileChoiceHook([this](const FileDialogRequest& request) -> std::optional<QString> {
            Requests.push_back(request);
            if (Chosen.empty())
                return std::nullopt;
            QString answer = Chosen.front();
            Chosen.pop_front();
            return answer;
        });
    }

    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it has to be replaced before the fixture
        // goes away. The registry and the plan dates are program-wide as well and would otherwise
        // carry over into the next test.
        SetFileChoiceHook(FOldFileHook);
        StyleFiles().Clear();
        PlanDateFile().Clear();
        PlanDateFile().SetFileName("");
        Globals().CurrentUser.reset();
        Globals().Cfg.reset();
        SetProgramFileName("");
        Switches() = FSwitches;
        SetPaletteMode(FPaletteMode);
    }

    // Valid from SetUp to TearDown; the object belongs to Globals().
    TVorlanCfg& Cfg() { return *Globals().Cfg; }
    std::string IniName() const { return Dir.File("vorlan.ini"); }

    // An outside reader checks the file as written, so a mistake shared by the program's own
    // reader and writer cannot hide. Each call reads the file anew.
    IniValues Crudini()
    {
        return ReadIniWithCrudini(IniName());
    }

    void LogOn(int level, const std::vector<std::string>& rights) { LogOnTestUser(Dir.File("users.bin"), level, rights); }

    // Returns the full path, which is the form in which the registry and the list box show a file.
    std::string StyleFile(const std::string& name)
    {
        std::string fileName = Dir.File(name);
        WriteFileBytes(fileName, EmptyStyleFileBytes());
        return fileName;
    }

    static std::vector<std::string> Lines(const QListWidget* list)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }

    // Warnings and errors are left out, so a test that must not see them checks Ui.Messages
    // itself.
    std::vector<std::string> Informations() const
    {
        std::vector<std::string> texts;
        for (const auto& m : Ui.Messages) {
            if (m.Kind == MessageKind::Information)
                texts.push_back(m.Text);
        }
        return texts;
    }

    TempDir Dir;
    RecordingUi Ui;
    // Names the user will "choose", first one first. Each file dialog takes one, and a test that
    // needs a cancelled dialog leaves the queue empty.
    std::deque<QString> Chosen;
    std::vector<FileDialogRequest> Requests;

private:
    MapSwitches FSwitches;
    uint8_t FPaletteMode = 0;
    FileChoiceHook FOldFileHook;
};

TEST_F(OptionsDialog, EveryControlIsWrittenToTheIniFile)
{
    // Without this right OK would keep the old path of the users file and the first expected row
    // would fail.
    LogOn(3, {"Администрировать"});
    const QString dir = QString::fromStdString(Dir.Path());
    TFormOptions dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Настройка параметров");
    EXPECT_EQ(dialog.size(), QSize(590, 543));
    EXPECT_EQ(dialog.pcSetup->currentIndex(), 0);

    // Nearly every control gets a value different from what it started with or from its
    // neighbours, so that a control wired to the wrong key shows up in the ini file.
    dialog.edPathUser->setText(dir + "/staff.bin");
    dialog.edPalette->setText(dir + "/base.pal");
    // The stored state is the index plus one: 2 is written as 3.
    dialog.SetOnStartIndex(2);
    dialog.feDefaultMap->SetFileName(dir + "/start.map");
    dialog.deStartMapPath->SetFolder(dir + "/maps");
    dialog.cbEndPointView->setChecked(false);
    dialog.deSetmapPath->SetFolder(dir + "/agreed");
    dialog.feDateFile->SetFileName(dir + "/none.set");
    dialog.feFileNews->SetFileName(dir + "/news.txt");
    dialog.cbNetWork->setChecked(false);
    dialog.cbTransColor->setChecked(true);
    dialog.cbxTimeTested->setChecked(true);
    dialog.SetChasheIndex(4);
    dialog.cbUseBmp->setChecked(true);
    dialog.cbUseBDE->setChecked(true);
    dialog.cbxMapBackup->setChecked(false);
    dialog.cbxRastrCache->setChecked(false);
    dialog.cbxOneInstance->setChecked(false);
    dialog.cbxSquareFromGA->setChecked(false);
    dialog.rbDrawMulti->setChecked(true);
    // The list begins at two passes, so index 1 means 3 passes.
    dialog.cbxDrawCount->setCurrentIndex(1);
    dialog.seLineDrawCount->setValue(3);
    dialog.seTextDrawCount->setValue(4);
    dialog.seSymDrawCount->setValue(5);
    dialog.seGeopointDrawCount->setValue(6);
    dialog.seDBDrawCount->setValue(2);
    dialog.cbxPrintRastrFlip->setChecked(true);
    // The ini file holds a whole number of pixels, and 3.6 is rounded to 4, not cut to 3.
    dialog.seSelWidth->setValue(3.6);
    dialog.SetSelColor(0x0000FF);
    dialog.cbxFindInLayerReverse->setChecked(true);
    dialog.cbxLineToSymbol->setChecked(true);
    dialog.deDefaultLayerPath->SetFolder(dir + "/layers");
    dialog.cbxLinkLines->setChecked(false);
    dialog.cbxAfterLinkOnEdit->setChecked(true);
    dialog.fneStyleList->SetFileName(dir + "/mine.stl");
    dialog.edStyles->setText(dir + "/simple.mst");
    dialog.edDefaultMapStyles->setText(dir + "/map.stm");

    dialog.btOk->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::string d = Dir.Path();
    // Section, key and text as they must stand in the file. The folder of agreed maps is stored
    // with a backslash at its end, while the other folders are stored as entered.
    const std::vector<std::tuple<std::string, std::string, std::string>> expected = {
        {"Main", "PathUsers", d + "/staff.bin"},
        {"Main", "PaletteFile", d + "/base.pal"},
        {"MapEdit", "VorlanOpenState", "3"},
        {"MapEdit", "DefaultsMap", d + "/start.map"},
        {"MapEdit", "StartMapPath", d + "/maps"},
        {"MapEdit", "EndPointView", "0"},
        {"Main", "SetMapPath", d + "/agreed\\"},
        {"Rastr", "DateFile", d + "/none.set"},
        {"Main", "FileNews", d + "/news.txt"},
        {"MapEdit", "Options", "6"},
        {"MapEdit", "ChasheData", "4"},
        {"MapEdit", "UseBMP", "1"},
        {"MapEdit", "UseBDE", "1"},
        {"MapEdit", "MapBackup", "0"},
        {"Main", "RastrCache", "0"},
        {"MapEdit", "OnlyOneInstance", "0"},
        {"Main", "fSquareFromGA", "0"},
        {"MapDrawing", "DrawCount", "3"},
        {"MapDrawing", "LineDrawCount", "3"},
        {"MapDrawing", "TextDrawCount", "4"},
        {"MapDrawing", "SymDrawCount", "5"},
        {"MapDrawing", "GeopointDrawCount", "6"},
        {"MapDrawing", "DBDrawCount", "2"},
        {"Main", "PrintRastrFlip", "1"},
        {"MapEdit", "SelLineWidth", "4"},
        {"MapEdit", "SelLineColor", "255"},
        {"MapEdit", "FindInLayerReverse", "1"},
        {"MapEdit", "fLineToSymbol", "1"},
        {"MapEdit", "DefaultLayerPath", d + "/layers"},
        {"MapEdit", "LinkLines", "0"},
        {"MapEdit", "fAfterLinkOnEdit", "1"},
        {"MapEdit", "StyleList", d + "/mine.stl"},
        {"Main", "DefaultStyle", d + "/simple.mst"},
        {"Main", "DefaultMapStyle", d + "/map.stm"},
    };
    // Looking up a key that was not written gives an empty text. No expected value is empty, so a
    // missing key fails the comparison.
    IniValues ini = Crudini();
    for (const auto& [section, key, value] : expected)
        EXPECT_EQ(ini[section][key], value) << section << " / " << key;

    // The switches OK sets at once.
    EXPECT_FALSE(Switches().NetworkMode);
    EXPECT_EQ(PaletteMode(), 1);
    EXPECT_TRUE(Switches().PrintRastrFlip);
    EXPECT_EQ(Switches().DrawCount, 3);
    EXPECT_EQ(Switches().SelLineWidth, 4);
    // The empty registry was written to the new list file.
    EXPECT_TRUE(ListFileNames(Dir.File("mine.stl")).empty());
}

TEST_F(OptionsDialog, CacheModeChangeAnnouncesTheRestartOnce)
{
    // Stored setting and running mode start out equal, as in a program that has just been started.
    Cfg().ChasheData = 2;
    Switches().ChasheData = 2;
    {
        TFormOptions dialog;
        dialog.show();
        dialog.SetChasheIndex(0);
        dialog.btOk->click();
    }
    // The whole list is compared, so a second notice would fail as well.
    EXPECT_EQ(Informations(), std::vector<std::string>{RESTART_MESSAGE});
    EXPECT_EQ(Cfg().ChasheData, 0);
    // The running program keeps its cache mode until the restart.
    EXPECT_EQ(Switches().ChasheData, 2);

    // Now the stored mode is 0 while the running one is still 2. The dialog opens on 0 and leaves
    // it, so no notice may come: the change is measured against the stored setting, and switching
    // cbUseBmp does not call for a restart.
    Ui.Messages.clear();
    {
        TFormOptions dialog;
        dialog.show();
        EXPECT_EQ(dialog.ChasheIndex(), 0);
        dialog.cbUseBmp->toggle();
        dialog.btOk->click();
    }
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(OptionsDialog, SinglePassKeepsThePassesOfTheKinds)
{
    // The kinds get mixed values within the four passes, so that a reset to one common number
    // would show.
    Cfg().DrawCount = 4;
    Cfg().LineDrawCount = 3;
    Cfg().TextDrawCount = 4;
    Cfg().SymDrawCount = 2;
    Cfg().GeopointDrawCount = 4;
    Cfg().DBDrawCount = 3;
    TFormOptions dialog;
    dialog.show();
    ASSERT_TRUE(dialog.rbDrawMulti->isChecked());
    // Four passes stand at index 2, as the list begins at two.
    EXPECT_EQ(dialog.cbxDrawCount->currentIndex(), 2);

    dialog.rbDrawSingle->setChecked(true);
    // Entered after the single pass was chosen. OK must ignore these numbers and write back the
    // stored ones, for instance 3 for lines and not 6, so that they are there again when several
    // passes are switched on.
    for (QSpinBox* spin : {dialog.seLineDrawCount, dialog.seTextDrawCount, dialog.seSymDrawCount,
                           dialog.seGeopointDrawCount, dialog.seDBDrawCount})
        spin->setValue(6);
    dialog.btOk->click();

    IniValues ini = Crudini();
    const std::map<std::string, std::string> passes = {{"DrawCount", "0"},         {"LineDrawCount", "3"},
                                                        {"TextDrawCount", "4"},     {"SymDrawCount", "2"},
                                                        {"GeopointDrawCount", "4"}, {"DBDrawCount", "3"}};
    // Compares the whole section, so an extra key fails too. A single pass is stored as a count of
    // 0.
    EXPECT_EQ(ini["MapDrawing"], passes);
}

TEST_F(OptionsDialog, BasicOrderStoresSixPasses)
{
    TFormOptions dialog;
    dialog.show();
    ASSERT_TRUE(dialog.rbDrawSingle->isChecked());

    // The dialog starts on the single pass, which would be stored as 0. The button must therefore
    // switch to several passes as well as fill in the numbers.
    dialog.btAutoRange->click();
    dialog.btOk->click();

    IniValues ini = Crudini();
    // The basic order draws lines in pass 2, symbols in 3, texts in 4, geopoints in 5 and database
    // objects in 6, so each kind has a pass to itself.
    const std::map<std::string, std::string> passes = {{"DrawCount", "6"},         {"LineDrawCount", "2"},
                                                        {"TextDrawCount", "4"},     {"SymDrawCount", "3"},
                                                        {"GeopointDrawCount", "5"}, {"DBDrawCount", "6"}};
    EXPECT_EQ(ini["MapDrawing"], passes);
}

TEST_F(OptionsDialog, StartChoiceEnablesItsField)
{
    struct Case {
        int Index;
        bool MapEnabled;
        bool FolderEnabled;
    };
    const Case cases[] = {{0, true, false}, {1, false, false}, {2, false, true}};
    TFormOptions dialog;
    dialog.show();
    for (const Case& c : cases) {
        // Clicking the radio button itself sends the signals a user's click would send. With index
        // 1 neither field has a meaning and both are disabled.
        dialog.rgOnStartButtons->button(c.Index)->click();
        EXPECT_EQ(dialog.feDefaultMap->isEnabled(), c.MapEnabled) << c.Index;
        EXPECT_EQ(dialog.deStartMapPath->isEnabled(), c.FolderEnabled) << c.Index;
    }
    // The stored state is shown the same way: 2 is the most recent map.
    Cfg().SetOpenState(1);
    // The loop left index 2 selected, so index 0 can only come from reading the settings again.
    // Stored state 1 is index 0.
    dialog.FormActivate();
    EXPECT_EQ(dialog.OnStartIndex(), 0);
    EXPECT_TRUE(dialog.feDefaultMap->isEnabled());
}

TEST_F(OptionsDialog, StyleFilesAreAddedOnceAndDeletedOnlyAfterTheQuestion)
{
    const std::string a = StyleFile("a.stm");
    const std::string b = StyleFile("b.stm");
    const std::string listFile = Dir.File("styles.stl");
    Cfg().StyleList = listFile;
    StyleFiles().OpenFile(a);
    // The list file and the registry agree at the start. The file must still hold only the first
    // style file after Cancel, which is checked further down.
    StyleFiles().SaveToFile(listFile);

    TFormOptions dialog;
    dialog.show();
    ASSERT_EQ(Lines(dialog.lbxStyleFiles), std::vector<std::string>{a});

    // The answer has to be queued before the click, because the button opens the file dialog and
    // waits for it.
    Chosen = {QString::fromStdString(b)};
    dialog.btAddStyle->click();
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Title.toStdString(), "Добавление файла стилей");
    EXPECT_TRUE(Requests[0].MustExist);
    EXPECT_EQ(Lines(dialog.lbxStyleFiles), (std::vector<std::string>{a, b}));
    // The line just added becomes the selected one.
    EXPECT_EQ(dialog.lbxStyleFiles->currentRow(), 1);

    // A file already listed adds nothing; the last line is selected all the
    // same.
    dialog.lbxStyleFiles->setCurrentRow(0);
    Chosen = {QString::fromStdString(a)};
    dialog.btAddStyle->click();
    EXPECT_EQ(Lines(dialog.lbxStyleFiles), (std::vector<std::string>{a, b}));
    EXPECT_EQ(dialog.lbxStyleFiles->currentRow(), 1);

    dialog.lbxStyleFiles->setCurrentRow(0);
    // Cancel to the question leaves the registry alone; the same click is then repeated with Ok.
    Ui.Answers = {DialogResult::Cancel};
    dialog.btDelLr->click();
    ASSERT_EQ(Ui.Questions, std::vector<std::string>{"Удалить файл стилей " + a + "?"});
    EXPECT_EQ(StyleFiles().Count(), 2);

    Ui.Answers = {DialogResult::Ok};
    dialog.btDelLr->click();
    EXPECT_EQ(StyleFiles().Strings(), std::vector<std::string>{b});
    EXPECT_EQ(Lines(dialog.lbxStyleFiles), std::vector<std::string>{b});

    // Cancel keeps the deletion in the registry but leaves the list file.
    dialog.btCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(StyleFiles().Strings(), std::vector<std::string>{b});
    EXPECT_EQ(ListFileNames(listFile), std::vector<std::string>{a});

    // A style file that cannot be read is shown and not registered.
    const std::string damaged = Dir.File("damaged.stm");
    WriteFileBytes(damaged, "not a style file");
    // The dialog was closed by Cancel but the object still exists, and its buttons can still be
    // clicked from code.
    Chosen = {QString::fromStdString(damaged)};
    Ui.Messages.clear();
    dialog.btAddStyle->click();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Error);
    // The failed file must leave no entry behind, so the registry is the same as before the click.
    EXPECT_EQ(StyleFiles().Strings(), std::vector<std::string>{b});

    // Nothing selected: no question.
    TFormOptions again;
    // A newly opened dialog has no selected line although the registry still holds one file, which
    // is the state the delete button must cope with.
    again.show();
    Ui.Questions.clear();
    again.btDelLr->click();
    EXPECT_TRUE(Ui.Questions.empty());
    EXPECT_EQ(StyleFiles().Count(), 1);
}

TEST_F(OptionsDialog, StyleFilesMoveWithTheirObjectsButNotPastTheEnds)
{
    const std::string a = StyleFile("a.stm");
    const std::string b = StyleFile("b.stm");
    const std::string c = StyleFile("c.stm");
    for (const std::string& name : {a, b, c})
        StyleFiles().OpenFile(name);
    // Keeps the object of the first file, so that the end of the test can tell a moved entry from
    // one that was closed and opened again under the same name.
    const std::shared_ptr<TStyleFile> fileOfA = StyleFiles().GetFile(0);
    TFormOptions dialog;
    dialog.show();

    struct Step {
        int Selected;
        QPushButton* Button;
        std::vector<std::string> Order;
        int SelectedAfter;
    };
    // The steps build on each other: each row starts from the order the row before left. The first
    // two push against the ends and change nothing. Then the first file goes down twice, from a,
    // b, c through b, a, c to b, c, a, and comes back up the same way. The selection follows the
    // moved file, so a user can press the same button repeatedly.
    const Step steps[] = {
        {0, dialog.btUpLr, {a, b, c}, 0},
        {2, dialog.btDownLr, {a, b, c}, 2},
        {0, dialog.btDownLr, {b, a, c}, 1},
        {1, dialog.btDownLr, {b, c, a}, 2},
        {2, dialog.btUpLr, {b, a, c}, 1},
        {1, dialog.btUpLr, {a, b, c}, 0},
    };
    for (const Step& s : steps) {
        dialog.lbxStyleFiles->setCurrentRow(s.Selected);
        s.Button->click();
        EXPECT_EQ(StyleFiles().Strings(), s.Order) << s.Button->text().toStdString() << " " << s.Selected;
        EXPECT_EQ(Lines(dialog.lbxStyleFiles), s.Order);
        EXPECT_EQ(dialog.lbxStyleFiles->currentRow(), s.SelectedAfter);
    }
    dialog.lbxStyleFiles->setCurrentRow(0);
    dialog.btDownLr->click();
    // The order was back at a, b, c, so one step down puts the first file at index 1. The pointer
    // must be the same, because a style file opened anew would be another object.
    EXPECT_EQ(StyleFiles().GetFile(1), fileOfA);

    // An empty registry: the buttons do nothing.
    StyleFiles().Clear();
    // Reads the emptied registry into the list box, which then has no line to select.
    dialog.FormActivate();
    dialog.btUpLr->click();
    dialog.btDownLr->click();
    EXPECT_EQ(StyleFiles().Count(), 0);
}

TEST_F(OptionsDialog, ChosenListFileReplacesTheRegistryAndIsSavedOnOk)
{
    const std::string a = StyleFile("a.stm");
    const std::string b = StyleFile("b.stm");
    const std::string other = Dir.File("other.stl");
    {
        TStyleFiles files;
        // The reverse of the alphabetical order, so the list box can show it only if it was taken
        // from this file.
        files.OpenFile(b);
        files.OpenFile(a);
        files.SaveToFile(other);
    }
    StyleFiles().OpenFile(a);
    TFormOptions dialog;
    dialog.show();

    Chosen = {QString::fromStdString(other)};
    // The file exists, so its list replaces the registry at once and the setting follows, before
    // OK is pressed.
    ASSERT_TRUE(dialog.fneStyleList->Browse());
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].FilterIndex, 2);
    EXPECT_TRUE(Requests[0].CreatePrompt);
    EXPECT_EQ(Lines(dialog.lbxStyleFiles), (std::vector<std::string>{b, a}));
    EXPECT_EQ(Cfg().StyleList, other);

    // A new name only stands in the edit until OK creates the file.
    const std::string fresh = Dir.File("fresh.stl");
    Chosen = {QString::fromStdString(fresh)};
    // This file does not exist yet, so there is nothing to load: the registry and the setting stay
    // with the list chosen before.
    ASSERT_TRUE(dialog.fneStyleList->Browse());
    EXPECT_EQ(Cfg().StyleList, other);
    EXPECT_EQ(StyleFiles().Count(), 2);

    // Moves a above b. OK writes the changed order to the new file only, and the file it was
    // loaded from keeps b before a.
    dialog.lbxStyleFiles->setCurrentRow(1);
    dialog.btUpLr->click();
    dialog.btOk->click();
    EXPECT_EQ(Cfg().StyleList, fresh);
    EXPECT_EQ(ListFileNames(fresh), (std::vector<std::string>{a, b}));
    EXPECT_EQ(ListFileNames(other), (std::vector<std::string>{b, a}));
}

TEST_F(OptionsDialog, PlanDateFileReloadsWhenChangedOrRenamed)
{
    const std::string dates = Dir.File("RastrDate.set");
    WritePlanDates(dates, 1);
    Cfg().DateFile = dates;
    // Loads one entry and leaves the file's time on record, against which the dialog later notices
    // a change.
    PlanDateFile().LoadFromFile(dates);
    ASSERT_EQ(PlanDateFile().Count(), 1);

    WritePlanDates(dates, 3);
    // Both versions may be written within the resolution of the file time and look unchanged.
    // Moving the time ten seconds ahead makes the difference certain.
    std::filesystem::last_write_time(dates, std::filesystem::last_write_time(dates) + std::chrono::seconds(10));
    {
        TFormOptions dialog;
        dialog.show();
        // Nothing was edited in the dialog; OK alone has to notice the newer file and load its
        // three entries.
        dialog.btOk->click();
    }
    EXPECT_EQ(PlanDateFile().Count(), 3);

    const std::string other = Dir.File("other.set");
    WritePlanDates(other, 2);
    {
        TFormOptions dialog;
        dialog.show();
        dialog.feDateFile->SetFileName(QString::fromStdString(other));
        dialog.btOk->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The name differs this time, so the file is loaded whatever its time says.
    EXPECT_EQ(PlanDateFile().Count(), 2);
    EXPECT_EQ(Cfg().DateFile, other);

    // A file that is not there is no error: the dialog closes with OK.
    {
        TFormOptions dialog;
        dialog.show();
        dialog.feDateFile->SetFileName(QString::fromStdString(Dir.File("gone.set")));
        dialog.btOk->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The dates of the file used before are dropped and not kept under the new name.
    EXPECT_EQ(PlanDateFile().Count(), 0);
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(OptionsDialog, OnlyAnAdministratorRepointsTheUsersFile)
{
    struct Case {
        const char* Who;
        int Level; // -1: nobody logged on
        std::vector<std::string> Rights;
        bool MayChange;
    };
    // The right decides and the level does not: level 3 without it is refused, level 1 with it is
    // let through. The last row writes the right in small letters, while the other tests use a
    // capital, so its case does not matter.
    const Case cases[] = {
        {"nobody", -1, {}, false},
        {"level 1", 1, {}, false},
        {"level 3 without the right", 3, {"Печать"}, false},
        {"level 1 with the right", 1, {"администрировать"}, true},
    };
    const std::string kept = Dir.File("users.bin");
    const std::string other = Dir.File("other.bin");
    for (const Case& c : cases) {
        // The user of the case before would otherwise still be logged on, which matters above all
        // for a case with nobody.
        Globals().CurrentUser.reset();
        if (c.Level >= 0)
            LogOn(c.Level, c.Rights);
        Cfg().PathUsers = kept;
        // Puts the ini file back to the kept path, so that a refused change has a known value to
        // leave in place.
        Cfg().Save();
        TFormOptions dialog;
        dialog.show();
        EXPECT_EQ(dialog.edPathUser->isEnabled(), c.MayChange) << c.Who;
        EXPECT_EQ(dialog.sbPathUser->isEnabled(), c.MayChange) << c.Who;

        // The handlers ask for the right themselves, whatever the controls.
        Requests.clear();
        Chosen = {QString::fromStdString(other)};
        // Called directly, because click() does nothing on a disabled button and would never reach
        // the handler's own check.
        dialog.sbPathUserClick();
        EXPECT_EQ(Requests.size(), c.MayChange ? 1u : 0u) << c.Who;
        // Setting the text from code works on a disabled edit too, so OK meets a changed path even
        // where the user has no right to change it, and must then keep the old one.
        dialog.edPathUser->setText(QString::fromStdString(other));
        dialog.btOkClick();

        EXPECT_EQ(Crudini()["Main"]["PathUsers"], c.MayChange ? other : kept) << c.Who;
        EXPECT_EQ(Cfg().PathUsers, c.MayChange ? other : kept) << c.Who;
        Chosen.clear();
    }
}

TEST_F(OptionsDialog, FileButtonsStartAtTheEditAndFillIt)
{
    // The first row of the table uses the users-file button, which is disabled without this right.
    LogOn(3, {"Администрировать"});
    TFormOptions dialog;
    dialog.show();
    struct Case {
        QToolButton* Button;
        QLineEdit* Edit;
        const char* Title;
        const char* DefaultExt;
        bool MustExist;
    };
    const Case cases[] = {
        {dialog.sbPathUser, dialog.edPathUser, "Выбор таблицы пользователей", "bin", false},
        {dialog.sbPalette, dialog.edPalette, "Выбор палитры цветов", "pal", true},
        {dialog.sbFileStyle, dialog.edStyles, "Выбор стиля по умолчанию", "mst", false},
        {dialog.sbDefaultMapStyles, dialog.edDefaultMapStyles, "Задать файл стилей по умолчанию", "stm", true},
    };
    // Two of the dialogs take existing files only.
    const QString chosen = QString::fromStdString(Dir.File("chosen.x"));
    WriteFileBytes(chosen.toStdString(), "x");
    for (const Case& c : cases) {
        // The path need not exist; the request must carry it exactly as it stands in the edit.
        c.Edit->setText("/start/here.x");
        Requests.clear();
        Chosen = {chosen};
        c.Button->click();
        ASSERT_EQ(Requests.size(), 1u) << c.Title;
        EXPECT_EQ(Requests[0].Title.toStdString(), c.Title);
        EXPECT_EQ(Requests[0].DefaultExt.toStdString(), c.DefaultExt);
        EXPECT_EQ(Requests[0].MustExist, c.MustExist) << c.Title;
        EXPECT_EQ(Requests[0].StartPath.toStdString(), "/start/here.x");
        EXPECT_EQ(c.Edit->text(), chosen);

        // Cancel leaves the edit.
        Chosen.clear();
        // With the queue empty the hook answers like a cancelled dialog.
        c.Button->click();
        EXPECT_EQ(c.Edit->text(), chosen);
    }
}

TEST_F(OptionsDialog, CancelLeavesTheSettings)
{
    TFormOptions dialog;
    dialog.show();
    // These three values differ from the settings' defaults, 2, true and map.pal, so any one that
    // slipped through would be seen below.
    dialog.SetChasheIndex(0);
    dialog.cbxRastrCache->setChecked(false);
    dialog.edPalette->setText("other.pal");
    dialog.btCancel->click();
    EXPECT_EQ(Cfg().ChasheData, 2);
    EXPECT_TRUE(Cfg().RastrCache);
    EXPECT_EQ(Cfg().PaletteFile, "map.pal");
    // Neither making the settings object nor opening the dialog creates the ini file; only a save
    // does.
    EXPECT_FALSE(std::filesystem::exists(IniName()));
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(OptionsDialog, UnwritableIniFileKeepsTheDialogOpen)
{
    // A folder in the ini file's place: the save fails.
    std::filesystem::create_directory(IniName());
    TFormOptions dialog;
    dialog.show();
    // OK runs into the error while saving. The dialog may report success only after the file is
    // written, so it stays open and the entries are not lost.
    dialog.btOk->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Error);
}

// Uses no fixture, because here the main window makes the settings object itself from the ini
// file. The test therefore has to keep and restore the program-wide values on its own.
TEST(OptionsAction, ProgramMenuOpensTheDialogAndSetsTheRasterCache)
{
    TempDir dir;
    RecordingUi ui;
    const bool savedCache = Switches().UseRasterCache;
    LogOnTestUser(dir.File("users.bin"), 1);
    // Written before the window starts and reads it. It keeps the style list, which OK saves,
    // inside the temporary folder.
    WriteFileBytes(dir.File("vorlan.ini"), "[MapEdit]\r\nStyleList=" + dir.File("s.stl") + "\r\n");
    {
        std::unique_ptr<TMapWindow> window = WindowOnEmptyMap(dir.File("vorlan"));
        ASSERT_TRUE(Globals().Cfg);
        bool shown = false;
        // Has to be set up before the action is triggered, since the trigger returns only after
        // the dialog has closed. If no dialog came up, shown would stay false and the test would
        // fail instead of waiting.
        WhenModal<TFormOptions>([&shown](TFormOptions& dialog) {
            shown = true;
            dialog.cbxRastrCache->setChecked(false);
            dialog.btOk->click();
        });
        window->acSetup->trigger();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(Globals().Cfg->RastrCache);
        // The running program takes over the raster cache setting at once, without a restart.
        EXPECT_FALSE(Switches().UseRasterCache);

        // Each WhenModal serves one dialog, so the second opening needs its own.
        WhenModal<TFormOptions>([](TFormOptions& dialog) {
            dialog.cbxRastrCache->setChecked(true);
            dialog.btCancel->click();
        });
        window->acSetup->trigger();
        // The box was ticked, but Cancel must leave the switch off as the first dialog set it.
        EXPECT_FALSE(Switches().UseRasterCache);
    }
    // Comes after the block because the window has to be destroyed before the objects it uses are
    // freed.
    ReleaseProgramState();
    StyleFiles().Clear();
    Switches().UseRasterCache = savedCache;
}

} // namespace
