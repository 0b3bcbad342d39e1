/*
 * Lists the point styles held in FSymbols, lets the user pick one by click or by code, and draws
 * each entry from the style itself. The model supplies the rows and the delegate sends painting
 * back to DrawEntry. A pick from either side ends in SetCurrent, which keeps the sign, its code
 * and the OK button in step. The styles belong to a tree that can change meanwhile, so FollowTree
 * runs before a style is looked up or handed out; painting instead puts the refill off until the
 * event loop runs.
 */
#include "tools/styleeditor/TSelSymbol.h"

#include "ui_TSelSymbol.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/TDrawInfo.h"
#include "foundation/styles/TFSGroup.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TFSSymbol.h"
#include "foundation/styles/TStyleFile.h"

#include "platform/canvas/QtCanvas.h"

#include <QAbstractListModel>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <exception>

class TSelSymbol::Model : public QAbstractListModel {
public:
    // Stores the reference and nothing more: FSymbols is declared after FModel, so the list is not
    // yet constructed when this runs and must not be read here.
    explicit Model(const TSymGroupList& list) : FList(list) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : FList.Count(); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const TFSPoint* style = FList.Item(index.row());
        // Tested before Name() is called, so that no name is read from a style of a changed tree;
        // the row gives no text until the refill.
        if (!style || role != Qt::DisplayRole || FList.OutOfDate())
            return {};
        return QString::fromStdString(style->Name());
    }

    // Around every change of the list.
    void Begin() { beginResetModel(); }
    // The reset also drops the view's selection without a selectionChanged signal, so Refill has
    // to select the sign again itself.
    void End() { endResetModel(); }

private:
    const TSymGroupList& FList;
};

namespace {

class EntryDelegate : public QStyledItemDelegate {
public:
    EntryDelegate(TSelSymbol& form, QObject* parent) : QStyledItemDelegate(parent), FForm(form) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), TSelSymbol::ENTRY_HEIGHT};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        FForm.DrawEntry(*painter, option.rect, index.row(), (option.state & QStyle::State_Selected) != 0);
    }

private:
    TSelSymbol& FForm;
};

// The pen, brush and font of the canvas set aside while the sign draws;
// its tools freed on every exit.
class SignDrawScope {
public:
    SignDrawScope(Canvas& canvas, TFSSymbol& sign, double pixelsPerMm) : FCanvas(canvas), FSign(sign)
    {
        FSign.CreateTools(pixelsPerMm);
        SelectNullObjects(FCanvas, FSaved);
    }
    ~SignDrawScope()
    {
        // The canvas gets its own objects back first, so that the sign's tools are no longer in
        // use when they are freed.
        RestoreGdiObjects(FCanvas, FSaved);
        FSign.FreeTools();
    }
    SignDrawScope(const SignDrawScope&) = delete;
    SignDrawScope& operator=(const SignDrawScope&) = delete;

private:
    Canvas& FCanvas;
    TFSSymbol& FSign;
    TSavedGdiObjects FSaved;
};

// Half of ENTRY_HEIGHT: in an entry whose top is at 60 the sign's point lies at 75, midway down.
constexpr int SIGN_ORIGIN = 15;
constexpr int NAME_LEFT = 30 + 3;
constexpr int NAME_TOP = 7;

} // namespace

TSelSymbol::TSelSymbol(QWidget* parent, PlaceStore place)
    : QDialog(parent), FUi(std::make_unique<Ui::TSelSymbol>()), FModel(std::make_unique<Model>(FSymbols)),
      FPlace(std::move(place))
{
    FUi->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    edCodStyle = FUi->edCodStyle;
    btFindStyle = FUi->btFindStyle;
    btOk = FUi->btOk;
    btCancel = FUi->btCancel;
    lbxSymbol = FUi->lbxSymbol;

    lbxSymbol->setModel(FModel.get());
    lbxSymbol->setItemDelegate(new EntryDelegate(*this, lbxSymbol));
    // Dots per inch over millimetres per inch: 96 dpi gives about 3.78 pixels per millimetre.
    FPixelsPerMm = lbxSymbol->logicalDpiX() / 25.4;
    btOk->setEnabled(false);

    connect(lbxSymbol->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ListSelectionChanged(); });
    connect(btFindStyle, &QPushButton::clicked, this, [this] { btFindStyleClick(); });
    connect(btOk, &QPushButton::clicked, this, [this] {
        if (isModal() && FCurrentSymbol)
            accept();
    });
    connect(btCancel, &QPushButton::clicked, this, [this] { reject(); });

    // Each coordinate counts by itself: a stored left of 200 with a top of -1 moves the picker to
    // x 200 and keeps its present y.
    int32_t left = -1;
    int32_t top = -1;
    if (FPlace.Read)
        FPlace.Read(left, top);
    if (left >= 0 || top >= 0)
        move(left >= 0 ? left : x(), top >= 0 ? top : y());
}

