#include "tools/layermanager/TManLayers.h"

#include "tools/layerdialogs/ItemParamDialogs.h"
#include "tools/layerdialogs/TMapItemParam.h"
#include "tools/layerdialogs/TMapNoteParam.h"
#include "tools/layerdialogs/TNewMapItem.h"
#include "tools/layerdialogs/TfmDBOformProp.h"
#include "tools/layermanager/TreeMoveRules.h"
#include "tools/styleeditor/ElementParamDialogs.h"
#include "tools/styleeditor/ElementTreeNodes.h"

#include "foundation/ui/WaitCursor.h"

#include "mapmodel/map/ElementMoves.h"
#include "mapmodel/map/ElementRemoval.h"
#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapItem.h"
#include "mapmodel/notes/TNoteLayer.h"
#include "mapmodel/raster/TMapImageLayer.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "platform/files/Path.h"

#include "ui_TManLayers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QTreeWidget>

#include <utility>

// The commands on the tree: creating, deleting, moving and setting up
// elements, their visibility and activity. Each command changes the map
// through the model's operations first and then refills the tree, so that
// nodes, group counts and the selection always show the map as it is.

namespace {

// Rows of the new-element picker.
enum NewKind {
    KIND_GROUP = 0,
    KIND_RASTER = 1,
    KIND_NOTES = 9,
    KIND_DB_DESIGN = 10,
    KIND_PICTURE = 12,
};

struct KindRow {
    uint8_t ItemType;
    bool FileChoice;
    bool StyleChoice;
};

// By picker row; the thematic design row (10) is never created here.
const KindRow KIND_ROWS[NEW_MAP_ITEM_KINDS] = {
    {IT_GROUP0, false, false},    {IT_RASTER, true, false},  {IT_CONTOUR, true, true},    {IT_LINE, true, true},
    {IT_SIGN, true, true},        {IT_TEXT, true, true},     {IT_GEOPOINT, true, false},  {IT_MEMO, true, false},
    {IT_GRID, true, false},       {IT_NOTE, true, true},     {IT_DBOFORM, false, false},  {IT_GROUP_FILE, false, false},
    {IT_IMAGE, false, false},
};

// The question of the delete keeps this many characters.
constexpr size_t DELETE_QUESTION_CAPACITY = 73;

bool IsGroupType(uint8_t itemType)
{
    return itemType == IT_GROUP0 || itemType == IT_GROUP;
}

bool IsAnyGroup(const TMapObj& element)
{
    return dynamic_cast<const TMapGroup*>(&element) != nullptr;
}

// Layers whose list holds thematic data layers.
bool TakesThematicLayers(uint8_t itemType)
{
    return (itemType >= IT_RASTER && itemType <= 9) || itemType == IT_IMAGE;
}

// The visible or active flag of every element of the list the user sees,
// through the setters (setting also sets the groups above); nested groups
// are entered when asked.
void SetListedFlags(TMapObj& list, bool visibility, bool on, bool recursive)
{
    for (int i = 0; i < list.Count(); ++i) {
        auto* item = dynamic_cast<TMapItem*>(list.Child(i));
        if (!item || !item->AccessOpen())
            continue;
        visibility ? item->SetVisible(on) : item->SetActive(on);
        if (recursive && IsAnyGroup(*item))
            SetListedFlags(*item, visibility, on, recursive);
    }
}

void Warn(MoveVerdict verdict)
{
    if (const char* text = MoveVerdictMessage(verdict); *text)
        ShowWarning(text);
}

} // namespace

// --- Create ---

void TManLayers::btAddLrClick()
{
    if (!FSelectedNode || !FCurrentElement || !FMap)
        return;
    if (!CheckRight(LayerCommand::Create))
        return;
    if (FCurrentElement == FMap) {
        CreateGroupInMap();
        return;
    }
    auto* item = dynamic_cast<TMapItem*>(FCurrentElement);
    if (!item)
        return;
    if (IsAnyGroup(*item))
        CreateInGroup(*item);
    else if (TakesThematicLayers(item->ItemType()))
        CreateThematicLayer(*item);
    else
        ShowWarning("Новые слои могут быть созданы только в карте или группе слоев");
}

