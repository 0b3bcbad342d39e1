// The map field editor opened directly on an input form with two placed
// fields and one map field.

#include "database/recordview/TfmEditForms.h"

#include "mapmodel/tables/ControlLayout.h"
#include "mapmodel/tables/TDBDataForm.h"
#include "mapmodel/tables/TDBPoleForm.h"
#include "mapmodel/tables/TDBPoleMap.h"
#include "mapmodel/tables/TMapViewSet.h"
#include "tools/styleeditor/TSetTextStyle.h"

#include "ui_TfmEditForms.h"

#include <QCheckBox>

#include <gtest/gtest.h>

namespace {

// Flattening the rows into one vector lets a single comparison check their number, order and text
// together.
std::vector<std::string> Lines(const QListWidget* box)
{
    std::vector<std::string> lines;
    for (int i = 0; i < box->count(); ++i)
        lines.push_back(box->item(i)->text().toStdString());
    return lines;
}

// Each test starts from the same unmodified form: input fields KIND and AREA, and one map field on
// KIND with only its name visible. The map field is reached through Map for checks and through
// Window for edits, so a test sees what the editor wrote to the model.
class EditForms : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"KIND", "AREA"}) {
            auto field = std::make_unique<TDBPoleForm>();
            field->FieldName = name;
            Form.Add(std::move(field));
        }
        auto map = std::make_unique<TDBPoleMap>();
        map->FieldName = "KIND";
        map->LabelText = "Вид";
        map->Flags = POLE_MAP_NAME_VISIBLE;
        map->NameLayout = {};
        map->NameLayout.X = 5;
        map->NameLayout.Y = -3;
        map->NameLayout.Width = 40;
        map->NameLayout.Height = 12;
        map->NameLayout.Alignment = 2;
        map->NameLayout.Flags = 0x29; // transparent, Cyrillic, bottom
        // The rest of ValueLayout keeps its defaults, and later tests count on them: width 100 in
        // the data box and the font name Arial.
        map->ValueLayout.Alignment = 1;
        map->ValueLayout.Flags = 0x18; // Cyrillic, base line
        // The modified marks of the map field and the form are cleared after the filling, so a
        // mark found set later comes from the editor.
        map->SetModified(false);
        // The address is taken before the move, which leaves the local pointer empty. From then on
        // the form owns the map field and Map only borrows it.
        Map = map.get();
        Form.MapView().Add(std::move(map));
        Form.SetModified(false);
        Window.Form = &Form;
        // Activation fills the lists from Form, so the pointer must be set first. It is called by
        // hand because the tests never show the window.
        Window.FormActivate();
    }

    // Selecting through the list widget also exercises its signal connection. Choosing the row
    // that is already current emits nothing.
    void Choose(int row) { Window.ui->lbMapPole->setCurrentRow(row); }

    // Form is declared before Window, so it is destroyed after it and the window's pointer to it
    // stays valid for the window's whole life.
    TDBDataForm Form;
    TDBPoleMap* Map = nullptr;
    TfmEditForms Window;
};

TEST_F(EditForms, ActivationListsFieldsAndMapFields)
{
    EXPECT_EQ(Window.windowTitle().toStdString(), "Редактор форм");
    EXPECT_EQ(Lines(Window.ui->lbFormPole), (std::vector<std::string>{"KIND", "AREA"}));
    ASSERT_EQ(Window.ui->cbxSelPole->count(), 2);
    EXPECT_EQ(Window.ui->cbxSelPole->itemText(1).toStdString(), "AREA");
    EXPECT_EQ(Lines(Window.ui->lbMapPole), std::vector<std::string>{"Вид (KIND)"});
    // Filling the list must not select a row by itself; the checks below depend on there being no
    // current map field.
    EXPECT_EQ(Window.CurrentPoleMap(), nullptr);
    // Without a current map field nothing changes.
    Window.ui->edName->setText("x");
    Window.sbNameTopTAClick();
    Window.btDataFontClick();
    EXPECT_EQ(Map->LabelText, "Вид");
    EXPECT_EQ(Map->NameLayout.Flags, 0x29);
}

