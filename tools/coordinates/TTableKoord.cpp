/*
 * Builds and runs the coordinate catalogue window around a KoordTable, which holds the cell texts
 * and the rules for changing the object. A typed cell goes from the delegate to
 * KoordGridModel::setData, then through CommitCell to the table, and the model announces the
 * result. Commands that change points erase the main window's marks before and redraw them after,
 * mostly through AroundChange, and then UpdateTable refills rows, selection and labels. The
 * callbacks in FServices are tested before they are called, so they may be unset. Table rows count
 * from 1 and model rows from 0.
 */
#include "tools/coordinates/TTableKoord.h"

#include "mapmodel/store/TEditObj.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "tools/coordinates/KoordCommands.h"
#include "tools/coordinates/KoordLists.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

constexpr int COLUMN_WIDTHS[KOORD_COLUMNS] = {24, 72, 72, 72, 32, 24, 48};
constexpr int ROW_HEIGHT = 18;
// Frame allowance added to the columns' widths by mode.
constexpr int FRAME_WIDTH_XY = 15;
constexpr int FRAME_WIDTH_LENGTH = 19;
constexpr int FRAME_WIDTH_RADIUS = 17;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// The grid's view of KoordTable: grid row q shows table row q + 1 (table row
// 0 is the header).
class KoordGridModel : public QAbstractTableModel {
public:
    explicit KoordGridModel(TTableKoord& window) : QAbstractTableModel(&window), FWindow(window) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The table's row 0 is the header, which Qt asks for through headerData, so it is not
        // counted. A valid parent must give 0, as the cells have no children.
        return parent.isValid() ? 0 : FWindow.FTable.RowCount() - 1;
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : KOORD_COLUMNS; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return Q(FWindow.FTable.Cell(index.row() + 1, index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= KOORD_COLUMNS)
            return {};
        return Q(FWindow.FTable.Header(section));
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.column() > 0)
            f |= Qt::ItemIsEditable;
        return f;
    }
    // A commit of the cell editor: the text is stored and committed.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        // The text has to be in the table first, because KoordTable::CommitCell takes it from the
        // cell and, when an X, Y, length or radius does not convert, overwrites the cell with the
        // object's value.
        FWindow.FTable.SetCell(index.row() + 1, index.column(), value.toString().toStdString());
        FWindow.CommitCell(index.row() + 1, index.column());
        return true;
    }
    void Reset()
    {
        // A reset makes the view drop its selection, current cell and open editor, so UpdateTable
        // and UpdateCurrentRow call SelectRow after it.
        beginResetModel();
        endResetModel();
    }
    void Refresh()
    {
        // The whole grid is announced, since one committed cell can also change the row before or
        // after it; the selection survives, unlike after Reset.
        emit dataChanged(index(0, 0), index(std::max(rowCount() - 1, 0), KOORD_COLUMNS - 1));
        emit headerDataChanged(Qt::Horizontal, 0, KOORD_COLUMNS - 1);
    }
    void RowAppended()
    {
        beginInsertRows({}, rowCount() - 1, rowCount() - 1);
        endInsertRows();
    }
    void BeginRemoveLast()
    {
        // Qt wants this call while the row still exists and endRemoveRows after it is gone, so the
        // table may drop the row only between BeginRemoveLast and EndRemove.
        beginRemoveRows({}, rowCount() - 1, rowCount() - 1);
    }
    void EndRemove() { endRemoveRows(); }

private:
    TTableKoord& FWindow;
};

// The cell editor lets through only digits, ",", "-" and "."; Enter in it
// commits and moves the cursor on as the catalogue does.
class KoordCellDelegate : public QStyledItemDelegate {
public:
    explicit KoordCellDelegate(TTableKoord& window) : QStyledItemDelegate(&window), FWindow(window) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        auto* editor = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (!editor)
            editor = new QLineEdit(parent);
        // The pattern limits the characters, not their order: "1-2,,3" gets through and is turned
        // down by the conversion in CommitCell. The editor owns the validator.
        editor->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9,.\\-]*"), editor));
        return editor;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                const QModelIndex current = FWindow.sgKoord->currentIndex();
                emit commitData(editor);
                // NoHint keeps the view from choosing a next cell itself; MoveAfterEnter does
                // that, and only after the value is in the table, because a new row is added only
                // below a row with text.
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                FWindow.MoveAfterEnter(current.row() + 1, current.column());
                // Consumed, or the base delegate would commit and close the same editor again.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TTableKoord& FWindow;
};

