/*
 * Offers the styles below Root as a tree, draws what the chosen node holds as preview cells, and
 * answers with the code of the chosen style. Selected is the state everything shares: tree clicks,
 * the code search and the name filter set or keep it, and RefreshPreview turns it into the code
 * field and the cells. Root and KindSet have to be in place before the dialog is shown, because
 * showing it fills the tree. Nodes and cells refer to the items by bare address, so the items must
 * outlive them.
 */
#include "tools/styleeditor/TStyleSelect.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/Palette.h"
#include "foundation/drawing/TDrawInfo.h"
#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSGroup.h"
#include "foundation/styles/TFSLine.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/ui/ImageList.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/core/CodePage.h"

#include "ui_TStyleSelect.h"

#include <QAction>
#include <QEvent>
#include <QPainter>
#include <QShowEvent>
#include <QStyledItemDelegate>

namespace {

// Nodes and entries carry their item as a plain address (see the header).
constexpr int ITEM_ROLE = Qt::UserRole;
constexpr int STATE_ROLE = Qt::UserRole + 1;

// The one item image every node shows.
constexpr int STYLE_ITEM_IMAGE = 1;

// A node or entry that was never given the role holds an empty variant, which reads as 0 and so
// comes back as null.
TFSItem* ItemOf(const QVariant& value)
{
    return reinterpret_cast<TFSItem*>(value.value<quintptr>());
}

// Bit n of the set stands for kind n: a set of 12 (binary 1100) holds kinds 2 and 3. Kinds above
// 15 have no bit in the 16-bit set and are refused before the shift.
bool InKindSet(uint16_t kinds, int kind)
{
    return kind <= 15 && (kinds & (1u << kind)) != 0;
}

// The state images, one per style kind (0 none), and the item images of the
// form, drawn here rather than loaded: small marks of what a node holds.
const ImageList& StateImages()
{
    // Built on the first call and then kept, since a QPixmap needs the application object to
    // exist. The images are added in the order of the kinds, so the kind is the index; kind 0
    // matches no case below and stays transparent.
    static const ImageList images = [] {
        ImageList list(16, 16);
        for (int kind = 0; kind <= 9; ++kind) {
            QPixmap image(16, 16);
            image.fill(Qt::transparent);
            QPainter p(&image);
            // Variants (6..9) show their style's mark, smaller and grey.
            const bool variant = kind >= 6;
            // Kinds 6..9 map to 2..5: kind 7 is drawn with the mark of kind 3, a line.
            const int base = variant ? kind - 4 : kind;
            const QColor ink = variant ? QColor(96, 96, 96) : QColor(0, 0, 128);
            // The shift is counted in scaled units: the 16-pixel mark shrinks to 12 pixels and
            // moves by 2 * 0.75 = 1.5, which centres it in the image.
            if (variant)
                p.scale(0.75, 0.75), p.translate(2, 2);
            p.setPen(QPen(ink, 1.5));
            switch (base) {
            case 1: // group: a folder
                p.setBrush(QColor(240, 200, 80));
                p.drawRect(1, 4, 13, 9);
                p.drawRect(1, 2, 5, 2);
                break;
            case 2: // sign: a ringed dot
                p.setBrush(ink);
                p.drawEllipse(QPointF(8, 8), 3, 3);
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(QPointF(8, 8), 6, 6);
                break;
            case 3: // line: a broken line
                p.drawPolyline(QPolygon({QPoint(1, 13), QPoint(6, 4), QPoint(10, 11), QPoint(15, 2)}));
                break;
            case 4: // area: an outlined field
                p.setBrush(QColor(120, 200, 120));
                p.drawPolygon(QPolygon({QPoint(2, 3), QPoint(14, 2), QPoint(13, 13), QPoint(3, 14)}));
                break;
            case 5: // text: a letter-like mark
                p.drawLine(3, 3, 13, 3);
                p.drawLine(8, 3, 8, 14);
                break;
            default:
                break;
            }
            p.end();
            list.Add(image);
        }
        return list;
    }();
    return images;
}

const ImageList& ItemImages()
{
    // The order matters: the blank image takes index 0 and the sheet index 1, which is
    // STYLE_ITEM_IMAGE.
    static const ImageList images = [] {
        ImageList list(16, 16);
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        list.Add(blank);
        QPixmap sheet(16, 16);
        sheet.fill(Qt::transparent);
        QPainter p(&sheet);
        p.setPen(QColor(64, 64, 64));
        p.setBrush(Qt::white);
        p.drawRect(3, 1, 10, 13);
        p.drawLine(5, 5, 11, 5);
        p.drawLine(5, 8, 11, 8);
        p.drawLine(5, 11, 9, 11);
        p.end();
        list.Add(sheet);
        return list;
    }();
    return images;
}

// The state image beside the item image, as one icon of the tree's size.
QIcon NodeIcon(int state, int image)
{
    // State mark in the left 16 pixels, item image in the right 16. The root has state 0, so its
    // left half stays empty.
    QPixmap icon(32, 16);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.drawPixmap(0, 0, StateImages().Image(state));
    p.drawPixmap(16, 0, ItemImages().Image(image));
    p.end();
    return QIcon(icon);
}

// Cells of three columns in three rows; the grid follows the list's size.
class PreviewCellDelegate : public QStyledItemDelegate {
public:
    // The dialog is passed as parent because setItemDelegate takes no ownership; the delegate is
    // deleted with the dialog it refers to.
    PreviewCellDelegate(TStyleSelect& dialog) : QStyledItemDelegate(&dialog), FDialog(dialog) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TFSItem* item = ItemOf(index.data(ITEM_ROLE));
        if (!item)
            return;
        TStyleSelect::PaintCell(*painter, option.rect, *item, index.data(Qt::DisplayRole).toString().toStdString(),
                                FDialog.PixelsPerMm, FDialog.PreviewColour, FDialog.PreviewFont);
        // The two-pixel pen straddles its line, hence the inset by 1: in a cell 160 wide the lines
        // run at 1 and 159 and the frame covers 0 to 160, without spilling into the next cell.
        if (option.state & QStyle::State_Selected) {
            painter->save();
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
            painter->restore();
        }
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return FDialog.lbxPreView()->gridSize();
    }

private:
    TStyleSelect& FDialog;
};

