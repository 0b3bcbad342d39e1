#pragma once
// A read-only table model over the dataset of a data source, one row per
// record and one column per field (captions: the fields' display labels),
// with a small navigator and the binding of a table view to both, so that a
// grid, its navigator and any data-aware control on the same source follow
// one current record.
//
// The data source is not owned and must outlive the model and navigator, or
// be taken from them (SetDataSource(nullptr)) first.
//
// Reading rows. A dataset shows only its current record, so rows other than
// the current one are read in blocks by walking the dataset under
// DisableControls and going back to the record that was current; a walk is
// made only in the browse state (a move would post an edit); the source's
// other listeners see one DataSetChanged after it. The current row
// always shows the live values, the edit buffer's included. The rows read
// are dropped whenever the dataset reports a change other than a move.

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class DataSet;
class DataSource;
class QTableView;
class QToolButton;
struct DataChangeNotice;

// One listener on a data source's notices, taken off when the link is set
// elsewhere or destroyed.
class DataSourceLink {
public:
    DataSourceLink() = default;
    ~DataSourceLink() { Set(nullptr, {}); }
    DataSourceLink(const DataSourceLink&) = delete;
    DataSourceLink& operator=(const DataSourceLink&) = delete;

    DataSource* Source() const { return FSource; }
    void Set(DataSource* source, std::function<void(const DataChangeNotice&)> listener);

private:
    DataSource* FSource = nullptr;
    int FId = 0;
};

class DataSetTableModel : public QAbstractTableModel {
public:
    explicit DataSetTableModel(QObject* parent = nullptr);

    DataSource* GetDataSource() const { return FLink.Source(); }
    void SetDataSource(DataSource* source);
    // The dataset shown; null without a source or dataset.
    DataSet* GetDataSet() const;
    // The field's column; -1 when the dataset is closed or has no such field.
    int ColumnOfField(const std::string& fieldName) const;
    // The row of the current record; -1 when none.
    int CurrentRow() const;

    // Called after the current record changed (a move, an open, a close).
    std::function<void()> OnCurrentChanged;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void Notice(const DataChangeNotice& notice);
    void Reset();
    const std::vector<QString>* CachedRow(int row) const;

    DataSourceLink FLink;
    bool FWalking = false;
    // Rows read so far (texts per field); cleared at every change.
    mutable std::vector<std::optional<std::vector<QString>>> FRows;
};

// First, prior, next, last and refresh on the dataset of a data source;
// buttons enabled as the dataset allows.
class DataSetNavigator : public QWidget {
public:
    explicit DataSetNavigator(QWidget* parent = nullptr);

    DataSource* GetDataSource() const { return FLink.Source(); }
    void SetDataSource(DataSource* source);

    enum Button { nbFirst, nbPrior, nbNext, nbLast, nbRefresh, ButtonCount };
    QToolButton* GetButton(Button button) const { return FButtons[button]; }
    // Does what the button does (errors of the data layer pass through).
    void BtnClick(Button button);

private:
    void UpdateButtons();

    DataSourceLink FLink;
    QToolButton* FButtons[ButtonCount] = {};
};

// Shows the model in the view and keeps the view's current row and the
// dataset's current record together, both ways.
void BindTableView(QTableView& view, DataSetTableModel& model);