TSelSymbol::~TSelSymbol()
{
    WritePlace();
    // The view lets go of the model before the model goes.
    lbxSymbol->setModel(nullptr);
}

void TSelSymbol::SetPalette(PaletteHandle palette)
{
    FPalette = std::move(palette);
    lbxSymbol->viewport()->update();
}

void TSelSymbol::FillFromGroup(const TFSGroup& group)
{
    Refill(&group);
}

void TSelSymbol::ClearSymbols()
{
    Refill(nullptr);
}

// Puts new contents in the list and finds the current sign again by its code, since the old
// pointer may belong to a tree that has changed. If the code is no longer listed, the picker ends
// without a sign and OK is disabled.
void TSelSymbol::Refill(const TFSGroup* group)
{
    const bool hadSign = FCurrentSymbol != nullptr;
    const int32_t code = FCurrentCode;
    FCurrentSymbol = nullptr;
    FModel->Begin();
    if (group)
        FSymbols.FillFromGroup(*group);
    else
        FSymbols.Clear();
    FModel->End();
    // SetSymbolCode calls FollowTree, which calls back here while the list is out of date; the
    // refill above must therefore leave OutOfDate() false, or the two would call each other
    // without end.
    if (hadSign)
        SetSymbolCode(code);
    else
        SetCurrent(nullptr);
}

void TSelSymbol::FollowTree()
{
    // Cleared before the early return, so that a later change of the tree can be scheduled from
    // DrawEntry again.
    FFollowPending = false;
    if (!FSymbols.OutOfDate())
        return;
    TStyleFile* file = FSymbols.StyleFile();
    Refill(FSymbols.FromTopGroup() ? &file->Root() : nullptr);
}

void TSelSymbol::SetPreviewScale(double scale)
{
    FPreviewScale = scale;
    FollowTree();
    lbxSymbol->viewport()->update();
}

void TSelSymbol::SetSymbolCode(int32_t code)
{
    // The lookup must search the present tree, so the list is brought up to date first. For an
    // unknown code the current sign and the selection are cleared, while the text in edCodStyle
    // stays as typed.
    FollowTree();
    TFSPoint* style = FSymbols.FindByCode(code);
    SetCurrent(style);
    SelectRow(FSymbols.IndexOf(style));
    if (style)
        edCodStyle->setText(QString::number(style->Cod()));
}

int32_t TSelSymbol::GetSymbolCode()
{
    return Choice().value_or(0);
}

std::optional<int32_t> TSelSymbol::Choice()
{
    FollowTree();
    if (!FCurrentSymbol)
        return std::nullopt;
    return FCurrentCode;
}

const TFSPoint* TSelSymbol::CurrentSymbol()
{
    FollowTree();
    return FCurrentSymbol;
}

bool TSelSymbol::ShowModal()
{
    return exec() == QDialog::Accepted;
}

void TSelSymbol::SetCurrent(TFSPoint* style)
{
    FCurrentSymbol = style;
    FCurrentCode = style ? style->Cod() : 0;
    btOk->setEnabled(style != nullptr);
}

void TSelSymbol::SelectRow(int row)
{
    // The selection model signals from within the calls below. The flag keeps ListSelectionChanged
    // from treating them as the user's choice, as SetSymbolCode has already set the current sign.
    FSelecting = true;
    QItemSelectionModel* selection = lbxSymbol->selectionModel();
    if (row < 0) {
        selection->clear();
    } else {
        const QModelIndex index = FModel->index(row, 0);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        lbxSymbol->scrollTo(index);
    }
    FSelecting = false;
}

