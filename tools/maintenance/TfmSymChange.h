#pragma once
// "Замена знаков": the sign numbers a sign layer uses, one grid row each
// with the previews of the old and the new sign and the angle rule; OK
// rewrites the layer's store in place by the table (ReplaceSigns) under the
// shared progress window. Layout: forms/TfmSymChange.ui.

#include "tools/maintenance/SymChange.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TfmSymChange;
}
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QTableWidget;
class QToolButton;
class TMapLayer;
class TStyleFile;
class TSymLayer;

class TfmSymChange : public QDialog {
public:
    // Scale denominator of the previews.
    static constexpr double PREVIEW_SCALE = 2000;
    static constexpr int ROW_HEIGHT = 75;

    explicit TfmSymChange(QWidget* parent = nullptr);
    ~TfmSymChange() override;

    // Takes the layer (not owned), shows its name and file, and fills the
    // table from its store; nothing without a layer.
    void SetLayer(TSymLayer* layer);
    TSymLayer* Layer() const { return FLayer; }
    // The layer's style file; not owned, may be none.
    TStyleFile* StyleFile() const { return FStyleFile; }
    TSymChangeList& Items() { return FItems; }

    // The user's level; -1 (none) counts as 0, who may not edit.
    int UserLevel = -1;
    // Shows a modal dialog (the sign picker), its result code; tests
    // replace it. Without one the dialog runs its own loop.
    std::function<int(QDialog&)> ShowDialog;
    // Layers whose store the last OK changed (their records' contents).
    const std::vector<TMapLayer*>& RewrittenLayers() const { return FRewritten; }
    // How the last OK ended; none before the first.
    const SymChangeRun& LastRun() const { return FLastRun; }

    // One row per item (75 pixels high), or one empty row with the grid
    // disabled without items.
    void RebuildGrid();
    // Column widths: 45 and 90 for the first and last, the rest halved.
    void FormActivate();
    // Draws one cell of an item row: the row number, the old and new sign
    // with their previews, the angle text (red when it is not a number).
    void dgSymTableDrawCell(QPainter& painter, int row, int column, const QRect& rect);
    // The sign picker for the current row's new sign.
    void dgSymTableDblClick();
    // The edit's text into the current row's angle rule.
    void edSymAngleChange();
    // Runs the replacement and closes with OK (a user who may not edit is
    // refused and the dialog stays).
    void btOkClick();

    // The text a cell shows, and whether it shows it in red.
    std::string CellText(int row, int column) const;
    bool CellRed(int row, int column) const;

    QLabel* lbLayerName() const;
    QLabel* lbLayerFile() const;
    QTableWidget* dgSymTable() const;
    QLineEdit* edSymAngle() const;
    QPushButton* btOk() const;
    QPushButton* btCancel() const;
    // The angle buttons by their names (sbAngleUp, …, sbAngleClear).
    QToolButton* AngleButton(const char* name) const;

protected:
    void showEvent(QShowEvent* event) override;
    // The layout gives the grid its width only after the dialog is shown:
    // the column widths are set again once it has.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const TSymChangeItem* RowItem(int row) const;
    void RepaintRow(int row, int column);

    std::unique_ptr<Ui::TfmSymChange> ui;
    bool FFitPending = false;
    TSymLayer* FLayer = nullptr;
    TStyleFile* FStyleFile = nullptr;
    TSymChangeList FItems;
    std::vector<TMapLayer*> FRewritten;
    SymChangeRun FLastRun;
};