void TManLayers::CreateGroupInMap()
{
    // Under the map only groups are made, whatever kind was chosen last.
    std::unique_ptr<TMapItem> group = CreateMapItem(IT_GROUP0, FMap);
    if (!group)
        return;
    group->SetItemType(IT_GROUP0);
    static_cast<TMapGroup&>(*group).SetIndependent(0);
    if (EditNewElement(*group))
        AddNewElement(*FMap, std::move(group));
}

void TManLayers::CreateInGroup(TMapObj& group)
{
    int kind = -1;
    {
        TNewMapItem picker(this);
        picker.SetSelectedIndex(FLastKind);
        if (ExecModal(picker) != QDialog::Accepted)
            return;
        kind = picker.GetSelectedIndex();
    }
    if (kind < 0 || kind >= NEW_MAP_ITEM_KINDS)
        return;
    FLastKind = uint16_t(kind);
    if (kind == KIND_DB_DESIGN) {
        ShowWarning("К данному слою нельзя добавить оформление по базе данных!");
        return;
    }
    if (kind == KIND_PICTURE) {
        CreatePictureLayer(group);
        return;
    }
    const KindRow& row = KIND_ROWS[kind];
    std::unique_ptr<TMapItem> element = CreateMapItem(row.ItemType, &group);
    if (!element)
        return;
    if (kind == KIND_GROUP) {
        const auto& parent = static_cast<const TMapGroup&>(group);
        element->SetItemType(parent.Independent() == 1 ? IT_GROUP : IT_GROUP0);
    } else if (kind == KIND_RASTER) {
        element->SetItemType(IT_RASTER);
    }
    if (!EditNewElement(*element))
        return;
    TMapItem& added = *element;
    AddNewElement(group, std::move(element));
    RunFollowUps(added, kind);
}

void TManLayers::CreateThematicLayer(TMapItem& layer)
{
    std::unique_ptr<TMapItem> thematic = CreateMapItem(IT_DBOFORM, &layer);
    if (!thematic || !EditNewElement(*thematic))
        return;
    AddNewElement(layer, std::move(thematic));
}

void TManLayers::CreatePictureLayer(TMapObj& group)
{
    std::unique_ptr<TMapItem> element = CreateMapItem(IT_IMAGE, &group);
    auto* picture = dynamic_cast<TMapImageLayer*>(element.get());
    if (!picture)
        return;
    QFileDialog dialog(this);
    SetUpFileChoice(dialog, *picture);
    if (!ExecFileDialog(dialog) || dialog.selectedFiles().isEmpty())
        return;
    const std::string chosen = dialog.selectedFiles().front().toStdString();
    {
        WaitCursor wait;
        picture->SetName(WithoutExtension(FileNamePart(chosen)));
        try {
            picture->OpenFile(ToStoredPath(chosen));
        } catch (const Exception& e) {
            ShowError(e.Message());
        }
        picture->SetLinkMode(LINK_TWO_POINTS);
        // The picture covers the view the map window shows.
        ImageLinkPoint& a = picture->LinkPoints[0];
        a.MapX = FViewFrame.TopX;
        a.MapY = FViewFrame.LeftY;
        a.PixelX = 0;
        a.PixelY = 0;
        ImageLinkPoint& b = picture->LinkPoints[1];
        b.MapX = FViewFrame.BottomX;
        b.MapY = FViewFrame.RightY;
        b.PixelX = picture->GetPictureWidth();
        b.PixelY = picture->GetPictureHeight();
        picture->CalcPlacement();
    }
    if (EditNewElement(*picture))
        AddNewElement(group, std::move(element));
}

