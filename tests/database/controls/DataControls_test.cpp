// The data-aware controls on real tables: each shows the current record,
// follows moves, hands what the user changed to the record before the
// dataset posts, turns read-only with the dataset, and stands still while
// the dataset's controls are disabled.

#include "database/controls/TDBCheckBox.h"
#include "database/controls/TDBComboBox.h"
#include "database/controls/TDBEdit.h"
#include "database/controls/TDBImage.h"
#include "database/controls/TDBMemo.h"
#include "database/controls/TDBTextExt.h"
#include "database/controls/TLabel.h"
#include "database/controls/TRxDBComboEdit.h"
#include "database/controls/TRxDBLookupCombo.h"
#include "platform/db/DataSource.h"
#include "platform/db/TableDataSet.h"
#include "platform/db/TableEngines.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Types into a widget as the user would.
void Type(QWidget* widget, const std::string& text)
{
    // The events carry text but no key code, and go straight to the widget, so it needs neither
    // focus nor a visible window. Each character arrives as a separate key press.
    for (QChar ch : QString::fromStdString(text)) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &press);
    }
}

void PressKey(QWidget* widget, int key)
{
    // Carries a key code and no text, for keys such as Escape that insert nothing.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

// The user picks entry `index` of a combo box.
void Choose(QComboBox& box, int index)
{
    // Setting the index from code does not emit activated, which Qt keeps for choices made by the
    // user, so the signal is sent by hand.
    box.setCurrentIndex(index);
    emit box.activated(index);
}

struct Parcel {
    int Code;
    const char* Name;
    bool Built;
    const char* Use;
    int Kind;
};
// Record numbers start at 1, so the entry with code 20 is record 2. The empty use in the third row
// gives the combo box test a blank value to start from.
const Parcel PARCELS[] = {
    {10, "Первый", true, "сад", 1},
    {20, "Второй", false, "огород", 2},
    {30, "Третий", true, "", 1},
};

// A parcel table and a table of kinds its KIND column looks up, in either
// engine, read through datasets with data sources.
class DataControls : public ::testing::TestWithParam<const char*> {
protected:
    // Runs before each test, once per engine; the extension in the parameter selects the engine.
    // The rows are written through the datasets themselves, before any control is bound.
    void SetUp() override
    {
        const std::string ext = GetParam();
        Parcels.SetTableName(Dir.File("parcels" + ext));
        Kinds.SetTableName(Dir.File("kinds" + ext));
        // dBASE numbers take their digits; Paradox sizes its fixed columns.
        const bool dbf = ext == ".dbf";
        const int digits = dbf ? 6 : 0;
        CreateTable(Parcels.TableName(), {{"CODE", FieldKind::Integer, digits, 0},
                                          {"NAME", FieldKind::String, 20, 0},
                                          {"BUILT", FieldKind::Boolean, dbf ? 1 : 0, 0},
                                          {"USE", FieldKind::String, 20, 0},
                                          {"KIND", FieldKind::Integer, digits, 0},
                                          {"NOTE", FieldKind::Memo, dbf ? 10 : 20, 0}});
        CreateTable(Kinds.TableName(), {{"KEY", FieldKind::Integer, digits, 0}, {"TITLE", FieldKind::String, 20, 0}});
        Parcels.Open();
        for (const Parcel& p : PARCELS) {
            Parcels.Append();
            Parcels.FieldByName("CODE").SetAsInteger(p.Code);
            Parcels.FieldByName("NAME").SetAsText(p.Name);
            Parcels.FieldByName("BUILT").SetAsBoolean(p.Built);
            Parcels.FieldByName("USE").SetAsText(p.Use);
            Parcels.FieldByName("KIND").SetAsInteger(p.Kind);
            // Stored with CR LF. The memo must show this as a single line feed and put CR LF back
            // when it saves.
            Parcels.FieldByName("NOTE").SetAsText(std::string("заметка\r\n") + p.Name);
            Parcels.Post();
        }
        // The tests count on starting at record 1, the parcel with code 10.
        Parcels.First();
        Kinds.Open();
        for (const auto& [key, title] : {std::pair{1, "жилой"}, {2, "нежилой"}, {3, "пустырь"}}) {
            Kinds.Append();
            Kinds.FieldByName("KEY").SetAsInteger(key);
            Kinds.FieldByName("TITLE").SetAsText(title);
            Kinds.Post();
        }
        Kinds.First();
    }

    // What an independent reader finds in the parcel table.
    std::string Stored(int recNo, const std::string& field)
    {
        // A second dataset opened on the same file sees what was posted, not the edit still
        // pending in Parcels. That lets a test tell typed text from stored text.
        TableDataSet reader(Parcels.TableName());
        reader.Open();
        reader.MoveTo(recNo);
        return reader.FieldByName(field).AsText();
    }

    // A template, so that one helper serves each control class that has these two setters.
    template <class C> void Bind(C& control, const std::string& field)
    {
        control.SetDataSource(&Source);
        control.SetDataField(field);
    }

    // Members are destroyed in reverse order, so the data sources go before the datasets, and the
    // datasets before the folder that holds their files.
    TempDir Dir;
    TableDataSet Parcels;
    TableDataSet Kinds;
    DataSource Source{&Parcels};
    DataSource KindsSource{&Kinds};
};

std::string Text(const QLineEdit& e) { return e.text().toStdString(); }

} // namespace

