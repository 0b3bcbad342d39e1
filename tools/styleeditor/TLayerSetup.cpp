/*
 * Shows the map's elements as a tree for choosing a layer or, with EditEnabled, for switching
 * flags, reordering, deleting and opening properties. FillTree rebuilds the nodes from FMap when
 * the window is shown or activated, and SelectionChanged keeps FSelectedNode, the OK button and,
 * with FollowCurrent, the map's current item in step. Menu actions and HandleKey lead to the same
 * handlers, which change elements and then refresh icons or rebuild the tree. On losing activation
 * the window refreshes and saves a modified map that has a file name. Deleting, the properties
 * dialog and the OK question hold a CommandScope against that.
 */
#include "tools/styleeditor/TLayerSetup.h"

#include "tools/layermanager/ManagerTree.h"
#include "tools/styleeditor/ElementTreeNodes.h"

#include "foundation/ui/TdmImages.h"
#include "mapmodel/map/ElementRemoval.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/MapTree.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapLayer.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "tools/styleeditor/ElementParamDialogs.h"

#include "ui_TLayerSetup.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

namespace {

constexpr int GROUP_IMAGE = 2;
constexpr int ROOT_STATE = 1;

// Deleting elements is for users of level 2 and above, as in the layer
// manager; the log-on opens level 2 exactly to them.
constexpr uint8_t DELETE_LEVEL = 2;

bool IsGroupType(uint8_t itemType)
{
    return itemType == IT_GROUP0 || itemType == IT_GROUP;
}

// Keeps the chooser from rebuilding its tree on activation while a command
// runs.
class CommandScope {
public:
    // A counter rather than a flag lets commands nest: an inner scope takes the depth from 2 back
    // to 1, and changeEvent goes on ignoring activation until the outer one ends.
    explicit CommandScope(int& depth) : FDepth(depth) { ++FDepth; }
    ~CommandScope() { --FDepth; }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    int& FDepth;
};

// A callback that has not been set is skipped, so the window also works without a main window
// behind it.
void Call(const std::function<void()>& f)
{
    if (f)
        f();
}

} // namespace

LayerSetupWindowCalls& MapWindowCalls()
{
    // One set of callbacks shared by all users of this function; whoever fills it in changes it
    // for every chooser window.
    static LayerSetupWindowCalls calls;
    return calls;
}

TLayerSetup::TLayerSetup(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TLayerSetup>())
{
    ui->setupUi(this);
    setObjectName("LayerSetup");
    setWindowFlag(Qt::Tool);
    pnlTools = ui->pnlTools;
    sbUpadteMap = ui->sbUpadteMap;
    imTypeLayer = ui->imTypeLayer;
    lbNameLayer = ui->lbNameLayer;
    pnlLayersView = ui->pnlLayersView;
    tvLayers = ui->tvLayers;
    plButton = ui->plButton;
    btOK = ui->btOK;
    BitBtn2 = ui->BitBtn2;
    sbUpadteMap->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    // Has to match the joined icon that SetNodeImages draws. With 16 by 16 images that is 32 by
    // 16; a smaller size would make the view shrink the icons.
    tvLayers->setIconSize(
        QSize(dmImages().ilMapState.Width() + dmImages().ilMapItem.Width(), dmImages().ilMapItem.Height()));
    // The tree has the focus most of the time and would take keys such as Ctrl+Up for itself, so
    // eventFilter offers them to HandleKey first.
    tvLayers->installEventFilter(this);
    BuildMenu();

    connect(btOK, &QPushButton::clicked, this, [this] { btOKClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
    connect(sbUpadteMap, &QToolButton::clicked, this, [this] { sbUpadteMapClick(); });
    connect(tvLayers, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node, QTreeWidgetItem*) { SelectionChanged(node); });
    connect(tvLayers, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { ExpandedChanged(node, true); });
    connect(tvLayers, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* node) { ExpandedChanged(node, false); });
    connect(tvLayers, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { tvLayersContextMenu(position); });
    SetMode(0);
}

TLayerSetup::~TLayerSetup() = default;