// Builds the canvas font from the widget's font. Qt gives a pixel size of -1 for a font set in
// points, which is then converted: 9 points at 96 dpi are 9 * 96 / 72 = 12 pixels.
FontHandle CaptionFont(const QWidget& widget)
{
    const QFont& font = widget.font();
    LogFont description;
    description.FaceName = font.family().toStdString();
    const int pixels =
        font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF() * widget.logicalDpiY() / 72.0));
    // Negative as in a GDI LOGFONT, where it means the character height instead of the cell
    // height. At least 1, since 0 would ask for a default size.
    description.Height = -std::max(pixels, 1);
    description.Weight = 400;
    return CanvasFont::Create(description);
}

} // namespace

TStyleSelect::TStyleSelect(QWidget* parent)
    : QDialog(parent), PixelsPerMm(ScreenPixelsPerInch() / 25.4), ui(std::make_unique<Ui::TStyleSelect>())
{
    ui->setupUi(this);
    setObjectName("StyleSelect");
    PreviewFont = CaptionFont(*this);
    ui->Splitter->setSizes({280, 510});
    ui->Splitter->setStretchFactor(1, 1);
    // With wrapping, entries run down a column and continue at the top of the next one, so further
    // entries extend the list sideways.
    ui->lbxPreView->setFlow(QListView::TopToBottom);
    ui->lbxPreView->setWrapping(true);
    ui->lbxPreView->setItemDelegate(new PreviewCellDelegate(*this));
    // Holds only until the dialog is shown; LayoutPreview then sets the size from the real list.
    ui->lbxPreView->setGridSize(QSize(160, 150));
    // Moving the splitter resizes this panel without resizing the dialog, so the panel itself is
    // watched.
    ui->plRight->installEventFilter(this);
    QAction* clear = ui->cbNameStyle->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton),
                                                QLineEdit::TrailingPosition);
    clear->setObjectName("btClearName");
    clear->setToolTip(QString::fromUtf8("очистить"));
    // This empties the text only. The filter in force stays until NameSelectClick reads the field
    // again.
    connect(clear, &QAction::triggered, ui->cbNameStyle, &QLineEdit::clear);

    connect(ui->tvStyles, &QTreeWidget::currentItemChanged, this, [this] { SelectionChanged(); });
    connect(ui->tvStyles, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A double click on a group is left to the tree, which opens or closes it; only a style
        // ends the dialog.
        if (Selected && Selected->SaveType() != TFSItem::KIND_GROUP)
            accept();
    });
    connect(ui->lbxPreView, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { PreviewDoubleClick(ui->lbxPreView->row(item)); });
    connect(ui->sbNameSelect, &QToolButton::clicked, this, [this] { NameSelectClick(); });
    connect(ui->cbNameStyle, &QLineEdit::returnPressed, this, [this] { NameSelectClick(); });
    connect(ui->SpeedButton1, &QToolButton::clicked, this, [this] { CodeSearchClick(); });
    connect(ui->btOK, &QPushButton::clicked, this, [this] { accept(); });
    connect(ui->btCancel, &QPushButton::clicked, this, [this] { reject(); });
}

