/*
 * Shows the rows a query selected and passes them on to a text file, a print or the map. A run
 * builds a fresh result object, which the dialog owns and the table model only borrows, so the
 * model must be handed the new pointer, or null, when the result changes. Cell texts are fetched
 * from that object on demand. The commands work on the result object as well, taking from the grid
 * just the column order and the current row, and do nothing while there is no result.
 */
#include "database/query/TQueryView.h"

#include "database/query/TQStruct.h"
#include "database/query/TQVData.h"
#include "foundation/geometry/TDblPoints.h"
#include "foundation/survey/TGeoObj.h"
#include "foundation/ui/FileChoice.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/UiHooks.h"
#include "tools/coordinates/KoordLists.h"

#include "ui_TQueryView.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHeaderView>

// The grid's rows over the result list: texts are made when a cell is
// shown, so a result of a million rows costs no widget item per cell.
class TQVTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The pointer is borrowed: the caller keeps the result alive for as long as the model holds
    // it. The swap stands between the two reset calls because the row and column counts change
    // with it and views must drop their old indexes.
    void SetData(const TQVData* data)
    {
        beginResetModel();
        FData = data;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid())
            return 0;
        // Row 0 of the result's grid text is the heading line, so it is left out of the count: 11
        // grid rows give 10 model rows. Without a result the grid shows one blank row of two
        // columns.
        return FData ? FData->GridRowCount() - 1 : 1;
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid())
            return 0;
        return FData ? FData->GridColumnCount() : 2;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!FData || !index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return QString::fromStdString(FData->GridText(index.row() + 1, index.column()));
        if (role == Qt::TextAlignmentRole && index.column() == 0)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return FData ? QString::fromStdString(FData->GridText(0, section)) : QString();
    }

private:
    const TQVData* FData = nullptr;
};

TQueryView::TQueryView(QueryViewHost* host, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TQueryView>()), FHost(host), FContour(std::make_unique<TDblPoints>())
{
    ui->setupUi(this);
    setObjectName("QueryView");
    // Parented to the dialog, so Qt deletes the model; FModel does not own it.
    FModel = new TQVTableModel(this);
    ui->sgQueryView->setModel(FModel);
    ui->sgQueryView->verticalHeader()->hide();
    ui->sgQueryView->horizontalHeader()->setSectionsMovable(true);
    ui->sgQueryView->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui->sgQueryView->setSelectionBehavior(QAbstractItemView::SelectItems);
    ui->lbInSelContur->hide();
    // "поиск записи" carries no action.
    connect(ui->sbFindMap, &QToolButton::clicked, this, [this] { ShowingErrors([this] { FindOnMap(); }); });
    connect(ui->sbSaveQuery, &QToolButton::clicked, this, [this] { ShowingErrors([this] { SaveQuery(); }); });
    connect(ui->sbPrintQuery, &QToolButton::clicked, this, [this] { ShowingErrors([this] { PrintQuery(); }); });
    connect(ui->btExit, &QPushButton::clicked, this, [this] { close(); });
}

TQueryView::~TQueryView() = default;

QTableView* TQueryView::Grid() const
{
    return ui->sgQueryView;
}

QAbstractTableModel* TQueryView::Model() const
{
    return FModel;
}

QLabel* TQueryView::RecCountLabel() const
{
    return ui->lbRecCount;
}

QLabel* TQueryView::InContourLabel() const
{
    return ui->lbInSelContur;
}

void TQueryView::RunQuery(TQStruct& query)
{
    CloseResult();
    setWindowTitle(QString::fromStdString("Резултаты запроса " + query.Name()));
    ui->lbInSelContur->setVisible(query.GetInContour());
    FData = std::make_unique<TQVData>();
    // The result gets a bare pointer to the dialog's own contour; a contour without points is
    // passed as null.
    FData->SetContour(FContour->Count() > 0 ? FContour.get() : nullptr);
    // If this throws, FillGrid is not reached and the model keeps the null that CloseResult gave
    // it, so the grid does not show a half-run result.
    FData->Execute(query);
    FillGrid();
}