TEST_P(DataControls, EditShowsFollowsAndWritesBackOnPost)
{
    TDBEdit edit;
    Bind(edit, "NAME");
    EXPECT_EQ(edit.Role(), DataControlRole::Edit);
    EXPECT_EQ(Text(edit), "Первый");
    EXPECT_FALSE(edit.isReadOnly());
    Parcels.Next();
    EXPECT_EQ(Text(edit), "Второй");

    // Typing begins the edit but writes nothing until the record is left.
    edit.end(false);
    Type(&edit, " участок");
    EXPECT_EQ(Parcels.State(), DataSetState::Edit);
    EXPECT_EQ(Stored(2, "NAME"), "Второй");
    // Moving on posts record 2: the control hands its text over first, and only then shows record
    // 3.
    Parcels.Next();
    EXPECT_EQ(Stored(2, "NAME"), "Второй участок");
    EXPECT_EQ(Text(edit), "Третий");

    // A post by whoever holds the dataset takes the typed text as well.
    Type(&edit, "!");
    // Changes another column while the typed "!" is still only in the control, so the one post has
    // to store both. The code 31 is used again further down.
    Parcels.FieldByName("CODE").SetAsInteger(31);
    Parcels.Post();
    EXPECT_EQ(Stored(3, "NAME"), "Третий!");
    EXPECT_EQ(Stored(3, "CODE"), "31");

    // An explicit cancel, or Escape, drops what was typed.
    Type(&edit, "x");
    Parcels.Cancel();
    EXPECT_EQ(Text(edit), "Третий!");
    Type(&edit, "y");
    // Only the control's text is checked after Escape; the cancel below ends whatever edit the
    // typing has opened.
    PressKey(&edit, Qt::Key_Escape);
    EXPECT_EQ(Text(edit), "Третий!");
    Parcels.Cancel();

    // A number column stands to the right.
    TDBEdit code;
    Bind(code, "CODE");
    EXPECT_EQ(Text(code), "31");
    EXPECT_TRUE(code.alignment() & Qt::AlignRight);
}

TEST_P(DataControls, AFailedPostKeepsTheTypedTextAndRaises)
{
    TDBEdit code;
    Bind(code, "CODE");
    // Selecting everything makes the first typed character replace the old number.
    code.selectAll();
    Type(&code, "двенадцать");
    // The text is no integer, so the post inside the move fails and the dataset must stay on
    // record 1. The typed text is kept so that the user can correct it.
    EXPECT_THROW(Parcels.Next(), EDatabaseError);
    EXPECT_EQ(Parcels.RecNo(), 1);
    EXPECT_EQ(Text(code), "двенадцать");
    // A direct attempt must fail in the same way and again leave the text alone.
    EXPECT_THROW(code.UpdateRecord(), EDatabaseError);
    EXPECT_EQ(Text(code), "двенадцать");

    code.selectAll();
    Type(&code, "12");
    // Hands the text over and posts it, so the dataset is back in the browse state without a move.
    code.UpdateRecord();
    EXPECT_EQ(Stored(1, "CODE"), "12");
    EXPECT_EQ(Parcels.State(), DataSetState::Browse);
}

