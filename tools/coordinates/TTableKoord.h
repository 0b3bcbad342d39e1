#pragma once
// The tool window "Каталог координат": a grid of the vertices of one object
// (normally the main window's object under edit) in which the user reads and
// types coordinates, side lengths, directions and fillet radii, inserts,
// deletes, remembers and pastes vertices, runs the traverse command line,
// and exchanges the vertices with files, the clipboard and the print. The
// grid's rules are KoordTable's; this class shows them and wraps every
// change of the object in erasing and redrawing the main window's marks.

#include "tools/coordinates/KoordTable.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class MapViewInterface;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class TEditObj;
class TMapObj;
class KoordGridModel;

// What the window takes from the main window, which the tools cannot see.
// The main window fills it; tests replace it. Every member may be empty.
struct TableKoordServices {
    // Erasing the marks: the rubber lines, then the edit marks (both drawn
    // in not-XOR, so a second call erases). Redrawing: new rubber anchors,
    // the edit marks, the rubber lines.
    std::function<void()> EraseMarks;
    std::function<void()> RedrawMarks;
    std::function<void()> HideRubberLines;
    std::function<void()> ShowRubberLines;
    // Makes the vertex current and shows it on the map.
    std::function<void(int)> SelectVertex;
    // Gives the focus back to the main window.
    std::function<void()> FocusMainWindow;
    // The main window's points clipboard (its spare object); not owned.
    TEditObj* PointsClipboard = nullptr;
    // The view a pasted new object is made on; not owned.
    MapViewInterface* View = nullptr;
    // The map the print draws with.
    std::function<TMapObj*()> Map;
    // MapEdit/MapGoto, read and toggled.
    std::function<bool()> MapGoto;
    std::function<void(bool)> SetMapGoto;
    // WinData/TabKoordX, TabKoordY, TabKoordW, TabKoordH: -1 keeps the
    // design value.
    std::function<void(int&, int&, int&, int&)> ReadPlace;
    std::function<void(int, int, int, int)> WritePlace;
    // MapEdit/KrdField1 and KrdField2, for the print's number and name.
    std::function<std::string()> KrdField1;
    std::function<std::string()> KrdField2;
    // Shows one of the window's file dialogs modally; true on OK. Empty:
    // the dialog's own exec.
    std::function<bool(QFileDialog&)> ShowFileDialog;
};

class TTableKoord : public QDialog {
public:
    explicit TTableKoord(TableKoordServices services, QWidget* parent = nullptr);
    ~TTableKoord() override;

    // The catalogue object (not owned; may be none), then UpdateTable.
    void SetEditObj(TEditObj* obj);
    TEditObj* EditObj() const { return FTable.Object(); }
    void UpdateTable();
    void UpdateCurrentRow();
    // 2 "xyr" down, else 1 "xyl" down, else 0 "x,y".
    int GetColumnMode() const;
    void FitWidthToColumns();

    // Handlers.
    void brRunClick();
    void miCopyClick();
    void miCopyAllPointClick();
    void miPasteClick();
    void miPasteInvertClick();
    void miDelPointClick();
    void miLoadAktClick();
    void miSaveAktClick();
    void miSaveTextClick();
    void sbTextToClipClick();
    void sbClipExcelClick();
    void sbPasteClick();
    void sbPrintClick();
    void cbMapGotoClick();
    // Insert: a vertex (0, 0) after the current one (`before`: at its index).
    void InsertPoint(bool before);

    // What the window was given; tests replace members (the file dialog).
    TableKoordServices& Services() { return FServices; }
    // The grid's rules, for tests and the grid model.
    KoordTable& Table() { return FTable; }
    // A cell typed and committed as the grid does it.
    void CommitCell(int row, int col);

    // Controls, named as in the system.
    QTableView* sgKoord = nullptr;
    QToolButton* sbKoord = nullptr;
    QToolButton* sbLine = nullptr;
    QToolButton* sbRadius = nullptr;
    QToolButton* sbPrint = nullptr;
    QToolButton* sbLoadAkt = nullptr;
    QToolButton* sbSaveAkt = nullptr;
    QToolButton* sbSaveText = nullptr;
    QToolButton* sbTextToClip = nullptr;
    QToolButton* sbClipExcel = nullptr;
    QToolButton* sbPaste = nullptr;
    QCheckBox* cbMapGoto = nullptr;
    QLabel* lbCurNom = nullptr;
    QLabel* lbCountPoint = nullptr;
    QLabel* lbSquareTitle = nullptr;
    QLabel* lbSquare = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* lbPerim = nullptr;
    QComboBox* edCommand = nullptr;
    QPushButton* brRun = nullptr;
    QMenu* pmTable = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildForm();
    void RefreshGrid();
    void SelectRow(int row);
    void ModeButtonClick();
    // Erases the marks, runs the change, redraws them; with `activeOnly`
    // only while this window is the active one.
    void AroundChange(bool activeOnly, const std::function<void()>& change);
    bool IsActive() const;
    bool RunFileDialog(QFileDialog& dialog);
    // The file chosen in one of the window's file dialogs; none when
    // cancelled.
    std::optional<std::string> AskFileName(const char* name, const char* title, const char* filter,
                                           const char* suffix, bool save);
    // The selected block in table rows and columns; false without one.
    bool SelectedBlock(int& firstRow, int& lastRow, int& firstCol, int& lastCol) const;
    void MoveAfterEnter(int row, int col);
    void RowSelected(int row);
    void StorePlace();
    void FillCommandBox();

    TableKoordServices FServices;
    KoordTable FTable;
    // The object made by a paste without a catalogue object.
    std::unique_ptr<TEditObj> FOwnObj;
    KoordGridModel* FModel = nullptr;
    bool FOptionsGuard = false;
    friend class KoordGridModel;
    friend class KoordCellDelegate;
};