TStyleSelect::~TStyleSelect() = default;

QTreeWidget* TStyleSelect::tvStyles() const
{
    return ui->tvStyles;
}

QComboBox* TStyleSelect::cbxCodStyle() const
{
    return ui->cbxCodStyle;
}

QToolButton* TStyleSelect::SpeedButton1() const
{
    return ui->SpeedButton1;
}

QLineEdit* TStyleSelect::cbNameStyle() const
{
    return ui->cbNameStyle;
}

QToolButton* TStyleSelect::sbNameSelect() const
{
    return ui->sbNameSelect;
}

QListWidget* TStyleSelect::lbxPreView() const
{
    return ui->lbxPreView;
}

TFSItem* TStyleSelect::NodeItem(const QTreeWidgetItem* node)
{
    return node ? ItemOf(node->data(0, ITEM_ROLE)) : nullptr;
}

TFSItem* TStyleSelect::EntryItem(const QListWidget& list, int index)
{
    const QListWidgetItem* entry = list.item(index);
    return entry ? ItemOf(entry->data(ITEM_ROLE)) : nullptr;
}

int TStyleSelect::NodeState(const QTreeWidgetItem* node)
{
    return node ? node->data(0, STATE_ROLE).toInt() : 0;
}

int32_t TStyleSelect::GetStyleCode() const
{
    // -1 stands for nothing chosen, including a code search that found nothing.
    return Selected ? Selected->Cod() : -1;
}

// Looks the code up among signs, lines and areas, as far as KindSet offers them. The last hit
// wins: if a sign and a line both have code 5 and both kinds are offered, the line is chosen. When
// a search ran without a hit the choice becomes empty; when KindSet offers none of the three
// kinds, Selected stays as it was.
void TStyleSelect::SetStyleCode(int32_t code)
{
    if (!Root) {
        Selected = nullptr;
        RefreshPreview();
        return;
    }
    // A later search replaces an earlier one only with what it finds: with
    // signs and lines both offered, a sign's code must not be lost to the
    // line search that finds nothing.
    bool searched = false;
    TFSItem* found = nullptr;
    auto search = [&](uint8_t kind, auto find) {
        if (!InKindSet(KindSet, kind))
            return;
        searched = true;
        if (TFSItem* item = find())
            found = item;
    };
    search(TFSItem::KIND_POINT, [&]() -> TFSItem* { return Root->FindPoint(code); });
    search(TFSItem::KIND_LINE, [&]() -> TFSItem* { return Root->FindLine(code); });
    search(TFSItem::KIND_CONTUR, [&]() -> TFSItem* { return Root->FindContur(code); });
    if (searched)
        Selected = found;
    // Before activation the tree is empty; FillTree selects the node then.
    if (ui->tvStyles->topLevelItemCount() == 0)
        return;
    // Kept aside because setCurrentItem runs SelectionChanged at once, which overwrites Selected
    // with the node's item, or with null when there is no node.
    TFSItem* wanted = Selected;
    QTreeWidgetItem* node = FindNode(wanted);
    ui->tvStyles->setCurrentItem(node);
    // A style left out of the tree stays chosen all the same.
    Selected = wanted;
    // Needed even after setCurrentItem, which signals nothing if the node was already current. For
    // a style without a node this empties the code field and the cells, while GetStyleCode still
    // answers its code.
    RefreshPreview();
}

QTreeWidgetItem* TStyleSelect::FindNode(const TFSItem* item) const
{
    if (!item)
        return nullptr;
    // Compares addresses, not codes, since items of different kinds may share a code.
    for (QTreeWidgetItemIterator it(ui->tvStyles); *it; ++it)
        if (NodeItem(*it) == item)
            return *it;
    return nullptr;
}

// Decides whether an item gets a node. A group must contain an offered kind: with a KindSet of 14
// (groups, signs, lines), HasKinds is asked for 12. Groups skip the name test, as their members
// may match where they don't; AddChildren removes the ones left empty.
bool TStyleSelect::Passes(const TFSItem& item) const
{
    const int kind = item.SaveType();
    if (!InKindSet(KindSet, kind))
        return false;
    if (kind == TFSItem::KIND_GROUP) {
        auto* group = dynamic_cast<const TFSGroup*>(&item);
        // Bits 0 and 1 would let every group count as a member.
        if (!group || !group->HasKinds(KindSet & ~uint16_t(3)))
            return false;
    }
    auto* named = dynamic_cast<const TFSNameItem*>(&item);
    if (!named)
        return false;
    if (NameFilterOn && kind != TFSItem::KIND_GROUP &&
        AnsiUpperCase(named->Name()).find(NameFilter) == std::string::npos)
        return false;
    return true;
}

