/*
 * Drives the map properties dialog through its real controls and checks what reaches the map. The
 * dialog edits a working copy: fields, check boxes and the password questions change that copy at
 * once, while the map given to SetMap takes the values over only on an accepted OK. The fixture
 * saves a map and its style files to a temporary folder, loads the map and logs a user on. Answers
 * to nested modal dialogs have to be armed before the click that opens them, because that click
 * returns only after they are closed. Messages and questions end up in the recording Ui.
 */
#include "app/dialogs/TMapProperty.h"

#include "app/users/TRegistrUser.h"
#include "database/search/TSetAdress.h"
#include "foundation/styles/TStyleFile.h"
#include "foundation/ui/FileNameEdit.h"
#include "mapmodel/map/MapFormatStream.h"
#include "mapmodel/map/TMap.h"
#include "tests/app/dialogs/ModalDialogTestSupport.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

const char* const MISMATCH = "Несовпадение при вводе паролей";
const char* const WRONG_OLD = "Неверно указан старый пароль";

// A dialog made by Open holds a pointer to the fixture's Map, so it must be destroyed before the
// fixture is. The tests keep it in a local variable for that reason.
class MapPropertyDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Level 3 leaves the access level group usable; the tests that need another user log on
        // again themselves.
        LogOnTestUser(Dir.File("users.bin"), 3);
        TStyleFile().SaveToFile(Dir.File("styles.stm"));
        // This file exists but cannot be loaded as styles, which is a different failure from a
        // missing file.
        std::ofstream(Dir.File("bad.stm")) << "not a style file";
        TMap file;
        file.SetName("Город");
        file.Description().Add("строка");
        file.SavedView().X = 5;
        // Three decimals on purpose: the field shows 7.13, so a dialog that wrote its text back
        // while filling would turn 7.126 into 7.13.
        file.SavedView().Y = 7.126;
        file.SavedView().Scale = 500;
        file.SetAccessLevel(1);
        // Relative to the map's folder, as maps store it.
        file.SetStyleFileName("styles.stm");
        file.SaveToFile(Dir.File("town.map"));
        Map.LoadFromFile(Dir.File("town.map"));
        // Starts from a clear flag, so that a set flag later can only come from the dialog's OK.
        Map.SetPropertiesModified(false);
    }
    // The current user is global state and would otherwise be carried into the next test.
    void TearDown() override { Globals().CurrentUser.reset(); }

    // The dialog on the map, shown (so filled) as the caller shows it.
    std::unique_ptr<TMapProperty> Open()
    {
        // The map is set before show, because showing is what fills the fields.
        auto dialog = std::make_unique<TMapProperty>();
        dialog->SetMap(&Map);
        dialog->show();
        return dialog;
    }

    // Types the text key by key at the cursor; a selection is replaced.
    static void Type(QLineEdit* field, const QString& text)
    {
        // Each insert is a separate text change, so the dialog reacts after every character as it
        // would to real typing. Setting the whole text at once would skip the intermediate states.
        for (QChar key : text)
            field->insert(QString(key));
    }

    // Answers the next map-password dialog, then the ones after it in order.
    struct PasswordAnswer {
        // True presses OK after the three fields are filled in, false presses Cancel.
        bool Ok;
        const char* Old;
        const char* Password;
        const char* Repeated;
    };
    // Answers a chain of password dialogs by recursion, each handler taking the first answer and
    // passing on the rest. The handler keeps its own copy of the list, but modes is a bare
    // pointer, so that vector must live until the last dialog has closed.
    static void AnswerPasswords(std::vector<PasswordAnswer> answers, std::vector<int>* modes = nullptr)
    {
        if (answers.empty())
            return;
        WhenModal<TRegistrUser>([answers, modes](TRegistrUser& dialog) {
            const PasswordAnswer& answer = answers.front();
            if (modes)
                modes->push_back(dialog.Mode());
            // The next handler is armed before the button is pressed, since closing this dialog
            // can make the caller open the next one straight away.
            AnswerPasswords(std::vector<PasswordAnswer>(answers.begin() + 1, answers.end()), modes);
            dialog.edUserName()->setText(answer.Old);
            dialog.edUserPass()->setText(answer.Password);
            dialog.edConfirm()->setText(answer.Repeated);
            (answer.Ok ? dialog.OKBtn() : dialog.CancelBtn())->click();
        });
    }

    std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : Ui.Messages)
            texts.push_back(message.Text);
        return texts;
    }

    TempDir Dir;
    RecordingUi Ui;
    TMap Map;
};

