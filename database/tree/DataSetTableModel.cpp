/*
 * Shows a dataset, which exposes one record at a time, as a whole table. Notices of the data
 * source reach the model through DataSourceLink: a move only calls OnCurrentChanged, a change
 * within the record repaints its row, and other reasons drop the rows read. The view's requests
 * come to data, which takes the current row live and the others from CachedRow. BindTableView ties
 * the view's current row to the current record, while DataSetNavigator moves the dataset of its
 * own source link and never touches the model.
 */
#include "database/tree/DataSetTableModel.h"

#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "platform/db/DataSource.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace {

// Rows read by one walk of the dataset.
constexpr int ROW_BLOCK = 256;

QString U(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

void DataSourceLink::Set(DataSource* source, std::function<void(const DataChangeNotice&)> listener)
{
    // The old subscription ends before FSource is overwritten, since FId means something only to
    // the source that gave it. The listeners here capture their owner, so the link must not
    // outlive that owner.
    if (FSource)
        FSource->Unsubscribe(FId);
    FSource = source;
    FId = FSource ? FSource->Subscribe(std::move(listener)) : 0;
}

DataSetTableModel::DataSetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataSetTableModel::SetDataSource(DataSource* source)
{
    if (source == FLink.Source())
        return;
    FLink.Set(source, [this](const DataChangeNotice& notice) { Notice(notice); });
    // Rows of the former source are dropped at once, without waiting for a first notice from the
    // new one.
    Reset();
}

DataSet* DataSetTableModel::GetDataSet() const
{
    return FLink.Source() ? FLink.Source()->GetDataSet() : nullptr;
}

int DataSetTableModel::ColumnOfField(const std::string& fieldName) const
{
    const DataSet* data = GetDataSet();
    if (!data || !data->Active())
        return -1;
    const DataField* field = data->FindField(fieldName);
    return field ? field->Index() : -1;
}

int DataSetTableModel::CurrentRow() const
{
    const DataSet* data = GetDataSet();
    // RecNo counts from 1 and rows from 0: record 1 is row 0, and a RecNo of 0 gives -1, no row.
    return data && data->Active() ? data->RecNo() - 1 : -1;
}

void DataSetTableModel::Reset()
{
    beginResetModel();
    FRows.clear();
    const DataSet* data = GetDataSet();
    // Only empty slots are made here; CachedRow fills them when asked. A negative record count is
    // taken as 0, as the cast to size_t would make it huge.
    if (data && data->Active())
        FRows.resize(size_t(std::max(data->RecordCount(), 0)));
    endResetModel();
    // Called after endResetModel, because the handler asks the model for an index among the new
    // rows.
    if (OnCurrentChanged)
        OnCurrentChanged();
}

void DataSetTableModel::Notice(const DataChangeNotice& notice)
{
    // Our own walk ends with one DataSetChanged when controls come back.
    if (FWalking)
        return;
    switch (notice.Reason) {
    case DataChangeReason::RecordMoved:
        if (OnCurrentChanged)
            OnCurrentChanged();
        return;
    case DataChangeReason::FieldChanged:
    case DataChangeReason::StateChanged:
    case DataChangeReason::UpdateRecord: {
        // The current row is read live, so a repaint is enough and the cache stays. The row is
        // checked against rowCount because the record number may lie outside the rows counted at
        // the last reset.
        const int row = CurrentRow();
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, std::max(columnCount() - 1, 0)));
        return;
    }
    default:
        Reset();
    }
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const
{
    // Counts the slots, not the dataset's records, so that a row accepted here is a valid index
    // into FRows until the next reset.
    return parent.isValid() ? 0 : int(FRows.size());
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const
{
    const DataSet* data = GetDataSet();
    return parent.isValid() || !data || !data->Active() ? 0 : data->FieldCount();
}

const std::vector<QString>* DataSetTableModel::CachedRow(int row) const
{
    if (!FRows[size_t(row)]) {
        DataSet* data = GetDataSet();
        // Without a walk the row stays unread, and data shows it as empty text.
        if (data->State() != DataSetState::Browse)
            return nullptr;
        // Rounds down to the start of the block: row 300 gives 256, so the walk starts at record
        // 257 and reads rows 256 to 511 at most.
        const int first = row / ROW_BLOCK * ROW_BLOCK;
        const int back = data->RecNo();
        // FRows is mutable but FWalking is not, hence the cast in this const method.
        auto& self = const_cast<DataSetTableModel&>(*this);
        self.FWalking = true;
        data->DisableControls();
        try {
            data->MoveTo(first + 1);
            for (int r = first; r < int(FRows.size()) && r < first + ROW_BLOCK; ++r) {
                std::vector<QString> texts;
                texts.reserve(size_t(data->FieldCount()));
                for (int f = 0; f < data->FieldCount(); ++f)
                    texts.push_back(U(data->Fields(f).AsText()));
                FRows[size_t(r)] = std::move(texts);
                // The dataset may end before the slots do; those left over stay unread.
                if (data->Eof())
                    break;
                data->Next();
            }
            data->MoveTo(back);
        } catch (const Exception&) {
            // A row that cannot be read shows empty; the back move is tried
            // again so that the current record stays.
            try {
                data->MoveTo(back);
            } catch (const Exception&) {
            }
        }
        // Controls come back while FWalking is still set, so that Notice ignores the resulting
        // DataSetChanged. In the other order Reset would throw away the block just read.
        data->EnableControls();
        self.FWalking = false;
    }
    // The pointer leads into FRows and holds only until the next reset; it is null when the row
    // could not be read.
    return FRows[size_t(row)] ? &*FRows[size_t(row)] : nullptr;
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const
{
    // A closed or absent dataset has no columns, so past this test the dataset is there and open.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const DataSet* data = GetDataSet();
    const DataField& field = data->Fields(index.column());
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment horizontal = field.Alignment() == FieldAlignment::Right    ? Qt::AlignRight
                                         : field.Alignment() == FieldAlignment::Center ? Qt::AlignHCenter
                                                                                       : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole)
        return {};
    // Must come before the cache: it shows a value being edited, and it needs no walk.
    if (index.row() == CurrentRow())
        return U(field.AsText());
    const std::vector<QString>* row = CachedRow(index.row());
    // The row may have been read with fewer fields than the dataset has now.
    return row && index.column() < int(row->size()) ? (*row)[size_t(index.column())] : QString();
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section == CurrentRow() ? QString::fromUtf8("▶") : QString();
    if (section < 0 || section >= columnCount())
        return {};
    return U(GetDataSet()->Fields(section).DisplayLabel());
}

// ---------------------------------------------------------------------------

DataSetNavigator::DataSetNavigator(QWidget* parent) : QWidget(parent)
{
    setObjectName("DBNavigator");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // Texts and hints stand in the order of the Button enum, as the loop index is cast to Button.
    static const char* const texts[ButtonCount] = {"|◀", "◀", "▶", "▶|", "⟳"};
    static const char* const hints[ButtonCount] = {"Первая запись", "Предыдущая запись", "Следующая запись",
                                                   "Последняя запись", "Обновить данные"};
    for (int i = 0; i < ButtonCount; ++i) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf8(texts[i]));
        button->setToolTip(QString::fromUtf8(hints[i]));
        connect(button, &QToolButton::clicked, this, [this, i] {
            // BtnClick lets errors through to callers in code; a click has Qt's event loop above
            // it, so the error is shown here.
            try {
                BtnClick(Button(i));
            } catch (const Exception& e) {
                ShowError(e.Message());
            }
        });
        row->addWidget(button);
        FButtons[i] = button;
    }
    row->addStretch();
    // Needs every slot of FButtons filled, so it follows the loop.
    UpdateButtons();
}

