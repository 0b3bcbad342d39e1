/*
 * Offers the styles of one kind from a style file, sorted by name, with a sample in each row and a
 * larger preview. StyleFile, KindFilter and StyleCode should be set before the dialog is shown,
 * because showing it fills the list. Choosing a row sets CurrentStyle, and ShowStyle then copies
 * its code to StyleCode and repaints the preview. The style editor can be opened from here; after
 * it closes with OK the file is reloaded and the list rebuilt, since rows and CurrentStyle hold
 * plain pointers to the file's styles.
 */
#include "tools/styleeditor/TSelectStyleDlg.h"

#include "tools/styleeditor/TStyleEdit.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/Palette.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TPolygonStyle.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"

#include "ui_TSelectStyleDlg.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

namespace {

// The entry's style rides in the item's user data as a plain address; the
// list is rebuilt whenever the file's styles may have been replaced.
constexpr int STYLE_ROLE = Qt::UserRole;

// Entries are drawn tall enough for a legible sample.
constexpr int ENTRY_HEIGHT = 20;

class StyleEntryDelegate : public QStyledItemDelegate {
public:
    // Parented to the dialog, which frees it: setItemDelegate does not take ownership.
    StyleEntryDelegate(TSelectStyleDlg& dialog) : QStyledItemDelegate(&dialog), FDialog(dialog) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* style = reinterpret_cast<TMapStyle*>(index.data(STYLE_ROLE).value<quintptr>());
        // An item without a style address is painted as an ordinary list row.
        if (!style)
            return QStyledItemDelegate::paint(painter, option, index);
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        // The scale is read from the dialog at each paint, because showEvent may change it after
        // the delegate is made.
        TSelectStyleDlg::PaintEntry(*painter, option.rect, *style,
                                    palette.color(selected ? QPalette::Highlight : QPalette::Base),
                                    palette.color(selected ? QPalette::HighlightedText : QPalette::Text),
                                    FDialog.PixelsPerMm);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {size.width(), std::max(size.height(), ENTRY_HEIGHT)};
    }

private:
    TSelectStyleDlg& FDialog;
};

// Bands of a quarter of the height each, light to dark, so that a style of
// any colour shows on one of them.
void PaintBands(Canvas& canvas, int width, int height)
{
    const uint32_t colors[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x000000};
    PenHandle oldPen = canvas.SelectPen(CanvasPen::StockNull());
    // Selected to obtain the canvas's own brush for the restore below; the loop replaces the white
    // one at once.
    BrushHandle oldBrush = canvas.SelectBrush(CanvasBrush::StockWhite());
    for (int i = 0; i < 4; ++i) {
        canvas.SelectBrush(CanvasBrush::CreateSolid(colors[i]));
        // Each height is the difference of two rounded edges, so the bands meet without gaps and
        // fill the area exactly. A height of 50 gives edges 0, 12, 25, 37 and 50, and so bands of
        // 12, 13, 12 and 13.
        canvas.PatBlt(0, height * i / 4, width, height * (i + 1) / 4 - height * i / 4, PATCOPY);
    }
    canvas.SelectPen(oldPen);
    canvas.SelectBrush(oldBrush);
}

void PaintFrame(Canvas& canvas, int width, int height)
{
    PenHandle oldPen = canvas.SelectPen(CanvasPen::Create(PS_SOLID, 2, 0x000000));
    BrushHandle oldBrush = canvas.SelectBrush(CanvasBrush::StockNull());
    // A pen 2 pixels wide straddles the edge it follows; starting at 1 keeps the outer half inside
    // the area. The null brush leaves the bands visible within the frame.
    canvas.Rectangle(1, 1, width, height);
    canvas.SelectPen(oldPen);
    canvas.SelectBrush(oldBrush);
}

