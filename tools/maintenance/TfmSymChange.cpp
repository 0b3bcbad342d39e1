/*
 * Lets the user edit a table of sign replacements for one sign layer and then runs it over the
 * layer's store. SetLayer fills FItems from the store, and FItems stays the single source of what
 * the grid shows: the table widget holds no cell texts, so the delegate calls back into the form,
 * which reads the row's item at paint time. The sign picker and the angle field therefore change
 * the item first and repaint its cell afterwards. btOkClick hands the layer and the list to
 * RunSymChange.
 */
#include "tools/maintenance/TfmSymChange.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/Palette.h"
#include "foundation/drawing/TDrawInfo.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TFSSymbol.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/layers/TSymLayer.h"
#include "platform/canvas/QtCanvas.h"
#include "tools/styleeditor/TStyleSelect.h"
#include "ui_TfmSymChange.h"

#include <QHeaderView>
#include <QPainter>
#include <QShowEvent>
#include <QStyledItemDelegate>

namespace {

constexpr int TEXT_GAP = 3;

// Every cell of the grid is drawn by the form.
class SymCellDelegate : public QStyledItemDelegate {
public:
    SymCellDelegate(TfmSymChange& form, QObject* parent) : QStyledItemDelegate(parent), FForm(form) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class paints background and selection first; the form's preview and text go on
        // top and would be covered in the other order.
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.state & QStyle::State_Selected ? option.palette.color(QPalette::HighlightedText)
                                                               : option.palette.color(QPalette::Text));
        FForm.dgSymTableDrawCell(*painter, index.row(), index.column(), option.rect);
        painter->restore();
    }

private:
    TfmSymChange& FForm;
};

void DrawSignPreview(QPainter& painter, const QRect& square, TFSPoint& style)
{
    TFSSymbol* variant = style.SymbolForScale(TfmSymChange::PREVIEW_SCALE);
    if (!variant)
        return;
    painter.save();
    {
        // The inner block ends the canvas's life before painter.restore() below, so the canvas
        // does not outlive the painter state it worked in.
        QtCanvas canvas(painter);
        // QRect::right() and bottom() are the last pixels inside, hence the +1 for exclusive
        // edges: a square at left 45 with side 75 has right() 119 and ends at 120.
        canvas.IntersectClipRect(square.left(), square.top(), square.right() + 1, square.bottom() + 1);
        canvas.SelectPalette(ProgramPalette());
        TDrawInfo info;
        info.SetCanvas(&canvas);
        info.Rect = TRect{square.left(), square.top(), square.right() + 1, square.bottom() + 1};
        info.SetPixelsPerMM(ScreenPixelsPerInch() / 25.4);
        info.MapScale = TfmSymChange::PREVIEW_SCALE;
        info.Color = -1;
        variant->DrawPreview(info, true);
    }
    painter.restore();
}

std::string SignText(int32_t sign, const TFSPoint* style)
{
    return std::to_string(sign) + " : " + (style ? style->Name() : std::string("символ не найден!"));
}

} // namespace

TfmSymChange::TfmSymChange(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfmSymChange>())
{
    ui->setupUi(this);
    ui->dgSymTable->viewport()->installEventFilter(this);
    setObjectName("fmSymChange");
    QTableWidget* grid = ui->dgSymTable;
    grid->setItemDelegate(new SymCellDelegate(*this, grid));
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->verticalHeader()->setDefaultSectionSize(ROW_HEIGHT);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { dgSymTableDblClick(); });
    // textChanged also fires on setText, so the angle buttons below reach the current row through
    // this same connection.
    connect(ui->edSymAngle, &QLineEdit::textChanged, this, [this] { edSymAngleChange(); });
    const struct {
        QToolButton* Button;
        const char* Text;
    } angles[] = {
        {ui->sbAngleUp, "0"},         {ui->sbAngleRight, "90"},    {ui->sbAngleDown, "180"},
        {ui->sbAngleLeft, "270"},     {ui->sbRotateLeft90, "-90"}, {ui->sbRotateRight, "+90"},
        {ui->sbRotate180, "+180"},    {ui->sbAngleClear, ""},
    };
    for (const auto& angle : angles) {
        const QString text = QString::fromUtf8(angle.Text);
        connect(angle.Button, &QToolButton::clicked, this, [this, text] { ui->edSymAngle->setText(text); });
    }
    connect(ui->btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
    connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
    RebuildGrid();
}

TfmSymChange::~TfmSymChange() = default;

// A null layer leaves the former one in place. If the store cannot be opened, the list stays empty
// after Clear and RebuildGrid shows the disabled grid.
void TfmSymChange::SetLayer(TSymLayer* layer)
{
    if (!layer)
        return;
    FLayer = layer;
    ui->lbLayerName->setText(QString::fromStdString(layer->Name()));
    ui->lbLayerFile->setText(QString::fromStdString(layer->GetFileName()));
    FStyleFile = layer->GetStyleFile();
    FItems.StyleFile = FStyleFile;
    FItems.Clear();
    if (layer->EnsureStoreOpen())
        CollectSigns(*layer->Store(), FItems);
    RebuildGrid();
}

void TfmSymChange::RebuildGrid()
{
    QTableWidget* grid = ui->dgSymTable;
    const int rows = FItems.Count();
    grid->setRowCount(rows > 0 ? rows : 1);
    grid->setEnabled(rows > 0);
    for (int r = 0; r < grid->rowCount(); ++r)
        grid->setRowHeight(r, ROW_HEIGHT);
    if (rows > 0)
        grid->setCurrentCell(0, 1);
    // The grid's own model knows nothing of FItems, so new contents with an unchanged row count
    // need an explicit repaint.
    grid->viewport()->update();
}

