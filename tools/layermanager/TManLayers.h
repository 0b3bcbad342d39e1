#pragma once
// The layer manager "Менеджер слоев карты": the modal window in which the
// user sees and edits the element tree of the open map. The opener sets the
// map, the frame and scale of the current view and the services below, then
// shows the window modally and frees it; every change goes straight into
// the map's elements. Layout: forms/TManLayers.ui; the actions, the tool bar
// and the pop-up menu are made in code.
//
// This file holds the window, its tree and its main page; the commands on
// the tree are in TManLayers_Tree.cpp.

#include "foundation/geometry/TRectDouble.h"
#include "tools/layermanager/LayerManagerRights.h"
#include "tools/layermanager/ManagerTree.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

namespace Ui {
class TManLayers;
}
class QAction;
class QFileDialog;
class QMenu;
class QTreeWidgetItem;
class TfmAddLayers;
class TMap;
class TMapNoteParam;
class TMapItem;
class TMapObj;

// Marks the element modified; the map also as to its properties, so that it
// reports itself modified.
void MarkElementModified(TMapObj& element);

// What the manager takes from the program, which the tools cannot see. The
// opener fills it; tests replace it.
struct LayerManagerServices {
    // The current user's level; NoUserLevel without a user.
    int UserLevel = NoUserLevel;
    // The DefaultLayerPath setting: the first folder of the file choices.
    std::string DefaultLayerPath;
    // Resident windows the manager works with; not owned, each may be none.
    TMapNoteParam* MapNoteParam = nullptr;
    TfmAddLayers* AddLayers = nullptr;
    QDialog* FilterForm = nullptr;
    // Shows one of the window's file dialogs modally; true on OK. Empty: the
    // dialog's own exec.
    std::function<bool(QFileDialog&)> ShowFileDialog;
    // Shows one of the window's other dialogs modally; the dialog's result.
    // Empty: the dialog's own exec.
    std::function<int(QDialog&)> ShowDialog;
    // The map's name may have changed (the main window's caption shows it);
    // may be empty.
    std::function<void()> MapRenamed;
};

// Options of the manager that live for the run of the program, shared by
// every opening of the window and never written to the settings file.
struct LayerManagerSettings {
    bool IncludeSubLayers = true;
    bool ShowObjectCounts = false;
    // 0 main, 1 style, 2 database, 3 extra.
    int LastPropertyPage = 0;
    bool SaveMapOnClose = true;
    bool MoveLayersWithMouse = false;
    std::string LastImportFolder;
    std::string LastExportFolder;
    std::string LastLayerFolder;
    int LastContourStyle = 0;
    int LastLineStyle = 0;
    int LastSignStyle = 0;
    int LastTextStyle = 0;
};
LayerManagerSettings& ManagerSettings();

class TManLayers : public QDialog {
public:
    explicit TManLayers(QWidget* parent = nullptr);
    ~TManLayers() override;

    // The map (not owned), the visible frame of the view in map units and
    // the view's scale denominator.
    void SetMap(TMap* map, const TRectDouble& viewFrame, double viewScale);
    void SetServices(LayerManagerServices services);
    TMap* Map() const { return FMap; }
    const TRectDouble& ViewFrame() const { return FViewFrame; }
    double ViewScale() const { return FViewScale; }
    const LayerManagerServices& Services() const { return FServices; }

    // Activation: refills the tree and applies the user's rights. Runs when
    // the window is shown and after each modal dialog it opens returns.
    void FormActivate();
    void FillTree();
    void ApplyUserLevel();
    void ShowItemProperties();
    // True when the user may run the command; otherwise "Операция не
    // допустима!" is shown.
    bool CheckRight(LayerCommand command);
    // Shows a dialog of the window modally and reactivates the window
    // afterwards; the dialog's result.
    int ExecModal(QDialog& dialog);
    // Shows a file dialog through the services; true on OK.
    bool ExecFileDialog(QFileDialog& dialog);

    QTreeWidgetItem* RootNode() const { return FRootNode; }
    QTreeWidgetItem* SelectedNode() const { return FSelectedNode; }
    TMapObj* CurrentElement() const { return FCurrentElement; }
    QTreeWidgetItem* NodeOf(const TMapObj* element) const;
    // What a node carries: its element, its image in ilMapItem, its state
    // image in ilMapState and whether its file existed at the last fill.
    static TMapObj* NodeElement(const QTreeWidgetItem* node);
    static int NodeImage(const QTreeWidgetItem* node);
    static int NodeState(const QTreeWidgetItem* node);
    static bool NodeFileExists(const QTreeWidgetItem* node);
    // How a node is drawn now.
    NodeLook NodeLookOf(QTreeWidgetItem* node);
    // Rewrites a node's text, state image and check box from its element.
    void RefreshNode(QTreeWidgetItem* node);

    // Handlers of this file.
    void tvLayersChange(QTreeWidgetItem* node);
    void edNameLrChange();
    void edCodLrChange();
    void cbMinScaleLrChange();
    void cbMaxScaleLrChange();
    void mePrimChange();
    void rgAccessRangClick(int index);
    void cbPathFromParentClick();
    void btSetFileLayerClick();
    void miExpandAllClick();
    void miCollapseAllClick();
    void acStatisticExecute();
    void FormClose();