// The polygon style inside the box: its opaque under-layer first, then the
// fill and outline it applies.
void PaintPolygon(Canvas& canvas, TMapStyle& style, const TRect& box, double pixelsPerMm)
{
    auto* polygon = dynamic_cast<TPolygonStyle*>(&style);
    // A transparent style skips this pass, so the background can show wherever its own fill leaves
    // it uncovered. A style that is not a TPolygonStyle skips it too, as the cast then yields
    // null.
    if (polygon && !polygon->Transparent) {
        style.ApplyFill(canvas);
        canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
    }
    style.ApplyToCanvas(canvas, pixelsPerMm);
    canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
}

// A line through the box's top-left corner, two inner points and its
// bottom-right corner.
void PaintLine(Canvas& canvas, TMapStyle& style, const TRect& box, double pixelsPerMm)
{
    style.ApplyToCanvas(canvas, pixelsPerMm);
    const int w = box.Width(), h = box.Height();
    // In a box of 48 by 16 at the origin the points are (0, 0), (32, 5), (16, 10) and (48, 16):
    // the middle stretch runs backwards, so the sample shows the line in several directions and at
    // two sharp corners.
    const TPoint points[] = {{box.Left, box.Top},
                             {box.Left + 2 * w / 3, box.Top + h / 3},
                             {box.Left + w / 3, box.Top + 2 * h / 3},
                             {box.Right, box.Bottom}};
    canvas.Polyline(points);
}

void PaintText(Canvas& canvas, TMapStyle& style, const TRect& box, double pixelsPerMm, const std::string& sample)
{
    style.ApplyToCanvas(canvas, pixelsPerMm);
    // DrawText takes a rectangle it may alter, so it is given a copy of the constant box.
    TRect r = box;
    // DT_NOCLIP lets a big font run over the box; where that matters, as in PaintEntry, the caller
    // sets the clip.
    canvas.DrawText(sample, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
}

void PaintByKind(Canvas& canvas, TMapStyle& style, const TRect& box, double pixelsPerMm, const std::string& sample)
{
    switch (style.Kind()) {
    case TMapStyle::KIND_POLYGON:
        PaintPolygon(canvas, style, box, pixelsPerMm);
        break;
    case TMapStyle::KIND_LINE:
        PaintLine(canvas, style, box, pixelsPerMm);
        break;
    case TMapStyle::KIND_TEXT:
        PaintText(canvas, style, box, pixelsPerMm, sample);
        break;
    // Other kinds have no sample here, so what the caller painted behind the box is left as it is.
    default:
        break;
    }
}

// Styles draw through the program's palette; the canvas's own is put back.
class ProgramPaletteScope {
public:
    explicit ProgramPaletteScope(Canvas& canvas) : FCanvas(canvas), FOld(canvas.SelectPalette(ProgramPalette())) {}
    ~ProgramPaletteScope() { FCanvas.SelectPalette(FOld); }

private:
    Canvas& FCanvas;
    PaletteHandle FOld;
};

} // namespace