TEST_F(MapPropertyDialog, ShowsTheMapsProperties)
{
    auto dialog = Open();

    EXPECT_EQ(dialog->edMapName->text(), "Город");
    EXPECT_EQ(dialog->meMapPrim->toPlainText(), "строка");
    EXPECT_EQ(dialog->edKoordX->text(), "5.00");
    EXPECT_EQ(dialog->edKoordY->text(), "7.13");
    EXPECT_EQ(dialog->edScale->text(), "500.00");
    // The button ids equal the access levels, so the checked id can be compared with the level 1
    // set in SetUp.
    EXPECT_EQ(dialog->rgMapAccesItems->checkedId(), 1);
    EXPECT_EQ(dialog->feFileStyle->FileName(), "styles.stm");
    EXPECT_TRUE(dialog->cbxNewFormat->isChecked());
    EXPECT_FALSE(dialog->cdMapPass->isChecked());
    // There is no password to change while the map is unprotected.
    EXPECT_FALSE(dialog->btChangePass->isEnabled());
    // The users panel is there but inactive.
    EXPECT_EQ(dialog->sgMapUser->rowCount(), 0);
    EXPECT_EQ(dialog->sgMapUser->columnCount(), 8);
    EXPECT_FALSE(dialog->sgMapUser->isEnabled());
    for (QPushButton* button : {dialog->btAddUser, dialog->btDelUser, dialog->btUserAccess})
        EXPECT_FALSE(button->isEnabled());
    // Filling the fields changed nothing.
    EXPECT_EQ(dialog->WorkingCopy().SavedView().Y, 7.126);
}

TEST_F(MapPropertyDialog, NumberFieldsStoreRealsAndShowTheStoredValueForAnythingElse)
{
    auto dialog = Open();
    TMap& work = dialog->WorkingCopy();
    struct Step {
        const char* Key;
        double Stored;
        const char* Shown;
    };
    // After "1" and "2" the text is 12 and stays as typed. The "a" makes it 12a, which is no
    // number, so the stored 12 is shown again in its formatted form, 12.00.
    const Step steps[] = {{"1", 1, "1"}, {"2", 12, "12"}, {"a", 12, "12.00"}};
    // The selection makes the first key replace the old 5.00 instead of being added to it.
    dialog->edKoordX->selectAll();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Key);
        Type(dialog->edKoordX, step.Key);
        EXPECT_EQ(work.SavedView().X, step.Stored);
        EXPECT_EQ(dialog->edKoordX->text().toStdString(), step.Shown);
    }
    dialog->edKoordX->selectAll();
    // On the way the text is "2150." for a moment. It must be left alone: reformatting it to
    // 2150.00 would put the last 5 behind the zeros.
    Type(dialog->edKoordX, "2150.5");
    EXPECT_EQ(work.SavedView().X, 2150.5);
    // An emptied field shows its stored value again.
    dialog->edScale->clear();
    EXPECT_EQ(dialog->edScale->text(), "500.00");
    EXPECT_EQ(work.SavedView().Scale, 500);

    dialog->btOk->click();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Map.SavedView().X, 2150.5);
    EXPECT_EQ(Map.SavedView().Scale, 500);
    EXPECT_TRUE(Map.PropertiesModified());
}

