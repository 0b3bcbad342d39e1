// The record view's key table and the focus moving among the generated
// input controls, on a dBASE set.

#include "tests/database/recordview/SetViewFixture.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// Press calls the view's key handler directly and returns whether the key was taken. Most tests
// therefore need neither a shown window nor the focus; delivery through Qt events is tested
// separately near the end.
class Keys : public SetView {
protected:
    bool Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return View->FormKeyDown(key, modifiers);
    }
    // The value controls that take the focus, in creation order.
    std::vector<QWidget*> Inputs()
    {
        // Placed fields without a value control are skipped, so the indexes count inputs and not
        // placed fields. For this set that leaves two.
        std::vector<QWidget*> inputs;
        for (const TDBViewForm::PlacedControls& placed : View->Placed())
            if (placed.Value)
                inputs.push_back(placed.Value);
        return inputs;
    }
};

TEST_P(Keys, BrowsingNavigatesAndOpensModes)
{
    RecordingUi ui;
    // Starting at 2 leaves room both ways. Right and Down step forward, Up steps back, and End and
    // Home jump to records 4 and 1.
    Show(2);
    EXPECT_TRUE(Press(Qt::Key_Right));
    EXPECT_EQ(View->ShownRecNo(), 3);
    EXPECT_TRUE(Press(Qt::Key_Up));
    EXPECT_EQ(View->ShownRecNo(), 2);
    EXPECT_TRUE(Press(Qt::Key_End));
    EXPECT_EQ(View->ShownRecNo(), 4);
    EXPECT_EQ(TDBViewForm::ControlText(ValueOf(*View, "KIND")), "сад");
    EXPECT_TRUE(Press(Qt::Key_Home));
    EXPECT_EQ(View->ShownRecNo(), 1);
    EXPECT_TRUE(Press(Qt::Key_Down));
    EXPECT_EQ(View->ShownRecNo(), 2);

    EXPECT_TRUE(Press(Qt::Key_F7));
    EXPECT_TRUE(View->GetFindMode());
    // The search text matches record 4 alone among the set's kinds, so Return both leaves the find
    // mode and moves the view from 2 to 4.
    TDBViewForm::SetControlText(ValueOf(*View, "KIND"), "сад");
    EXPECT_TRUE(Press(Qt::Key_Return));
    EXPECT_FALSE(View->GetFindMode());
    EXPECT_EQ(View->ShownRecNo(), 4);

    EXPECT_TRUE(Press(Qt::Key_F4));
    EXPECT_TRUE(View->GetEditMode());
    // Esc in edit mode asks before it cancels.
    EXPECT_TRUE(Press(Qt::Key_Escape));
    EXPECT_EQ(ui.Questions, (std::vector<std::string>{"Отменить изменения?"}));
    EXPECT_FALSE(View->GetEditMode());
    EXPECT_TRUE(ui.Messages.empty());
}

TEST_P(Keys, EnterEditsAndSaves)
{
    Show(1);
    // Enter on the keypad and Return on the main block are different Qt keys. One opens the edit
    // and the other saves it, so both codes are covered.
    EXPECT_TRUE(Press(Qt::Key_Enter));
    ASSERT_TRUE(View->GetEditMode());
    TDBViewForm::SetControlText(ValueOf(*View, "AREA"), "12");
    EXPECT_TRUE(Press(Qt::Key_Return));
    EXPECT_FALSE(View->GetEditMode());
    EXPECT_EQ(Stored(1, "AREA"), "12");
}

TEST_P(Keys, InsertAddsAndEscCancelsTheAdd)
{
    RecordingUi ui;
    Show(1);
    EXPECT_TRUE(Press(Qt::Key_Insert));
    EXPECT_TRUE(View->GetEditMode());
    // Keys of the browsing state do nothing while editing.
    EXPECT_FALSE(Press(Qt::Key_Insert));
    EXPECT_FALSE(Press(Qt::Key_Right));
    EXPECT_FALSE(Press(Qt::Key_Delete));
    EXPECT_TRUE(Press(Qt::Key_Escape));
    EXPECT_FALSE(View->GetEditMode());
    // The count read from storage is still 4: the cancelled add left no record behind.
    EXPECT_EQ(StoredCount(), 4);
    // While browsing, Delete is taken by the view, hence true, but a linked-table set answers it
    // with a message instead of deleting.
    EXPECT_TRUE(Press(Qt::Key_Delete));
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Операция не поддерживается!");
}