TTableKoord::TTableKoord(TableKoordServices services, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), FServices(std::move(services))
{
    setObjectName("TableKoord");
    setWindowTitle("Каталог координат");
    BuildForm();
    // cbMapGotoClick returns while this flag is down, so putting the stored option into the box
    // does not write it back.
    FOptionsGuard = false;
    cbMapGoto->setChecked(FServices.MapGoto ? FServices.MapGoto() : true);
    FOptionsGuard = true;
    if (FServices.ReadPlace) {
        // -1 means not stored. Position and size are taken separately, each only as a complete
        // pair: x = 40 with y = -1 leaves the position to Qt, but a size of 300 by 500 is still
        // applied.
        int x = -1, y = -1, w = -1, h = -1;
        FServices.ReadPlace(x, y, w, h);
        if (x >= 0 && y >= 0)
            move(x, y);
        if (w >= 0 && h >= 0)
            resize(std::max(w, 1), std::max(h, 1));
    }
    FillCommandBox();
}

TTableKoord::~TTableKoord()
{
    // Covers a window destroyed without having been closed. WritePlace is called from here, so
    // whatever it uses must outlive the window.
    StorePlace();
}

void TTableKoord::BuildForm()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    auto* pnlTable = new QWidget(this);
    pnlTable->setObjectName("pnlTable");
    auto* top = new QHBoxLayout(pnlTable);
    top->setContentsMargins(0, 0, 0, 0);
    auto button = [&](QToolButton*& b, const char* name, const char* text, const char* hint) {
        b = new QToolButton(pnlTable);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        top->addWidget(b);
    };
    button(sbKoord, "sbKoord", "x,y", "x,y");
    button(sbLine, "sbLine", "xyl", "xyl");
    button(sbRadius, "sbRadius", "xyr", "xyr");
    for (QToolButton* b : {sbKoord, sbLine, sbRadius}) {
        b->setCheckable(true);
        // Auto-exclusive buttons with one parent release each other, so GetColumnMode finds one
        // mode. The slot hangs on clicked, which setChecked below does not emit; otherwise
        // ModeButtonClick would run before the grid exists.
        b->setAutoExclusive(true);
        connect(b, &QToolButton::clicked, this, [this] { ModeButtonClick(); });
    }
    sbLine->setChecked(true);
    button(sbPrint, "sbPrint", "П", "Печать координат/схемы");
    button(sbLoadAkt, "sbLoadAkt", "З", "загрузить файл *.akt");
    button(sbSaveAkt, "sbSaveAkt", "С", "сохранить файл *.akt");
    button(sbSaveText, "sbSaveText", "Т", "сохранить как текст");
    button(sbTextToClip, "sbTextToClip", "Б", "вставить в буфер");
    button(sbClipExcel, "sbClipExcel", "E", "копировать в буфер для Excel");
    button(sbPaste, "sbPaste", "В", "вставка из буфера");
    cbMapGoto = new QCheckBox("переход по карте", pnlTable);
    cbMapGoto->setObjectName("cbMapGoto");
    cbMapGoto->setToolTip("автоматический переход по карте");
    top->addWidget(cbMapGoto);
    top->addStretch();
    layout->addWidget(pnlTable);

    FModel = new KoordGridModel(*this);
    sgKoord = new QTableView(this);
    sgKoord->setObjectName("sgKoord");
    sgKoord->setModel(FModel);
    sgKoord->setItemDelegate(new KoordCellDelegate(*this));
    sgKoord->verticalHeader()->hide();
    sgKoord->verticalHeader()->setDefaultSectionSize(ROW_HEIGHT);
    sgKoord->setSelectionMode(QAbstractItemView::ContiguousSelection);
    sgKoord->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed);
    for (int c = 0; c < KOORD_COLUMNS; ++c)
        sgKoord->setColumnWidth(c, COLUMN_WIDTHS[c]);
    sgKoord->setContextMenuPolicy(Qt::CustomContextMenu);
    sgKoord->installEventFilter(this);
    layout->addWidget(sgKoord, 1);
    // Connected after setModel, which gives the view a new selection model. Clicks and arrow keys
    // thus reach RowSelected, while SelectRow silences this signal.
    connect(sgKoord->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (current.isValid())
                    RowSelected(current.row() + 1);
            });

    pmTable = new QMenu(this);
    pmTable->setObjectName("pmTable");
    auto item = [&](QMenu* menu, const char* name, const char* text, void (TTableKoord::*handler)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
    };
    item(pmTable, "miCopy", "Запомнить", &TTableKoord::miCopyClick);
    item(pmTable, "miCopyAllPoint", "Запомнить все точки", &TTableKoord::miCopyAllPointClick);
    item(pmTable, "miPaste", "Вставить", &TTableKoord::miPasteClick);
    item(pmTable, "miPasteInvert", "Вставить с конца", &TTableKoord::miPasteInvertClick);
    item(pmTable, "miDelPoint", "Удалить", &TTableKoord::miDelPointClick);
    item(pmTable, "miLoadAkt", "Загрузить файл *.akt ...", &TTableKoord::miLoadAktClick);
    QMenu* saveAs = pmTable->addMenu("Сохранить как");
    item(saveAs, "miSaveText", "Тестовый файл...", &TTableKoord::miSaveTextClick);
    item(saveAs, "miSaveAkt", "Файл *.akt ...", &TTableKoord::miSaveAktClick);
    connect(sgKoord, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmTable->popup(sgKoord->viewport()->mapToGlobal(at)); });

    auto* pnlInfo = new QWidget(this);
    pnlInfo->setObjectName("pnlInfo");
    auto* info = new QHBoxLayout(pnlInfo);
    info->setContentsMargins(0, 0, 0, 0);
    // info is captured by reference: once it is pointed at the layout of the metric panel, the
    // same lambda adds its labels there, and that layout moves them from pnlInfo to its own panel.
    auto label = [&](QLabel*& l, const char* name, const char* text) {
        l = new QLabel(text, pnlInfo);
        l->setObjectName(name);
        info->addWidget(l);
    };
    QLabel* pointTitle = nullptr;
    QLabel* countTitle = nullptr;
    QLabel* unit = nullptr;
    label(pointTitle, "Label1", "Точка:");
    label(lbCurNom, "lbCurNom", "    ");
    edCommand = new QComboBox(pnlInfo);
    edCommand->setObjectName("edCommand");
    edCommand->setEditable(true);
    // The history list decides what is kept, so the box must not add entries of its own on Enter.
    edCommand->setInsertPolicy(QComboBox::NoInsert);
    edCommand->installEventFilter(this);
    info->addWidget(edCommand, 1);
    brRun = new QPushButton("!", pnlInfo);
    brRun->setObjectName("brRun");
    brRun->setToolTip("выполнить команду");
    // As the default button it answers Enter in the dialog; the grid and the command box take the
    // key in eventFilter before the dialog sees it.
    brRun->setDefault(true);
    brRun->setAutoDefault(true);
    connect(brRun, &QPushButton::clicked, this, &TTableKoord::brRunClick);
    info->addWidget(brRun);
    info->addStretch();
    label(countTitle, "Label2", "Всего:");
    label(lbCountPoint, "lbCountPoint", "0");
    layout->addWidget(pnlInfo);

    auto* pnlObjMetric = new QWidget(this);
    pnlObjMetric->setObjectName("pnlObjMetric");
    info = new QHBoxLayout(pnlObjMetric);
    info->setContentsMargins(0, 0, 0, 0);
    label(lbSquareTitle, "Label3", "Площадь:");
    label(lbSquare, "lbSquare", "");
    info->addStretch();
    label(Label15, "Label15", "Периметр:");
    label(lbPerim, "lbPerim", "");
    label(unit, "Label4", "м");
    layout->addWidget(pnlObjMetric);

    connect(sbPrint, &QToolButton::clicked, this, &TTableKoord::sbPrintClick);
    connect(sbLoadAkt, &QToolButton::clicked, this, &TTableKoord::miLoadAktClick);
    connect(sbSaveAkt, &QToolButton::clicked, this, &TTableKoord::miSaveAktClick);
    connect(sbSaveText, &QToolButton::clicked, this, &TTableKoord::miSaveTextClick);
    connect(sbTextToClip, &QToolButton::clicked, this, &TTableKoord::sbTextToClipClick);
    connect(sbClipExcel, &QToolButton::clicked, this, &TTableKoord::sbClipExcelClick);
    connect(sbPaste, &QToolButton::clicked, this, &TTableKoord::sbPasteClick);
    connect(cbMapGoto, &QCheckBox::clicked, this, &TTableKoord::cbMapGotoClick);
}