void TSelSymbol::ListSelectionChanged()
{
    if (FSelecting)
        return;
    // Comes before the selected rows are read: a refill resets the model and may put the selection
    // on another row.
    FollowTree();
    const QModelIndexList rows = lbxSymbol->selectionModel()->selectedIndexes();
    TFSPoint* style = rows.isEmpty() ? nullptr : FSymbols.Item(rows.first().row());
    SetCurrent(style);
    if (style)
        edCodStyle->setText(QString::number(style->Cod()));
}

void TSelSymbol::btFindStyleClick()
{
    bool isNumber = false;
    // Blanks around the number are allowed, so " 12 " finds code 12. An empty field or "12a" ends
    // the search and leaves the current sign as it was.
    const int code = edCodStyle->text().trimmed().toInt(&isNumber);
    if (!isNumber)
        return;
    SetSymbolCode(code);
    if (isModal() && FCurrentSymbol)
        accept();
}

void TSelSymbol::reject()
{
    // Cancel and Esc both arrive here, so this one test makes them idle in the tool window.
    if (isModal())
        QDialog::reject();
}

void TSelSymbol::closeEvent(QCloseEvent* event)
{
    // The tool window is hidden by its close box like any other window.
    if (!isModal()) {
        // QDialog::closeEvent closes by way of reject(), which does nothing while modeless; passed
        // on to it, the event would leave the window open.
        event->accept();
        return;
    }
    QDialog::closeEvent(event);
}

void TSelSymbol::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // From now on WritePlace may store the position. A picker that was never shown writes nothing,
    // even from the destructor.
    FShown = true;
    FollowTree();
}

void TSelSymbol::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // The place is written as it changes: the program's settings may be
    // saved while the tool window still stands.
    if (isVisible())
        WritePlace();
}

void TSelSymbol::WritePlace()
{
    if (FShown && FPlace.Write)
        FPlace.Write(x(), y());
}

void TSelSymbol::DrawEntry(QPainter& painter, const QRect& rect, int row, bool selected)
{
    // The selection shows alike whether or not the picker is the active
    // window: the main window keeps the focus while it stands beside it.
    const QPalette& colours = lbxSymbol->palette();
    painter.fillRect(rect, colours.color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base));
    if (FSymbols.OutOfDate()) {
        // Nothing of a changed tree is read; the list follows it first.
        if (!FFollowPending) {
            // One paint pass can reach here for many rows; the flag lets a single refill be
            // queued. It cannot run at once because it would reset the model while the view is
            // painting from it. With this as the timer's context, the call is dropped if the
            // picker is destroyed first.
            FFollowPending = true;
            QTimer::singleShot(0, this, [this] { FollowTree(); });
        }
        return;
    }
    const TFSPoint* style = FSymbols.Item(row);
    if (!style)
        return;
    if (TFSSymbol* sign = style->SymbolForScale(FPreviewScale)) {
        QtCanvas canvas(painter);
        canvas.SelectPalette(FPalette);
        // QRect::right() is the last pixel inside, hence the + 1: a rect at 0 with width 200 has
        // right() 199 and is clipped at 200. A large sign thus stays out of the neighbouring
        // entries.
        canvas.IntersectClipRect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
        TDrawInfo info;
        info.SetCanvas(&canvas);
        info.SetPixelsPerMM(FPixelsPerMm);
        info.Color = -1;
        info.OriginX = rect.left() + SIGN_ORIGIN;
        info.OriginY = rect.top() + SIGN_ORIGIN;
        // Declared after the canvas and so destroyed before it, which leaves the canvas alive
        // while its objects are put back.
        SignDrawScope scope(canvas, *sign, FPixelsPerMm);
        try {
            sign->Draw(info);
        } catch (const std::exception&) {
            // A sign that cannot be drawn is listed by its name alone.
        }
    }
    painter.save();
    painter.setClipRect(rect);
    painter.setPen(colours.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
    painter.setFont(lbxSymbol->font());
    // In an entry 200 wide and 30 high at the origin, the name gets the area from (33, 7), 167
    // wide and 23 high.
    const QRect text(rect.left() + NAME_LEFT, rect.top() + NAME_TOP, rect.width() - NAME_LEFT, rect.height() - NAME_TOP);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(style->Name()));
    painter.restore();
}
