/*
 * Drives the notes window over a real notes table in a temporary directory and checks both what
 * the window shows and what reached the file. The fixture builds a map window with one notes layer
 * holding three known notes. A test opens the notes window, clicks its buttons or sends key
 * presses to its memo, and then reads the table back through a separate read-only handle. Text
 * still pending in the window is therefore told apart from text that has been posted. The window,
 * the layer's data set and the logged-on user are shared state, so the order of toggles, moves and
 * logins within a test matters.
 */
#include "app/dialogs/TMapMemoEdit.h"

#include "app/mainwindow/TMapWindow.h"
#include "database/controls/TDBMemo.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/notes/TMapMemoLayer.h"
#include "mapmodel/notes/TMemoData.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/core/DateTime.h"
#include "platform/db/ParadoxTable.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QToolButton>
#include <gtest/gtest.h>

#ifdef VORLAN_HAVE_PXLIB
#include "tests/platform/db/PxDoc.h"
#endif

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The notes the layer starts with: places, recipients, types and texts.
struct StartNote {
    double X, Y;
    const char* Whu;
    const char* Type;
    const char* Text;
};
const StartNote START_NOTES[] = {
    {6100, 2300, "Петрову", "срочно", "первая"},
    {6200, 2400, "Сидорову", "план", "вторая\r\nстрока"},
    {6300, 2500, "", "", ""},
};

// What an independent reader of the notes table finds.
struct StoredNote {
    double X = 0, Y = 0;
    std::string Who, WhoEdit, Whu, Type, Memo;
    std::optional<TDateTime> DateIn, DateEdit;
};

// Opens its own handle on the file at each call, so edits still held by the window or by the
// layer's data set do not appear in the result. Records are numbered from 1 in the table but from
// 0 in the returned vector: record 2 is notes[1].
std::vector<StoredNote> ReadNotes(const std::string& fileName)
{
    ParadoxTable t(fileName);
    t.OpenReadOnly();
    std::vector<StoredNote> notes;
    for (int n = 1; n <= t.RecordCount(); ++n) {
        t.GotoRecord(n);
        StoredNote s;
        s.X = t.FieldNumber(t.FieldIndex("x")).value_or(0);
        s.Y = t.FieldNumber(t.FieldIndex("y")).value_or(0);
        s.Who = t.FieldTextByName("Who");
        s.WhoEdit = t.FieldTextByName("WhoEdit");
        s.Whu = t.FieldTextByName("Whu");
        s.Type = t.FieldTextByName("Type");
        s.Memo = t.FieldTextByName("Memo");
        s.DateIn = t.FieldDateTime(t.FieldIndex("DateIn"));
        s.DateEdit = t.FieldDateTime(t.FieldIndex("DateEdit"));
        notes.push_back(s);
    }
    return notes;
}

// Types into the memo as the user would; "\n" is the Enter key.
void Type(QWidget* edit, const std::string& text)
{
    // Events go straight to the widget and are handled before sendEvent returns, so no event loop
    // has to run. Enter is sent as a key code without text, other characters as text with key code
    // 0.
    for (QChar ch : QString::fromStdString(text)) {
        const bool enter = ch == QLatin1Char('\n');
        QKeyEvent press(QEvent::KeyPress, enter ? Qt::Key_Return : 0, Qt::NoModifier, enter ? QString() : QString(ch));
        QCoreApplication::sendEvent(edit, &press);
    }
}

class MapMemoEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The login comes first. Level 1 may add and delete notes; tests that need other rights
        // log on again or clear the user.
        LogOnTestUser(Dir.File("users.bin"), 1);
        Window = WindowOnEmptyMap(Dir.File("vorlan"));
        auto layer = std::make_unique<TMapMemoLayer>(Window->Map());
        // The raw pointer is kept because ownership passes to the map below. It must not be used
        // once the map has let go of the layer.
        Layer = layer.get();
        Layer->SetFileName(Notes);
        Layer->CreateFile();
        for (const StartNote& s : START_NOTES) {
            TMemoData note;
            note.X = s.X;
            note.Y = s.Y;
            // This author differs from the "ivanov" that a level 1 user writes, so a note added by
            // a test cannot be mistaken for a starting one.
            note.Who = "petrov";
            note.DateIn = EncodeDate(2026, 3, 1);
            note.Whu = s.Whu;
            note.Type = s.Type;
            Layer->AddNote(note);
            // The memo text is written through the data set, in a second step after AddNote. This
            // relies on the table standing on the note just added.
            TableDataSet& table = Layer->GetDataSet();
            table.Edit();
            table.FieldByName("Memo").SetAsText(s.Text);
            table.Post();
        }
        // Adding leaves the table on a later note; going back to the first one gives the tests a
        // fixed starting point, from which one click on Next reaches the second note.
        Layer->GetDataSet().First();
        Window->Map()->Add(std::move(layer));
        Window->Map()->SetCurrentLayer(Layer);
        // Drops whatever was reported during set-up, so a test that expects no messages sees only
        // its own.
        Ui.Messages.clear();
    }

    void TearDown() override
    {
        // The window goes before the program state it was running with; the fixture's own members
        // would be destroyed only after this method.
        Window.reset();
        ReleaseProgramState();
    }

    // This is a toggle, so it must be called while the notes window is closed or hidden; on a
    // visible window it would close it instead.
    TMapMemoEdit& OpenNotes()
    {
        Window->ToggleMemoView();
        auto* edit = dynamic_cast<TMapMemoEdit*>(Window->MapMemoEdit());
        EXPECT_NE(edit, nullptr);
        return *edit;
    }

    static std::string Text(const QComboBox* box) { return box->currentText().toStdString(); }
    // Plain text from the memo separates lines with "\n", while the table stores "\r\n", so
    // expected values differ between window and file.
    static std::string Text(const TDBMemo* memo) { return memo->toPlainText().toStdString(); }

    TempDir Dir;
    RecordingUi Ui;
    // Dir has to be declared above this member, since members are initialised in order of
    // declaration.
    std::string Notes = Dir.File("notes.db");
    std::unique_ptr<TMapWindow> Window;
    TMapMemoLayer* Layer = nullptr;
};

