/*
 * Walks, adds, deletes and locates the notes of one map layer through that layer's data set.
 * SetLayer binds the memo to the layer's data source, so the memo follows the table's current
 * record, while the two boxes are filled by hand from the working note FMemoData. Before the table
 * moves, gains or loses a record, PostText writes typed text back, and a failed post cancels the
 * command. Platform exceptions from table work are shown here and do not reach Qt's event loop.
 */
#include "app/dialogs/TMapMemoEdit.h"

#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramGlobals.h"
#include "app/users/MUser.h"
#include "database/controls/TDBMemo.h"
#include "mapmodel/notes/TMapMemoLayer.h"
#include "mapmodel/notes/TMemoData.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"

#include "ui_TMapMemoEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>


namespace {

const char* const DELETE_QUESTION = "Удалить заметку?";
// Who writes a note when nobody is logged on (a run without log-on, tests).
const char* const NOBODY = "тест";

// Cuts the text to what the caller says the note's field can take, so a long entry is shortened
// before it is stored.
std::string BoxText(const QComboBox* box, size_t capacity)
{
    return Utf8Left(box->currentText().toStdString(), capacity);
}

// setEditText works on editable boxes and leaves the item list alone, so the text need not be one
// of the items.
void SetBoxText(QComboBox* box, const std::string& text)
{
    box->setEditText(QString::fromStdString(text));
}

} // namespace

TMapMemoEdit::TMapMemoEdit(TMapWindow* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint), FUi(std::make_unique<Ui::TMapMemoEdit>()),
      FMainWindow(mainWindow)
{
    // setupUi creates the widgets as children of this window; the public pointers below merely
    // alias them, and Qt frees them.
    FUi->setupUi(this);
    setObjectName("MapMemoEdit");
    sbFirst = FUi->sbFirst;
    sbPrior = FUi->sbPrior;
    sbNext = FUi->sbNext;
    sbLast = FUi->sbLast;
    sbAddRec = FUi->sbAddRec;
    sbDelRec = FUi->sbDelRec;
    sbFindPlan = FUi->sbFindPlan;
    sbEditOn = FUi->sbEditOn;
    sbPrintRec = FUi->sbPrintRec;
    sbShowAddSet = FUi->sbShowAddSet;
    sbHideAddSet = FUi->sbHideAddSet;
    sbFindOn = FUi->sbFindOn;
    lbNomRec = FUi->lbNomRec;
    cbWhuMemo = FUi->cbWhuMemo;
    cbTypeMemo = FUi->cbTypeMemo;
    EditMapMemo = FUi->EditMapMemo;
    pcAddSet = FUi->pcAddSet;

    sbFirst->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    sbPrior->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    sbNext->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    sbLast->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    sbAddRec->setText(QStringLiteral("+"));
    sbDelRec->setText(QStringLiteral("−"));
    sbFindPlan->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // The boxes show what they are for until a layer is handed over.
    SetBoxText(cbWhuMemo, "кому");
    SetBoxText(cbTypeMemo, "тип");
    // The field name is set once here; the data source comes later, in SetLayer.
    EditMapMemo->SetDataField("Memo");

    connect(sbFirst, &QToolButton::clicked, this, [this] { sbFirstClick(); });
    connect(sbPrior, &QToolButton::clicked, this, [this] { sbPriorClick(); });
    connect(sbNext, &QToolButton::clicked, this, [this] { sbNextClick(); });
    connect(sbLast, &QToolButton::clicked, this, [this] { sbLastClick(); });
    connect(sbAddRec, &QToolButton::clicked, this, [this] { sbAddRecClick(); });
    connect(sbDelRec, &QToolButton::clicked, this, [this] { sbDelRecClick(); });
    connect(sbFindPlan, &QToolButton::clicked, this, [this] { sbFindPlanClick(); });
    FormCreate();
}

TMapMemoEdit::~TMapMemoEdit()
{
    // The child widgets are still alive in the destructor body, so the memo can post its text one
    // last time.
    FormDestroy();
}

void TMapMemoEdit::FormCreate()
{
    FMemoData = std::make_unique<TMemoData>();
}

void TMapMemoEdit::FormDestroy()
{
    // Posting comes first, while the memo and its data source are still in place.
    PostText();
    FMemoData.reset();
}

void TMapMemoEdit::hideEvent(QHideEvent* event)
{
    // Hiding goes on even when the post fails; the user has then seen the error message.
    PostText();
    QWidget::hideEvent(event);
}

// Turns a failed write into a message and false, which lets callers stop before they leave the
// record.
bool TMapMemoEdit::PostText()
{
    try {
        EditMapMemo->UpdateRecord();
        return true;
    } catch (const Exception& e) {
        ShowError(e.what());
        return false;
    }
}

bool TMapMemoEdit::MayChangeNotes() const
{
    const MUser* user = Globals().CurrentUser.get();
    // With nobody logged on, changes are allowed; a logged-on user needs level 1 or higher.
    return !user || user->Level() >= 1;
}

bool TMapMemoEdit::HasCurrentNote() const
{
    if (!FLayer)
        return false;
    const TableDataSet& table = FLayer->GetDataSet();
    // Record numbers count from 1 here, so an active table at 0 has no current note to delete or
    // centre on.
    return table.Active() && table.RecNo() > 0;
}

