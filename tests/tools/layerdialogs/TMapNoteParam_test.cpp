/*
 * Drives three dialogs, the callout layer dialog and its leader-line and note-text forms, through
 * their real widgets and checks which edits reach the layer and when. Most tests set fields first,
 * show the form, edit controls, press a button and then compare what was stored. The tests of the
 * big dialog share a fixture that builds a small map and a three-record table and points the
 * global switches at its own table registry, so the registry's count tells whether a dialog holds
 * a table set. Nothing is executed in a blocking loop except the small dialogs opened from the big
 * one; for those the reaction has to be scheduled before the click.
 */
#include "tools/layerdialogs/TMapNoteParam.h"

#include "foundation/ui/ColorCombo.h"
#include "foundation/ui/FileNameEdit.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/notes/TNoteLayer.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/db/TableEngines.h"
#include "platform/files/MemoryStream.h"
#include "tests/mapmodel/notes/NoteLayerTestSupport.h"
#include "tests/tools/layermanager/LayerManagerTestSupport.h"
#include "tests/mapmodel/tables/LinkTestSupport.h"
#include "tools/layerdialogs/TLineAttrForm.h"
#include "tools/layerdialogs/TNoteFontForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Turns Qt text into UTF-8 bytes, so that it compares with the plain Cyrillic literals in the
// expectations and prints readably when one fails.
std::string Utf8(const QString& text)
{
    return text.toStdString();
}

// Runs `act` on the modal dialog the next exec shows.
void WhenModal(std::function<void(QWidget&)> act)
{
    // A zero timer fires once an event loop runs, which here is the loop of the dialog being
    // executed. It must therefore be scheduled before the click that opens the dialog, because
    // that click does not return until the dialog closes. For the same reason `act` has to close
    // the dialog itself.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        // A fatal assertion leaves only this lambda, so `act` is skipped but the test goes on.
        ASSERT_NE(modal, nullptr);
        act(*modal);
    });
}

// sendEvent delivers the key before it returns, so the caller can check the effect of Enter on the
// next line.
void PressEnter(QLineEdit& edit)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&edit, &press);
}

// --- leader line ---------------------------------------------------------------------

struct LineValues {
    // Cases and Taken fill this struct by position, so the order of the members matters: a swap of
    // two numeric members could still compile and compare the wrong values.
    uint32_t Color = 0;
    uint8_t Style = 0;
    uint16_t Width = 50;
    uint8_t PenMode = 4;
    double StemHeight = 10, StemWidth = 10, ArrowSize = 5;
};

// Fills the form's public fields directly; callers do this before show() and look at the controls
// afterwards.
void Put(TLineAttrForm& form, const LineValues& v)
{
    form.Color = v.Color;
    form.Style = v.Style;
    form.Width = v.Width;
    form.PenMode = v.PenMode;
    form.StemHeight = v.StemHeight;
    form.StemWidth = v.StemWidth;
    form.ArrowSize = v.ArrowSize;
}

LineValues Taken(const TLineAttrForm& form)
{
    // Positional, in the declaration order of LineValues.
    return {form.Color, form.Style, form.Width, form.PenMode, form.StemHeight, form.StemWidth, form.ArrowSize};
}