// The buttons are the source of the mode; FTable gets its copy in FitWidthToColumns and
// UpdateTable. With neither of the two tested buttons down it is the plain x,y mode.
int TTableKoord::GetColumnMode() const
{
    if (sbRadius->isChecked())
        return KOORD_MODE_RADIUS;
    if (sbLine->isChecked())
        return KOORD_MODE_LENGTH;
    return KOORD_MODE_XY;
}

void TTableKoord::FitWidthToColumns()
{
    const int mode = GetColumnMode();
    // The window takes the visible columns plus the allowance: 24 + 72 + 72 + 15 = 183 for x,y,
    // 363 with lengths and 257 with radii.
    int width = mode == KOORD_MODE_XY ? FRAME_WIDTH_XY : mode == KOORD_MODE_LENGTH ? FRAME_WIDTH_LENGTH
                                                                                   : FRAME_WIDTH_RADIUS;
    const int lastColumn = mode == KOORD_MODE_XY ? 2 : mode == KOORD_MODE_LENGTH ? 6 : 3;
    // Columns beyond the mode's are hidden rather than cut off, so that a
    // wider window never shows stale cells.
    for (int c = 0; c < KOORD_COLUMNS; ++c) {
        sgKoord->setColumnHidden(c, c > lastColumn);
        if (c <= lastColumn)
            width += COLUMN_WIDTHS[c];
    }
    FTable.SetMode(mode);
    // The right edge stays put: a window at x = 500 that shrinks from 363 to 183 moves to 863 -
    // 183 = 680.
    const int right = x() + this->width();
    resize(width, height());
    move(right - width, y());
}