void TMapMemoEdit::SetLayer(TMapMemoLayer* layer)
{
    // Text typed on the old layer's note goes there before the layer goes;
    // a failed post has been reported, and the memo must not keep pointing
    // at a table that may be freed next.
    if (!PostText())
        EditMapMemo->ReleaseDataSource();
    // The old boxes' contents go with the old layer, which also removes the hints set in the
    // constructor, so they cannot be saved as a recipient or type.
    FLayer = layer;
    cbWhuMemo->clear();
    cbWhuMemo->clearEditText();
    cbTypeMemo->clear();
    cbTypeMemo->clearEditText();
    // The right is looked up again at each handover, so the memo follows whoever is logged on at
    // that time.
    EditMapMemo->SetEditAllowed(MayChangeNotes());
    try {
        EditMapMemo->SetDataSource(layer ? &layer->GetDataSource() : nullptr);
    } catch (const Exception& e) {
        ShowError(e.what());
    }
}

// Copies the table's current record into FMemoData and from there into the boxes; the memo needs
// no help, being bound to the table. Exceptions pass to the caller, which shows them.
void TMapMemoEdit::ShowCurrentNote()
{
    if (FLayer && FMemoData)
        FLayer->DataModule().ReadNote(*FMemoData);
    if (FMemoData) {
        SetBoxText(cbWhuMemo, FMemoData->Whu);
        SetBoxText(cbTypeMemo, FMemoData->Type);
    }
}

// The four navigation buttons share this sequence of check, post, move and show, and differ just
// in the table call they pass in.
template <class Move> void TMapMemoEdit::MoveTo(Move move)
{
    if (!FLayer || !FMemoData || !FLayer->GetDataSet().Active())
        return;
    // Text the move would leave behind is posted first; when that fails
    // the window stays on its note with the text.
    if (!PostText())
        return;
    try {
        move(FLayer->GetDataSet()); // the memo follows the table
        ShowCurrentNote();
    } catch (const Exception& e) {
        ShowError(e.what());
    }
}

void TMapMemoEdit::sbFirstClick()
{
    MoveTo([](TableDataSet& t) { t.First(); });
}

void TMapMemoEdit::sbPriorClick()
{
    MoveTo([](TableDataSet& t) { t.Prior(); });
}

void TMapMemoEdit::sbNextClick()
{
    MoveTo([](TableDataSet& t) { t.Next(); });
}

void TMapMemoEdit::sbLastClick()
{
    MoveTo([](TableDataSet& t) { t.Last(); });
}

// Builds a note at the centre of the main window's view. The recipient and type come from the
// boxes as they stand, so values left from the last note shown are reused unless the user edits
// them.
void TMapMemoEdit::sbAddRecClick()
{
    if (!FLayer || !FMainWindow || !FMemoData || !MayChangeNotes())
        return;
    if (!PostText())
        return;
    const MUser* user = Globals().CurrentUser.get();
    // Starting from a fresh note keeps fields of the previously read one from leaking into the new
    // record.
    TMemoData note;
    note.X = FMainWindow->GetCenterX();
    note.Y = FMainWindow->GetCenterY();
    note.Who = Utf8Left(user ? user->Login() : std::string(NOBODY), MEMO_LOGIN_CAPACITY);
    note.WhoEdit = note.Who;
    // The clock is read once, so a new note has equal creation and edit times.
    note.DateIn = Now();
    note.DateEdit = note.DateIn;
    note.Whu = BoxText(cbWhuMemo, MEMO_TEXT_CAPACITY);
    note.Type = BoxText(cbTypeMemo, MEMO_TEXT_CAPACITY);
    *FMemoData = note;
    try {
        FLayer->AddNote(*FMemoData); // the memo follows to the new note
    } catch (const Exception& e) {
        ShowError(e.what());
    }
    // The new note's flag.
    if (FMainWindow->DMMapView)
        FMainWindow->DMMapView->InvalidateMap();
}

void TMapMemoEdit::sbDelRecClick()
{
    if (!HasCurrentNote() || !MayChangeNotes())
        return;
    // The post comes before the question, so typed text is stored even if the user then cancels
    // the deletion.
    if (!PostText())
        return;
    if (!ConfirmOkCancel(DELETE_QUESTION))
        return;
    try {
        FLayer->GetDataSet().Delete();
        // The record the table stands on after the deletion replaces the deleted one in the
        // working note and the boxes.
        ShowCurrentNote();
    } catch (const Exception& e) {
        ShowError(e.what());
    }
    // The map is redrawn so that the deleted note's flag goes away.
    if (FMainWindow && FMainWindow->DMMapView)
        FMainWindow->DMMapView->InvalidateMap();
}

void TMapMemoEdit::sbFindPlanClick()
{
    if (!HasCurrentNote() || !FMainWindow)
        return;
    TableDataSet& table = FLayer->GetDataSet();
    try {
        // Both coordinates are looked up by name; if either field is missing from the table, the
        // map stays where it is.
        DataField* xField = table.FindField("x");
        DataField* yField = table.FindField("y");
        if (!xField || !yField)
            return;
        // A note without its place is not centred on (0, 0).
        if (!xField->IsNull() && !yField->IsNull())
            FMainWindow->CenterMap(xField->AsFloat(), yField->AsFloat());
    } catch (const Exception& e) {
        ShowError(e.what());
    }
}
