/*
 * Lists the signs of one layer in a grid whose cells open editors but never change data. Each
 * showing or activation of the window makes FormActivate reload the layer and copy its records
 * into plain rows, which replace the model's contents in one reset. The view reads only those
 * copies, so it does not touch the layer while painting. Editing is stopped twice: the delegate
 * writes nothing back and the model refuses setData.
 */
#include "tools/objecttools/TfmSymKoord.h"

#include "mapmodel/layers/TSym.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/layers/TSymList.h"
#include "mapmodel/store/StoreRecords.h"
#include "platform/core/TextUtils.h"

#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QVBoxLayout>

#include <array>

namespace {

// Sizes both tables below and the model. The meaning of each column is also fixed by the switches
// in data and EditText, so a new column needs all of them changed together.
constexpr int COLUMNS = 5;
constexpr std::array<const char*, COLUMNS> HEADERS{"№", "X, м", "Y, м", "код БД", "символ"};
constexpr std::array<int, COLUMNS> WIDTHS{25, 100, 100, 80, 80};

} // namespace

void SymKoordModel::SetRows(std::vector<SymKoordRow> rows)
{
    // The reset makes the view drop its indexes and any open editor, which could otherwise point
    // at rows that are gone.
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
}

int SymKoordModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(FRows.size());
}

int SymKoordModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : COLUMNS;
}

QVariant SymKoordModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(FRows.size()))
        return {};
    const SymKoordRow& row = FRows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0: return QString::number(index.row() + 1);
        // Coordinates are held in hundredths of a metre: 1234567 becomes 12345.67. The cell text
        // goes through FormatThousands, while EditText uses a plain "%.2f" for the editor.
        case 1: return QString::fromStdString(FormatThousands(row.X / 100.0, 2));
        case 2: return QString::fromStdString(FormatThousands(row.Y / 100.0, 2));
        case 3: return QString::number(row.DataCode);
        case 4: return QString::number(row.SignCode);
        default: return {};
        }
    case Qt::EditRole: return EditText(index.row(), index.column());
    case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignTop);
    default: return {};
    }
}

QString SymKoordModel::EditText(int r, int column) const
{
    // The delegate calls this with bare numbers, past the index check in data, so the row is
    // checked here again.
    if (r < 0 || r >= int(FRows.size()))
        return {};
    const SymKoordRow& row = FRows[size_t(r)];
    switch (column) {
    case 0: return QString::number(r + 1);
    case 1: return QString::fromStdString(Format("%.2f", row.X / 100.0));
    case 2: return QString::fromStdString(Format("%.2f", row.Y / 100.0));
    case 3: return QString::number(row.DataCode);
    case 4: return QString::number(row.SignCode);
    default: return {};
    }
}

QVariant SymKoordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal header has texts; the bounds also protect the array access below.
    if (orientation != Qt::Horizontal || section < 0 || section >= COLUMNS)
        return {};
    switch (role) {
    case Qt::DisplayRole: return QString::fromUtf8(HEADERS[size_t(section)]);
    case Qt::TextAlignmentRole: return int(Qt::AlignHCenter | Qt::AlignTop);
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    default: return {};
    }
}

Qt::ItemFlags SymKoordModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Column 0 is the grid's fixed column; the others open an editor that
    // shows the value and changes nothing.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() > 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool SymKoordModel::setData(const QModelIndex&, const QVariant&, int)
{
    // Reports every change as refused, whoever asks; rows are replaced through SetRows only.
    return false;
}

void SymKoordDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The option is const, so a copy is shifted: the text starts 2 pixels lower and ends 4 pixels
    // before the right edge in column 0, 2 in the others.
    QStyleOptionViewItem shifted(option);
    shifted.rect.adjust(0, 2, index.column() == 0 ? -4 : -2, 0);
    QStyledItemDelegate::paint(painter, shifted, index);
}

void SymKoordDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // The cast is unchecked, so this delegate may serve only a view set directly on a
        // SymKoordModel; a proxy model in between would break it.
        auto* model = static_cast<const SymKoordModel*>(index.model());
        line->setText(model->EditText(index.row(), index.column()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

// Editable cells make the view commit when an editor closes. The base class would pass the text to
// the model; the empty body drops it.
void SymKoordDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

TfmSymKoord::TfmSymKoord(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmSymKoord");
    setWindowTitle(QString::fromUtf8("Каталог объектов"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    plTop = new QWidget(this);
    plTop->setObjectName("plTop");
    plBottom = new QWidget(this);
    plBottom->setObjectName("plBottom");
    dgSymKoord = new QTableView(this);
    dgSymKoord->setObjectName("dgSymKoord");
    // The model and delegate are members of the dialog; the view takes ownership of neither.
    dgSymKoord->setModel(&FModel);
    dgSymKoord->setItemDelegate(&FDelegate);
    dgSymKoord->verticalHeader()->hide();
    dgSymKoord->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    dgSymKoord->horizontalHeader()->setMinimumSectionSize(8);
    // Selecting a cell is enough to open its editor, except in column 0, which flags leaves not
    // editable.
    dgSymKoord->setEditTriggers(QAbstractItemView::AllEditTriggers);
    for (int c = 0; c < COLUMNS; ++c)
        dgSymKoord->setColumnWidth(c, WIDTHS[size_t(c)]);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plTop);
    layout->addWidget(dgSymKoord, 1);
    layout->addWidget(plBottom);
    resize(420, 400);
}

TfmSymKoord::~TfmSymKoord() = default;

// Runs on showing and again on activation, so one opening may read the layer twice; each run
// replaces all the rows. With no layer set, the present rows stay.
void TfmSymKoord::FormActivate()
{
    if (!FSymLayer)
        return;
    // Must precede SymList, so that the pointer taken below belongs to the list as it is after
    // loading.
    FSymLayer->LoadSymList();
    std::vector<SymKoordRow> rows;
    if (const TSymList* list = FSymLayer->SymList()) {
        // LoadSymList leaves the list of an earlier read when the store
        // cannot be opened now; the window then shows the header only.
        if (FSymLayer->HasOpenStore()) {
            rows.reserve(size_t(list->GetCount()));
            for (int i = 0; i < list->GetCount(); ++i) {
                const RecordImage& record = list->Sym(i)->Record;
                // The values are given by position, so their order must follow the fields of
                // SymKoordRow.
                rows.push_back(SymKoordRow{record.Word(SIGN_X), record.Word(SIGN_Y), record.Word(SIGN_CODE),
                                           record.Word(SIGN_NUMBER)});
            }
        }
    }
    // Also reached with no rows, when there is no list or no open store, so that old signs do not
    // stay on display.
    FModel.SetRows(std::move(rows));
}

void TfmSymKoord::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window shown without becoming active (offscreen, or behind a
    // modal dialog) still lists the layer.
    FormActivate();
}

void TfmSymKoord::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The event is sent both on gaining and on losing activation; only gaining it reloads the
    // list.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}