void TTableKoord::ModeButtonClick()
{
    FitWidthToColumns();
    UpdateTable();
}

void TTableKoord::RefreshGrid()
{
    FModel->Reset();
}

void TTableKoord::SelectRow(int row)
{
    if (row < 1 || row >= FTable.RowCount())
        return;
    // After a model reset there is no current cell and the X column is used; otherwise the cursor
    // keeps its column.
    const QModelIndex current = sgKoord->currentIndex();
    const int col = current.isValid() ? current.column() : 1;
    // Blocked so that following the object does not come back through RowSelected and select the
    // vertex again.
    QSignalBlocker block(sgKoord->selectionModel());
    sgKoord->setCurrentIndex(FModel->index(row - 1, col));
}

void TTableKoord::SetEditObj(TEditObj* obj)
{
    // An object made by sbPasteClick lives until another one is set. The table still points to it
    // after the reset, so SetObject has to follow at once.
    if (obj != FOwnObj.get())
        FOwnObj.reset();
    FTable.SetObject(obj);
    UpdateTable();
}

void TTableKoord::UpdateTable()
{
    TEditObj* obj = FTable.Object();
    if (!obj)
        return;
    FTable.SetMode(GetColumnMode());
    const int current = obj->Current();
    lbCurNom->setText(current >= 0 ? QString::number(current + 1) : QString("    "));
    lbCountPoint->setText(QString::number(obj->Count()));
    // The order counts: FillRows builds the rows and names the one to select, the reset makes the
    // view read them, and only then can the row be selected.
    const int row = FTable.FillRows();
    RefreshGrid();
    SelectRow(row);
    if (obj->Kind() == EDIT_CONTOUR) {
        lbSquareTitle->show();
        lbSquare->show();
        lbSquare->setText(Q(FTable.AreaText()));
    } else if (obj->Kind() == EDIT_LINE) {
        lbSquareTitle->hide();
        lbSquare->hide();
    }
    if (const std::string label = FTable.MetricLabel(); !label.empty()) {
        Label15->setText(Q(label));
        lbPerim->setText(Q(FTable.PerimeterText()));
    }
}