void TLayerSetup::BuildMenu()
{
    pMenuLayers = new QMenu(this);
    pMenuLayers->setObjectName("pMenuLayers");
    // The keys are the form's own (it previews them); the menu only shows
    // them.
    auto add = [](QMenu* menu, const char* name, const char* text, QKeySequence keys, auto handler, QObject* owner) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setObjectName(name);
        action->setShortcut(keys);
        // Restricts the shortcut to the widget that holds the action, so a key is not handled by
        // the action as well as by HandleKey. A changed key has to be changed in the bindings
        // table there too.
        action->setShortcutContext(Qt::WidgetShortcut);
        QObject::connect(action, &QAction::triggered, owner, handler);
        return action;
    };
    miVisibleLayer = add(pMenuLayers, "miVisibleLayer", "видимость", QKeySequence(Qt::Key_F5),
                         [this] { miVisibleLayerClick(); }, this);
    miVisibleLayer->setCheckable(true);
    miActivLayer = add(pMenuLayers, "miActivLayer", "активность", QKeySequence(Qt::Key_F6),
                       [this] { miActivLayerClick(); }, this);
    miActivLayer->setCheckable(true);
    miAllLayers = pMenuLayers->addMenu(QString::fromUtf8("все слои"));
    miAllLayers->setObjectName("miAllLayers");
    miAllVisible = add(miAllLayers, "miAllVisible", "видимы", QKeySequence(Qt::SHIFT | Qt::Key_F5),
                       [this] { miAllVisibleClick(); }, this);
    miAllNoVisible = add(miAllLayers, "miAllNoVisible", "невидимы", QKeySequence(Qt::CTRL | Qt::Key_F5),
                         [this] { miAllNoVisibleClick(); }, this);
    miAllActive = add(miAllLayers, "miAllActive", "активны", QKeySequence(Qt::SHIFT | Qt::Key_F6),
                      [this] { miAllActiveClick(); }, this);
    miAllDeactive = add(miAllLayers, "miAllDeactive", "неактивны", QKeySequence(Qt::CTRL | Qt::Key_F6),
                        [this] { miAllDeactiveClick(); }, this);
    miAllLayers->addSeparator();
    // An option without a handler of its own: SetAllItems reads its check mark when one of the
    // commands above runs.
    N9 = miAllLayers->addAction(QString::fromUtf8("включая подслои"));
    N9->setObjectName("N9");
    N9->setCheckable(true);
    miUpLayer = add(pMenuLayers, "miUpLayer", "вперед", QKeySequence(Qt::CTRL | Qt::Key_Up),
                    [this] { miUpLayerClick(); }, this);
    miDownLayer = add(pMenuLayers, "miDownLayer", "назад", QKeySequence(Qt::CTRL | Qt::Key_Down),
                      [this] { miDownLayerClick(); }, this);
    miDeleteLayer = add(pMenuLayers, "miDeleteLayer", "удалить", QKeySequence(), [this] { miDeleteLayerClick(); }, this);
    miLayerSetup =
        add(pMenuLayers, "miLayerSetup", "свойства...", QKeySequence(), [this] { miLayerSetupClick(); }, this);
}

void TLayerSetup::SetMap(TMap* map)
{
    FMap = map;
    FillTree();
}

void TLayerSetup::SetTypeFilter(uint32_t filter)
{
    FTypeFilter = filter;
    FillTree();
}

// Mode 0 is the layer window without the button panel, mode 1 the chooser with it, centred when
// shown. Other values change nothing.
void TLayerSetup::SetMode(int mode)
{
    if (mode == 0) {
        setWindowTitle(QString::fromUtf8("Слои карты"));
        plButton->hide();
        FCentred = false;
    } else if (mode == 1) {
        setWindowTitle(QString::fromUtf8("Выберите слой"));
        plButton->show();
        FCentred = true;
    }
}

TMapObj* TLayerSetup::NodeElement(const QTreeWidgetItem* node)
{
    return NodeElementOf(node);
}

int TLayerSetup::NodeImage(const QTreeWidgetItem* node)
{
    return NodeImageOf(node);
}

int TLayerSetup::NodeStateImage(const QTreeWidgetItem* node)
{
    return NodeStateOf(node);
}

// Null when nothing is selected, and also when the selected node is the map or another element
// that is not a TMapLayer.
TMapLayer* TLayerSetup::GetSelectedLayer() const
{
    return dynamic_cast<TMapLayer*>(NodeElement(FSelectedNode));
}

QTreeWidgetItem* TLayerSetup::NodeOf(const TMapObj* element) const
{
    if (!element)
        return nullptr;
    // Visits collapsed branches too. Addresses are compared without being followed, and an element
    // that the filter or its access keeps out of the tree gives null.
    for (QTreeWidgetItemIterator it(tvLayers); *it; ++it)
        if (NodeElement(*it) == element)
            return *it;
    return nullptr;
}

