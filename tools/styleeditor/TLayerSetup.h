#pragma once
// The layer chooser of one map, as far as the main window needs it: a list
// of the map's groups and layers that pass an item-type filter and are open
// to the current user. Mode 0 makes it the resident tool window "Слои карты"
// (shown modeless and kept by the main window), mode 1 the pick dialog
// "Выберите слой" with OK and Cancel, shown modally and freed by the caller.
// Selecting a layer makes it the map's current layer, so a caller reads the
// answer of a pick from the map after OK. The tree's pop-up commands and
// the parameter dialogs of the elements are not here yet.

#include <QDialog>

#include <cstdint>
#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TMap;
class TMapLayer;
class TMapObj;

// Item-type filters: bit n lets item type n through. A filter must hold the
// group types (0, 1, 15) for anything inside a group to be listed.
constexpr uint32_t ItemTypeBit(int itemType)
{
    return uint32_t(1) << itemType;
}
inline constexpr uint32_t GROUP_TYPE_BITS = ItemTypeBit(0) | ItemTypeBit(1) | ItemTypeBit(15);
inline constexpr uint32_t AllItemTypes = (uint32_t(1) << 17) - 1; // types 0 to 16
inline constexpr uint32_t PolyItemTypes = GROUP_TYPE_BITS | ItemTypeBit(3) | ItemTypeBit(7);
inline constexpr uint32_t LineItemTypes = GROUP_TYPE_BITS | ItemTypeBit(4) | ItemTypeBit(8);
inline constexpr uint32_t TextItemTypes = GROUP_TYPE_BITS | ItemTypeBit(6) | ItemTypeBit(13);
inline constexpr uint32_t SymItemTypes =
    GROUP_TYPE_BITS | ItemTypeBit(5) | ItemTypeBit(9) | ItemTypeBit(10) | ItemTypeBit(13);

class TLayerSetup : public QDialog {
public:
    explicit TLayerSetup(QWidget* parent = nullptr);
    ~TLayerSetup() override;

    // The map is not owned; the list is rebuilt when CanFill is on.
    void SetMap(TMap* map);
    TMap* Map() const { return FMap; }
    void SetTypeFilter(uint32_t filter);
    uint32_t TypeFilter() const { return FTypeFilter; }
    // 0 tool window, 1 pick dialog; other values change nothing.
    void SetMode(int mode);
    // The layer of the selected entry, or none (nothing selected, a group
    // or the map).
    TMapLayer* GetSelectedLayer() const;
    // Selects the entry of the element when it is listed; false otherwise.
    bool SelectElement(TMapObj* element);
    // Shown modally; true when closed with OK.
    bool ShowDialog();
    // Rebuilds the list from the map (only with CanFill on and a map set).
    void FillTree();

    // Off while the caller sets the map and the filter, so that the list is
    // built once.
    bool CanFill = true;
    // Selecting an entry makes its layer the map's current layer.
    bool FollowCurrent = true;
    // Told after a selection made a layer the map's current one.
    std::function<void()> OnCurrentLayerChanged;

    // Owned through Qt parenting.
    QTreeWidget* tvLayers = nullptr;
    QWidget* plButton = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddChildren(TMapObj& list, QTreeWidgetItem* parent);
    void SelectionChanged();
    void UpdateOkButton();

    TMap* FMap = nullptr;
    uint32_t FTypeFilter = 0;
    // Set while the list is rebuilt: selections then are not the user's.
    bool FFilling = false;
};