// The cheaper way to follow a change of the current vertex: only its row and the sides that touch
// it are rewritten, and the model is reset only when the table had to grow to the object's size.
void TTableKoord::UpdateCurrentRow()
{
    TEditObj* obj = FTable.Object();
    if (!obj || obj->Current() < 0)
        return;
    const int rowsBefore = FTable.RowCount();
    const int row = FTable.UpdateCurrentRow();
    if (row < 0)
        return;
    if (FTable.RowCount() != rowsBefore)
        RefreshGrid();
    else
        FModel->Refresh();
    SelectRow(row);
    lbCurNom->setText(QString::number(obj->Current() + 1));
    lbSquare->setText(Q(FTable.AreaText()));
    lbPerim->setText(Q(FTable.PerimeterText()));
}

bool TTableKoord::IsActive() const
{
    return isActiveWindow();
}

// With activeOnly the marks are left alone while another window is active. The answer is taken
// once, before the change, so that erasing and redrawing go by the same answer even if the change
// moves the focus.
void TTableKoord::AroundChange(bool activeOnly, const std::function<void()>& change)
{
    const bool marks = !activeOnly || IsActive();
    if (marks && FServices.EraseMarks)
        FServices.EraseMarks();
    change();
    if (marks && FServices.RedrawMarks)
        FServices.RedrawMarks();
}

void TTableKoord::CommitCell(int row, int col)
{
    if (!FTable.Object() || !FTable.FillGuard())
        return;
    const int rowsBefore = FTable.RowCount();
    bool changed = false;
    AroundChange(true, [&] { changed = FTable.CommitCell(row, col); });
    if (FTable.RowCount() != rowsBefore)
        RefreshGrid();
    else
        FModel->Refresh();
    if (changed) {
        TEditObj* obj = FTable.Object();
        lbCountPoint->setText(QString::number(obj->Count()));
        lbSquare->setText(Q(FTable.AreaText()));
        lbPerim->setText(Q(FTable.PerimeterText()));
    }
}

// Enter leads from X to Y, then in radius mode on to the radius, otherwise to X of the next row.
// In length mode a length leads to the degrees, and the columns after it to the next row.
void TTableKoord::MoveAfterEnter(int row, int col)
{
    const int mode = GetColumnMode();
    int nextCol = 1;
    bool nextRow = true;
    if (col == 1) {
        nextCol = 2;
        nextRow = false;
    } else if (col == 2 && mode == KOORD_MODE_RADIUS) {
        nextCol = 3;
        nextRow = false;
    } else if (col == 3 && mode == KOORD_MODE_LENGTH) {
        nextCol = 4;
        nextRow = false;
    }
    int target = row;
    if (nextRow) {
        // Below the last row a new one appears only when X or Y is filled, so repeated Enter on a
        // blank last row stays in it instead of piling up empty rows.
        if (row + 1 < FTable.RowCount()) {
            target = row + 1;
        } else if (FTable.RowHasText(row)) {
            FTable.AppendEmptyRow();
            FModel->RowAppended();
            target = row + 1;
        }
    }
    const QModelIndex index = FModel->index(target - 1, nextCol);
    // Unlike SelectRow this lets currentChanged through, so a vertex in the new row is selected
    // too; then the editor opens at once for further typing.
    sgKoord->setCurrentIndex(index);
    sgKoord->edit(index);
}