bool TManLayers::EditNewElement(TMapItem& element)
{
    // A group from a file is set up in the group dialog.
    const uint8_t dialogType = element.ItemType() == IT_GROUP_FILE ? uint8_t(IT_GROUP) : element.ItemType();
    std::unique_ptr<TMapItemParam> dialog = MakeItemParamDialog(dialogType, this);
    if (!dialog)
        return false;
    dialog->SetItem(&element);
    if (auto* notes = dynamic_cast<TMapNoteParam*>(dialog.get())) {
        notes->SetMap(FMap);
        // A new layer has no notes to rebuild yet.
        notes->cbReCreate->setEnabled(false);
    }
    if (auto* design = dynamic_cast<TfmDBOformProp*>(dialog.get()))
        design->SetViewScale(FViewScale);
    if (ExecModal(*dialog) != QDialog::Accepted)
        return false;
    if (auto* notes = dynamic_cast<TMapNoteParam*>(dialog.get())) {
        FNewNotesNoCard = notes->cbNoPasport->isChecked();
        FNewNotesRepeated = notes->cbSecondNote->isChecked();
    }
    return true;
}

QTreeWidgetItem* TManLayers::AddNewElement(TMapObj& owner, std::unique_ptr<TMapItem> element)
{
    TMapItem& added = *element;
    added.AssignItemCode(false);
    added.SetItemFlags(IF_VISIBLE | IF_ACTIVE);
    owner.Add(std::move(element));
    MarkElementModified(owner);
    if (auto* group = dynamic_cast<TMapGroup*>(&owner))
        group->SetExpanded(true);
    // The owner stays the current element; its node opens on the new one.
    FMap->SetCurrentItem(&owner);
    FillTree();
    if (FSelectedNode)
        FSelectedNode->setExpanded(true);
    return NodeOf(&added);
}

void TManLayers::RunFollowUps(TMapItem& element, int kind)
{
    const KindRow& row = KIND_ROWS[kind];
    if (!row.FileChoice)
        return;
    TMapObj* previous = FCurrentElement;
    QTreeWidgetItem* node = NodeOf(&element);
    if (!node)
        return;
    ui->tvLayers->setCurrentItem(node);
    btSetFileLayerClick();
    if (row.StyleChoice)
        ChooseNewLayerStyle(element);
    if (kind == KIND_NOTES)
        CreateNewNotes(element, FNewNotesNoCard, FNewNotesRepeated);
    if (QTreeWidgetItem* back = NodeOf(previous))
        ui->tvLayers->setCurrentItem(back);
}

void TManLayers::ChooseNewLayerStyle(TMapItem& layer)
{
    ChooseStyle(layer);
}

