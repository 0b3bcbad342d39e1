#pragma once
// The notes window ("Заметки"): a small tool window of the main window,
// kept on top, that walks the notes table of a map-notes layer, adds a note
// at the centre of the view, edits a note's text and centres the map on a
// note.
//
// The main window makes it when the notes are first toggled on and frees it
// when they are toggled off, when the coordinate catalogue or the data view
// takes its place, and with itself. The layer it is handed belongs to the
// map: before the map closes or the layer is removed the main window hands
// it no layer (SetLayer(nullptr)), which posts typed text first. Without a
// layer every command does nothing.
//
// Typed text of a note is posted when the window moves to another note,
// adds one, deletes one, is hidden or freed, or loses its layer. A user
// logged on at level 0 only reads the notes.

#include <QWidget>

#include <memory>

namespace Ui {
class TMapMemoEdit;
}
class QComboBox;
class QLabel;
class QTabWidget;
class QToolButton;
class TDBMemo;
class TMapMemoLayer;
class TMapWindow;
struct TMemoData;

class TMapMemoEdit : public QWidget {
public:
    // `mainWindow` (may be null) owns the view the window adds notes in and
    // centres; the window is its child.
    explicit TMapMemoEdit(TMapWindow* mainWindow);
    ~TMapMemoEdit() override;

    // The notes layer to work on, or none. Empties both boxes and binds the
    // memo to the layer's notes table.
    void SetLayer(TMapMemoLayer* layer);
    TMapMemoLayer* Layer() const { return FLayer; }
    // The working note: the last note read or added (null outside
    // FormCreate .. FormDestroy).
    const TMemoData* MemoData() const { return FMemoData.get(); }

    // Event handlers.
    void FormCreate();
    void FormDestroy();
    void sbAddRecClick();
    void sbDelRecClick();
    void sbFirstClick();
    void sbPriorClick();
    void sbNextClick();
    void sbLastClick();
    void sbFindPlanClick();

    // Controls, owned by the window through Qt parenting.
    QToolButton* sbFirst = nullptr;
    QToolButton* sbPrior = nullptr;
    QToolButton* sbNext = nullptr;
    QToolButton* sbLast = nullptr;
    QToolButton* sbAddRec = nullptr;
    QToolButton* sbDelRec = nullptr;
    QToolButton* sbFindPlan = nullptr;
    QToolButton* sbEditOn = nullptr;
    QToolButton* sbPrintRec = nullptr;
    QToolButton* sbShowAddSet = nullptr;
    QToolButton* sbHideAddSet = nullptr;
    QToolButton* sbFindOn = nullptr;
    QLabel* lbNomRec = nullptr;
    QComboBox* cbWhuMemo = nullptr;
    QComboBox* cbTypeMemo = nullptr;
    TDBMemo* EditMapMemo = nullptr;
    QTabWidget* pcAddSet = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    // Moves the notes table by `move`, then reads the note reached into the
    // working note and its recipient and type into the boxes.
    template <class Move> void MoveTo(Move move);
    // Reads the current note into the working note and the boxes.
    void ShowCurrentNote();
    // Posts typed text; a failure is shown and answered false.
    bool PostText();
    // A user logged on at level 0 changes no note.
    bool MayChangeNotes() const;
    // The notes table with a current note, or null.
    bool HasCurrentNote() const;

    std::unique_ptr<Ui::TMapMemoEdit> FUi;
    TMapWindow* FMainWindow;
    TMapMemoLayer* FLayer = nullptr;
    std::unique_ptr<TMemoData> FMemoData;
};