void TTableKoord::RowSelected(int row)
{
    TEditObj* obj = FTable.Object();
    if (!obj || !IsActive() || row < 1 || row > obj->Count())
        return;
    if (FServices.SelectVertex)
        FServices.SelectVertex(row - 1);
    lbCurNom->setText(QString::number(obj->Current() + 1));
}

bool TTableKoord::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // A cell editor has the focus while an edit is pending.
    const QWidget* focus = QApplication::focusWidget();
    const bool editing = focus && focus != sgKoord && sgKoord->isAncestorOf(focus);
    // Window keys first, as with key preview.
    if (key->key() == Qt::Key_Escape && !editing) {
        if (FServices.FocusMainWindow)
            FServices.FocusMainWindow();
        // Consumed, as QDialog would close the window on Escape.
        return true;
    }
    if (key->key() == Qt::Key_Insert && !editing) {
        InsertPoint((key->modifiers() & Qt::ControlModifier) != 0);
        return true;
    }
    if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier) && !editing) {
        miDelPointClick();
        return true;
    }
    if (watched == edCommand && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        brRunClick();
        // Consumed so that the default button does not run the command a second time.
        return true;
    }
    if (watched != sgKoord)
        return QDialog::eventFilter(watched, event);
    const QModelIndex current = sgKoord->currentIndex();
    const int row = current.isValid() ? current.row() + 1 : 0;
    const int last = FTable.RowCount() - 1;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current.isValid() && current.column() > 0)
            sgKoord->edit(current);
        return true;
    case Qt::Key_Down:
        // The row is added before the key goes on to the view, whose own handling then steps down
        // into it.
        if (row == last && FTable.RowHasText(row)) {
            FTable.AppendEmptyRow();
            FModel->RowAppended();
        }
        return false;
    case Qt::Key_Up:
        // The same conditions as in RemoveBlankLastRow, checked beforehand because a removal
        // announced to Qt has to take place. With 3 vertices a blank row 4 goes, while row 3 stays
        // whatever its cells hold.
        if (row == last && row > 1 && !FTable.RowHasText(row) && row > (EditObj() ? EditObj()->Count() : 0)) {
            FModel->BeginRemoveLast();
            FTable.RemoveBlankLastRow();
            FModel->EndRemove();
            // Removing the row already moves the cursor to the one above; passing the key on would
            // move it twice.
            return true;
        }
        return false;
    default:
        break;
    }
    return false;
}

void TTableKoord::InsertPoint(bool before)
{
    if (!FTable.Object())
        return;
    int row = -1;
    AroundChange(true, [&] { row = FTable.InsertVertex(before); });
    // InsertVertex has already refilled the table, but the view and the labels learn of the new
    // vertex only here.
    UpdateTable();
    SelectRow(row);
}

bool TTableKoord::SelectedBlock(int& firstRow, int& lastRow, int& firstCol, int& lastCol) const
{
    const QItemSelection selection = sgKoord->selectionModel()->selection();
    if (selection.isEmpty()) {
        const QModelIndex current = sgKoord->currentIndex();
        if (!current.isValid())
            return false;
        firstRow = lastRow = current.row() + 1;
        firstCol = lastCol = current.column();
        return true;
    }
    // Contiguous selection mode gives a single rectangle, so the first range is the whole
    // selection. Rows become table rows, columns stay as they are.
    const QItemSelectionRange& range = selection.first();
    firstRow = range.top() + 1;
    lastRow = range.bottom() + 1;
    firstCol = range.left();
    lastCol = range.right();
    return true;
}

void TTableKoord::miDelPointClick()
{
    if (!FTable.Object())
        return;
    int first = 0, last = 0, left = 0, right = 0;
    if (!SelectedBlock(first, last, left, right))
        return;
    // The marks are treated even when this window is not active, unlike for typed cells. Selected
    // rows beyond the vertices are passed over by DeleteRows.
    AroundChange(false, [&] { FTable.DeleteRows(first, last); });
    UpdateTable();
}