void TfmSymChange::FormActivate()
{
    QTableWidget* grid = ui->dgSymTable;
    grid->setColumnWidth(0, 45);
    grid->setColumnWidth(3, 90);
    // A viewport 780 wide gives (780 - 180) / 2 = 300 for each sign column; below 180 the max
    // keeps the widths at 0 instead of negative.
    const int rest = std::max(grid->viewport()->width() - 180, 0) / 2;
    grid->setColumnWidth(1, rest);
    grid->setColumnWidth(2, rest);
}

void TfmSymChange::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; they
    // keep the widths the user has dragged.
    if (!event->spontaneous()) {
        FormActivate();
        FFitPending = true;
    }
}

bool TfmSymChange::eventFilter(QObject* watched, QEvent* event)
{
    if (FFitPending && watched == ui->dgSymTable->viewport() && event->type() == QEvent::Resize) {
        // Cleared before FormActivate, since new column widths can resize the viewport again
        // through the scroll bars. Later resizes then leave the user's widths alone.
        FFitPending = false;
        FormActivate();
    }
    return QDialog::eventFilter(watched, event);
}

const TSymChangeItem* TfmSymChange::RowItem(int row) const
{
    // Covers a currentRow() of -1 as well as the placeholder row of an empty table, so callers
    // need only test for null.
    return row >= 0 && row < FItems.Count() ? &FItems.Item(row) : nullptr;
}

std::string TfmSymChange::CellText(int row, int column) const
{
    const TSymChangeItem* item = RowItem(row);
    if (!item)
        return {};
    switch (column) {
    case 0:
        return std::to_string(row + 1) + " ";
    case 1:
        return SignText(item->OldSign, item->OldStyle);
    case 2:
        return SignText(item->NewSign, item->NewStyle);
    case 3:
        return item->AngleText;
    default:
        return {};
    }
}

bool TfmSymChange::CellRed(int row, int column) const
{
    const TSymChangeItem* item = RowItem(row);
    return item && column == 3 && item->AngleMode == 3;
}

void TfmSymChange::dgSymTableDrawCell(QPainter& painter, int row, int column, const QRect& rect)
{
    const TSymChangeItem* item = RowItem(row);
    if (!item)
        return;
    const QString text = QString::fromStdString(CellText(row, column));
    QRect textRect = rect;
    if (column == 1 || column == 2) {
        TFSPoint* style = column == 1 ? item->OldStyle : item->NewStyle;
        // The preview takes a square as wide as the row is high; in a 75-pixel row starting at 45
        // the text begins at 45 + 75 + 3 = 123.
        const QRect square(rect.left(), rect.top(), rect.height(), rect.height());
        if (style)
            DrawSignPreview(painter, square, *style);
        textRect.setLeft(square.right() + 1 + TEXT_GAP);
    }
    if (CellRed(row, column))
        painter.setPen(Qt::red);
    const Qt::Alignment align = column == 0 || column == 3 ? Qt::AlignRight : Qt::AlignLeft;
    painter.drawText(textRect, int(align | Qt::AlignVCenter), text);
}

void TfmSymChange::RepaintRow(int row, int column)
{
    QTableWidget* grid = ui->dgSymTable;
    grid->viewport()->update(grid->visualRect(grid->model()->index(row, column)));
}

void TfmSymChange::dgSymTableDblClick()
{
    const int row = ui->dgSymTable->currentRow();
    if (!RowItem(row) || !FStyleFile)
        return;
    // The reference is held across the modal picker, so nothing may refill FItems while it is
    // open.
    TSymChangeItem& item = FItems.Item(row);
    TStyleSelect select(this);
    select.Root = &FStyleFile->Root();
    select.KindSet = 7;
    select.SetStyleCode(item.NewSign);
    const int result = ShowDialog ? ShowDialog(select) : select.exec();
    if (result != QDialog::Accepted || !select.Selected)
        return;
    item.NewSign = select.GetStyleCode();
    // Number and style must change together: the cell takes the number from one, the name and
    // preview from the other.
    item.NewStyle = FStyleFile->FindPoint(item.NewSign);
    RepaintRow(row, 2);
}

void TfmSymChange::edSymAngleChange()
{
    const int row = ui->dgSymTable->currentRow();
    if (!RowItem(row))
        return;
    FItems.Item(row).SetAngleText(ui->edSymAngle->text().toStdString());
    RepaintRow(row, 3);
}

void TfmSymChange::btOkClick()
{
    if (!FLayer)
        return;
    FLastRun = SymChangeRun{};
    const SymChangeOutcome outcome = RunSymChange(*FLayer, FItems, UserLevel, FLastRun);
    // Judged by the blocks written and not by the outcome, so a run that ended early after writing
    // is still reported. The empty() test keeps a repeated OK from adding the layer twice.
    if (FLastRun.BlocksWritten > 0 && FRewritten.empty())
        FRewritten.push_back(FLayer);
    if (outcome != SymChangeOutcome::Refused)
        accept();
}

QLabel* TfmSymChange::lbLayerName() const { return ui->lbLayerName; }
QLabel* TfmSymChange::lbLayerFile() const { return ui->lbLayerFile; }
QTableWidget* TfmSymChange::dgSymTable() const { return ui->dgSymTable; }
QLineEdit* TfmSymChange::edSymAngle() const { return ui->edSymAngle; }
QPushButton* TfmSymChange::btOk() const { return ui->btOk; }
QPushButton* TfmSymChange::btCancel() const { return ui->btCancel; }

QToolButton* TfmSymChange::AngleButton(const char* name) const
{
    // Null when no button has that object name.
    return findChild<QToolButton*>(QString::fromUtf8(name));
}