void TQueryView::FillGrid()
{
    FModel->SetData(FData.get());
    QTableView* grid = ui->sgQueryView;
    const QFontMetrics metrics(grid->font());
    const int unit = metrics.horizontalAdvance(QStringLiteral("H"));
    grid->setColumnWidth(0, metrics.horizontalAdvance(QStringLiteral("  No  ")) + 4);
    if (FData) {
        const std::vector<TQVColumn>& columns = FData->Columns();
        for (size_t i = 0; i < columns.size(); ++i) {
            const int nameWidth = metrics.horizontalAdvance(QString::fromStdString(columns[i].Name));
            // Column 0 holds the numbering, so result column i sits at i + 1. With an H 8 pixels
            // wide, Size 10 and a 50 pixel name give max(50, 80) + 4 = 84.
            grid->setColumnWidth(int(i) + 1, std::max(nameWidth, columns[i].Size * unit) + 4);
        }
    }
    ui->lbRecCount->setText(QString::number(FData ? FData->RowCount() : 0));
    // The cursor starts in column 1, the first one with data.
    if (FModel->columnCount() > 1 && FModel->rowCount() > 0)
        grid->setCurrentIndex(FModel->index(0, 1));
}

void TQueryView::CloseResult()
{
    FData.reset();
    FModel->SetData(nullptr);
    ui->lbRecCount->setText(QStringLiteral("0"));
}

void TQueryView::SaveQuery(const QString& fileName)
{
    if (!FData)
        return;
    QString name = fileName;
    if (name.isEmpty()) {
        FileDialogRequest request;
        request.Title = QStringLiteral("Сохранение данных запроса");
        request.DefaultExt = QStringLiteral("txt");
        request.StartPath = QStringLiteral("query.txt");
        request.Filter = QStringLiteral("Файл текста (*.txt)|*.txt|Все файлы (*.*)|*.*");
        request.OverwritePrompt = true;
        const std::optional<QString> chosen = ChooseFile(request, this);
        if (!chosen)
            return;
        name = *chosen;
    }
    // The columns as the user arranged them in the grid.
    std::vector<int> order;
    const QHeaderView* header = ui->sgQueryView->horizontalHeader();
    // A visual index is a place on screen and logicalIndex turns it into the model column:
    // dragging column 2 of three to the front gives 2, 0, 1. The numbering column is in the list
    // too.
    for (int visual = 0; visual < FModel->columnCount(); ++visual)
        order.push_back(header->logicalIndex(visual));
    FData->SaveToFile(name.toStdString(), order);
}

void TQueryView::PrintQuery()
{
    if (!FData)
        return;
    std::vector<std::unique_ptr<TGeoObj>> list;
    FData->BuildGeoObjects(list);
    PrintKoordObjects(list, FHost ? FHost->CurrentMap() : nullptr);
}

void TQueryView::FindOnMap()
{
    if (!FData || !FHost)
        return;
    TDataBaseSet* set = FData->FindSet();
    if (!set)
        return;
    const QModelIndex current = ui->sgQueryView->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    // The placeholder row of an empty result holds no record number.
    if (row < 0 || row >= FData->RowCount())
        return;
    // The model row serves as the index into Rows() directly, as the model already leaves out the
    // heading.
    TEditObjPtr object = set->FindObjectByCode(FData->Rows()[size_t(row)].RecNo);
    if (!object) {
        ShowWarning("Объект на карте не найден!");
        return;
    }
    // Ownership goes to the host. The object must be set first, since ShowEditObj centres on the
    // object under edit.
    FHost->SetEditObj(std::move(object));
    FHost->ShowEditObj();
    FHost->FocusMap();
}

void TQueryView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui->sgQueryView->setFocus();
}

void TQueryView::done(int result)
{
    CloseResult();
    QDialog::done(result);
}

void TQueryView::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The editing panel is hidden while this window is active and shown once it loses activation.
    if (event->type() == QEvent::ActivationChange && FHost)
        FHost->ShowEditPanel(!isActiveWindow());
}