void TTableKoord::miCopyClick()
{
    int first = 0, last = 0, left = 0, right = 0;
    if (!FServices.PointsClipboard || !SelectedBlock(first, last, left, right))
        return;
    // The selection has to be the X and Y columns over two or more rows; anything else leaves the
    // remembered points as they were.
    FTable.Remember(first, last, left, right, *FServices.PointsClipboard);
}

void TTableKoord::miCopyAllPointClick()
{
    // The column check is off, since it would refuse an object with a single vertex: last - first
    // is then 0.
    if (FServices.PointsClipboard)
        FTable.Remember(1, FTable.RowCount() - 1, 1, 2, *FServices.PointsClipboard, false);
}

void TTableKoord::miPasteClick()
{
    if (!FTable.Object() || !FServices.PointsClipboard)
        return;
    AroundChange(false, [&] { FTable.PasteRemembered(*FServices.PointsClipboard, false); });
    UpdateTable();
}

void TTableKoord::miPasteInvertClick()
{
    if (!FTable.Object() || !FServices.PointsClipboard)
        return;
    AroundChange(false, [&] { FTable.PasteRemembered(*FServices.PointsClipboard, true); });
    UpdateTable();
}

void TTableKoord::brRunClick()
{
    const std::string text = Trim(edCommand->currentText().toStdString());
    // The line enters the history before it is parsed, so one with a mistake can be called up and
    // corrected.
    AddKoordCommandToHistory(KoordCommandList, text);
    FillCommandBox();
    edCommand->setCurrentText(Q(text));
    TKoordCommandList list;
    try {
        ParseKoordCommands(text, list);
    } catch (const Exception& e) {
        ShowError(e.Message());
        return;
    }
    TEditObj* obj = FTable.Object();
    // The run needs a start vertex; without one the line stays in the
    // history only.
    if (list.empty() || !obj || obj->Count() == 0 || obj->Current() < 0)
        return;
    AroundChange(true, [&] { RunKoordTraverse(list, *obj); });
    UpdateTable();
}

void TTableKoord::FillCommandBox()
{
    // Clearing and refilling change the edit line of the box, so its text is kept here and put
    // back at the end.
    const QString text = edCommand->currentText();
    edCommand->clear();
    for (int i = 0; i < KoordCommandList.Count(); ++i)
        edCommand->addItem(Q(KoordCommandList[i]));
    edCommand->setCurrentText(text);
}