    // Commands on the tree (TManLayers_Tree.cpp).
    void btAddLrClick();
    void btDelLrClick();
    void btUpLrClick();
    void btDownLrClick();
    void miUpGroupClick();
    void miDownGroupClick();
    void btViewClick();
    void btActivClick();
    void btSetParamLrClick();
    // The parameter dialog of the current element.
    void EditItemParams();
    void miAllVisibleClick();
    void miAllNoVisibleClick();
    void miAllActiveClick();
    void miAllDeactiveClick();
    void miIncludeClick();
    void miMouseMoveClick();
    void acResetLayerIDExecute();
    // Drag and drop on the tree: the start remembers the selected node as
    // the drag node; a target passes while moving layers with the mouse is
    // on and the drop rules let the dragged element stand before it; the
    // end places the dragged element before the target.
    void tvLayersStartDrag();
    bool tvLayersDragOver(QTreeWidgetItem* target);
    void tvLayersEndDrag(QTreeWidgetItem* target);
    QTreeWidgetItem* DragNode() const { return FDragNode; }
    // Ancestor nodes below the root take the visible (active) bit into
    // their state image.
    void PropagateVisibleUp(QTreeWidgetItem* node);
    void PropagateActiveUp(QTreeWidgetItem* node);

    // The form's controls, owned through Qt parenting.
    std::unique_ptr<Ui::TManLayers> ui;
    QMenu* pMenuLayers = nullptr;
    QMenu* miAllLayers = nullptr;
    QAction* miVisible = nullptr;
    QAction* miActive = nullptr;
    QAction* miInclude = nullptr;
    QAction* miExpandAll = nullptr;
    QAction* miCollapseAll = nullptr;
    QAction* miCreateItem = nullptr;
    QAction* miDeleteLayer = nullptr;
    QAction* miImpOldSymbol = nullptr;
    QAction* miMouseMove = nullptr;
    QAction* miLayerSetup = nullptr;
    QAction* acSaveBinStruct = nullptr;
    QAction* acLoadBinStruct = nullptr;
    QAction* acChangeDirs = nullptr;
    QAction* acResetLayerID = nullptr;
    QAction* acMergeFileLayers = nullptr;
    QAction* acTestLayer = nullptr;
    QAction* acSetTextSize = nullptr;
    QAction* acDelAllObjects = nullptr;
    QAction* acMergeLayers = nullptr;
    QAction* acImportImp = nullptr;
    QAction* acExportImp = nullptr;
    QAction* acStatistic = nullptr;
    QAction* acPacketImport = nullptr;
    QAction* acSymChange = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildActions();
    void BuildMenu();
    void ConnectControls();
    QTreeWidgetItem* AddItemNode(TMapObj& element, QTreeWidgetItem* parent);
    // The file facts of step 6 of the page filling.
    void ShowFileFacts();
    void FillStyleSources();
    void UpdateFlagMenu();
    // The actions and menu items that suit only some kinds of element.
    void UpdateActionState();
    // Handles a key the form previews; true when it was used.
    bool FormKey(QKeyEvent& event, bool treeHasFocus);
    void CheckBoxClicked(QTreeWidgetItem* node);
    void ExpandBelow(QTreeWidgetItem* node, bool expand);
    void StoreScaleLimit(bool lower);
    // Drag events of the tree's viewport; true when handled.
    bool TreeDragEvent(QEvent& event);
    // Creation (TManLayers_Tree.cpp).
    void CreateGroupInMap();
    void CreateInGroup(TMapObj& group);
    void CreateThematicLayer(TMapItem& layer);
    void CreatePictureLayer(TMapObj& group);
    // Shows the element's parameter dialog for a new element; true on OK.
    bool EditNewElement(TMapItem& element);
    // Adds the accepted new element to the owner's list and refills the
    // tree; the element's node is returned.
    QTreeWidgetItem* AddNewElement(TMapObj& owner, std::unique_ptr<TMapItem> element);
    void RunFollowUps(TMapItem& element, int kind);
    // The style choice a new vector layer gets after its file choice.
    void ChooseNewLayerStyle(TMapItem& layer);
    void CreateNewNotes(TMapItem& layer, bool noCard, bool repeatedCard);
    // Sets the dialog up for the element's file choice: title, filter,
    // folder, proposed name. False when the element's kind has no file
    // choice.
    bool SetUpFileChoice(QFileDialog& dialog, TMapItem& item);
    void SetAllFlags(bool visibility, bool on);
    // The visible (or active) flag of the current element inverted.
    void ToggleFlag(bool visibility);
    // The current element when a move may start from it (not the map; the
    // reorder right); none otherwise.
    TMapItem* SelectedMovable();
    // One place earlier or later among the siblings the user sees.
    void MoveBesideSibling(bool earlier);
    // Moves done through the tree: the element's owner lists are marked
    // modified and the tree refilled with the element current.
    void FinishMove(TMapItem& element, TMapObj* oldOwner);

    TMap* FMap = nullptr;
    TRectDouble FViewFrame;
    double FViewScale = 0;
    LayerManagerServices FServices;
    QTreeWidgetItem* FRootNode = nullptr;
    QTreeWidgetItem* FSelectedNode = nullptr;
    QTreeWidgetItem* FDragNode = nullptr;
    TMapObj* FCurrentElement = nullptr;
    // Index of the kind chosen last in the new-element dialog.
    uint16_t FLastKind = 0;
    // Off while the pages are being filled: the change handlers then write
    // nothing.
    bool FApplying = true;
    bool FFilling = false;
    bool FClosed = false;
    double FPixelsPerMm = 0;
    FileExistenceCache FFileExistence;
    // Node whose element the map's current element was at the fill.
    QTreeWidgetItem* FCurrentNode = nullptr;
    // The message options of the last accepted new callout-note layer.
    bool FNewNotesNoCard = false;
    bool FNewNotesRepeated = false;
};