// Each case loads values, shows the form, optionally edits it, presses OK and compares all seven
// fields, so an edit that spills into a neighbouring field is noticed too.
TEST(TLineAttrForm, LoadAndStoreTable)
{
    struct Case {
        const char* Name;
        LineValues Loaded;
        // Text of the pen mode list after loading; empty when the loaded mode has no entry, as
        // with mode 7.
        std::string ShownType;
        // An empty function means that OK is pressed without touching anything.
        std::function<void(TLineAttrForm&)> Edit;
        LineValues Stored;
        // True expects exactly one message, false expects none.
        bool ErrorShown = false;
    };
    const LineValues plain{0x0000FF, 1, 50, 4, 10, 10, 5};
    // Pressing OK rounds the real sizes even if nothing was edited: 2.4 becomes 2 and 9.6 becomes
    // 10. Values without a list entry, style 9 and pen mode 7, must survive OK unchanged. The
    // width field is 16 bits, so 70000 exceeds its maximum of 65535 and the loaded 50 stays.
    const Case cases[] = {
        {"unchanged, reals rounded", {0xFF0000, 2, 150, 4, 2.4, 9.6, 5}, "Цветом линии", {},
         {0xFF0000, 2, 150, 4, 2, 10, 5}},
        {"pen mode 14 shown, then mask", {0, 0, 50, 14, 10, 10, 5}, "Копирование с операций xor",
         [](TLineAttrForm& f) { f.cbType->setCurrentIndex(6); }, {0, 0, 50, 12, 10, 10, 5}},
        {"stem width 3 and arrow size 7", plain, "Цветом линии",
         [](TLineAttrForm& f) {
             f.edStemWidth->setValue(3);
             f.edArrowSize->setValue(7);
         },
         {0x0000FF, 1, 50, 4, 10, 3, 7}},
        {"colour, style, width through the up-down", plain, "Цветом линии",
         [](TLineAttrForm& f) {
             // The three controls cover different routes: the colour is stored as given, the style
             // is the list row itself (row 5 gives style 5), and the width is set through the
             // up-down although other cases type it into EdWidth.
             f.cbColor->SetColor(0x00FF00);
             f.cbStyle->setCurrentIndex(5);
             f.udWidth->setValue(12);
         },
         {0x00FF00, 5, 12, 4, 10, 10, 5}},
        {"unknown style and pen mode kept", {0, 9, 50, 7, 10, 10, 5}, "", {}, {0, 9, 50, 7, 10, 10, 5}},
        // The colour is taken, the rest keeps what was loaded.
        {"width not a whole number", plain, "Цветом линии",
         [](TLineAttrForm& f) {
             f.cbColor->SetColor(0xFFFFFF);
             f.EdWidth->setText("1,5");
             // A valid edit made next to the bad width. The expected stem width is still 10, not
             // 3, which shows that storing stops at the width.
             f.edStemWidth->setValue(3);
         },
         {0xFFFFFF, 1, 50, 4, 10, 10, 5}, true},
        {"width beyond 16 bits", plain, "Цветом линии", [](TLineAttrForm& f) { f.EdWidth->setText("70000"); },
         plain, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new recorder for each case, so the message count at the end belongs to this case
        // alone.
        RecordingUi ui;
        TLineAttrForm form;
        Put(form, c.Loaded);
        form.show();
        EXPECT_EQ(Utf8(form.cbType->currentText()), c.ShownType);
        if (c.Edit)
            c.Edit(form);
        form.btnOK->click();
        // Holds for the two error cases as well: a bad width gives a message but the form still
        // closes as accepted.
        EXPECT_EQ(form.result(), QDialog::Accepted);
        const LineValues got = Taken(form);
        const LineValues& want = c.Stored;
        EXPECT_EQ(got.Color, want.Color);
        EXPECT_EQ(got.Style, want.Style);
        EXPECT_EQ(got.Width, want.Width);
        EXPECT_EQ(got.PenMode, want.PenMode);
        EXPECT_EQ(got.StemHeight, want.StemHeight);
        EXPECT_EQ(got.StemWidth, want.StemWidth);
        EXPECT_EQ(got.ArrowSize, want.ArrowSize);
        EXPECT_EQ(ui.Messages.size(), c.ErrorShown ? 1u : 0u);
    }
}

TEST(TLineAttrForm, ListsAndResidentInstance)
{
    TLineAttrForm first;
    TLineAttrForm second;
    // The first instance created stays the resident one; creating a second while it lives does not
    // replace it.
    EXPECT_EQ(TLineAttrForm::Resident(), &first);
    EXPECT_EQ(Utf8(first.windowTitle()), "Настройка линии сноски");
    EXPECT_FALSE(first.windowFlags() & Qt::WindowCloseButtonHint);
    // The row numbers are part of the contract, since a style is stored as its row. Six rows cover
    // styles 0 to 5, which is why style 9 in the table above has nothing to select.
    ASSERT_EQ(first.cbStyle->count(), 6);
    EXPECT_EQ(Utf8(first.cbStyle->itemText(5)), "Нет линии");
    ASSERT_EQ(first.cbType->count(), 9);
    EXPECT_EQ(Utf8(first.cbType->itemText(8)), "Копирование с операций not xor");
    EXPECT_EQ(Utf8(first.btnOK->text()), "Принять");
    EXPECT_EQ(Utf8(first.btnCancel->text()), "Отменить");
}

// --- note text -----------------------------------------------------------------------

TEST(TNoteFontForm, EachControlWritesItsFieldAtOnce)
{
    // There is no expected-values struct here: Check reads the form's fields straight after Edit,
    // with the form still open and no OK pressed.
    struct Case {
        const char* Name;
        std::function<void(TNoteFontForm&)> Edit;
        std::function<void(const TNoteFontForm&)> Check;
    };
    const Case cases[] = {
        {"background colour", [](TNoteFontForm& f) { f.ccbBackColor->SetColor(0x00FFFF); },
         [](const TNoteFontForm& f) { EXPECT_EQ(f.BackColor, 0x00FFFFu); }},
        {"background off disables the colour box", [](TNoteFontForm& f) { f.sBackColor->setChecked(false); },
         [](const TNoteFontForm& f) {
             EXPECT_EQ(f.ShowBack, 0);
             EXPECT_FALSE(f.ccbBackColor->isEnabled());
         }},
        {"height and direction", [](TNoteFontForm& f) {
             f.edFontSize->setValue(4);
             f.edFontAngle->setValue(90);
         },
         [](const TNoteFontForm& f) {
             EXPECT_EQ(f.TextHeight, 4.0);
             EXPECT_EQ(f.TextAngle, 90.0);
         }},
        {"centre and bottom", [](TNoteFontForm& f) {
             // The buttons store codes, not positions: centre gives 6, right 2 and left 0; bottom
             // gives 8, top 0 and baseline 24.
             f.sbCenterTA->click();
             f.sbBottomTA->click();
         },
         [](const TNoteFontForm& f) {
             EXPECT_EQ(f.HorzAlign, 6);
             EXPECT_EQ(f.VertAlign, 8);
         }},
        {"right and top", [](TNoteFontForm& f) {
             f.sbRightTA->click();
             f.sbTopTA->click();
         },
         [](const TNoteFontForm& f) {
             EXPECT_EQ(f.HorzAlign, 2);
             EXPECT_EQ(f.VertAlign, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TNoteFontForm form;
        form.TextHeight = 2.6;
        form.TextAngle = 30;
        form.BackColor = 0x123456;
        form.ShowBack = 1;
        // The starting values differ from what the cases expect afterwards, so a control that
        // wrote nothing would fail. Baseline (24) must not equal bottom (8) or top (0), and left
        // (0) must not equal centre (6) or right (2).
        form.VertAlign = 24;
        form.HorzAlign = 0;
        form.show();
        // Loading writes nothing back: the height keeps its fraction.
        EXPECT_EQ(form.edFontSize->value(), 3);
        EXPECT_EQ(form.TextHeight, 2.6);
        EXPECT_EQ(form.ccbBackColor->Color(), 0x123456u);
        EXPECT_TRUE(form.ccbBackColor->isEnabled());
        EXPECT_TRUE(form.sbBaseLineTA->isChecked());
        EXPECT_TRUE(form.sbLeftTA->isChecked());
        c.Edit(form);
        c.Check(form);
        form.hide();
    }
}

// --- the callout layer dialog ----------------------------------------------------------

// The map "План": the group "Кадастр" with the contour layer "Участки" and
// the line layer "Дороги", and the top-level callout layer "Сноски"; a
// program-wide table registry; a Paradox table "cards.DB" with the fields
// NUM and NAME, record n named "Участок n".
class NoteParamDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The switches are global, so this pointer to a fixture member has to be taken back in
        // TearDown, before Registry is destroyed.
        Switches().TableSets = &Registry;
        Map.SetName("План");
        TMapItem* cadastre = AddElement(Map, IT_GROUP, "Кадастр");
        Plots = dynamic_cast<TMapLayer*>(AddElement(*cadastre, IT_CONTOUR, "Участки"));
        Roads = dynamic_cast<TMapLayer*>(AddElement(*cadastre, IT_LINE, "Дороги"));
        Notes = dynamic_cast<TNoteLayer*>(AddElement(Map, IT_NOTE, "Сноски"));
        // The casts give null if an element has another type. A fatal failure in SetUp keeps the
        // test body from running with null pointers, while TearDown still runs.
        ASSERT_TRUE(Plots && Roads && Notes);
        Cards = Dir.File("cards.DB");
        CreateTable(Cards, {{"NUM", FieldKind::Integer, 4, 0}, {"NAME", FieldKind::String, 20, 0}});
        TDataBaseSet set;
        set.AttachDataFile(Cards);
        // Record 2, for example, holds NUM "2" and NAME "Участок 2"; the update-text test relies
        // on exactly that pair.
        for (int i = 1; i <= 3; ++i) {
            set.Append();
            set.SetFieldTextByName("NUM", std::to_string(i));
            set.SetFieldTextByName("NAME", "Участок " + std::to_string(i));
            set.Post();
        }
        set.SetActive(false);
        // Building the map may mark elements as modified. Clearing that here lets a later
        // IsModified() check on Notes speak for the dialog.
        ClearModifiedBelow(Map);
    }
    // Puts back the whole set of switches, not just the registry pointer, so other tests do not
    // see this fixture's state.
    void TearDown() override { Switches() = Saved; }

    // Links the layer to the file as a map load does (the link bound to its
    // set).
    static void Link(TMapLayer& layer, const std::string& name, const std::string& file)
    {
        AddLoadedLink(layer, name, file);
    }

    // Layer and map are both given before show(), and the tests read the list, the working link
    // and the controls right after this call. show() does not block, so the test keeps control
    // while the dialog is open.
    void Open(TMapNoteParam& dialog, TNoteLayer& layer)
    {
        dialog.SetLayer(&layer);
        dialog.SetMap(&Map);
        dialog.show();
    }

    void Choose(TMapNoteParam& dialog, const std::string& layerName)
    {
        // findText gives -1 for a name that is not offered, which clears the selection instead of
        // failing.
        dialog.cbLayerList->setCurrentIndex(dialog.cbLayerList->findText(QString::fromStdString(layerName)));
        // The handler is called directly after the index is set. The table-copy test expects
        // exactly one question from this pair of calls.
        dialog.cbLayerListChange();
    }

    // Replaces the name and commits it with Enter. Without the Enter nothing is bound, as the
    // half-typed name test shows.
    void TypeFile(TMapNoteParam& dialog, const std::string& name)
    {
        dialog.DBFileName->Edit()->setFocus();
        dialog.DBFileName->Edit()->clear();
        dialog.DBFileName->Edit()->insert(QString::fromStdString(name));
        PressEnter(*dialog.DBFileName->Edit());
    }

    // Copied while the fixture is constructed, thus before SetUp changes the switches.
    MapSwitches Saved = Switches();
    TempDir Dir;
    // Members are destroyed in reverse order, so Map and the links of its layers go before
    // Registry, and Registry goes before the directory that holds the table file.
    TDBSetList Registry;
    TMap Map;
    // These three point to elements of Map and are not owned here.
    TMapLayer* Plots = nullptr;
    TMapLayer* Roads = nullptr;
    TNoteLayer* Notes = nullptr;
    std::string Cards;
};

TEST_F(NoteParamDialog, NewLayerOpensWithItsDefaults)
{
    TMapNoteParam dialog;
    Open(dialog, *Notes);
    EXPECT_EQ(Utf8(dialog.windowTitle()), "Параметры слоя ссылок");
    EXPECT_EQ(Utf8(dialog.rgTypeNote->checkedButton()->text()), "Полочка");
    EXPECT_EQ(Utf8(dialog.rgTypeNoteLine->checkedButton()->text()), "Точка");
    EXPECT_TRUE(dialog.cbDBText->isChecked());
    EXPECT_EQ(dialog.LinkLayer(), nullptr);
    EXPECT_EQ(dialog.cbLayerList->currentIndex(), -1);
    // Layers of a group by kind, any other top-level element by its name.
    std::vector<std::string> offered;
    // The group "Кадастр" is not offered itself, only the layers inside it, and the callout layer
    // being edited appears in its own list.
    for (int i = 0; i < dialog.cbLayerList->count(); ++i)
        offered.push_back(Utf8(dialog.cbLayerList->itemText(i)));
    EXPECT_EQ(offered, (std::vector<std::string>{"Участки", "Дороги", "Сноски"}));
    // The dialog makes a working link even for a layer without any, so the file name edit has
    // something to write to. With an empty file name it takes no table set, hence the registry
    // count of 0 below.
    ASSERT_NE(dialog.WorkLink(), nullptr);
    EXPECT_EQ(dialog.WorkLink()->Name(), "База данных");
    EXPECT_EQ(dialog.WorkLink()->FileName(), "");
    EXPECT_EQ(dialog.WorkLink()->LinkFlags, 1);
    EXPECT_TRUE(dialog.DBFileName->FileName().isEmpty());
    EXPECT_FALSE(dialog.cbReCreate->isEnabled());
    EXPECT_EQ(Registry.Count(), 0);
}

TEST_F(NoteParamDialog, LoadAndStoreTable)
{
    struct Case {
        // Prepare changes the layer before the dialog opens, Edit works on the shown dialog, and
        // Check reads the layer after the dialog is gone. An empty Prepare leaves the layer's
        // defaults.
        const char* Name;
        std::function<void(TNoteLayer&)> Prepare;
        std::function<void(TMapNoteParam&)> Edit;
        std::function<void(TNoteLayer&)> Check;
    };
    const Case cases[] = {
        {"storage mode 2 shown, then internal",
         [](TNoteLayer& l) { l.SetStorageMode(2); },
         [](TMapNoteParam& d) {
             EXPECT_EQ(Utf8(d.rgTypeLayer->checkedButton()->text()), "Тальвиров");
             // Button 0 stores mode 1, so button numbers and storage modes must not be mixed up.
             d.rgTypeLayer->button(0)->click();
         },
         [](TNoteLayer& l) { EXPECT_EQ(l.StorageMode(), 1); }},
        {"no shape and no base chosen", [](TNoteLayer& l) { l.NoteType = 4; l.LeaderBase = 3; },
         [](TMapNoteParam& d) {
             // Shape 4 and base 3 have no button, so none is checked (-1). OK must then leave the
             // stored numbers alone instead of writing -1.
             EXPECT_EQ(d.rgTypeNote->checkedId(), -1);
             EXPECT_EQ(d.rgTypeNoteLine->checkedId(), -1);
         },
         [](TNoteLayer& l) {
             EXPECT_EQ(l.NoteType, 4);
             EXPECT_EQ(l.LeaderBase, 3);
         }},
        {"rounded rectangle, arrow, no text from the database", {},
         [](TMapNoteParam& d) {
             // Unlike the storage mode, shape and leader base are stored as the button number:
             // button 3 gives 3 and button 2 gives 2.
             d.rgTypeNote->button(3)->click();
             d.rgTypeNoteLine->button(2)->click();
             d.cbDBText->setChecked(false);
         },
         [](TNoteLayer& l) {
             EXPECT_EQ(l.NoteType, 3);
             EXPECT_EQ(l.LeaderBase, 2);
             EXPECT_EQ(l.TextFromDataBase, 0);
         }},
        {"the linked layer taken on OK", {},
         [&](TMapNoteParam& d) {
             // "Дороги" has no table link, so this choice raises no question about copying one.
             Choose(d, "Дороги");
             EXPECT_EQ(d.LinkLayer(), Roads);
         },
         [&](TNoteLayer& l) {
             // OK stores the source both as a pointer and as a name; the name alone is enough to
             // find the layer again on opening, as a later case shows.
             EXPECT_EQ(l.SourceLayer, Roads);
             EXPECT_EQ(l.SourceLayerName.Text(), "Дороги");
         }},
        {"a stored source name that names no layer", [](TNoteLayer& l) { l.SourceLayerName.SetText("Нет такого"); },
         [](TMapNoteParam& d) { EXPECT_EQ(d.LinkLayer(), nullptr); },
         [](TNoteLayer& l) { EXPECT_EQ(l.SourceLayer, nullptr); }},
        {"the stored source selected", [&](TNoteLayer& l) { l.SourceLayerName.SetText("Участки"); },
         [&](TMapNoteParam& d) {
             EXPECT_EQ(d.LinkLayer(), Plots);
             EXPECT_EQ(Utf8(d.cbLayerList->currentText()), "Участки");
         },
         [&](TNoteLayer& l) { EXPECT_EQ(l.SourceLayer, Plots); }},
        {".DB gives table kind 2 with its fields; [NUM] appended", [](TNoteLayer& l) { l.TextTemplate.SetText("№ "); },
         [&](TMapNoteParam& d) {
             TypeFile(d, Cards);
             auto* set = dynamic_cast<TDataBaseSet*>(d.WorkLink()->Set());
             ASSERT_NE(set, nullptr);
             EXPECT_EQ(set->TableKind(), TABLE_KIND_PARADOX);
             // Fatal, because item(0) and item(1) below would be null in a shorter list.
             ASSERT_EQ(d.lvDBField->count(), 2);
             EXPECT_EQ(Utf8(d.lvDBField->item(0)->text()), "NUM");
             EXPECT_EQ(Utf8(d.lvDBField->item(1)->text()), "NAME");
             d.lvDBField->setCurrentRow(0);
             // The double-click handler takes the current row, so row 0 must be selected first. It
             // appends the field name in brackets: "№ " becomes "№ [NUM]".
             d.lvDBFieldDblClick();
             EXPECT_EQ(Utf8(d.mNoteString->toPlainText()), "№ [NUM]");
         },
         [&](TNoteLayer& l) {
             EXPECT_EQ(l.TextTemplate.Text(), "№ [NUM]");
             ASSERT_EQ(l.Links().Count(), 1);
             EXPECT_EQ(l.Links().GetCurrentLink()->FileName(), Cards);
             EXPECT_EQ(l.Links().GetCurrentLink()->Name(), "База данных");
             EXPECT_NE(GetLayerDataBaseSet(l), nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TNoteLayer layer(&Map);
        layer.SetName("Сноски 2");
        if (c.Prepare)
            c.Prepare(layer);
        {
            // The inner block destroys the dialog before Check runs, so what the layer received
            // must not depend on the dialog still existing.
            TMapNoteParam dialog;
            Open(dialog, layer);
            c.Edit(dialog);
            dialog.btOk->click();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            // On OK the working link passes to the layer and the dialog lets go of it; keeping the
            // pointer would leave two owners.
            EXPECT_EQ(dialog.WorkLink(), nullptr) << "handed to the layer";
        }
        c.Check(layer);
        EXPECT_TRUE(layer.IsModified());
    }
}

TEST_F(NoteParamDialog, ChosenLayersTableIsCopiedOnlyWhenAccepted)
{
    Link(*Plots, "Паспорта", Cards);
    struct Case {
        DialogResult Answer;
        std::string Shown;
    };
    // Accepting the question shows the chosen layer's file, declining leaves the name empty.
    for (const Case& c : {Case{DialogResult::Ok, Cards}, Case{DialogResult::Cancel, ""}}) {
        SCOPED_TRACE(c.Shown);
        TNoteLayer layer(&Map);
        RecordingUi ui;
        // The answer is queued before Choose, which raises the question at once.
        ui.Answers.push_back(c.Answer);
        TMapNoteParam dialog;
        Open(dialog, layer);
        Choose(dialog, "Участки");
        EXPECT_EQ(ui.Questions, (std::vector<std::string>{"Исплользовать текущую базу выбранного слоя"}));
        EXPECT_EQ(Utf8(dialog.DBFileName->FileName()), c.Shown);
        dialog.btOk->click();
        EXPECT_EQ(layer.SourceLayer, Plots);
        // One link arrives for both answers: after Cancel it is the dialog's own working link with
        // an empty file name.
        ASSERT_EQ(layer.Links().Count(), 1);
        TDBLink* own = layer.Links().GetLink(0);
        EXPECT_EQ(own->FileName(), c.Shown);
        // The chosen layer keeps its own link.
        ASSERT_EQ(Plots->Links().Count(), 1);
        // Different objects with the same file after Ok, so a later change of one layer's link
        // leaves the other's alone.
        EXPECT_NE(Plots->Links().GetLink(0), own);
        EXPECT_EQ(Plots->Links().GetLink(0)->FileName(), Cards);
        EXPECT_EQ(Plots->Links().GetLink(0)->Name(), "Паспорта");
    }
    // Without links of its own, a layer whose source has a table opens with
    // a copy of it.
    TNoteLayer layer(&Map);
    layer.SourceLayerName.SetText("Участки");
    TMapNoteParam dialog;
    Open(dialog, layer);
    EXPECT_EQ(Utf8(dialog.DBFileName->FileName()), Cards);
    EXPECT_EQ(dialog.lvDBField->count(), 2);
    // The copy belongs to the dialog until OK; merely opening adds no link to the layer.
    EXPECT_EQ(layer.Links().Count(), 0);
}

TEST_F(NoteParamDialog, HalfTypedNameAcquiresNoTableSet)
{
    TMapNoteParam dialog;
    Open(dialog, *Notes);
    QLineEdit& edit = *dialog.DBFileName->Edit();
    edit.setFocus();
    for (QChar ch : QString::fromStdString(Cards)) {
        // Grows the path one character at a time, up to and including the full valid name. Even
        // that must not bind a set before Enter.
        edit.insert(QString(ch));
        ASSERT_EQ(Registry.Count(), 0) << Utf8(edit.text());
    }
    EXPECT_EQ(dialog.lvDBField->count(), 0);
    PressEnter(edit);
    EXPECT_EQ(Registry.Count(), 1);
    EXPECT_EQ(dialog.lvDBField->count(), 2);
    EXPECT_TRUE(dialog.isVisible()) << "Enter commits the name, it does not close the dialog";
    // Committing the same name again binds nothing more; another file
    // releases the first set.
    PressEnter(edit);
    EXPECT_EQ(Registry.Count(), 1);
    // The count stays 1 because one set is released and another acquired. The lookup of the old
    // name below tells this apart from the old set simply staying bound.
    TypeFile(dialog, Dir.File("new.qz&"));
    EXPECT_EQ(Registry.Count(), 1);
    EXPECT_EQ(Registry.FindByFileName(Cards), nullptr);
    EXPECT_EQ(dialog.lvDBField->count(), 0);
    // Cancel: the working link and its set go with the dialog.
    dialog.btCancel->click();
    EXPECT_EQ(Notes->Links().Count(), 0);
}

TEST_F(NoteParamDialog, BrowsingCommitsTheChosenFile)
{
    // The hook answers in place of a file dialog, which would otherwise wait for a user. It
    // captures locals by reference, so the previous hook is put back before the test ends.
    FileChoiceHook old = SetFileChoiceHook([&](const FileDialogRequest& request) {
        EXPECT_EQ(Utf8(request.Filter), "Базы данных (*.qz&)|*.qz&|Все файлы (*.*)|*.*");
        return std::optional<QString>(QString::fromStdString(Cards));
    });
    {
        // The block ends the dialog's life early, so that the registry can be checked for a
        // leftover set.
        TMapNoteParam dialog;
        Open(dialog, *Notes);
        EXPECT_TRUE(dialog.DBFileName->Browse());
        EXPECT_EQ(dialog.WorkLink()->FileName(), Cards);
        EXPECT_EQ(dialog.lvDBField->count(), 2);
    }
    SetFileChoiceHook(old);
    EXPECT_EQ(Registry.Count(), 0) << "the dialog's link released its set";
}

TEST_F(NoteParamDialog, UpdateTextTakesEffectAlthoughCancelled)
{
    NoteStyleScope style;
    NoteValues old;
    // The note's code 2 goes with record 2 of the table: the template "[NAME] ([NUM])" is expected
    // to turn "старая" into "Участок 2 (2)".
    old.Code = 2;
    old.Text = "старая";
    old.AnchorX = old.AnchorY = 5000;
    old.TargetX = old.TargetY = 4500;
    old.Height = 300;
    old.XMin = old.YMin = 4500;
    old.XMax = 5300;
    old.YMax = 6500;
    NoteLayerOn on({old});
    TNoteLayer& layer = *on.layer;
    layer.SourceLayerName.SetText("Участки");
    layer.TextTemplate.SetText("[NAME]");
    TMapNoteParam dialog;
    Open(dialog, layer);
    TypeFile(dialog, Cards);
    dialog.mNoteString->setPlainText("[NAME] ([NUM])");
    dialog.btnUpdateText->click();
    // Updating the texts already hands the working link to the layer, so the Cancel that follows
    // has no link left to discard.
    EXPECT_EQ(dialog.WorkLink(), nullptr);
    dialog.btCancel->click();

    // Reads the notes from the layer's store, which shows that the new text was written there and
    // not just displayed.
    std::vector<NoteValues> notes = StoredNotes(*layer.Store());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].Text, "Участок 2 (2)");
    EXPECT_EQ(layer.TextTemplate.Text(), "[NAME] ([NUM])");
    ASSERT_EQ(layer.Links().Count(), 1);
    EXPECT_EQ(layer.Links().GetLink(0)->FileName(), Cards);
}

TEST_F(NoteParamDialog, SmallDialogsReachTheLayerAndReloadTheFields)
{
    // Declared before the dialog, so both small forms outlive it.
    TLineAttrForm lineForm;
    TNoteFontForm fontForm;
    Notes->LeaderLine.PenMode = 14;
    // The layer keeps the direction in radians while the form shows degrees: pi / 2 appears as 90.
    Notes->TextAngle = std::numbers::pi / 2;
    TMapNoteParam dialog;
    Open(dialog, *Notes);

    dialog.mNoteString->setPlainText("не сохранено");
    WhenModal([](QWidget& modal) {
        // A cast to a reference throws if another dialog is showing, so a wrong form cannot pass
        // unnoticed.
        auto& form = dynamic_cast<TLineAttrForm&>(modal);
        EXPECT_EQ(Utf8(form.cbType->currentText()), "Копирование с операций xor");
        // Mode 14 is replaced by row 6, which stores 12, the same pair as in the form's own table
        // of cases.
        form.cbType->setCurrentIndex(6);
        form.edStemHeight->setValue(4);
        form.btnOK->click();
    });
    dialog.btnLineAttr->click();
    EXPECT_EQ(Notes->LeaderLine.PenMode, 12);
    EXPECT_EQ(Notes->StemHeight, 4.0);
    EXPECT_EQ(Utf8(dialog.mNoteString->toPlainText()), "") << "fields reloaded from the layer";

    WhenModal([](QWidget& modal) {
        auto& form = dynamic_cast<TNoteFontForm&>(modal);
        EXPECT_EQ(form.edFontAngle->value(), 90);
        form.edFontSize->setValue(3);
        form.sbRightTA->click();
        form.cbTextHeight->setChecked(true);
        form.btnOK->click();
    });
    dialog.btnFontAttr->click();
    EXPECT_EQ(Notes->GetTextHeight(), 3.0);
    EXPECT_EQ(Notes->HorzAlign, 2);
    EXPECT_TRUE(Notes->SameHeight);
    EXPECT_EQ(Notes->TextAngle, std::numbers::pi / 2) << "an unchanged direction keeps its exact value";

    // Cancelled small dialog: nothing reaches the layer.
    WhenModal([](QWidget& modal) {
        auto& form = dynamic_cast<TNoteFontForm&>(modal);
        // The form writes 45 into its own field at once, so this checks that Cancel keeps the
        // form's fields from being copied to the layer.
        form.edFontAngle->setValue(45);
        form.btnCancel->click();
    });
    dialog.btnFontAttr->click();
    EXPECT_EQ(Notes->TextAngle, std::numbers::pi / 2);

    // Accepted small dialogs write to the layer straight away, so cancelling the big dialog does
    // not bring back pen mode 14.
    dialog.btCancel->click();
    EXPECT_EQ(Notes->LeaderLine.PenMode, 12) << "the settings stay after Cancel";
    EXPECT_TRUE(Notes->IsModified());
}

} // namespace