TEST_F(EditForms, ChoosingALineShowsItsDetailsWithoutWriting)
{
    Choose(0);
    ASSERT_EQ(Window.CurrentPoleMap(), Map);
    EXPECT_EQ(Window.ui->edName->text().toStdString(), "Вид");
    EXPECT_EQ(Window.ui->cbxSelPole->currentText().toStdString(), "KIND");
    EXPECT_EQ(Window.ui->seNameX->value(), 5);
    EXPECT_EQ(Window.ui->seNameY->value(), -3);
    EXPECT_EQ(Window.ui->seNameW->value(), 40);
    EXPECT_EQ(Window.ui->seNameH->value(), 12);
    EXPECT_EQ(Window.ui->seDataW->value(), 100);
    EXPECT_TRUE(Window.ui->cbNameView->isChecked());
    EXPECT_FALSE(Window.ui->cbDataView->isChecked());
    // Alignment 2 is the centre button and 1 the right one. For the vertical buttons, bit 0x20 of
    // 0x29 means bottom and bit 0x10 of 0x18 means base line.
    EXPECT_TRUE(Window.ui->sbNameCenterTA->isChecked());
    EXPECT_TRUE(Window.ui->sbNameBottomTA->isChecked());
    EXPECT_TRUE(Window.ui->sbDataRightTA->isChecked());
    EXPECT_TRUE(Window.ui->sbDataBaseLineTA->isChecked());
    // Setting the controls emits their change signals, so this holds only while the window does
    // not take its own filling for an edit.
    EXPECT_FALSE(Map->Modified());
}

TEST_F(EditForms, AddedMapFieldHasDefaultsAndIsCurrent)
{
    Window.sbAddMapPoleClick();
    ASSERT_EQ(Form.GetPoleMapCount(), 2);
    TDBPoleMap* added = Form.GetPoleMap(1);
    EXPECT_EQ(Window.CurrentPoleMap(), added);
    // The new field carries a placeholder name that matches no input field until the user picks
    // one.
    EXPECT_EQ(added->FieldName, "Поле на карте");
    EXPECT_EQ(added->LabelText, "");
    EXPECT_EQ(added->Flags, 3);
    EXPECT_EQ(added->NameLayout.FontName, "Arial");
    EXPECT_EQ(added->ValueLayout.FontHeight, 8);
    // Only the Cyrillic bit is set. With neither 0x10 nor 0x20 present the vertical choice is top,
    // as the last check of this test shows.
    EXPECT_EQ(added->NameLayout.Flags, 8);
    EXPECT_TRUE(Form.Modified());
    // An empty display name leaves the field name alone on the line, without brackets.
    EXPECT_EQ(Lines(Window.ui->lbMapPole), (std::vector<std::string>{"Вид (KIND)", "Поле на карте"}));
    EXPECT_EQ(Window.ui->lbMapPole->currentRow(), 1);
    for (QSpinBox* spin : {Window.ui->seNameX, Window.ui->seNameY, Window.ui->seDataX, Window.ui->seDataY})
        EXPECT_EQ(spin->value(), 0);
    for (QSpinBox* spin : {Window.ui->seNameW, Window.ui->seDataW})
        EXPECT_EQ(spin->value(), 100);
    for (QSpinBox* spin : {Window.ui->seNameH, Window.ui->seDataH})
        EXPECT_EQ(spin->value(), 20);
    EXPECT_TRUE(Window.ui->cbNameView->isChecked());
    EXPECT_TRUE(Window.ui->cbDataView->isChecked());
    EXPECT_TRUE(Window.ui->sbNameLeftTA->isChecked());
    EXPECT_TRUE(Window.ui->sbDataTopTA->isChecked());
}

TEST_F(EditForms, DataFieldNamesAnEmptyDisplayNameToo)
{
    Window.sbAddMapPoleClick();
    TDBPoleMap* added = Window.CurrentPoleMap();
    Window.ui->cbxSelPole->setCurrentIndex(1);
    EXPECT_EQ(added->FieldName, "AREA");
    EXPECT_EQ(added->LabelText, "AREA");
    EXPECT_TRUE(added->Modified());
    EXPECT_EQ(Window.ui->lbMapPole->item(1)->text().toStdString(), "AREA (AREA)");

    // A display name already there stays.
    Choose(0);
    // Choosing row 0 put the combo box back on KIND, so index 1 is a real change again and emits
    // its signal.
    Window.ui->cbxSelPole->setCurrentIndex(1);
    EXPECT_EQ(Map->FieldName, "AREA");
    EXPECT_EQ(Map->LabelText, "Вид");
    EXPECT_EQ(Window.ui->lbMapPole->item(0)->text().toStdString(), "Вид (AREA)");
}

TEST_F(EditForms, DisplayNameIsCutToSixty)
{
    Choose(0);
    // The widget's own limit is raised above the 70 characters typed, so the cut to 60 has to come
    // from the window's code.
    Window.ui->edName->setMaxLength(100);
    Window.ui->edName->setText(QString(70, QChar(u'ж')));
    // The length is counted in characters, not bytes: each of these letters takes two bytes in
    // UTF-8, so LabelText itself is 120 bytes long.
    EXPECT_EQ(QString::fromStdString(Map->LabelText).size(), 60);
    EXPECT_TRUE(Map->Modified());
}