// The screen's resolution serves as a first value for PixelsPerMm until showEvent replaces it with
// that of the dialog itself.
TSelectStyleDlg::TSelectStyleDlg(QWidget* parent)
    : QDialog(parent), PixelsPerMm(ScreenPixelsPerInch() / 25.4), ui(std::make_unique<Ui::TSelectStyleDlg>())
{
    ui->setupUi(this);
    setObjectName("SelectStyleDlg");
    ui->lbStyleName->setItemDelegate(new StyleEntryDelegate(*this));
    // The preview is a plain frame: eventFilter paints it and handles its mouse clicks.
    ui->pbPreView->installEventFilter(this);

    // Needed beside currentItemChanged: FillList may make the first row current without choosing
    // its style, and a click on that row changes no current item, so this signal alone reports it.
    connect(ui->lbStyleName, &QListWidget::itemClicked, this, [this] { ListClick(); });
    connect(ui->lbStyleName, &QListWidget::currentItemChanged, this, [this] { ListClick(); });
    connect(ui->lbStyleName, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(ui->btStyleEdit, &QPushButton::clicked, this, [this] { StyleEditClick(); });
    connect(ui->btOK, &QPushButton::clicked, this, [this] { accept(); });
    connect(ui->btCancel, &QPushButton::clicked, this, [this] { reject(); });
}

TSelectStyleDlg::~TSelectStyleDlg() = default;

QListWidget* TSelectStyleDlg::lbStyleName() const
{
    return ui->lbStyleName;
}

QFrame* TSelectStyleDlg::pbPreView() const
{
    return ui->pbPreView;
}

QLabel* TSelectStyleDlg::lbCodStyle() const
{
    return ui->lbCodStyle;
}

QPushButton* TSelectStyleDlg::btStyleEdit() const
{
    return ui->btStyleEdit;
}

QPushButton* TSelectStyleDlg::btOK() const
{
    return ui->btOK;
}

QPushButton* TSelectStyleDlg::btCancel() const
{
    return ui->btCancel;
}

TMapStyle* TSelectStyleDlg::EntryStyle(const QListWidgetItem* item)
{
    // Reverses the cast made in FillList. The address is valid only as long as the file keeps the
    // style, so a reload must be followed by a new FillList.
    return item ? reinterpret_cast<TMapStyle*>(item->data(STYLE_ROLE).value<quintptr>()) : nullptr;
}

void TSelectStyleDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored; the list and the choice are then kept.
    if (event->spontaneous())
        return;
    PixelsPerMm = logicalDpiX() / 25.4;
    if (StyleFile)
        FillList();
}

void TSelectStyleDlg::FillList()
{
    // Changes of the current item made below must not reach ListClick. Otherwise making the first
    // row current would overwrite StyleCode with that row's code, although the user chose nothing.
    FFilling = true;
    QListWidget& list = *ui->lbStyleName;
    list.clear();
    // Dropped without being read, since after a reload it may point at a style that is gone.
    CurrentStyle = nullptr;
    std::vector<TMapStyle*> styles;
    if (StyleFile)
        for (int i = 0; i < StyleFile->Count(); ++i)
            if (TMapStyle* style = StyleFile->Items(i); style->Kind() == int(KindFilter))
                styles.push_back(style);
    // The first style of the code in file order, and only among the listed
    // kind: a style of another kind is never offered here.
    for (TMapStyle* style : styles)
        if (style->Code == StyleCode) {
            // The search runs before the sort, as sorting would lose the file order that decides
            // between styles of the same code.
            CurrentStyle = style;
            break;
        }
    // Sorted by name; styles of one name keep their file order.
    std::stable_sort(styles.begin(), styles.end(), [](const TMapStyle* a, const TMapStyle* b) {
        return AnsiCompareText(a->Name, b->Name) < 0;
    });
    QListWidgetItem* current = nullptr;
    for (TMapStyle* style : styles) {
        auto* item = new QListWidgetItem(QString::fromStdString(style->Name));
        item->setData(STYLE_ROLE, QVariant::fromValue(quintptr(style)));
        list.addItem(item);
        if (style == CurrentStyle)
            current = item;
    }
    // When StyleCode is not among the listed styles, the first row is merely highlighted:
    // CurrentStyle stays null and StyleCode keeps its value until the user picks a row.
    if (!current && list.count() > 0)
        current = list.item(0);
    // With an empty list this passes null, which leaves the list without a current item.
    list.setCurrentItem(current);
    FFilling = false;
    ShowStyle();
}

void TSelectStyleDlg::ShowStyle()
{
    if (!CurrentStyle)
        return;
    // Taken over as soon as a row is chosen rather than on OK, so StyleCode may have changed even
    // when the dialog is then cancelled.
    StyleCode = CurrentStyle->Code;
    ui->lbCodStyle->setText(QString::number(StyleCode));
    ui->pbPreView->update();
}

void TSelectStyleDlg::ListClick()
{
    if (FFilling)
        return;
    if (TMapStyle* style = EntryStyle(ui->lbStyleName->currentItem())) {
        CurrentStyle = style;
        ShowStyle();
    }
}