TEST_P(DataControls, TextTypedBeforeTheDatasetClosedGoesToItsRecordLater)
{
    TDBMemo memo;
    Bind(memo, "NOTE");
    Parcels.Next();
    EXPECT_EQ(memo.toPlainText().toStdString(), "заметка\nВторой");
    // The memo remembers which record its text belongs to; the later write depends on this number
    // and not on the dataset's position.
    EXPECT_EQ(memo.ShownRecNo(), 2);
    memo.moveCursor(QTextCursor::End);
    Type(&memo, " дом");
    EXPECT_TRUE(memo.TextModified());

    // Closed and reopened behind the memo's back (the edit is dropped by
    // the close): the text waits in the memo.
    Parcels.Close();
    Parcels.Open();
    EXPECT_EQ(Parcels.RecNo(), 1);
    EXPECT_EQ(memo.toPlainText().toStdString(), "заметка\nВторой дом");
    // The dataset stands on record 1 while the text belongs to record 2. The call goes there,
    // stores the text and returns, after which the memo is unmodified and shows record 1.
    memo.UpdateRecord();
    EXPECT_EQ(Stored(2, "NOTE"), "заметка\r\nВторой дом");
    EXPECT_EQ(Parcels.RecNo(), 1); // put back where it stood
    EXPECT_EQ(memo.toPlainText().toStdString(), "заметка\nПервый");

    // A record that is gone is said so, and the text stays.
    Parcels.Last();
    memo.moveCursor(QTextCursor::End);
    Type(&memo, "!");
    Parcels.Close();
    {
        // Removes record 3 through a second dataset while Parcels is closed, so the memo's text
        // has no record left to go to. The inner block ends the second dataset before the memo
        // tries to write.
        TableDataSet other(Parcels.TableName());
        other.Open();
        other.Last();
        other.Delete();
    }
    EXPECT_THROW(memo.UpdateRecord(), EDatabaseError);
    EXPECT_EQ(memo.toPlainText().toStdString(), "заметка\nТретий!");
    // Still marked as modified, so the text is not taken for stored.
    EXPECT_TRUE(memo.TextModified());
}

TEST_P(DataControls, ReadOnlyDatasetsAndFieldsMakeReadOnlyControls)
{
    TDBEdit edit;
    TDBMemo memo;
    TDBCheckBox check;
    TDBComboBox combo;
    Bind(edit, "NAME");
    Bind(memo, "NOTE");
    Bind(check, "BUILT");
    Bind(combo, "USE");
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_FALSE(memo.isReadOnly());
    EXPECT_TRUE(check.isEnabled());
    EXPECT_TRUE(combo.isEnabled());

    Parcels.SetReadOnly(true);
    Parcels.Refresh();
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_TRUE(memo.isReadOnly());
    EXPECT_FALSE(check.isEnabled());
    EXPECT_FALSE(combo.isEnabled());
    // A click on a disabled button does nothing in Qt, so no edit may begin.
    check.click();
    EXPECT_EQ(Parcels.State(), DataSetState::Browse);
    Parcels.SetReadOnly(false);

    // The control's own switch, and no record to show.
    memo.SetEditAllowed(false);
    EXPECT_TRUE(memo.isReadOnly());
    memo.SetEditAllowed(true);
    EXPECT_FALSE(memo.isReadOnly());
    // Empties the open table record by record. With no record to show, the memo turns read-only
    // although its own switch allows editing.
    while (!Parcels.IsEmpty())
        Parcels.Delete();
    EXPECT_TRUE(memo.isReadOnly());
    EXPECT_EQ(memo.toPlainText().toStdString(), "");
    // A closed dataset must have the same effect as an empty one: no text and no editing.
    Parcels.Close();
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(Text(edit), "");
}

