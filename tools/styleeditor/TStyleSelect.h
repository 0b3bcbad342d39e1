#pragma once
// "Выбор стиля" for a style library (*.stm): the library's tree of groups
// and styles filtered to the wanted style kinds and optionally by name, a
// 3 × 3 grid of previews of the selected group's members (or of the selected
// style's scale variants), and a search by code. The caller sets Root and
// KindSet (optionally PreviewColour), calls SetStyleCode with the current
// code, shows the dialog modally and on OK reads GetStyleCode. The tree is
// built on activation, so the preselection takes effect then.
// Layout: forms/TStyleSelect.ui.
//
// Tree nodes and preview entries point into the library under Root, which
// the caller keeps alive and unchanged while the dialog lives.

#include "platform/canvas/CanvasFont.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

namespace Ui {
class TStyleSelect;
}
class QComboBox;
class QLineEdit;
class QListWidget;
class QPainter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFSGroup;
class TFSItem;

class TStyleSelect : public QDialog {
public:
    explicit TStyleSelect(QWidget* parent = nullptr);
    ~TStyleSelect() override;

    // The library's top group; not owned.
    TFSGroup* Root = nullptr;
    // The chosen item, or none.
    TFSItem* Selected = nullptr;
    // Bit n lets style kind n through (1 group, 2 sign, 3 line, 4 area,
    // 5 text, 6..9 variants); it also chooses which searches a code runs.
    uint16_t KindSet = 0x3F;
    uint8_t NameFilterOn = 0;
    // Upper case.
    std::string NameFilter;
    // Handed to the previews as the override colour (0x00BBGGRR).
    uint32_t PreviewColour = 0xFF0000;
    double PixelsPerMm;
    // The font of the preview captions.
    FontHandle PreviewFont;

    // The code of Selected (a group's too); -1 without one.
    int32_t GetStyleCode() const;
    // Searches the sign, line and area styles of the code as KindSet asks,
    // in that order, the last style found winning (none when no search
    // finds one; text styles are not searched), and selects the tree's node
    // of the result when the tree holds it. Without Root nothing is
    // selected.
    void SetStyleCode(int32_t code);
    // Rebuilds the tree from Root under the filters and selects the node
    // of Selected when one is met.
    void FillTree();
    // Shows Selected: its code, and the previews of the selected node's
    // children (a group) or of its scale variants (a style).
    void RefreshPreview();
    // "выбрать стили по имени": the filter from cbNameStyle, the tree
    // rebuilt and the current code searched again.
    void NameSelectClick();
    // "поиск по коду стиля": the code typed in cbxCodStyle, when it is a
    // number of 0 or more.
    void CodeSearchClick();
    // A double click on preview entry `index`: into a group's child, or
    // OK on a style.
    void PreviewDoubleClick(int index);

    // The item a tree node or preview entry carries.
    static TFSItem* NodeItem(const QTreeWidgetItem* node);
    static TFSItem* EntryItem(const QListWidget& list, int index);
    // The state image index of a node (its item's kind; 0 for the root).
    static int NodeState(const QTreeWidgetItem* node);
    // A preview cell: the item's framed preview in the rectangle, in the
    // colour given, and the caption at 10 pixels from its left and 18 above
    // its bottom.
    static void PaintCell(QPainter& painter, const QRect& rect, TFSItem& item, const std::string& caption,
                          double pixelsPerMm, uint32_t colour, const FontHandle& font);

    QTreeWidget* tvStyles() const;
    QComboBox* cbxCodStyle() const;
    QToolButton* SpeedButton1() const;
    QLineEdit* cbNameStyle() const;
    QToolButton* sbNameSelect() const;
    QListWidget* lbxPreView() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Adds the children of a group that pass the filters under the node.
    void AddChildren(const TFSGroup& group, QTreeWidgetItem* node, QTreeWidgetItem*& selectedNode);
    bool Passes(const TFSItem& item) const;
    QTreeWidgetItem* MakeNode(TFSItem& item, const std::string& text, int state);
    QTreeWidgetItem* FindNode(const TFSItem* item) const;
    void SelectionChanged();
    void LayoutPreview();

    std::unique_ptr<Ui::TStyleSelect> ui;
    // Set while the tree is rebuilt: selections then are not the user's.
    bool FFilling = false;
};