void TManLayers::CreateNewNotes(TMapItem& layer, bool noCard, bool repeatedCard)
{
    auto* notes = dynamic_cast<TNoteLayer*>(&layer);
    // Without a chosen file there is no store to put notes into.
    if (!notes || notes->GetFileName().empty())
        return;
    try {
        // The file choice may have picked a store that holds another
        // layer's notes: it is emptied only when the user agrees.
        bool recreate = notes->GetObjectCount() == 0;
        if (!recreate)
            recreate = notes->ClearObjects(true);
        WaitCursor wait;
        notes->CreateNotes(recreate, noCard, repeatedCard);
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

// --- Parameters ---

void TManLayers::btSetParamLrClick()
{
    EditItemParams();
}

void TManLayers::EditItemParams()
{
    if (!FSelectedNode || !FCurrentElement || !FMap)
        return;
    if (!CheckRight(LayerCommand::EditParameters))
        return;
    if (FSelectedNode == FRootNode) {
        const bool accepted = OpenParamDialog(this, *FMap);
        FormActivate();
        if (!accepted || !FMap->IsModified())
            return;
        // A map that has never been saved has no file to go to.
        if (!FMap->FileName().empty()) {
            try {
                FMap->Save();
            } catch (const Exception& e) {
                ShowError(e.Message());
            }
        }
        if (FServices.MapRenamed)
            FServices.MapRenamed();
        FillTree();
        return;
    }
    auto* item = dynamic_cast<TMapItem*>(FCurrentElement);
    if (!item)
        return;
    std::unique_ptr<TMapItemParam> dialog = MakeItemParamDialog(item->ItemType(), this);
    if (!dialog)
        return;
    dialog->SetItem(item);
    auto* notes = dynamic_cast<TMapNoteParam*>(dialog.get());
    if (notes) {
        notes->SetMap(FMap);
        notes->cbReCreate->setEnabled(true);
    }
    if (auto* design = dynamic_cast<TfmDBOformProp*>(dialog.get()))
        design->SetViewScale(FViewScale);
    // The reactivation after the dialog refills the tree and the pages.
    if (ExecModal(*dialog) != QDialog::Accepted)
        return;
    if (notes && notes->cbReCreate->isChecked()) {
        if (auto* layer = dynamic_cast<TNoteLayer*>(item)) {
            WaitCursor wait;
            try {
                layer->CreateNotes(false, notes->cbNoPasport->isChecked(), notes->cbSecondNote->isChecked());
            } catch (const Exception& e) {
                ShowError(e.Message());
            }
        }
    }
}

// --- Delete ---

void TManLayers::btDelLrClick()
{
    if (!FSelectedNode || !FCurrentElement || !FMap)
        return;
    if (!CheckRight(LayerCommand::Delete))
        return;
    if (FSelectedNode == FRootNode) {
        ShowWarning("Нельзя удалить карту!");
        return;
    }
    auto* item = dynamic_cast<TMapItem*>(FCurrentElement);
    if (!item || !item->Parent())
        return;
    // What the user cannot see is never deleted along with what he can.
    if (!ElementWhollyOpen(*item)) {
        ShowWarning("Операция не допустима!");
        return;
    }
    if (!ConfirmOkCancel(Utf8Left("Удалить слой\r" + item->Name(), DELETE_QUESTION_CAPACITY)))
        return;
    if (IsAnyGroup(*item) && item->Count() > 0 && !ConfirmOkCancel("Покрытие не пустое!\rУдалить?"))
        return;
    TMapObj* owner = item->Parent();
    // The removal moves the map's current item out of the element and runs
    // the program's clean-up; no node is used after it.
    if (!RemoveMapElement(*item))
        return;
    MarkElementModified(*owner);
    FMap->SetCurrentItem(owner);
    FillTree();
}

// --- Moves ---

void TManLayers::FinishMove(TMapItem& element, TMapObj* oldOwner)
{
    if (oldOwner)
        MarkElementModified(*oldOwner);
    if (TMapObj* owner = element.Parent())
        MarkElementModified(*owner);
    if (FMap)
        FMap->SetCurrentItem(&element);
    FillTree();
}

TMapItem* TManLayers::SelectedMovable()
{
    if (!FSelectedNode || FSelectedNode == FRootNode || !FSelectedNode->parent() ||
        !CheckRight(LayerCommand::Reorder))
        return nullptr;
    return dynamic_cast<TMapItem*>(FCurrentElement);
}

void TManLayers::MoveBesideSibling(bool earlier)
{
    TMapItem* item = SelectedMovable();
    if (!item)
        return;
    // Neighbours are those the user sees: elements closed to him keep their
    // places.
    QTreeWidgetItem* parent = FSelectedNode->parent();
    const int index = parent->indexOfChild(FSelectedNode);
    const int other = earlier ? index - 1 : index + 1;
    if (index < 0 || other < 0 || other >= parent->childCount())
        return;
    auto* sibling = dynamic_cast<TMapItem*>(NodeElement(parent->child(other)));
    TMapObj* owner = item->Parent();
    if (sibling && (earlier ? MoveMapElementBefore(*item, *sibling) : MoveMapElementBefore(*sibling, *item)))
        FinishMove(*item, owner);
}

void TManLayers::btUpLrClick()
{
    MoveBesideSibling(true);
}

void TManLayers::btDownLrClick()
{
    MoveBesideSibling(false);
}

void TManLayers::miUpGroupClick()
{
    TMapItem* item = SelectedMovable();
    if (!item)
        return;
    const MoveVerdict verdict = CheckUpGroup(*item);
    Warn(verdict);
    if (verdict != MoveVerdict::Move)
        return;
    auto* group = dynamic_cast<TMapItem*>(item->Parent());
    if (group && MoveMapElementBefore(*item, *group))
        FinishMove(*item, group);
}

void TManLayers::miDownGroupClick()
{
    TMapItem* item = SelectedMovable();
    if (!item)
        return;
    // The next group is the next one the user sees.
    QTreeWidgetItem* parent = FSelectedNode->parent();
    const int index = parent->indexOfChild(FSelectedNode);
    TMapObj* next = index + 1 < parent->childCount() ? NodeElement(parent->child(index + 1)) : nullptr;
    MoveVerdict verdict = MoveVerdict::Move;
    if (!next)
        verdict = MoveVerdict::LastInGroup;
    else if (!IsAnyGroup(*next))
        verdict = MoveVerdict::NextNotGroup;
    else if (CheckPlacement(*item, *next) != Placement::Fits)
        verdict = MoveVerdict::NotAllowed;
    Warn(verdict);
    if (verdict != MoveVerdict::Move)
        return;
    TMapObj* owner = item->Parent();
    if (MoveMapElement(*item, *next, 0)) {
        static_cast<TMapGroup&>(*next).SetExpanded(true);
        FinishMove(*item, owner);
    }
}

// --- Drag and drop ---

void TManLayers::tvLayersStartDrag()
{
    FDragNode = FSelectedNode;
}

bool TManLayers::tvLayersDragOver(QTreeWidgetItem* target)
{
    if (!ManagerSettings().MoveLayersWithMouse || !FDragNode || !target)
        return false;
    return CheckDrop(NodeElement(FDragNode), NodeElement(target)) == MoveVerdict::Move;
}

void TManLayers::tvLayersEndDrag(QTreeWidgetItem* target)
{
    QTreeWidgetItem* dragged = FDragNode;
    FDragNode = nullptr;
    if (!ManagerSettings().MoveLayersWithMouse || !dragged || !target || !CheckRight(LayerCommand::Reorder))
        return;
    auto* item = dynamic_cast<TMapItem*>(NodeElement(dragged));
    auto* before = dynamic_cast<TMapItem*>(NodeElement(target));
    const MoveVerdict verdict = CheckDrop(item, before);
    Warn(verdict);
    if (verdict != MoveVerdict::Move || !item || !before)
        return;
    TMapObj* owner = item->Parent();
    if (MoveMapElementBefore(*item, *before))
        FinishMove(*item, owner);
}

bool TManLayers::TreeDragEvent(QEvent& event)
{
    QTreeWidget* tree = ui->tvLayers;
    switch (event.type()) {
    case QEvent::DragEnter: {
        // Only the tree's own nodes are dragged onto it; the platform sends
        // the moves and the drop only after an accepted enter.
        auto& enter = static_cast<QDragEnterEvent&>(event);
        if (enter.source() == tree && !FDragNode)
            tvLayersStartDrag();
        if (!FDragNode || !ManagerSettings().MoveLayersWithMouse) {
            enter.ignore();
            return true;
        }
        enter.acceptProposedAction();
        return true;
    }
    case QEvent::DragMove: {
        auto& move = static_cast<QDragMoveEvent&>(event);
        if (tvLayersDragOver(tree->itemAt(move.position().toPoint())))
            move.acceptProposedAction();
        else
            move.ignore();
        return true;
    }
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(event);
        tvLayersEndDrag(tree->itemAt(drop.position().toPoint()));
        // Accepted as a copy: a move would have the tree remove the dragged
        // rows itself once the drag ends.
        drop.setDropAction(Qt::CopyAction);
        drop.accept();
        return true;
    }
    case QEvent::DragLeave:
        // A drag that comes back starts afresh from the selected node.
        FDragNode = nullptr;
        return true;
    default:
        return false;
    }
}

// --- Visibility and activity ---

void TManLayers::PropagateVisibleUp(QTreeWidgetItem* node)
{
    // Changing a node's data reports a change of its check box: the walk
    // counts as a filling.
    const bool filling = std::exchange(FFilling, true);
    for (QTreeWidgetItem* p = node ? node->parent() : nullptr; p && p != FRootNode; p = p->parent()) {
        const int state = NodeState(p);
        // 3 active only → 1 both; 4 neither → 2 visible only.
        if (state == 3 || state == 4)
            ::SetNodeImages(*p, NodeImage(p), state - 2);
        p->setCheckState(0, Qt::Checked);
    }
    FFilling = filling;
}

void TManLayers::PropagateActiveUp(QTreeWidgetItem* node)
{
    const bool filling = std::exchange(FFilling, true);
    for (QTreeWidgetItem* p = node ? node->parent() : nullptr; p && p != FRootNode; p = p->parent()) {
        const int state = NodeState(p);
        // 2 visible only → 1 both; 4 neither → 3 active only.
        if (state == 2)
            ::SetNodeImages(*p, NodeImage(p), 1);
        else if (state == 4)
            ::SetNodeImages(*p, NodeImage(p), 3);
    }
    FFilling = filling;
}

void TManLayers::ToggleFlag(bool visibility)
{
    if (!FSelectedNode || FSelectedNode == FRootNode ||
        !CheckRight(visibility ? LayerCommand::Visibility : LayerCommand::Activity))
        return;
    auto* item = dynamic_cast<TMapItem*>(FCurrentElement);
    if (!item)
        return;
    const bool on = !(visibility ? item->GetVisible() : item->GetActive());
    // Setting the flag sets it on the groups above as well.
    visibility ? item->SetVisible(on) : item->SetActive(on);
    RefreshNode(FSelectedNode);
    if (on)
        visibility ? PropagateVisibleUp(FSelectedNode) : PropagateActiveUp(FSelectedNode);
    ui->tvLayers->viewport()->update();
    UpdateFlagMenu();
}

void TManLayers::btViewClick()
{
    ToggleFlag(true);
}

void TManLayers::btActivClick()
{
    ToggleFlag(false);
}

void TManLayers::SetAllFlags(bool visibility, bool on)
{
    if (!FSelectedNode || !FCurrentElement || !FMap)
        return;
    if (!CheckRight(visibility ? LayerCommand::Visibility : LayerCommand::Activity))
        return;
    const bool recursive = ManagerSettings().IncludeSubLayers;
    if (FCurrentElement == FMap) {
        SetListedFlags(*FMap, visibility, on, recursive);
    } else {
        auto* group = dynamic_cast<TMapItem*>(FCurrentElement);
        // A layer is left as it is.
        if (!group || !IsGroupType(group->ItemType()))
            return;
        SetListedFlags(*group, visibility, on, recursive);
        // Shown along with its children; hiding them leaves the group itself.
        if (on)
            visibility ? group->SetVisible(true) : group->SetActive(true);
    }
    FillTree();
}

void TManLayers::miAllVisibleClick()
{
    SetAllFlags(true, true);
}

void TManLayers::miAllNoVisibleClick()
{
    SetAllFlags(true, false);
}

void TManLayers::miAllActiveClick()
{
    SetAllFlags(false, true);
}

void TManLayers::miAllDeactiveClick()
{
    SetAllFlags(false, false);
}

void TManLayers::miIncludeClick()
{
    ManagerSettings().IncludeSubLayers = !ManagerSettings().IncludeSubLayers;
    miInclude->setChecked(ManagerSettings().IncludeSubLayers);
}

void TManLayers::miMouseMoveClick()
{
    ManagerSettings().MoveLayersWithMouse = !ManagerSettings().MoveLayersWithMouse;
    miMouseMove->setChecked(ManagerSettings().MoveLayersWithMouse);
}

// --- Menu state ---

void TManLayers::UpdateActionState()
{
    auto* item = FSelectedNode == FRootNode ? nullptr : dynamic_cast<TMapItem*>(FCurrentElement);
    const int itemType = item ? item->ItemType() : -1;
    acPacketImport->setEnabled(item && IsAnyGroup(*item));
    acSetTextSize->setEnabled(itemType == IT_TEXT);
    acSymChange->setEnabled(itemType == IT_SIGN);
    QAction* toContours = findChild<QAction*>("miLinesToContur");
    QAction* toLines = findChild<QAction*>("miConturToLines");
    QAction* separator = findChild<QAction*>("miConvertSeparator");
    if (!toContours || !toLines || !separator)
        return;
    toContours->setVisible(itemType == IT_LINE);
    toLines->setVisible(itemType == IT_CONTOUR);
    separator->setVisible(itemType == IT_LINE || itemType == IT_CONTOUR);
}

// --- Codes ---

void TManLayers::acResetLayerIDExecute()
{
    if (!FCurrentElement || !CheckRight(LayerCommand::ResetLayerCodes))
        return;
    FCurrentElement->RenumberItems();
    ShowItemProperties();
}
