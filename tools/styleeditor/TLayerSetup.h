#pragma once
// The layer chooser: the element tree of one map (the map, its groups and
// layers) in two roles. Mode 0 makes it the resident tool window "Слои
// карты", shown modeless and kept by the main window, where the user picks
// the current layer, switches layers visible or active, moves, deletes and
// sets them up. Mode 1 makes it the pick dialog "Выберите слой" with OK and
// Cancel, shown modally and freed by the caller, who reads the answer from
// GetSelectedLayer or, with FollowCurrent, from the map's current item.
// Layout: forms/TLayerSetup.ui; the pop-up menu is made in code.
//
// Callers: create; CanFill off; SetMap; SetTypeFilter; SetMode; set the
// switches; CanFill on; show (the tree is built on showing and on every
// activation). The chooser never owns the map.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

namespace Ui {
class TLayerSetup;
}
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TMap;
class TMapLayer;
class TMapObj;

// Item-type filters: bit n lets item type n through. A filter must hold the
// group types (0, 1, 15) of every group on the way down for anything inside
// a group to be listed.
constexpr uint32_t ItemTypeBit(int itemType)
{
    return uint32_t(1) << itemType;
}
inline constexpr uint32_t AllItemTypes = (uint32_t(1) << 17) - 1; // types 0 to 16
inline constexpr uint32_t GroupItemTypes = ItemTypeBit(0) | ItemTypeBit(1) | ItemTypeBit(15);
inline constexpr uint32_t PolyItemTypes = GroupItemTypes | ItemTypeBit(3) | ItemTypeBit(7);
inline constexpr uint32_t LineItemTypes = GroupItemTypes | ItemTypeBit(4) | ItemTypeBit(8);
inline constexpr uint32_t TextItemTypes = GroupItemTypes | ItemTypeBit(6) | ItemTypeBit(13);
inline constexpr uint32_t SymItemTypes =
    GroupItemTypes | ItemTypeBit(5) | ItemTypeBit(9) | ItemTypeBit(10) | ItemTypeBit(13);
// Types 2 to 9 and 16: layers only, no groups.
inline constexpr uint32_t ObjectItemTypes = (ItemTypeBit(10) - ItemTypeBit(2)) | ItemTypeBit(16);

// What the chooser asks of the main window, which the tools cannot see. The
// program installs these at start-up; each may be empty.
struct LayerSetupWindowCalls {
    // The map's current item changed through a selection.
    std::function<void()> CurrentLayerChanged;
    // Redraw the map.
    std::function<void()> RefreshMap;
    // The map's name may have changed.
    std::function<void()> UpdateCaption;
};
LayerSetupWindowCalls& MapWindowCalls();

class TLayerSetup : public QDialog {
public:
    explicit TLayerSetup(QWidget* parent = nullptr);
    ~TLayerSetup() override;

    // The map is not owned; the tree is rebuilt when CanFill is on.
    void SetMap(TMap* map);
    TMap* Map() const { return FMap; }
    void SetTypeFilter(uint32_t filter);
    uint32_t TypeFilter() const { return FTypeFilter; }
    // 0 tool window, 1 pick dialog (centred on the screen); other values
    // change nothing. A caller may set its own caption afterwards.
    void SetMode(int mode);
    // The layer of the selected node, or none (nothing selected, a group or
    // the map).
    TMapLayer* GetSelectedLayer() const;
    // Nothing to prepare; callers may call it before showing.
    void PrepareDialog() {}
    // Shown modally; true when closed with OK.
    bool ShowDialog();
    // Selects the node of the element when it is listed; false otherwise.
    bool SelectElement(TMapObj* element);
    // Rebuilds the tree from the map (only with CanFill on and a map set).
    void FillTree();

    bool Filling() const { return FFilling; }
    QTreeWidgetItem* MapNode() const { return FMapNode; }
    QTreeWidgetItem* SelectedNode() const { return FSelectedNode; }
    // What a node shows: its element, its image in ilMapItem and its state
    // image in ilMapState.
    static TMapObj* NodeElement(const QTreeWidgetItem* node);
    static int NodeImage(const QTreeWidgetItem* node);
    static int NodeStateImage(const QTreeWidgetItem* node);

    // The commands of the pop-up menu, its keys and the buttons.
    void miVisibleLayerClick();
    void miActivLayerClick();
    void miAllVisibleClick();
    void miAllNoVisibleClick();
    void miAllActiveClick();
    void miAllDeactiveClick();
    void miUpLayerClick();
    void miDownLayerClick();
    void miDeleteLayerClick();
    void miLayerSetupClick();
    void sbUpadteMapClick();
    void btOKClick();
    // The right button on the tree: the pop-up menu at the click, when
    // editing is enabled.
    void tvLayersContextMenu(const QPoint& position);
    // Deactivation with editing enabled: a changed map is redrawn and saved.
    void FormDeactivate();

    // Off while the caller sets the map and the filter, so that the tree is
    // built once.
    bool CanFill = true;
    // The pop-up menu, its check marks and keys, the Esc return to the main
    // window and the save on deactivation.
    bool EditEnabled = true;
    // Selecting a node makes its element the map's current item.
    bool FollowCurrent = true;
    // The map node and group nodes cannot be confirmed (nor become current).
    bool LayersOnly = true;

    // Owned through Qt parenting.
    QWidget* pnlTools = nullptr;
    QToolButton* sbUpadteMap = nullptr;
    QLabel* imTypeLayer = nullptr;
    QLabel* lbNameLayer = nullptr;
    QWidget* pnlLayersView = nullptr;
    QTreeWidget* tvLayers = nullptr;
    QWidget* plButton = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QMenu* pMenuLayers = nullptr;
    QAction* miVisibleLayer = nullptr;
    QAction* miActivLayer = nullptr;
    QMenu* miAllLayers = nullptr;
    QAction* miAllVisible = nullptr;
    QAction* miAllNoVisible = nullptr;
    QAction* miAllActive = nullptr;
    QAction* miAllDeactive = nullptr;
    // "включая подслои": the "все слои" entries enter nested groups.
    QAction* N9 = nullptr;
    QAction* miUpLayer = nullptr;
    QAction* miDownLayer = nullptr;
    QAction* miDeleteLayer = nullptr;
    QAction* miLayerSetup = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The form previews the tree's keys.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void AddElement(TMapObj& element, QTreeWidgetItem* parent, QTreeWidgetItem*& currentNode);
    void SelectionChanged(QTreeWidgetItem* node);
    void ExpandedChanged(QTreeWidgetItem* node, bool expanded);
    // The header and the check marks for the selected node.
    void ShowSelection();
    void UpdateOkButton();
    void UpdateStateImages();
    QTreeWidgetItem* NodeOf(const TMapObj* element) const;
    bool Confirmable(const QTreeWidgetItem* node) const;
    bool HandleKey(QKeyEvent* event);
    void ToggleFlag(bool visibility);
    void SetAllItems(bool visibility, bool value);
    void MoveSelected(int step);
    // Rebuilds and puts the selection back on the element, wherever it went.
    void Rebuild(TMapObj* selected);

    std::unique_ptr<Ui::TLayerSetup> ui;
    TMap* FMap = nullptr;
    uint32_t FTypeFilter = 0;
    // Set while the tree is cleared: selections then are not the user's.
    bool FFilling = false;
    // Set while a command runs: an activation then (after one of its
    // questions or dialogs) must not rebuild the tree under it.
    int FCommandDepth = 0;
    bool FCentred = false;
    QTreeWidgetItem* FMapNode = nullptr;
    QTreeWidgetItem* FSelectedNode = nullptr;
};