TEST_F(MapMemoEdit, ToggleOpensTheNotesOfTheCurrentNotesLayer)
{
    TMapMemoEdit& edit = OpenNotes();
    EXPECT_TRUE(edit.isVisible());
    EXPECT_EQ(edit.windowTitle().toStdString(), "Заметки");
    EXPECT_TRUE(edit.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(edit.Layer(), Layer);
    // The boxes start empty; the memo shows the current note.
    EXPECT_EQ(Text(edit.cbWhuMemo), "");
    EXPECT_EQ(edit.cbWhuMemo->count(), 0);
    EXPECT_EQ(Text(edit.cbTypeMemo), "");
    EXPECT_EQ(Text(edit.EditMapMemo), "первая");
    EXPECT_FALSE(edit.EditMapMemo->isReadOnly());
    Window->ToggleMemoView();
    EXPECT_EQ(Window->MapMemoEdit(), nullptr);

    // Another kind of layer: the window opens without a layer.
    auto other = std::make_unique<TMapLayer>(Window->Map());
    other->SetItemType(IT_CONTOUR);
    // The pointer is taken before the move on the next line, which leaves the local one null.
    Window->Map()->SetCurrentLayer(other.get());
    Window->Map()->Add(std::move(other));
    EXPECT_EQ(OpenNotes().Layer(), nullptr);
}

TEST_F(MapMemoEdit, NewNoteLandsAtTheViewCentreWithTheClickTimeAndTheLogin)
{
    const struct {
        const char* Name;
        int Level; // -1: nobody logged on
        const char* Who; // null: no note is added
    } cases[] = {
        {"user", 1, "ivanov"},
        {"nobody logged on", -1, "тест"},
        {"level 0", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Level < 0)
            Globals().CurrentUser.reset();
        else
            LogOnTestUser(Dir.File("users.bin"), c.Level);
        TMapMemoEdit& edit = OpenNotes();
        Window->CenterMap(6150.125, 2350.5);
        // The name and its space take 10 characters and the 40 letters bring it to 50. The stored
        // value is expected to end after 40 characters, which leaves 30 of the letters.
        edit.cbWhuMemo->setEditText(QString::fromStdString("Кузнецову " + std::string(40, 'z')));
        edit.cbTypeMemo->setEditText("проверка");
        // Notes from earlier rounds stay in the file, so the count is compared with the one just
        // before the click: 3 becomes 4, then 5, and the level 0 round leaves it at 5.
        const size_t before = ReadNotes(Notes).size();
        const TDateTime start = Now();
        edit.sbAddRec->click();
        const TDateTime end = Now();
        std::vector<StoredNote> notes = ReadNotes(Notes);
        if (!c.Who) {
            EXPECT_EQ(notes.size(), before);
            EXPECT_TRUE(edit.EditMapMemo->isReadOnly());
            Window->ToggleMemoView();
            continue;
        }
        ASSERT_EQ(notes.size(), before + 1);
        const StoredNote& n = notes.back();
        // Both coordinates are exact binary fractions, so they can be compared without a
        // tolerance.
        EXPECT_EQ(n.X, 6150.125);
        EXPECT_EQ(n.Y, 2350.5);
        EXPECT_EQ(n.Who, c.Who);
        EXPECT_EQ(n.WhoEdit, c.Who);
        EXPECT_EQ(n.Whu, "Кузнецову " + std::string(30, 'z'));
        EXPECT_EQ(n.Type, "проверка");
        ASSERT_TRUE(n.DateIn && n.DateEdit);
        EXPECT_EQ(*n.DateIn, *n.DateEdit);
        // Dates count in days, so this is one millisecond; it leaves room for rounding when the
        // time is stored.
        const double ms = 1.0 / 86400000;
        EXPECT_GE(*n.DateIn, start - ms);
        EXPECT_LE(*n.DateIn, end + ms);
        // The memo is on the new note, empty, ready for its text.
        EXPECT_EQ(Layer->GetDataSet().RecNo(), int(notes.size()));
        EXPECT_EQ(Text(edit.EditMapMemo), "");
        EXPECT_FALSE(edit.EditMapMemo->isReadOnly());
        EXPECT_EQ(edit.MemoData()->Who, c.Who);
        Window->ToggleMemoView();
    }
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(MapMemoEdit, NavigationMovesTheTableAndTheBoxesFollow)
{
    TMapMemoEdit& edit = OpenNotes();
    // The path also runs against both ends: Prior on note 1 stays on 1, and Next on note 3 stays
    // on 3.
    const struct {
        QToolButton* TMapMemoEdit::*Button;
        int RecNo;
    } steps[] = {
        {&TMapMemoEdit::sbFirst, 1}, {&TMapMemoEdit::sbPrior, 1}, {&TMapMemoEdit::sbNext, 2},
        {&TMapMemoEdit::sbNext, 3},  {&TMapMemoEdit::sbNext, 3},  {&TMapMemoEdit::sbPrior, 2},
        {&TMapMemoEdit::sbLast, 3},  {&TMapMemoEdit::sbFirst, 1},
    };
    int i = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(i++);
        // Whatever the boxes were left showing, they show the note reached.
        edit.cbWhuMemo->setEditText("набрано");
        edit.cbTypeMemo->setEditText("набрано");
        (edit.*s.Button)->click();
        const StartNote& note = START_NOTES[s.RecNo - 1];
        EXPECT_EQ(Layer->GetDataSet().RecNo(), s.RecNo);
        EXPECT_EQ(Text(edit.cbWhuMemo), note.Whu);
        EXPECT_EQ(Text(edit.cbTypeMemo), note.Type);
        // Only the second note has a line break, stored as "\r\n" and shown as "\n"; the other
        // texts compare unchanged.
        EXPECT_EQ(Text(edit.EditMapMemo), s.RecNo == 2 ? "вторая\nстрока" : note.Text);
        EXPECT_EQ(edit.MemoData()->X, note.X);
    }
}

TEST_F(MapMemoEdit, TypedTextIsPostedAndNeverDropped)
{
    TMapMemoEdit& edit = OpenNotes();
    edit.sbNext->click();
    edit.EditMapMemo->moveCursor(QTextCursor::End);
    Type(edit.EditMapMemo, "\nтретья");
    // Not written until the note is left.
    EXPECT_EQ(ReadNotes(Notes)[1].Memo, "вторая\r\nстрока");
    edit.sbNext->click();
    EXPECT_EQ(ReadNotes(Notes)[1].Memo, "вторая\r\nстрока\r\nтретья");
    edit.sbPrior->click();
    EXPECT_EQ(Text(edit.EditMapMemo), "вторая\nстрока\nтретья");

    // Adding a note, hiding the window, forgetting the layer and closing
    // the map each post what was typed on the note left.
    const struct {
        const char* Name;
        void (*Leave)(TMapWindow& window, TMapMemoEdit& edit, TMapMemoLayer* layer);
        int Note; // 0-based note the text was typed on
    } leaves[] = {
        {"add", [](TMapWindow&, TMapMemoEdit& e, TMapMemoLayer*) { e.sbAddRec->click(); }, 1},
        {"hide", [](TMapWindow&, TMapMemoEdit& e, TMapMemoLayer*) { e.hide(); }, 3},
        {"toggle off", [](TMapWindow& w, TMapMemoEdit&, TMapMemoLayer*) { w.ToggleMemoView(); }, 3},
        {"layer forgotten", [](TMapWindow& w, TMapMemoEdit&, TMapMemoLayer* l) { w.ForgetLayer(l); }, 3},
        {"map closed", [](TMapWindow& w, TMapMemoEdit&, TMapMemoLayer*) { ASSERT_TRUE(w.CloseMap()); }, 3},
    };
    for (const auto& l : leaves) {
        SCOPED_TRACE(l.Name);
        // A fresh window on the layer, on the note the table stands on.
        if (Window->MapMemoEdit() && Window->MapMemoEdit()->isVisible())
            Window->ToggleMemoView();
        TMapMemoEdit* current = &OpenNotes();
        const std::string typed = std::string(" ") + l.Name;
        current->EditMapMemo->moveCursor(QTextCursor::End);
        // Read before typing, because the later cases pile up on the same note: it holds " hide"
        // after the second case and " hide toggle off" after the third.
        const std::string was = ReadNotes(Notes)[size_t(l.Note)].Memo;
        Type(current->EditMapMemo, typed);
        l.Leave(*Window, *current, Layer);
        EXPECT_EQ(ReadNotes(Notes)[size_t(l.Note)].Memo, was + typed);
    }
}

TEST_F(MapMemoEdit, TextGoesToTheNoteItWasTypedOnWhenTheTableMovedMeanwhile)
{
    // The layer reopens or closes its table behind the window's back (a
    // snap search after the file changed, the layer closed).
    const struct {
        const char* Name;
        void (*Meanwhile)(TMapMemoLayer& layer);
    } cases[] = {
        {"reopened", [](TMapMemoLayer& l) { l.Open(); }},
        {"closed", [](TMapMemoLayer& l) { l.Close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TMapMemoEdit& edit = OpenNotes();
        edit.sbNext->click();
        edit.EditMapMemo->moveCursor(QTextCursor::End);
        Type(edit.EditMapMemo, std::string(" ") + c.Name);
        c.Meanwhile(*Layer);
        Window->ToggleMemoView();
        std::vector<StoredNote> notes = ReadNotes(Notes);
        ASSERT_EQ(notes.size(), 3u);
        EXPECT_EQ(notes[0].Memo, "первая");
        // Only the tail is compared, since the second round appends to the text of the first. For
        // "closed" that is the last 7 bytes, the space and the word.
        EXPECT_EQ(notes[1].Memo.substr(notes[1].Memo.size() - 1 - std::string(c.Name).size()),
                  std::string(" ") + c.Name);
        // The next round needs an open table standing on its first note, because a single Next
        // must reach the second.
        Layer->Open();
    }
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(MapMemoEdit, DeleteAsksAndRemovesOnlyOnOk)
{
    TMapMemoEdit& edit = OpenNotes();
    edit.sbNext->click();
    // The recording UI answers the question from this list, so the answer has to be in place
    // before the click.
    Ui.Answers = {DialogResult::Cancel};
    edit.sbDelRec->click();
    ASSERT_EQ(Ui.Questions.size(), 1u);
    EXPECT_EQ(Ui.Questions[0], "Удалить заметку?");
    EXPECT_EQ(ReadNotes(Notes).size(), 3u);
    EXPECT_EQ(Text(edit.EditMapMemo), "вторая\nстрока");

    Ui.Answers = {DialogResult::Ok};
    edit.sbDelRec->click();
    std::vector<StoredNote> notes = ReadNotes(Notes);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].Whu, "Петрову");
    EXPECT_EQ(notes[1].X, 6300);
    // The note after it is shown in its place.
    EXPECT_EQ(Layer->GetDataSet().RecNo(), 2);
    EXPECT_EQ(edit.MemoData()->X, 6300);
    EXPECT_EQ(Text(edit.cbWhuMemo), "");

#ifdef VORLAN_HAVE_PXLIB
    PxDoc px;
    ASSERT_EQ(PX_open_file(px.Doc, Notes.c_str()), 0);
    ASSERT_EQ(PX_get_num_records(px.Doc), 2);
    std::vector<char> rec(static_cast<size_t>(PX_get_recordsize(px.Doc)));
    // Deleting does not renumber the rest: the numbers left are 1 and 3. The number less one is
    // also the index into START_NOTES, so 3 leads to the X of 6300.
    const long numbers[] = {1, 3};
    for (int r = 0; r < 2; ++r) {
        ASSERT_NE(PX_get_record(px.Doc, r, rec.data()), nullptr);
        long no = 0;
        // The record begins with a 4-byte number, and X follows it as 8 bytes at offset 4. A
        // result of 1 means that the field holds a value.
        ASSERT_EQ(PX_get_data_long(px.Doc, rec.data(), 4, &no), 1);
        EXPECT_EQ(no, numbers[r]);
        double x = 0;
        ASSERT_EQ(PX_get_data_double(px.Doc, rec.data() + 4, 8, &x), 1);
        EXPECT_EQ(x, START_NOTES[numbers[r] - 1].X);
    }
#else
    // Without the library the test fails rather than passing with this part left out.
    ADD_FAILURE() << "pxlib-dev (pkg-config pxlib) is needed for the cross-check";
#endif

    // A user at level 0 deletes nothing and is not asked.
    LogOnTestUser(Dir.File("users.bin"), 0);
    Ui.Questions.clear();
    edit.sbDelRec->click();
    EXPECT_TRUE(Ui.Questions.empty());
    EXPECT_EQ(ReadNotes(Notes).size(), 2u);
}

TEST_F(MapMemoEdit, FindCentresTheMapOnTheCurrentNote)
{
    TMapMemoEdit& edit = OpenNotes();
    edit.sbNext->click();
    edit.sbFindPlan->click();
    EXPECT_DOUBLE_EQ(Window->GetCenterX(), 6200);
    EXPECT_DOUBLE_EQ(Window->GetCenterY(), 2400);
}

TEST_F(MapMemoEdit, WithoutACurrentNoteDeleteAndFindDoNothing)
{
    TMapMemoEdit& edit = OpenNotes();
    // One answer for each starting note. After a deletion the window must stand on a remaining
    // note, or the next click would have nothing to delete.
    Ui.Answers = {DialogResult::Ok, DialogResult::Ok, DialogResult::Ok};
    for (int i = 0; i < 3; ++i)
        edit.sbDelRec->click();
    ASSERT_EQ(ReadNotes(Notes).size(), 0u);
    EXPECT_EQ(Text(edit.EditMapMemo), "");
    EXPECT_TRUE(edit.EditMapMemo->isReadOnly());
    Ui.Questions.clear();
    // A known position away from the notes, so that any move made by the find button would show.
    Window->CenterMap(5000, 1000);
    edit.sbDelRec->click();
    edit.sbFindPlan->click();
    edit.sbFirst->click();
    EXPECT_TRUE(Ui.Questions.empty());
    EXPECT_DOUBLE_EQ(Window->GetCenterX(), 5000);
    EXPECT_DOUBLE_EQ(Window->GetCenterY(), 1000);
    // A note added to the emptied table is current at once.
    edit.sbAddRec->click();
    EXPECT_EQ(ReadNotes(Notes).size(), 1u);
    EXPECT_FALSE(edit.EditMapMemo->isReadOnly());
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(MapMemoEdit, AfterTheMapClosesEveryCommandDoesNothing)
{
    TMapMemoEdit& edit = OpenNotes();
    edit.sbNext->click();
    ASSERT_TRUE(Window->CloseMap());
    // Closing the map leaves the window object in place without a layer, so the reference taken
    // above can still be used for the clicks below.
    ASSERT_NE(Window->MapMemoEdit(), nullptr);
    EXPECT_EQ(edit.Layer(), nullptr);
    EXPECT_EQ(Text(edit.EditMapMemo), "");
    EXPECT_TRUE(edit.EditMapMemo->isReadOnly());
    Ui.Questions.clear();
    Ui.Messages.clear();
    for (QToolButton* b : {edit.sbFirst, edit.sbPrior, edit.sbNext, edit.sbLast, edit.sbAddRec, edit.sbDelRec,
                           edit.sbFindPlan})
        b->click();
    EXPECT_TRUE(Ui.Questions.empty());
    EXPECT_TRUE(Ui.Messages.empty());
    // Add and Delete are both among the buttons clicked, so the count read from the file shows
    // that neither of them reached the table.
    EXPECT_EQ(ReadNotes(Notes).size(), 3u);
}

} // namespace