// The node comes back without a parent, so the caller has to put it into the tree or delete it.
QTreeWidgetItem* TStyleSelect::MakeNode(TFSItem& item, const std::string& text, int state)
{
    auto* node = new QTreeWidgetItem({QString::fromStdString(text)});
    node->setData(0, ITEM_ROLE, QVariant::fromValue(quintptr(&item)));
    node->setData(0, STATE_ROLE, state);
    node->setIcon(0, NodeIcon(state, STYLE_ITEM_IMAGE));
    return node;
}

// Adds the passing members below the node, depth first. Only groups are descended into, so the
// variants of a style get no nodes and appear only as preview cells.
void TStyleSelect::AddChildren(const TFSGroup& group, QTreeWidgetItem* node, QTreeWidgetItem*& selectedNode)
{
    for (int i = 0; i < group.Count(); ++i) {
        TFSItem* child = group.GetItem(i);
        if (!child || !Passes(*child))
            continue;
        // The cast holds because Passes has already refused whatever is not a TFSNameItem.
        auto& named = static_cast<TFSNameItem&>(*child);
        QTreeWidgetItem* childNode = MakeNode(named, named.GetListText(), child->SaveType());
        node->addChild(childNode);
        if (child->SaveType() == TFSItem::KIND_GROUP) {
            AddChildren(static_cast<const TFSGroup&>(*child), childNode, selectedNode);
            if (childNode->childCount() == 0) {
                // Happens when the name filter rejected all members. Deleting a QTreeWidgetItem
                // also takes it out of its parent.
                delete childNode;
                continue;
            }
        }
        // Tested after the removal above, so that selectedNode cannot point to a deleted node.
        if (child == Selected && !selectedNode)
            selectedNode = childNode;
    }
}

void TStyleSelect::FillTree()
{
    QTreeWidget& tree = *ui->tvStyles;
    // Clearing the tree changes its current item. Without the flag, SelectionChanged would set
    // Selected to null before its new node could be found.
    FFilling = true;
    tree.clear();
    QTreeWidgetItem* selectedNode = nullptr;
    if (Root) {
        QTreeWidgetItem* rootNode = MakeNode(*Root, Root->Name(), 0);
        tree.addTopLevelItem(rootNode);
        if (Root == Selected)
            selectedNode = rootNode;
        AddChildren(*Root, rootNode, selectedNode);
        // The expanded state belongs to the view, so the node must already be in the tree.
        rootNode->setExpanded(true);
    }
    // Lowered before the selection below, whose signal has to reach SelectionChanged to fill the
    // preview. If the chosen item has no node, Selected is kept and the preview is emptied
    // directly.
    FFilling = false;
    if (selectedNode)
        tree.setCurrentItem(selectedNode);
    else
        RefreshPreview();
}

void TStyleSelect::SelectionChanged()
{
    if (FFilling)
        return;
    Selected = NodeItem(ui->tvStyles->currentItem());
    RefreshPreview();
}

void TStyleSelect::RefreshPreview()
{
    QListWidget& list = *ui->lbxPreView;
    const QTreeWidgetItem* node = ui->tvStyles->currentItem();
    if (!node || !Selected) {
        ui->cbxCodStyle->setEditText(QString());
        // Entries of an earlier choice would offer what is no longer shown.
        list.clear();
        return;
    }
    ui->cbxCodStyle->setEditText(QString::number(Selected->Cod()));
    list.clear();
    const int kind = Selected->SaveType();
    // Items outside the range from group to text have no cells to show; the list, already cleared,
    // stays empty.
    if (kind < TFSItem::KIND_GROUP || kind > TFSItem::KIND_TEXT)
        return;
    auto addEntry = [&list](TFSItem& item) {
        auto* entry = new QListWidgetItem(QString::fromStdString(item.GetCaption()));
        entry->setData(ITEM_ROLE, QVariant::fromValue(quintptr(&item)));
        list.addItem(entry);
    };
    if (kind == TFSItem::KIND_GROUP) {
        // Exactly the node's children, so that entry i is child node i.
        for (int i = 0; i < node->childCount(); ++i)
            if (TFSItem* item = NodeItem(node->child(i)))
                addEntry(*item);
    } else if (auto* style = dynamic_cast<TFSGroup*>(Selected)) {
        // A style is itself a group whose members are its variants, so its cells come from the
        // item and not from the tree.
        for (int i = 0; i < style->Count(); ++i)
            if (TFSItem* variant = style->GetItem(i))
                addEntry(*variant);
    }
}