TEST_F(MapPropertyDialog, OlderFormatOnlyAfterTheWarningIsAccepted)
{
    auto dialog = Open();
    const std::string warning = "Операция приведёт к потере некоторых настроек карты!\nПродолжить?";

    // The click has already cleared the box when the question appears, so a Cancel has to check it
    // again as well as keep the new list code.
    Ui.Answers.push_back(DialogResult::Cancel);
    dialog->cbxNewFormat->click();
    EXPECT_EQ(Ui.Questions, std::vector<std::string>{warning});
    EXPECT_TRUE(dialog->cbxNewFormat->isChecked());
    EXPECT_EQ(dialog->WorkingCopy().MapListCode(), MAP_LIST_CODE_NEW);

    // No answer is queued for this click, and the change is expected to go through.
    dialog->cbxNewFormat->click();
    EXPECT_FALSE(dialog->cbxNewFormat->isChecked());
    EXPECT_EQ(dialog->WorkingCopy().MapListCode(), MAP_LIST_CODE_OLD);
    EXPECT_EQ(Map.MapListCode(), MAP_LIST_CODE_NEW);

    dialog->btOk->click();
    EXPECT_EQ(Map.MapListCode(), MAP_LIST_CODE_OLD);
}

TEST_F(MapPropertyDialog, CheckingProtectionAsksUntilTwoEqualPasswordsOrCancel)
{
    auto dialog = Open();
    std::vector<int> modes;

    // The unequal pair is reported and asked again; the Cancel that follows ends the loop without
    // another message and leaves the box unchecked.
    AnswerPasswords({{true, "", "первый", "второй"}, {false, "", "", ""}}, &modes);
    dialog->cdMapPass->click();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{MISMATCH});
    // Setting a first password opens the dialog in mode 4, while changing one uses mode 3.
    EXPECT_EQ(modes, (std::vector<int>{4, 4}));
    EXPECT_FALSE(dialog->cdMapPass->isChecked());
    EXPECT_FALSE(dialog->btChangePass->isEnabled());
    EXPECT_FALSE(dialog->WorkingCopy().IsPasswordProtected());

    // An empty pair sets nothing and is asked again.
    AnswerPasswords({{true, "", "", ""}, {true, "", "секрет", "секрет"}});
    dialog->cdMapPass->click();
    EXPECT_TRUE(dialog->cdMapPass->isChecked());
    EXPECT_TRUE(dialog->btChangePass->isEnabled());
    // The password is so far only in the working copy.
    EXPECT_FALSE(Map.IsPasswordProtected());

    dialog->btOk->click();
    EXPECT_TRUE(Map.IsPasswordProtected());
    EXPECT_TRUE(Map.CheckPassword("секрет"));
    EXPECT_FALSE(Map.CheckPassword("первый"));
}

TEST_F(MapPropertyDialog, ChangeAsksAgainAfterAWrongOldPasswordOrAMismatch)
{
    // Set before Open, so that the dialog starts out with a protected map.
    Map.SetPassword("старый");
    auto dialog = Open();
    ASSERT_TRUE(dialog->cdMapPass->isChecked());
    ASSERT_TRUE(dialog->btChangePass->isEnabled());
    std::vector<int> modes;

    // Only the fourth answer gets through. The first has the wrong old password and the second an
    // unequal pair, each with its message; the third has an empty pair, which is asked again
    // without one. That gives four dialogs but two messages.
    AnswerPasswords({{true, "неверный", "новый", "новый"},
                     {true, "старый", "новый", "иной"},
                     {true, "старый", "", ""},
                     {true, "старый", "новый", "новый"}},
                    &modes);
    dialog->btChangePass->click();

    EXPECT_EQ(modes, (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{WRONG_OLD, MISMATCH}));
    EXPECT_TRUE(dialog->WorkingCopy().CheckPassword("новый"));
    EXPECT_TRUE(dialog->WorkingCopy().IsPasswordProtected());
    // Until OK the map keeps its own.
    EXPECT_TRUE(Map.CheckPassword("старый"));

    // Cancel at once changes nothing.
    AnswerPasswords({{false, "", "", ""}});
    dialog->btChangePass->click();
    EXPECT_TRUE(dialog->WorkingCopy().CheckPassword("новый"));

    dialog->btOk->click();
    EXPECT_TRUE(Map.CheckPassword("новый"));
    EXPECT_FALSE(Map.CheckPassword("старый"));
}