bool TLayerSetup::SelectElement(TMapObj* element)
{
    QTreeWidgetItem* node = NodeOf(element);
    if (!node)
        return false;
    // Runs SelectionChanged, so with FollowCurrent on this can also change the map's current item
    // and notify the main window.
    tvLayers->setCurrentItem(node);
    tvLayers->scrollToItem(node);
    return true;
}

bool TLayerSetup::ShowDialog()
{
    return exec() == QDialog::Accepted;
}

// Rebuilds the whole tree, which makes every QTreeWidgetItem pointer held by a caller invalid.
// Does nothing while CanFill is off or no map is set.
void TLayerSetup::FillTree()
{
    if (!CanFill || !FMap)
        return;
    tvLayers->setUpdatesEnabled(false);
    TMapObj* current = FMap->CurrentItem();
    // While the old nodes go, the tree may report a new current node; the flag keeps
    // SelectionChanged from telling the main window about it.
    FFilling = true;
    tvLayers->clear();
    FFilling = false;
    // Clearing the tree may have reported other selections.
    FMap->SetCurrentItem(current);
    // The nodes these pointed to went with clear().
    FSelectedNode = nullptr;
    FMapNode = nullptr;

    auto* root = new QTreeWidgetItem(tvLayers, QStringList(QString::fromStdString(FMap->Name())));
    SetNodeElement(*root, FMap);
    SetNodeImages(*root, FMap->GetImageIndex(), ROOT_STATE);
    // Set before the root is expanded below, because ExpandedChanged recognises the map node by
    // this pointer.
    FMapNode = root;
    QTreeWidgetItem* currentNode = current == FMap ? root : nullptr;
    for (int i = 0; i < FMap->Count(); ++i)
        if (TMapObj* element = FMap->Child(i))
            AddElement(*element, root, currentNode);
    tvLayers->setUpdatesEnabled(true);
    root->setExpanded(true);
    if (currentNode) {
        // SelectionChanged runs from here and finds the element already current in the map, so the
        // main window gets no notice of a mere rebuild.
        tvLayers->setCurrentItem(currentNode);
        tvLayers->scrollToItem(currentNode);
    }
    // Needed for the case without a current node, for instance when the filter hides the current
    // item: SelectionChanged does not run then, and the label and the OK button would keep their
    // old state.
    ShowSelection();
    UpdateOkButton();
}

// Adds one element and, for a group, its children by recursion. currentNode is passed by reference
// so that the node of the map's current item can be reported from any depth. A rejected group
// takes everything below it out of the tree, since its children are never visited.
void TLayerSetup::AddElement(TMapObj& element, QTreeWidgetItem* parent, QTreeWidgetItem*& currentNode)
{
    auto* item = dynamic_cast<TMapItem*>(&element);
    // Types above 31 have no bit in the filter; elements closed to the user
    // are not offered at all.
    if (!item || item->ItemType() > 31 || (FTypeFilter & ItemTypeBit(item->ItemType())) == 0 || !item->AccessOpen())
        return;
    auto* node = new QTreeWidgetItem(parent, QStringList(QString::fromStdString(item->Name())));
    SetNodeElement(*node, &element);
    if (FMap && FMap->CurrentItem() == &element)
        currentNode = node;
    // A group from file is listed as one node, without what it holds.
    if (!IsGroupType(item->ItemType())) {
        SetNodeImages(*node, item->GetImageIndex(), ManagerStateIndex(*item));
        return;
    }
    SetNodeImages(*node, GROUP_IMAGE, ManagerStateIndex(*item));
    for (int i = 0; i < item->Count(); ++i)
        if (TMapObj* child = item->Child(i))
            AddElement(*child, node, currentNode);
    // If this sets off ExpandedChanged, the group gets back the value it already has, so filling
    // the tree leaves the stored state as it was.
    if (auto* group = dynamic_cast<TMapGroup*>(item); group && group->Expanded())
        node->setExpanded(true);
}

// Tells whether OK may be pressed on a node. Without LayersOnly any node will do; with it the map
// node and the group types are refused.
bool TLayerSetup::Confirmable(const QTreeWidgetItem* node) const
{
    if (!node)
        return false;
    if (!LayersOnly)
        return true;
    auto* item = dynamic_cast<TMapItem*>(NodeElement(node));
    return node != FMapNode && item && !(GroupItemTypes & ItemTypeBit(item->ItemType()));
}