TEST_P(DataControls, DisabledControlsAndSourcesDoNotFollow)
{
    TDBEdit edit;
    TDBTextExt label;
    Bind(edit, "NAME");
    Bind(label, "NAME");
    Parcels.DisableControls();
    // The dataset moves to record 3 while both controls keep showing record 1; they catch up in
    // one step when the controls are enabled again.
    Parcels.Last();
    EXPECT_EQ(Text(edit), "Первый");
    EXPECT_EQ(label.text().toStdString(), "Первый");
    Parcels.EnableControls();
    EXPECT_EQ(Text(edit), "Третий");
    EXPECT_EQ(label.text().toStdString(), "Третий");

    // Typed text still reaches the record while nothing is shown.
    edit.end(false);
    Type(&edit, "?");
    // Both the source and the dataset's controls are off during the move, yet the typed "?" must
    // still be stored in record 3.
    Source.SetEnabled(false);
    Parcels.DisableControls();
    Parcels.First();
    Parcels.EnableControls();
    EXPECT_EQ(Stored(3, "NAME"), "Третий?");
    // Enabling the dataset's controls is not enough while the source is off: the edit keeps the
    // old text and shows record 1 only once the source is enabled.
    EXPECT_EQ(Text(edit), "Третий?");
    Source.SetEnabled(true);
    EXPECT_EQ(Text(edit), "Первый");
}

TEST_P(DataControls, CheckBoxShowsAndStoresYesNo)
{
    TDBCheckBox check;
    check.resize(40, 17);
    Bind(check, "BUILT");
    // The width of 40 set above gives way to one derived from the height: 17 high makes it 18
    // wide.
    check.FitWidthToHeight();
    EXPECT_EQ(check.width(), 18);
    EXPECT_EQ(check.Role(), DataControlRole::CheckBox);
    EXPECT_TRUE(check.isChecked());
    Parcels.Next();
    EXPECT_FALSE(check.isChecked());
    // The box goes from unchecked to checked, and the move that follows posts the value.
    check.click();
    Parcels.Next();
    EXPECT_EQ(Stored(2, "BUILT"), "True");
}

TEST_P(DataControls, ComboBoxOffersTheValueListInEitherStyle)
{
    TDBComboBox combo;
    Bind(combo, "USE");
    // The list is filled after the binding, and the value already shown must survive that.
    combo.SetItems({"сад", "огород", "пашня"});
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText().toStdString(), "сад");

    // Free text.
    Parcels.Last();
    EXPECT_EQ(combo.currentText().toStdString(), "");
    // An editable combo box takes its typing in an inner line edit, so the keys are sent there.
    Type(combo.lineEdit(), "луг");
    Parcels.First();
    EXPECT_EQ(Stored(3, "USE"), "луг");

    // Only from the list: a stored value not listed shows as no choice.
    combo.SetOnlyFromList(true);
    EXPECT_TRUE(combo.OnlyFromList());
    EXPECT_FALSE(combo.isEditable());
    Parcels.Last();
    // Record 3 now holds "луг", typed above as free text and missing from the list.
    EXPECT_EQ(combo.currentIndex(), -1);
    // Entry 2 is "пашня"; moving back posts it to record 3 and then shows the value of record 2.
    Choose(combo, 2);
    Parcels.Prior();
    EXPECT_EQ(Stored(3, "USE"), "пашня");
    EXPECT_EQ(combo.currentText().toStdString(), "огород");
}