TEST_P(Keys, MapKeys)
{
    RecordingUi ui;
    // The layer knows one object, with code 3. Space looks up the object of the shown record and
    // makes it the host's edit object.
    Layer.Codes = {3};
    Show(3);
    EXPECT_TRUE(Press(Qt::Key_Space));
    ASSERT_NE(Host.Obj, nullptr);
    EXPECT_EQ(Host.Obj->GetObjectCode(), 3);
    // A fresh object without a link, so the codes recorded by the layer come from the keys below.
    // C writes the shown record's number 3, H writes 0 to unlink, and the list of writes
    // accumulates.
    Host.Obj = Layer.MakeObject(0);
    // Ctrl+C copies; it writes nothing into the object.
    EXPECT_FALSE(Press(Qt::Key_C, Qt::ControlModifier));
    EXPECT_TRUE(Layer.Writes.empty());
    EXPECT_TRUE(Press(Qt::Key_C));
    EXPECT_EQ(Layer.Writes, (std::vector<int32_t>{3}));
    EXPECT_TRUE(Press(Qt::Key_H));
    EXPECT_EQ(Layer.Writes, (std::vector<int32_t>{3, 0}));

    // The scale doubles and halves with the automatic redraw on meanwhile.
    EXPECT_TRUE(Press(Qt::Key_PageUp));
    EXPECT_DOUBLE_EQ(Host.Scale, 2000);
    EXPECT_TRUE(Press(Qt::Key_PageDown));
    EXPECT_TRUE(Press(Qt::Key_PageDown));
    EXPECT_DOUBLE_EQ(Host.Scale, 500);
    // One entry per key press, for the scales 2000, 1000 and 500. The redraw flag is on during
    // each change and put back to off afterwards.
    EXPECT_EQ(Host.AutoRedrawWhenScaled, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(Host.AutoRedraw);
}

TEST_P(Keys, EscWhileBrowsingClosesTheWindow)
{
    View->show();
    ASSERT_TRUE(View->isVisible());
    EXPECT_TRUE(Press(Qt::Key_Escape));
    EXPECT_FALSE(View->isVisible());
}

TEST_P(Keys, UpAndDownMoveTheFocusWhileEditing)
{
    View->show();
    // setFocus reaches focusWidget only in an active window, so the window is shown and activated
    // before anything else.
    QApplication::setActiveWindow(View.get());
    Show(1);
    // The inputs are disabled while browsing, and Qt gives a disabled widget no focus, so edit
    // mode has to come first.
    Press(Qt::Key_F4);
    ASSERT_TRUE(View->GetEditMode());
    const std::vector<QWidget*> inputs = Inputs();
    ASSERT_EQ(inputs.size(), 2u);
    inputs[0]->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), inputs[0]);
    EXPECT_TRUE(Press(Qt::Key_Down));
    EXPECT_EQ(QApplication::focusWidget(), inputs[1]);
    // From the last control Down does nothing.
    EXPECT_TRUE(Press(Qt::Key_Down));
    EXPECT_EQ(QApplication::focusWidget(), inputs[1]);
    EXPECT_TRUE(Press(Qt::Key_Up));
    EXPECT_EQ(QApplication::focusWidget(), inputs[0]);
    // Never onto the first generated control (a caption) nor off the form.
    EXPECT_TRUE(Press(Qt::Key_Up));
    EXPECT_EQ(QApplication::focusWidget(), inputs[0]);
    // From outside the generated controls Up goes to the last input.
    View->ui->edNomRec->setFocus();
    EXPECT_TRUE(Press(Qt::Key_Up));
    EXPECT_EQ(QApplication::focusWidget(), inputs[1]);
    View->ui->edNomRec->setFocus();
    // Down is not the mirror of Up here: from outside the inputs it is taken but leaves the focus
    // where it was.
    EXPECT_TRUE(Press(Qt::Key_Down));
    EXPECT_EQ(QApplication::focusWidget(), View->ui->edNomRec);
}

// The window sees a key pressed on any of its controls first.
TEST_P(Keys, KeysReachTheWindowThroughItsControls)
{
    View->show();
    QApplication::setActiveWindow(View.get());
    Show(2);
    View->ui->sbFindOn->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
    // Falls back to the window when the platform has given no widget the focus, so the event has a
    // receiver either way.
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : View.get(), &press);
    EXPECT_TRUE(View->GetFindMode());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the record number edit. In find mode Esc ends the mode and leaves the
    // window open.
    QApplication::sendEvent(View->ui->edNomRec, &escape);
    EXPECT_FALSE(View->GetFindMode());
    EXPECT_TRUE(View->isVisible());
}

TEST_P(Keys, LevelZeroKeysDoNotChange)
{
    RecordingUi ui;
    Host.Level = 0;
    // The host gets an object to write to, so the missing write after C comes from the user level
    // and not from a missing target.
    Host.Obj = Layer.MakeObject(0);
    Show(2);
    Press(Qt::Key_F4);
    Press(Qt::Key_Return);
    Press(Qt::Key_Insert);
    EXPECT_FALSE(View->GetEditMode());
    Press(Qt::Key_C);
    EXPECT_TRUE(Layer.Writes.empty());
    EXPECT_EQ(StoredCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(Dbase, Keys, testing::Values(TABLE_KIND_DBASE), KindName);

} // namespace