// Runs on each change of the current node, by the user or by code. A node that cannot be confirmed
// is still shown as selected but does not become the map's current item.
void TLayerSetup::SelectionChanged(QTreeWidgetItem* node)
{
    FSelectedNode = node;
    ShowSelection();
    if (!Confirmable(node)) {
        btOK->setEnabled(false);
        return;
    }
    btOK->setEnabled(true);
    TMapObj* element = NodeElement(node);
    // With FollowCurrent off the selection stays local to this window. The comparison with the
    // current item also avoids a needless notice after a rebuild.
    if (!FollowCurrent || !FMap || element == FMap->CurrentItem())
        return;
    FMap->SetCurrentItem(element);
    if (!FFilling)
        Call(MapWindowCalls().CurrentLayerChanged);
}

// Copes with no selection: the label then reads as none, the picture is empty, and the null
// element leaves both check marks off.
void TLayerSetup::ShowSelection()
{
    QTreeWidgetItem* node = FSelectedNode;
    lbNameLayer->setText(node ? node->text(0) : QString::fromUtf8(" Нет"));
    imTypeLayer->setPixmap(node ? dmImages().ilMapItem.Image(NodeImage(node)) : QPixmap());
    auto* item = dynamic_cast<TMapItem*>(NodeElement(node));
    if (EditEnabled) {
        // setChecked does not emit triggered, so bringing the marks in line with the element does
        // not run the menu handlers.
        miVisibleLayer->setChecked(item && item->GetVisible());
        miActivLayer->setChecked(item && item->GetActive());
    }
}

void TLayerSetup::UpdateOkButton()
{
    btOK->setEnabled(Confirmable(FSelectedNode));
}

// Goes over all nodes, because setting one flag can also change the groups above. The item image
// is read back from the node, so groups keep GROUP_IMAGE.
void TLayerSetup::UpdateStateImages()
{
    for (QTreeWidgetItemIterator it(tvLayers); *it; ++it)
        if (auto* item = dynamic_cast<TMapItem*>(NodeElement(*it)))
            SetNodeImages(**it, NodeImage(*it), ManagerStateIndex(*item));
    tvLayers->viewport()->update();
}

void TLayerSetup::ExpandedChanged(QTreeWidgetItem* node, bool expanded)
{
    // Keeps the group's stored state in step with the tree, so that the next FillTree opens the
    // same branches. The map node is left out, as FillTree always opens it.
    if (auto* group = dynamic_cast<TMapGroup*>(NodeElement(node)); group && node != FMapNode)
        group->SetExpanded(expanded);
}

// FillTree selects the map's current item, which may differ from the element just worked on, for
// example with FollowCurrent off. The second step then selects that element. Null leaves the
// choice to FillTree.
void TLayerSetup::Rebuild(TMapObj* selected)
{
    FillTree();
    if (selected && NodeElement(FSelectedNode) != selected)
        SelectElement(selected);
}

void TLayerSetup::ToggleFlag(bool visibility)
{
    // The map node has no flags of its own.
    auto* item = dynamic_cast<TMapItem*>(NodeElement(FSelectedNode));
    if (!item || FSelectedNode == FMapNode)
        return;
    // Setting a flag also sets it on the groups above.
    if (visibility)
        item->SetVisible(!item->GetVisible());
    else
        item->SetActive(!item->GetActive());
    // Marks the change so that FormDeactivate finds the map modified and saves it.
    item->SetModified(true);
    UpdateStateImages();
    ShowSelection();
}

void TLayerSetup::miVisibleLayerClick()
{
    ToggleFlag(true);
}

void TLayerSetup::miActivLayerClick()
{
    ToggleFlag(false);
}

void TLayerSetup::SetAllItems(bool visibility, bool value)
{
    TMapObj* element = NodeElement(FSelectedNode);
    if (!element)
        return;
    // The children of the selected map or group node; for a layer node (a
    // group from file counts as one) those of its parent.
    auto* item = dynamic_cast<TMapItem*>(element);
    TMapObj* list = FSelectedNode == FMapNode || (item && IsGroupType(item->ItemType())) ? element : element->Parent();
    if (!list)
        return;
    const bool nested = N9->isChecked();
    if (visibility)
        SetItemsVisible(*list, value, nested);
    else
        SetItemsActive(*list, value, nested);
    list->SetModified(true);
    UpdateStateImages();
    ShowSelection();
}

void TLayerSetup::miAllVisibleClick()
{
    SetAllItems(true, true);
}

