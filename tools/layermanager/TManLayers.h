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
#include <optional>
#include <string>
#include <vector>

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
class TNoteLayer;
class TMapItem;
class TMapObj;
class MapDataSet;
class QComboBox;
class TDBLinkList;
class TDBViewParam;
class TMapLayer;
class Canvas;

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
    // Database page (TManLayers_Data.cpp): dialogs of the database
    // subsystem, which the tools cannot see; each may be empty.
    // The links dialog "Настройка связи баз данных" on the layer's list,
    // shown modally; it acts on the list itself.
    std::function<void(TDBLinkList&)> EditDatabaseLinks;
    // The dataset picker, shown modally with the linked dataset (none: no
    // preselection) selected: the full name ("база.набор") of the selection
    // when confirmed with one.
    std::function<std::optional<std::string>(MapDataSet*)> SelectDataSet;
    // The resident filter form for the layer and its current filter index,
    // shown modally: true on OK, the index set to the form's. Empty: the
    // form above is shown and the index stays.
    std::function<bool(TMapLayer&, int32_t&)> EditFilter;
    // Shows one of the window's file dialogs modally; true on OK. Empty: the
    // dialog's own exec.
    std::function<bool(QFileDialog&)> ShowFileDialog;
    // Shows one of the window's other dialogs modally; the dialog's result.
    // Empty: the dialog's own exec.
    std::function<int(QDialog&)> ShowDialog;
    // The map's name may have changed (the main window's caption shows it);
    // may be empty.
    std::function<void()> MapRenamed;
    // The printer and orientation choice before the structure print, shown
    // modally: true on OK. Empty: the print is cancelled.
    std::function<bool()> AskStructPrint;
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

    // Style page (TManLayers_Style.cpp)
    // Fills the style, raster and callout pages for the selected node.
    void FillStylePage();
    void ShowNotePage();
    void ShowStyleSource();
    void cbxStyleFileChange();
    // The map's style file from the text of feStyleFile.
    void feStyleFileChange();
    // The style choice by the current element's item type.
    void btSetStyleClick();
    void sbEasyStyleClick();
    void sbComplexStyleClick();
    void seLayerWidthLineChange();
    // 0 line, 1 fill, 2 background colour of the simple style.
    void SimpleStyleColorClick(int which);
    void cbxLayerTransparentClick();
    void BrushStyleClick(int brushStyle);
    void pbxLayerColorClick();
    // Paints the layer colour box (or the hatched box of the map).
    void PaintLayerColor(Canvas& canvas, int width, int height);
    // Draws the style preview of the current element on the canvas of a
    // box of that size.
    void DrawStylePreview(Canvas& canvas, int width, int height);
    void ShowStyleNotFound(Canvas& canvas, int width, int height);
    void ImageColorChanged(uint32_t color);
    void BackgroundColorChanged(uint32_t color);
    void rgCopyModeClick(int index);
    void rgColorStretchClick(int index);
    void btSetDrawClick();
    void btSetAllRastrClick();
    void rgTypeNoteClick(int index);
    void rgTypeNoteLineClick(int index);
    void btnUpDateNoteClick();
    void btnUpdateTextClick();
    void miSetTextSizeClick();
    // Layers whose store a bulk rewrite replaced while the window was open;
    // the opener drops what points into their objects.
    const std::vector<TMapLayer*>& RewrittenLayers() const { return FRewrittenLayers; }
    // Adds a layer whose store a tool of the manager replaced (once).
    void NoteRewritten(TMapLayer& layer);

    // Database page (TManLayers_Data.cpp)
    // Fills the database page for the selected node; ShowItemProperties
    // calls it with applying off.
    void FillDataPage();
    void ShowDataPage();
    void ShowFilterPage();
    // Shows the dataset field or the link box by cbxNewBases; when applying
    // also switches the dataset link.
    void SetNewBases();
    // The dataset field, the link box and the links button as the switch
    // and the user's rights have them.
    void ShowLinkControls();
    void btDBLinkClick();
    void cbDBListChange();
    void cbDBAktivClick();
    void cbDataViewClick();
    void cbMinNumScaleChange();
    void cbMaxNumScaleChange();
    void cbMinDataScaleChange();
    void cbMaxDataScaleChange();
    void btNumFontClick();
    void seDBNumDXChange();
    void seDBNumDYChange();
    void ceSelectDatasetButtonClick();
    void btDBRepairClick();
    void cbFilterEnableClick();
    void cbFilterChange();
    // Also btnFilter.
    void miFilterClick();
    void btnCopyFilterClick();
    void miTestDataClick();
    void miChangeDirsClick();
    // The button of ceSelectDataset.
    QAction* ceSelectDatasetButton = nullptr;

    // Merge and conversion (TManLayers_Merge.cpp)
    void miAddLayersClick();
    void acMergeFileLayersExecute();
    void miLinesToConturClick();
    void miConturToLinesClick();
    void miNoteCreateClick();
    void acSymChangeExecute();
    // The merge options: the program's resident window, or the manager's
    // own when the program has made none.
    TfmAddLayers& AddLayersForm();

    // Structure files (TManLayers_Struct.cpp)
    void miSaveStructClick();
    void miOpenStructClick();
    void SaveBinStuctClick();
    void LoadBinStructClick();
    // Reads the item dump into a new element of the target's class and only
    // then lets the target take it over; a foreign dump is refused.
    void LoadItemDump(TMapObj& target, const std::string& fileName);
    // One of the structure file dialogs; empty when cancelled or when the
    // current element changed meanwhile.
    QString ChooseStructFile(const char* title, const char* filter, const char* suffix, bool save, int filterIndex);

    // Structure print (TManLayers_Print.cpp): the current element and
    // everything open below it, one line each, on the program's printer.
    void btLayerPrnClick();

    // Import and export (TManLayers_Transfer.cpp)
    void miLoadIMPClick();
    void miSaveImpClick();
    void miExportTablesClick();
    void miAktImpClick();
    void miSaveDXFClick();
    void miAllDelClick();
    void miImpOldSymbolClick();
    void N1Click();
    void acPacketImportExecute();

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
    // Database page (TManLayers_Data.cpp)
    void ConnectDataPage();
    // The current element when it is a group or a layer (not the map), and
    // when it is a layer.
    TMapItem* CurrentMapItem() const;
    TMapLayer* CurrentLayer() const;
    // The current element's display scale that the box edits, from its
    // text.
    void StoreDataScale(QComboBox& box, double TDBViewParam::* scale);
    void StoreNumberOffset(bool x);
    // Style page (TManLayers_Style.cpp)
    void ConnectStylePage();
    // The paint and click events of the page's boxes; true when handled.
    bool StylePageEvent(QObject* watched, QEvent& event);
    void FillRasterPage();
    // The style choice for an element of the item type.
    void ChooseStyle(TMapItem& item);
    // Runs a bulk rewrite of the layer's store and remembers the layer.
    void RewriteStore(TMapLayer& layer, const std::string& caption, const std::function<void(TMapLayer&)>& work);
    // The element whose simple style the page edits (none for the map).
    TMapItem* SimpleStyleItem() const;
    void SimpleStyleChanged(TMapItem& item);
    void SwitchStyleKind(bool simple);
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
    // Style page (TManLayers_Style.cpp)
    std::vector<TMapLayer*> FRewrittenLayers;
    // Merge and conversion (TManLayers_Merge.cpp)
    // The current element as the target of a data command; none, with
    // "Операция не допустима!" shown, for the map and the kinds without
    // data.
    TMapItem* DataCommandTarget();
    // Appends the store file to the target through the bulk rewrite; a sign
    // layer first asks for the merge options. The target's own store is
    // refused.
    void MergeStoreFile(TMapItem& target, const std::string& fileName, bool waitCursor);
    void ConvertLayer(bool toContours);
    // Fills the new callout-note layer through the bulk rewrite.
    void FillNewNotes(TNoteLayer& notes, bool noCard, bool repeatedCard);
    TfmAddLayers* FOwnAddLayers = nullptr;
    // Import and export (TManLayers_Transfer.cpp)
    // Runs the work through the bulk rewrite when the element is a store
    // layer, directly otherwise.
    void RewriteOrRun(TMapItem& item, const std::string& caption, const std::function<void(TMapItem&)>& work);
    // The map or a group by children, with the progress window and its
    // stop; other elements write themselves.
    void ExportDxfWithProgress(TMapObj& element, const std::string& fileName);
    void ImportSigns(bool catalogue);
};