bool TTableKoord::RunFileDialog(QFileDialog& dialog)
{
    if (FServices.ShowFileDialog)
        return FServices.ShowFileDialog(dialog);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<std::string> TTableKoord::AskFileName(const char* name, const char* title, const char* filter,
                                                     const char* suffix, bool save)
{
    QFileDialog dialog(this, QString::fromUtf8(title), QString(), QString::fromUtf8(filter));
    dialog.setObjectName(name);
    // Saving asks before it overwrites; opening needs an existing file.
    if (save)
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    else
        dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(suffix);
    if (!RunFileDialog(dialog) || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

namespace {

const char* const AKT_FILTER = "Файлы (*.akt);;Все файлы (*.*)";

} // namespace

void TTableKoord::miSaveAktClick()
{
    TEditObj* obj = FTable.Object();
    if (!obj || obj->Count() == 0)
        return;
    const auto file = AskFileName("sdSaveAkt", "Сохранить файл координат", AKT_FILTER, "akt", true);
    if (!file)
        return;
    try {
        SaveAktFile(*obj, *file);
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

void TTableKoord::miLoadAktClick()
{
    TEditObj* obj = FTable.Object();
    if (!obj)
        return;
    const auto file = AskFileName("odLoadAkt", "Выбор файла координат", AKT_FILTER, "akt", false);
    if (!file)
        return;
    try {
        AroundChange(true, [&] { LoadAktFile(*obj, *file); });
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
    UpdateTable();
}

void TTableKoord::miSaveTextClick()
{
    TEditObj* obj = FTable.Object();
    if (!obj || obj->Count() == 0)
        return;
    const auto file = AskFileName("sdSaveText", "", "Текстовый файл (*.txt);;Все файлы (*.*)", "txt", true);
    if (!file)
        return;
    try {
        SaveKrdCatalogueText(*obj, *file);
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

void TTableKoord::sbTextToClipClick()
{
    TEditObj* obj = FTable.Object();
    if (!obj || obj->Count() == 0)
        return;
    QGuiApplication::clipboard()->setText(Q(KrdCatalogueClipText(*obj)));
}

void TTableKoord::sbClipExcelClick()
{
    TEditObj* obj = FTable.Object();
    if (!obj || obj->Count() == 0)
        return;
    int first = 0, last = 0, left = 0, right = 0;
    // A single cell counts as no selection, because SelectedBlock also reports a mere cursor
    // position as one cell: the whole table is copied then, and a larger block goes out as its
    // cells stand.
    if (!SelectedBlock(first, last, left, right) || (first == last && left == right)) {
        QGuiApplication::clipboard()->setText(Q(KrdSpreadsheetText(*obj)));
        return;
    }
    std::vector<std::vector<std::string>> rows;
    for (int r = first; r <= last && r < FTable.RowCount(); ++r) {
        std::vector<std::string>& cells = rows.emplace_back();
        for (int c = left; c <= right; ++c)
            cells.push_back(FTable.Cell(r, c));
    }
    QGuiApplication::clipboard()->setText(Q(KrdCellsText(rows)));
}

void TTableKoord::sbPasteClick()
{
    if (!FTable.Object()) {
        // The pasted points make a new object, which this window owns.
        auto obj = std::make_unique<TEditObj>(FServices.View);
        TEditObj* raw = obj.get();
        // SetEditObj runs first, as it frees an object owned earlier; ownership of the new one is
        // taken after. The object stays set even when the clipboard turns out empty.
        SetEditObj(raw);
        FOwnObj = std::move(obj);
    }
    TEditObj* obj = FTable.Object();
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    if (!text.empty()) {
        // Rubber lines come off before the marks and return after them, so the drawing is undone
        // and redone in mirrored order. This happens whether or not the window is active.
        if (FServices.HideRubberLines)
            FServices.HideRubberLines();
        if (FServices.EraseMarks)
            FServices.EraseMarks();
        PasteKoordText(*obj, text);
        if (FServices.RedrawMarks)
            FServices.RedrawMarks();
        if (FServices.ShowRubberLines)
            FServices.ShowRubberLines();
    }
    UpdateTable();
}

void TTableKoord::sbPrintClick()
{
    TEditObj* obj = FTable.Object();
    if (!obj)
        return;
    // Unset services stand for no map and blank field names; with a blank first field the printed
    // object takes no number or name from its record.
    PrintKoordCatalogue(*obj, FServices.Map ? FServices.Map() : nullptr,
                        FServices.KrdField1 ? FServices.KrdField1() : std::string(),
                        FServices.KrdField2 ? FServices.KrdField2() : std::string());
}

void TTableKoord::cbMapGotoClick()
{
    if (!FOptionsGuard)
        return;
    if (FServices.SetMapGoto)
        FServices.SetMapGoto(cbMapGoto->isChecked());
}

void TTableKoord::StorePlace()
{
    if (FServices.WritePlace)
        FServices.WritePlace(x(), y(), width(), height());
}

void TTableKoord::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Pulled back onto the screen.
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // The lower limit is applied last and wins: with an available height of 1040, a window 400
        // high at y = 900 moves to 632, and one taller than the area starts at 0.
        const int left = std::max(0, std::min(x(), area.width() - 38));
        const int top = std::max(0, std::min(y(), area.height() - height() - 8));
        move(left, top);
    }
    // Comes after the move, so the right edge that is kept is the corrected one. The width now
    // follows the columns, and of a stored size only the height remains.
    FitWidthToColumns();
    UpdateTable();
}

void TTableKoord::closeEvent(QCloseEvent* event)
{
    StorePlace();
    QDialog::closeEvent(event);
}