void TLayerSetup::miAllNoVisibleClick()
{
    SetAllItems(true, false);
}

void TLayerSetup::miAllActiveClick()
{
    SetAllItems(false, true);
}

void TLayerSetup::miAllDeactiveClick()
{
    SetAllItems(false, false);
}

// Moves the selected element by step places, -1 towards the start and 1 towards the end of its
// list. The bounds are checked twice, among the visible nodes and in the real list, as the two can
// differ when the filter hides elements.
void TLayerSetup::MoveSelected(int step)
{
    QTreeWidgetItem* node = FSelectedNode;
    if (!node || node == FMapNode || !node->parent())
        return;
    QTreeWidgetItem* parentNode = node->parent();
    const int nodeIndex = parentNode->indexOfChild(node);
    if (nodeIndex + step < 0 || nodeIndex + step >= parentNode->childCount())
        return;
    TMapObj* element = NodeElement(node);
    TMapObj* list = element ? element->Parent() : nullptr;
    // Without a list the index is -1 and the count below is 0, so step 1 gives 0, which is not
    // less than 0, and step -1 gives -2: both return.
    const int index = list ? list->IndexOf(element) : -1;
    if (index + step < 0 || index + step >= (list ? list->Count() : 0))
        return;
    // One place in the whole list, whatever the filter hides; the list (a
    // group, or the map for a top-level element) is marked modified.
    list->ExchangeChildren(index, index + step);
    Rebuild(element);
}

void TLayerSetup::miUpLayerClick()
{
    MoveSelected(-1);
}

void TLayerSetup::miDownLayerClick()
{
    MoveSelected(1);
}

void TLayerSetup::miDeleteLayerClick()
{
    // Comes first because the boxes below take activation from this window. Without it
    // FormDeactivate could save the map in mid-command, and FillTree could delete the node in use
    // when activation returns.
    CommandScope command(FCommandDepth);
    QTreeWidgetItem* node = FSelectedNode;
    if (!node)
        return;
    // Refused here as well as in the menu: keys and callers reach the
    // handler without the menu.
    if (!IsAccessOpen(DELETE_LEVEL))
        return;
    if (node == FMapNode) {
        ShowWarning("Нельзя удалить карту!");
        return;
    }
    auto* item = dynamic_cast<TMapItem*>(NodeElement(node));
    if (!item)
        return;
    if (!ElementWhollyOpen(*item)) {
        ShowWarning("Операция невыполнима!");
        return;
    }
    if (dynamic_cast<TMapGroup*>(item) && item->Count() > 0 && !ConfirmOkCancel("Покрытие не пустое!\rУдалить?"))
        return;
    // The removal clears what points into the element (the current item
    // passes to its parent) and runs the program's clean-up, which may
    // rebuild this very tree; no node is used after it.
    TMapObj* current = FMap ? FMap->CurrentItem() : nullptr;
    RemoveMapElement(*item);
    // With no element named, FillTree selects the item that the map now holds as current.
    Rebuild(nullptr);
    // The main window still names the current layer that went.
    if (FMap && FMap->CurrentItem() != current)
        Call(MapWindowCalls().CurrentLayerChanged);
}

void TLayerSetup::miLayerSetupClick()
{
    CommandScope command(FCommandDepth);
    TMapObj* element = NodeElement(FSelectedNode);
    // False covers both a cancelled dialog and a kind without one; in either case nothing has to
    // be refreshed.
    if (!element || !OpenParamDialog(this, *element))
        return;
    if (element == FMap) {
        // A map that has never been saved has no file to go to; its maker
        // saves it.
        if (FMap->IsModified() && !FMap->FileName().empty()) {
            try {
                FMap->Save();
            } catch (const Exception& e) {
                ShowError(e.what());
            }
        }
        Call(MapWindowCalls().UpdateCaption);
    }
    // The node is looked up anew instead of being kept from before the dialog, which may have
    // caused the tree to be rebuilt. The name is read only when the element is still listed.
    if (QTreeWidgetItem* node = NodeOf(element))
        node->setText(0, QString::fromStdString(element->Name()));
    ShowSelection();
}

void TLayerSetup::sbUpadteMapClick()
{
    Call(MapWindowCalls().RefreshMap);
}