TEST_F(EditForms, BoxesVisibilityAndAlignmentWriteTheLayouts)
{
    Choose(0);
    Window.ui->seNameX->setValue(7);
    Window.ui->seDataH->setValue(33);
    EXPECT_EQ(Map->NameLayout.X, 7);
    EXPECT_EQ(Map->ValueLayout.Height, 33);
    // A click toggles, so the order matters: Flags starts at 1, showing the data adds 2 and gives
    // 3, and hiding the name takes 1 off and leaves 2.
    Window.ui->cbDataView->click();
    EXPECT_EQ(Map->Flags, 3);
    Window.ui->cbNameView->click();
    EXPECT_EQ(Map->Flags, 2);
    Window.ui->sbDataCenterTA->click();
    EXPECT_EQ(Map->ValueLayout.Alignment, 2);
    Window.ui->sbNameLeftTA->click();
    EXPECT_EQ(Map->NameLayout.Alignment, 0);
    Window.ui->sbNameRightTA->click();
    EXPECT_EQ(Map->NameLayout.Alignment, 1);
}

// Bits 0 (transparent) and 3 (Cyrillic) stay whatever the vertical choice.
TEST_F(EditForms, VerticalAlignmentKeepsTheOtherFlagBits)
{
    Choose(0);
    // The old vertical bits are cleared before the new one is set: 0x29 loses 0x20 and gives 0x09,
    // then base line adds 0x10 for 0x19. On the data side 0x18 swaps 0x10 for 0x20 and gives 0x28.
    Window.ui->sbNameTopTA->click();
    EXPECT_EQ(Map->NameLayout.Flags, 0x09);
    Window.ui->sbNameBaseLineTA->click();
    EXPECT_EQ(Map->NameLayout.Flags, 0x19);
    Window.ui->sbDataBottomTA->click();
    EXPECT_EQ(Map->ValueLayout.Flags, 0x28);
    EXPECT_TRUE(Map->Modified());
}

TEST_F(EditForms, FontDialogShowsAndWritesBackTheLayoutFont)
{
    Choose(0);
    // These are written after the line was chosen, so the dialog must take the font from the
    // layout at the click, not from an earlier copy.
    Map->NameLayout.FontName = "Times";
    Map->NameLayout.FontHeight = 11;
    Map->NameLayout.FontColor = 0x0000ff;
    Map->NameLayout.BackColor = 0x00ff00;
    Map->NameLayout.FontStyle = 1;
    TFontDesc shown;
    bool russian = false;
    // This replaces the modal run: it notes what the dialog was given, edits it as a user would
    // and accepts. The cast to a reference throws if another kind of dialog arrives.
    Window.ShowDialog = [&](QDialog& dialog) {
        auto& style = dynamic_cast<TSetTextStyle&>(dialog);
        shown = style.FontDesc;
        russian = style.cbRussian->isChecked();
        style.FontDesc.FontName = "Courier";
        style.FontDesc.FontHeight = 14;
        style.FontDesc.FontStyle = 2;
        style.FontDesc.ColorText = 0x123456;
        style.FontDesc.ColorFon = 0x654321;
        style.FontDesc.fTrans = 0;
        style.cbRussian->setChecked(false);
        return int(QDialog::Accepted);
    };
    Window.ui->btNameFont->click();
    EXPECT_EQ(shown.FontName, "Times");
    EXPECT_EQ(shown.FontHeight, 11);
    EXPECT_EQ(shown.FontStyle, 1);
    EXPECT_EQ(shown.ColorText, 0x0000ff);
    EXPECT_EQ(shown.ColorFon, 0x00ff00);
    EXPECT_EQ(shown.fTrans, 1);
    EXPECT_TRUE(russian);
    const ControlLayout& layout = Map->NameLayout;
    EXPECT_EQ(layout.FontName, "Courier");
    EXPECT_EQ(layout.FontHeight, 14);
    EXPECT_EQ(layout.FontStyle, 2);
    EXPECT_EQ(layout.FontColor, 0x123456);
    EXPECT_EQ(layout.BackColor, 0x654321);
    // From 0x29 the dialog took away the transparent bit 0x01 and the Cyrillic bit 0x08, which
    // leaves 0x20.
    EXPECT_EQ(layout.Flags, 0x20); // vertical alignment kept

    // The dialog's description is changed before the refusal, so the check fails if the window
    // writes back without looking at the result.
    Window.ShowDialog = [](QDialog& dialog) {
        dynamic_cast<TSetTextStyle&>(dialog).FontDesc.FontName = "Other";
        return int(QDialog::Rejected);
    };
    Window.ui->btDataFont->click();
    EXPECT_EQ(Map->ValueLayout.FontName, "Arial");
}

// The fixture is not used here because its SetUp gives the window a form.
TEST(TfmEditForms, WithoutAFormNothingHappens)
{
    TfmEditForms window;
    window.FormActivate();
    window.sbAddMapPoleClick();
    EXPECT_EQ(window.ui->lbMapPole->count(), 0);
    EXPECT_EQ(window.CurrentPoleMap(), nullptr);
}

} // namespace