void DataSetNavigator::SetDataSource(DataSource* source)
{
    if (source == FLink.Source())
        return;
    FLink.Set(source, [this](const DataChangeNotice&) { UpdateButtons(); });
    UpdateButtons();
}

void DataSetNavigator::BtnClick(Button button)
{
    DataSet* data = FLink.Source() ? FLink.Source()->GetDataSet() : nullptr;
    if (!data || !data->Active())
        return;
    switch (button) {
    case nbFirst: data->First(); break;
    case nbPrior: data->Prior(); break;
    case nbNext: data->Next(); break;
    case nbLast: data->Last(); break;
    case nbRefresh: data->Refresh(); break;
    case ButtonCount: break;
    }
    // Done here too, so the buttons are right even if the call sent no notice.
    UpdateButtons();
}

void DataSetNavigator::UpdateButtons()
{
    const DataSet* data = FLink.Source() ? FLink.Source()->GetDataSet() : nullptr;
    const bool active = data && data->Active();
    // The record number is tested besides Bof, so that standing on the first record is enough to
    // disable the button. With one record both directions are off: 1 <= 1 and 1 >= 1.
    const bool atFirst = !active || data->Bof() || data->RecNo() <= 1;
    const bool atLast = !active || data->Eof() || data->RecNo() >= data->RecordCount();
    FButtons[nbFirst]->setEnabled(!atFirst);
    FButtons[nbPrior]->setEnabled(!atFirst);
    FButtons[nbNext]->setEnabled(!atLast);
    FButtons[nbLast]->setEnabled(!atLast);
    FButtons[nbRefresh]->setEnabled(active);
}

// ---------------------------------------------------------------------------

void BindTableView(QTableView& view, DataSetTableModel& model)
{
    // Comes first, because setModel gives the view a new selection model and the connection below
    // is made to that one.
    view.setModel(&model);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    QTableView* grid = &view;
    // Shared by both handlers and kept alive by them after this function returns. While one side
    // moves the other, the flag stops the answer from coming back as a second move.
    auto following = std::make_shared<bool>(false);
    // The dataset moved: the view's current row follows.
    model.OnCurrentChanged = [grid, &model, following] {
        if (*following)
            return;
        *following = true;
        const int row = model.CurrentRow();
        // The column is kept while the row changes; with no current index it is -1 and becomes 0.
        const QModelIndex current = grid->currentIndex();
        if (row < 0 || row >= model.rowCount())
            grid->selectionModel()->clearCurrentIndex();
        else if (current.row() != row)
            grid->setCurrentIndex(model.index(row, std::max(current.column(), 0)));
        grid->viewport()->update();
        grid->verticalHeader()->viewport()->update();
        *following = false;
    };
    // The user moved in the view: the dataset follows.
    QObject::connect(view.selectionModel(), &QItemSelectionModel::currentRowChanged, &view,
                     [&model, following](const QModelIndex& current) {
                         DataSet* data = model.GetDataSet();
                         if (*following || !current.isValid() || !data || !data->Active())
                             return;
                         // No move to the record already current, as a move would post an edit in
                         // progress.
                         if (current.row() == model.CurrentRow())
                             return;
                         *following = true;
                         try {
                             data->MoveTo(current.row() + 1);
                         } catch (const Exception& e) {
                             ShowError(e.Message());
                         }
                         *following = false;
                     });
    // Brings the view to the present record without waiting for the first move.
    model.OnCurrentChanged();
}