void TLayerSetup::btOKClick()
{
    {
        // Keeps the question box from setting off a rebuild or a save. The inner block ends the
        // scope before accept(), so a deactivation caused by closing the window is handled as
        // usual.
        CommandScope command(FCommandDepth);
        TMapLayer* layer = GetSelectedLayer();
        if (layer && !layer->GetVisible() &&
            AskQuestion("Видимость слоя выключена! Включить?", DialogButtons::YesNo, MessageKind::Warning) ==
                DialogResult::Yes) {
            layer->SetVisible(true);
            layer->SetModified(true);
        }
    }
    accept();
}

void TLayerSetup::tvLayersContextMenu(const QPoint& position)
{
    if (!EditEnabled)
        return;
    // Brings the check marks up to date, since flags may have changed elsewhere since the last
    // selection.
    ShowSelection();
    miDeleteLayer->setEnabled(IsAccessOpen(DELETE_LEVEL));
    pMenuLayers->popup(tvLayers->viewport()->mapToGlobal(position));
}

// Run when the window loses activation outside a command. The main window is refreshed first; the
// save follows when the map has a file name, so a new map is redrawn but not written.
void TLayerSetup::FormDeactivate()
{
    // The map's own flag or any element's (order, deletions, flags); the
    // properties test IsModified stays set until the map is read again.
    if (!EditEnabled || !FMap || !FMap->GetModified())
        return;
    Call(MapWindowCalls().RefreshMap);
    if (FMap->FileName().empty())
        return;
    // An event handler cannot pass the exception on to the loop: its
    // message is shown here instead.
    try {
        FMap->SaveToFile(FMap->FileName());
    } catch (const Exception& e) {
        ShowError(e.what());
    }
}

void TLayerSetup::showEvent(QShowEvent* event)
{
    FillTree();
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window, and
    // must not move a window the user has placed.
    if (FCentred && !event->spontaneous()) {
        if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            // The frame includes the title bar, and move() takes the frame's corner too. A frame
            // 400 wide on an area 1920 wide starting at 0 gets its left edge at 760.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

void TLayerSetup::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // A command's own dialogs change the activation as well; those changes are ignored until the
    // command ends.
    if (event->type() != QEvent::ActivationChange || FCommandDepth > 0)
        return;
    // Returning to the window picks up what other windows did to the map in the meantime.
    if (isActiveWindow())
        FillTree();
    else
        FormDeactivate();
}

bool TLayerSetup::HandleKey(QKeyEvent* event)
{
    // Drops modifiers such as the keypad one, so Ctrl with a keypad arrow matches like the
    // ordinary arrow.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = event->key();
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        if (EditEnabled) {
            // The main window is brought to the front before this one closes, so that activation
            // passes to it.
            if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
                main->show();
                main->raise();
                main->activateWindow();
            }
        }
        reject();
        return true;
    }
    if (!EditEnabled)
        return false;
    struct Binding {
        int Key;
        Qt::KeyboardModifiers Mods;
        void (TLayerSetup::*Handler)();
    };
    static const Binding bindings[] = {
        {Qt::Key_F5, Qt::NoModifier, &TLayerSetup::miVisibleLayerClick},
        {Qt::Key_F6, Qt::NoModifier, &TLayerSetup::miActivLayerClick},
        {Qt::Key_F5, Qt::ShiftModifier, &TLayerSetup::miAllVisibleClick},
        {Qt::Key_F5, Qt::ControlModifier, &TLayerSetup::miAllNoVisibleClick},
        {Qt::Key_F6, Qt::ShiftModifier, &TLayerSetup::miAllActiveClick},
        {Qt::Key_F6, Qt::ControlModifier, &TLayerSetup::miAllDeactiveClick},
        {Qt::Key_Up, Qt::ControlModifier, &TLayerSetup::miUpLayerClick},
        {Qt::Key_Down, Qt::ControlModifier, &TLayerSetup::miDownLayerClick},
    };
    for (const Binding& binding : bindings) {
        // The modifiers must match exactly: Shift+F5 does not run the plain F5 command, and
        // Ctrl+Shift+F5 matches no entry and goes on to the default handling.
        if (binding.Key == key && binding.Mods == mods) {
            (this->*binding.Handler)();
            return true;
        }
    }
    return false;
}

// Catches keys when the focus is outside the tree; those not used here keep QDialog's handling,
// such as Enter for the default button.
void TLayerSetup::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(event))
        QDialog::keyPressEvent(event);
}

bool TLayerSetup::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops the event here, so the tree does not also move its selection on Ctrl+Up
    // or Ctrl+Down.
    if (watched == tvLayers && event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}