TEST_F(MapPropertyDialog, UncheckingProtectionNeedsTheCurrentPassword)
{
    Map.SetPassword("старый");
    auto dialog = Open();
    // Arms one answer to the password entry box and checks that it hides what is typed.
    auto answer = [](const char* text, bool ok) {
        WhenModal<QInputDialog>([text, ok](QInputDialog& entry) {
            EXPECT_EQ(entry.textEchoMode(), QLineEdit::Password);
            entry.setTextValue(text);
            ok ? entry.accept() : entry.reject();
        });
    };

    // A wrong password confirmed with OK and one dropped with Cancel must end alike: the click has
    // cleared the box, and the dialog has to check it again.
    for (bool ok : {true, false}) {
        answer("неверный", ok);
        dialog->cdMapPass->click();
        EXPECT_TRUE(dialog->cdMapPass->isChecked());
        EXPECT_TRUE(dialog->btChangePass->isEnabled());
        EXPECT_TRUE(dialog->WorkingCopy().IsPasswordProtected());
    }

    answer("старый", true);
    dialog->cdMapPass->click();
    EXPECT_FALSE(dialog->cdMapPass->isChecked());
    EXPECT_FALSE(dialog->btChangePass->isEnabled());

    dialog->btOk->click();
    EXPECT_FALSE(Map.IsPasswordProtected());
    // Removing the protection must also drop the old password, not just the flag.
    EXPECT_FALSE(Map.CheckPassword("старый"));
}

TEST_F(MapPropertyDialog, TypedValuesOutliveTheAddressDialog)
{
    auto dialog = Open();
    dialog->edKoordX->selectAll();
    Type(dialog->edKoordX, "100");
    TMap* edited = nullptr;
    TMap* layersFrom = nullptr;
    // The handler runs during the click below, so it may capture the local variables by reference.
    WhenModal<TSetAdress>([&](TSetAdress& addresses) {
        edited = addresses.EditedMap();
        layersFrom = addresses.LayersFrom();
        addresses.btOk->click();
    });

    dialog->btAdress->click();

    // Addresses are edited in the working copy, so Cancel can still discard them, while the layers
    // come from the open map.
    EXPECT_EQ(edited, &dialog->WorkingCopy());
    EXPECT_EQ(layersFrom, &Map);
    // The change from 100 to 100.00 shows that the fields are filled again after the address
    // dialog. A typed value not yet stored in the working copy would have fallen back to 5.00.
    EXPECT_EQ(dialog->edKoordX->text(), "100.00");
    dialog->btOk->click();
    EXPECT_EQ(Map.SavedView().X, 100);
}

TEST_F(MapPropertyDialog, OkWithoutALoadableStyleFileKeepsTheDialogAndTheMap)
{
    const std::string noStyleFile = "Указанный вами файл стилей не существует\n\r"
                                    "или не задано имя файла стилей.\n\r"
                                    "Задайте имя файла стилей карты.";
    struct Case {
        const char* StyleFile;
        MessageKind Kind;
        const char* Text; // null: the load error's own
    };
    // An empty name and a missing file share one warning, whereas a file that exists but does not
    // load is an error with a text of its own, of which only the kind is checked.
    const Case cases[] = {
        {"", MessageKind::Warning, noStyleFile.c_str()},
        {"missing.stm", MessageKind::Warning, noStyleFile.c_str()},
        {"bad.stm", MessageKind::Error, nullptr},
    };
    // Kept to compare the pointer afterwards: a refused OK must not even replace the loaded style
    // object.
    const TStyleFile* styles = Map.GetStyleFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.StyleFile);
        // Ui and Map are shared by all passes, so old messages would spoil the count below.
        Ui.Messages.clear();
        auto dialog = Open();
        dialog->edMapName->setText("Другое");
        dialog->edKoordX->setText("99");
        dialog->feFileStyle->SetFileName(c.StyleFile);

        dialog->btOk->click();

        ASSERT_EQ(Ui.Messages.size(), 1u);
        EXPECT_EQ(Ui.Messages[0].Kind, c.Kind);
        if (c.Text) {
            EXPECT_EQ(Ui.Messages[0].Text, c.Text);
        }
        // The refused OK also blocks an ordinary close, so the user stays with the entered values.
        EXPECT_FALSE(dialog->MayClose());
        EXPECT_FALSE(dialog->close());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);

        // Cancel must still work after the refusal, or there would be no way out without a valid
        // style file.
        dialog->BitBtn2->click();
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(Map.Name(), "Город");
        EXPECT_EQ(Map.SavedView().X, 5);
        EXPECT_EQ(Map.StyleFileName(), "styles.stm");
        EXPECT_EQ(Map.GetStyleFile(), styles);
        EXPECT_FALSE(Map.PropertiesModified());
    }
}

