#pragma once
// The tool window "Каталог объектов": a read-only list of the signs of one
// sign layer with their coordinates, database codes and sign codes. It is
// made once after the log-on and kept to the end of the program; the
// editing panel sets the layer just before it shows the window.
//
// The list is read again at every activation (signs added or moved while
// the window was away show up then) and kept as plain values, so that the
// grid never reaches into the layer between activations. The grid is a view
// over a model of those values: a layer of 10^5 signs makes no items.

#include <QAbstractTableModel>
#include <QDialog>
#include <QStyledItemDelegate>

#include <cstdint>
#include <vector>

class QTableView;
class QWidget;
class TSymLayer;

// One listed sign, coordinates in hundredths of a metre.
struct SymKoordRow {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t DataCode = 0;
    int32_t SignCode = 0;
};

// Columns "№", "X, м", "Y, м", "код БД", "символ". Display texts: the row
// number, the coordinates as "%.2n" (a blank between thousands), the codes
// in decimal; the edit texts: the coordinates as "%.2f". Nothing written
// back.
class SymKoordModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(std::vector<SymKoordRow> rows);
    const std::vector<SymKoordRow>& Rows() const { return FRows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The text the cell editor starts with.
    QString EditText(int row, int column) const;

private:
    std::vector<SymKoordRow> FRows;
};

// Draws the data cells right-aligned 2 pixels below the top, ending
// 4 pixels (column 0) or 2 pixels (the others) left of the right edge; its
// editor's commits are dropped.
class SymKoordDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

class TfmSymKoord : public QDialog {
public:
    explicit TfmSymKoord(QWidget* parent = nullptr);
    ~TfmSymKoord() override;

    // Not owned; none at creation.
    TSymLayer* SymLayer() const { return FSymLayer; }
    void SetSymLayer(TSymLayer* layer) { FSymLayer = layer; }

    // With a layer set: its sign list read afresh and shown (only the
    // header when the store cannot be opened). Without one the grid stays
    // as it is.
    void FormActivate();

    SymKoordModel& Model() { return FModel; }
    QTableView* dgSymKoord = nullptr;
    QWidget* plTop = nullptr;
    QWidget* plBottom = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TSymLayer* FSymLayer = nullptr;
    SymKoordModel FModel;
    SymKoordDelegate FDelegate;
};