// Runs the style editor on the same file, opened by name, with the same kind filter and the
// current style selected. Unless it closes with OK, nothing is reloaded and the list with its
// pointers stays as it is. An exception while opening or running it is shown and ends the command
// in the same way.
void TSelectStyleDlg::StyleEditClick()
{
    if (!StyleFile)
        return;
    auto editor = std::make_unique<TStyleEdit>(this);
    int result = QDialog::Rejected;
    try {
        editor->SetPalette(ProgramPalette());
        editor->SetMode(1);
        editor->OpenFile(StyleFile->FileName());
        editor->SetKindFilter(KindFilter);
        if (CurrentStyle)
            editor->SelectByCode(CurrentStyle->Code);
        result = editor->exec();
    } catch (const Exception& e) {
        ShowError(e.Message());
        return;
    }
    if (result != QDialog::Accepted)
        return;
    // Must be read before the editor is destroyed below.
    const int32_t code = editor->GetCurrentCode();
    // The editor lets go of the file before it is read again.
    editor.reset();
    try {
        StyleFile->Reload();
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
    // Zero counts as no style chosen. With StyleCode 12, a result of 40 makes FillList look for
    // 40, while a result of 0 makes it look for 12 again.
    if (code != 0)
        StyleCode = code;
    // Even after a failed reload: the old entries may point at freed styles.
    FillList();
}

bool TSelectStyleDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->pbPreView) {
        if (event->type() == QEvent::Paint) {
            QPainter painter(ui->pbPreView);
            {
                // The inner block ends the canvas before the painter it draws through is
                // destroyed.
                QtCanvas canvas(painter);
                PaintPreview(canvas, CurrentStyle, ui->pbPreView->width(), ui->pbPreView->height(), PixelsPerMm);
            }
            // Stops the event here, so that the frame does not paint itself over the preview.
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            StyleEditClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSelectStyleDlg::PaintPreview(Canvas& canvas, TMapStyle* style, int width, int height, double pixelsPerMm)
{
    // Puts the canvas's palette back on both ways out, including the early return without a style,
    // which leaves just the bands and the frame.
    ProgramPaletteScope paletteScope(canvas);
    PaintBands(canvas, width, height);
    PaintFrame(canvas, width, height);
    if (!style)
        return;
    // The margin keeps the sample clear of the frame and leaves the bands visible around it: an
    // area of 120 by 80 gives a box from (10, 10) to (110, 70).
    const TRect box{10, 10, width - 10, height - 10};
    PaintByKind(canvas, *style, box, pixelsPerMm, "АБВГабвг");
}

void TSelectStyleDlg::PaintSample(Canvas& canvas, TMapStyle& style, const TRect& box, double pixelsPerMm)
{
    // Unlike PaintPreview this paints no background, so the caller must have filled it already.
    ProgramPaletteScope paletteScope(canvas);
    PaintByKind(canvas, style, box, pixelsPerMm, "АБаб");
}

void TSelectStyleDlg::PaintEntry(QPainter& painter, const QRect& rect, TMapStyle& style, const QColor& back,
                                 const QColor& text, double pixelsPerMm)
{
    painter.save();
    painter.fillRect(rect, back);
    painter.setPen(text);
    // The right part of the row is left to the sample. In a row 200 wide starting at 0, the name
    // has x 2 to 147 and the sample box runs from 150 to 198.
    const QRect nameRect = rect.adjusted(2, 2, -52, 0);
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromStdString(style.Name));
    // The text pen is undone before the canvas takes over the painter for the sample.
    painter.restore();
    QtCanvas canvas(painter);
    // A sample may draw beyond its box (a wide pen, a big font): it stays
    // within its own entry.
    canvas.IntersectClipRect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
    const TRect box{rect.right() + 1 - 50, rect.top() + 2, rect.right() + 1 - 2, rect.bottom() + 1 - 2};
    PaintSample(canvas, style, box, pixelsPerMm);
}