TEST_F(MapPropertyDialog, OkLoadsTheChosenStyleFileIntoTheMap)
{
    std::filesystem::create_directory(Dir.File("other"));
    TStyleFile().SaveToFile(Dir.File("other/town.stm"));
    auto dialog = Open();
    dialog->feFileStyle->SetFileName(QString::fromStdString(Dir.File("other/town.stm")));

    dialog->btOk->click();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // A file chosen by its full path keeps that path as the map's style name.
    EXPECT_EQ(Map.StyleFileName(), Dir.File("other/town.stm"));
    ASSERT_NE(Map.GetStyleFile(), nullptr);
    EXPECT_EQ(Map.GetStyleFile()->FileName(), Dir.File("other/town.stm"));
}

TEST_F(MapPropertyDialog, AccessLevelNeedsLevelTwo)
{
    struct Case {
        int UserLevel; // -1: nobody logged on
        bool Enabled;
        uint8_t After; // the map's level after choosing "секретно" and OK
    };
    // The map starts at level 1, so an After of 1 means the choice of 2 was refused, and 2 that it
    // was taken.
    const Case cases[] = {{-1, false, 1}, {0, false, 1}, {1, false, 1}, {2, true, 2}, {3, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.UserLevel);
        if (c.UserLevel < 0)
            Globals().CurrentUser.reset();
        else
            LogOnTestUser(Dir.File("users.bin"), c.UserLevel);
        // An earlier pass may have left level 2 in the shared map, which would hide a refusal.
        Map.SetAccessLevel(1);
        auto dialog = Open();
        EXPECT_EQ(dialog->rgMapAcces->isEnabled(), c.Enabled);

        // The handler itself refuses, whatever reaches it.
        dialog->rgMapAccesClick(2);
        dialog->btOk->click();

        EXPECT_EQ(Map.AccessLevel(), c.After);
    }
}

TEST_F(MapPropertyDialog, CancelLeavesTheMapUntouched)
{
    auto dialog = Open();
    dialog->edMapName->setText("Другое");
    dialog->meMapPrim->setPlainText("новая");
    dialog->edKoordY->selectAll();
    Type(dialog->edKoordY, "42");
    // One change of every kind is made before Cancel, so that a value written straight to the map
    // would show up below.
    dialog->rgMapAccesItems->button(3)->click();
    Ui.Answers.push_back(DialogResult::Ok);
    dialog->cbxNewFormat->click();
    AnswerPasswords({{true, "", "секрет", "секрет"}});
    dialog->cdMapPass->click();
    // Proves that the edits did reach the working copy; without it the test would also pass if the
    // clicks had done nothing.
    ASSERT_EQ(dialog->WorkingCopy().AccessLevel(), 3);

    dialog->BitBtn2->click();

    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(Map.Name(), "Город");
    ASSERT_EQ(Map.Description().Count(), 1);
    EXPECT_EQ(Map.Description()[0], "строка");
    EXPECT_EQ(Map.SavedView().Y, 7.126);
    EXPECT_EQ(Map.AccessLevel(), 1);
    EXPECT_EQ(Map.MapListCode(), MAP_LIST_CODE_NEW);
    EXPECT_FALSE(Map.IsPasswordProtected());
    EXPECT_FALSE(Map.PropertiesModified());
}

} // namespace