// On a style, any cell accepts the dialog with that style, not with the variant. On a group it
// goes one level down: a double click on entry 2 makes child node 2 current, and the preview then
// shows that child.
void TStyleSelect::PreviewDoubleClick(int index)
{
    if (!Selected)
        return;
    if (Selected->SaveType() != TFSItem::KIND_GROUP) {
        accept();
        return;
    }
    QTreeWidgetItem* node = ui->tvStyles->currentItem();
    if (!node || index < 0 || index >= node->childCount())
        return;
    ui->lbxPreView->clear();
    QTreeWidgetItem* child = node->child(index);
    node->setExpanded(true);
    ui->tvStyles->setCurrentItem(child);
}

void TStyleSelect::NameSelectClick()
{
    // Put into upper case here because Passes searches the upper-case name: "abc" finds every name
    // containing "ABC" in whatever case. A blank field turns the filter off and brings the full
    // tree back.
    NameFilter = AnsiUpperCase(ui->cbNameStyle->text().trimmed().toStdString());
    NameFilterOn = NameFilter.empty() ? 0 : 1;
    const int32_t code = GetStyleCode();
    FillTree();
    // Looks the style up again from Root, so that one the filter has hidden remains the choice.
    SetStyleCode(code);
}

void TStyleSelect::CodeSearchClick()
{
    bool ok = false;
    const int code = ui->cbxCodStyle->currentText().trimmed().toInt(&ok, 10);
    // Text that is no number, such as "12a" or an empty field, and negative numbers leave the
    // choice untouched.
    if (ok && code >= 0)
        SetStyleCode(code);
}

void TStyleSelect::LayoutPreview()
{
    QListWidget& list = *ui->lbxPreView;
    const QSize area = list.viewport()->size();
    // Three columns share the viewport's width. The height comes from the whole list, which a
    // scroll bar does not change, less 10 pixels a row: a list 480 high gives cells of 150,
    // leaving 30 for the frame and a horizontal scroll bar. The floor of 1 keeps the grid valid in
    // a tiny window.
    const QSize cell(std::max(area.width() / 3, 1), std::max(list.height() / 3 - 10, 1));
    if (list.gridSize() != cell)
        list.setGridSize(cell);
}

void TStyleSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window,
    // and need no new tree.
    if (event->spontaneous())
        return;
    LayoutPreview();
    if (Root)
        FillTree();
}

bool TStyleSelect::eventFilter(QObject* watched, QEvent* event)
{
    // Resizes before the dialog is visible are skipped, as showEvent does the same work. Each
    // later one rebuilds the tree, so pointers to nodes must not be kept across a resize; Selected
    // survives because it points to the item.
    if (watched == ui->plRight && event->type() == QEvent::Resize && isVisible()) {
        LayoutPreview();
        if (Root)
            FillTree();
    }
    return QDialog::eventFilter(watched, event);
}

void TStyleSelect::PaintCell(QPainter& painter, const QRect& rect, TFSItem& item, const std::string& caption,
                             double pixelsPerMm, uint32_t colour, const FontHandle& font)
{
    QtCanvas canvas(painter);
    // QRect's right and bottom lie inside the cell, while the canvas takes the edge beyond: a cell
    // at 0 with width 160 has right() 159 and clips at 160. The clip keeps large signs out of the
    // neighbouring cells.
    canvas.IntersectClipRect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
    PaletteHandle oldPalette = canvas.SelectPalette(ProgramPalette());
    TDrawInfo info;
    info.SetCanvas(&canvas);
    info.Rect = TRect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    info.SetPixelsPerMM(pixelsPerMm);
    info.Color = int32_t(colour);
    item.DrawPreview(info, true);
    // The caption comes after the preview so that it lies on top, with a transparent background
    // that leaves the drawing visible around the letters. In a cell 150 high it starts at 132, 10
    // pixels in from the left.
    FontHandle oldFont = canvas.SelectFont(font ? font : CanvasFont::StockSystem());
    const int oldMode = canvas.SetBkMode(TRANSPARENT);
    const uint32_t oldAlign = canvas.SetTextAlign(TA_LEFT | TA_TOP);
    canvas.TextOut(info.Rect.Left + 10, info.Rect.Bottom - 18, caption);
    // The canvas settings are put back in reverse order, so that the font and palette selected
    // here are no longer in use when the method ends.
    canvas.SetTextAlign(oldAlign);
    canvas.SetBkMode(oldMode);
    canvas.SelectFont(oldFont);
    canvas.SelectPalette(oldPalette);
}