TEST_P(DataControls, LookupComboListsTheLinkedDatasetAndStoresTheKey)
{
    TRxDBLookupCombo lookup;
    Bind(lookup, "KIND");
    Kinds.Next(); // the walk must leave the lookup dataset here
    lookup.SetLookupSource(&KindsSource);
    lookup.SetLookupField("KEY");
    lookup.SetLookupDisplay("TITLE");
    // The entries come from a walk through the Kinds dataset and appear in its record order.
    ASSERT_EQ(lookup.count(), 3);
    EXPECT_EQ(lookup.itemText(2).toStdString(), "пустырь");
    EXPECT_EQ(Kinds.RecNo(), 2);
    EXPECT_EQ(lookup.currentText().toStdString(), "жилой");
    Parcels.Next();
    EXPECT_EQ(lookup.currentText().toStdString(), "нежилой");

    // Entry 2 is "пустырь", whose key is 3. The key goes into the record, not the title or the
    // entry's position.
    Choose(lookup, 2);
    Parcels.Next();
    EXPECT_EQ(Stored(2, "KIND"), "3");

    // A kind added to the lookup dataset is listed at once.
    Kinds.Append();
    Kinds.FieldByName("KEY").SetAsInteger(4);
    Kinds.FieldByName("TITLE").SetAsText("лес");
    Kinds.Post();
    EXPECT_EQ(lookup.count(), 4);
    // Parcels stands on record 3, whose kind is 1, so the new entry must not disturb the title
    // shown for it.
    EXPECT_EQ(lookup.currentText().toStdString(), "жилой");
}

TEST_P(DataControls, TheOtherRolesShowTheirField)
{
    TRxDBComboEdit comboEdit;
    int clicks = 0;
    comboEdit.OnButtonClick = [&] { ++clicks; };
    Bind(comboEdit, "CODE");
    EXPECT_EQ(comboEdit.Role(), DataControlRole::ComboEdit);
    EXPECT_EQ(Text(comboEdit), "10");
    // Fires the button's action directly, so the control need not be shown for the handler to run.
    comboEdit.Button()->trigger();
    EXPECT_EQ(clicks, 1);

    TDBTextExt text;
    Bind(text, "CODE");
    text.SetRightAligned(true);
    EXPECT_TRUE(text.alignment() & Qt::AlignRight);
    EXPECT_EQ(text.text().toStdString(), "10");

    TLabel label;
    label.setText("Код");
    label.SetDataSource(&Source);
    label.SetDataField("CODE");
    EXPECT_EQ(label.Role(), DataControlRole::Label);
    // Unlike the other controls here, this one keeps its own caption after being bound; the code
    // 10 must not replace it.
    EXPECT_EQ(label.text().toStdString(), "Код");
}

// Runs each of the parameterized tests above on both table formats and names them after the
// engine.
INSTANTIATE_TEST_SUITE_P(Engines, DataControls, ::testing::Values(".dbf", ".db"),
                         [](const auto& info) { return std::string(info.param) == ".dbf" ? "Dbase" : "Paradox"; });

// A picture kept in a Paradox graphic column shows as that picture.
TEST(DataControlsImage, ImageShowsThePictureOfItsField)
{
    TempDir dir;
    const std::string file = dir.File("photos.db");
    CreateTable(file, {{"ID", FieldKind::Integer, 0, 0}, {"PHOTO", FieldKind::Graphic, 10, 0}});
    TableDataSet photos(file);
    photos.Open();
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    photos.Append();
    photos.FieldByName("ID").SetAsInteger(1);
    photos.FieldByName("PHOTO").SetAsVariant(png);
    photos.Post();
    // The second record leaves PHOTO unset, to check that a blank field clears the picture shown
    // before.
    photos.Append();
    photos.FieldByName("ID").SetAsInteger(2);
    photos.Post();
    photos.First();

    // Declared after the dataset, so the source and the control are destroyed before it.
    DataSource source(&photos);
    TDBImage image;
    image.SetDataSource(&source);
    image.SetDataField("PHOTO");
    EXPECT_EQ(image.Role(), DataControlRole::Image);
    ASSERT_FALSE(image.pixmap().isNull());
    EXPECT_EQ(image.pixmap().size(), QSize(7, 5));
    // The middle pixel of the 7 by 5 picture. PNG is lossless, so the colour must match exactly.
    EXPECT_EQ(image.pixmap().toImage().pixelColor(3, 2), QColor(Qt::red));
    photos.Next();
    EXPECT_TRUE(image.pixmap().isNull());
}
