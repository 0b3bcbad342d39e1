/*
 * Runs the layer manager dialog: a tree of the map's elements beside property pages that edit the
 * selected one. FillTree rebuilds the nodes from the map, and a selection passes through
 * tvLayersChange to ShowItemProperties, which loads the controls; the edit handlers write back to
 * FCurrentElement. Two flags tell program updates from user input: FFilling silences the selection
 * and check box handlers, and FApplying is false while controls are being loaded. Showing the
 * window fills the tree and applies the user level, so SetMap and SetServices come first.
 * ExecModal and ExecFileDialog refill the tree, so node pointers taken before them are dead
 * afterwards.
 */
#include "tools/layermanager/TManLayers.h"

#include "tools/styleeditor/ElementTreeNodes.h"

#include "foundation/styles/TStyleFile.h"
#include "foundation/ui/TdmImages.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/MapTree.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapItem.h"
#include "mapmodel/layers/LayerStoreRewrite.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include "ui_TManLayers.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QToolBar>

namespace {

// Beside what every element tree's node carries (its first user roles).
constexpr int FILE_EXISTS_ROLE = Qt::UserRole + 3;

// Names and descriptions of elements keep this many characters.
constexpr int NAME_CAPACITY = 60;

// Suggestions for both scale boxes, which also take typed text. "-1" is stored as a number, unlike
// an empty text or "-", for which ParseScaleLimit yields nothing to store.
const char* const SCALE_ITEMS[] = {"-1",    "100",   "200",    "500",    "1000",   "2000",   "5000",
                                   "10000", "25000", "50000", "100000", "200000", "500000", "1000000"};

// Pages of pcLayerProp by index in the form.
enum Page { MAIN_PAGE, STYLE_PAGE, RASTER_PAGE, NOTE_PAGE, DATA_PAGE, EXTRA_PAGE };

// IT_GROUP_FILE is not counted here, so callers that want it handled like a group test for it
// themselves.
bool IsGroupType(uint8_t itemType)
{
    return itemType == IT_GROUP0 || itemType == IT_GROUP;
}

QColor ToQColor(uint32_t colour)
{
    // Red sits in the lowest byte: NodeMaroon, 0x000080, gives red 128, green 0 and blue 0.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Draws each node in the colour and weight its element asks for.
class NodeDelegate : public QStyledItemDelegate {
public:
    // The tree becomes the Qt parent and destroys the delegate, because setItemDelegate takes no
    // ownership.
    NodeDelegate(TManLayers& owner, QTreeWidget& tree) : QStyledItemDelegate(&tree), FOwner(owner), FTree(tree) {}

protected:
    // The look is asked for each time an item is drawn and is not stored in the node, so a changed
    // selection or file state needs no more than a repaint.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        QTreeWidgetItem* node = FTree.itemFromIndex(index);
        if (!node)
            return;
        const NodeLook look = FOwner.NodeLookOf(node);
        option->font.setBold(look.Bold);
        const QColor colour = ToQColor(look.Colour);
        // Both palette roles get the colour, so a highlighted row keeps its element's colour
        // instead of the style's highlight text colour.
        option->palette.setColor(QPalette::Text, colour);
        option->palette.setColor(QPalette::HighlightedText, colour);
    }

private:
    TManLayers& FOwner;
    QTreeWidget& FTree;
};

// The file dialog of the file choice by item type.
struct FileChoice {
    uint8_t ItemType;
    // Becomes the object name of the file dialog; the five vector types share one.
    const char* Dialog;
    const char* Title;
    // The element's name follows the title, which is then cut to capacity.
    bool NamedTitle;
    // Counts prefix and name together: the 21 characters of LAYER_TITLE leave 60 for the name, and
    // 91 and 89 leave the same behind their longer prefixes. It is not read when NamedTitle is
    // false, hence the 0 for images.
    int TitleCapacity;
    const char* Filter;
    // Only vector layers have a default extension.
    const char* Suffix;
};

// Returns a row of a static table, so the pointer stays valid, or null for a type without a row,
// such as IT_GROUP. SetUpFileChoice turns null into a refusal.
const FileChoice* FileChoiceOf(uint8_t itemType)
{
    static const char* const LAYER_TITLE = "Выбор файла для слоя ";
    static const char* const TALV_FILTER = "Файлы слоев карты (*.q&z);;Все файлы (*.*)";
    static const FileChoice CHOICES[] = {
        {IT_RASTER, "odRastrLr", LAYER_TITLE, true, 81, "Файлы растра (*.mrs);;Все файлы (*.*)", ""},
        {IT_CONTOUR, "odTalvLayer", LAYER_TITLE, true, 81, TALV_FILTER, "q&z"},
        {IT_LINE, "odTalvLayer", LAYER_TITLE, true, 81, TALV_FILTER, "q&z"},
        {IT_SIGN, "odTalvLayer", LAYER_TITLE, true, 81, TALV_FILTER, "q&z"},
        {IT_TEXT, "odTalvLayer", LAYER_TITLE, true, 81, TALV_FILTER, "q&z"},
        {IT_NOTE, "odTalvLayer", LAYER_TITLE, true, 81, TALV_FILTER, "q&z"},
        {IT_GEOPOINT, "odFiles", "Выбор файла координат для слоя ", true, 91, "Все файлы (*.*)", ""},
        {IT_MEMO, "odMapMemo", "Выбор файла заметок для слоя ", true, 89, "Файлы заметок (*.db);;Все файлы (*.*)", ""},
        {IT_IMAGE, "odImages", "Выбор изображения для слоя", false, 0,
         "Изображения (*.bmp *.jpg *.jpeg *.png *.gif *.tif *.tiff);;Все файлы (*.*)", ""},
    };
    for (const FileChoice& choice : CHOICES)
        if (choice.ItemType == itemType)
            return &choice;
    return nullptr;
}

} // namespace

// A map has a second flag for its own properties, so an edit made on the root node sets both
// flags, while other elements get just the first.
void MarkElementModified(TMapObj& element)
{
    element.SetModified(true);
    if (auto* map = dynamic_cast<TMap*>(&element))
        map->SetPropertiesModified(true);
}

// One instance, created on the first call, serves the whole run, so the last page, the last folder
// and the options outlive a closed or destroyed window.
LayerManagerSettings& ManagerSettings()
{
    static LayerManagerSettings settings;
    return settings;
}

TManLayers::TManLayers(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TManLayers>())
{
    ui->setupUi(this);
    setObjectName("ManLayers");
    // There are 25.4 mm to the inch, so 96 dots per inch give about 3.78 pixels per millimetre. 96
    // is also assumed when there is no primary screen.
    FPixelsPerMm = (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96) /
                   25.4;
    QTreeWidget* tree = ui->tvLayers;
    // The icon width is the sum of a state image and a type image, which leaves room for both side
    // by side in a node's single icon.
    tree->setIconSize(
        QSize(dmImages().ilMapState.Width() + dmImages().ilMapItem.Width(), dmImages().ilMapItem.Height()));
    tree->setItemDelegate(new NodeDelegate(*this, *tree));
    // The tree starts drags itself; every drag event over it goes through
    // the window's own drop rules (eventFilter), never the tree's moves.
    tree->setDragEnabled(true);
    tree->setDragDropMode(QAbstractItemView::DragDrop);
    for (const char* item : SCALE_ITEMS) {
        ui->cbMinScaleLr->addItem(QString::fromLatin1(item));
        ui->cbMaxScaleLr->addItem(QString::fromLatin1(item));
    }
    // A hidden tab keeps its index, so the Page values go on matching the form whichever tabs are
    // shown.
    ui->pcLayerProp->setTabVisible(EXTRA_PAGE, false);
    ui->pcLayerProp->setTabVisible(RASTER_PAGE, false);
    ui->pcLayerProp->setTabVisible(NOTE_PAGE, false);
    // The actions have to exist before BuildMenu, which puts the same objects into the context
    // menu, and after setupUi, which creates the tool bar they are added to.
    BuildActions();
    BuildMenu();
    ConnectControls();
    ConnectStylePage();
    ConnectDataPage();
    // The form previews every key of its controls.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

TManLayers::~TManLayers() = default;

void TManLayers::BuildActions()
{
    struct ActionText {
        // A pointer to member lets one loop create each action and store it in the matching field
        // of the window.
        QAction* TManLayers::* Member;
        const char* Name;
        const char* Caption;
        const char* Hint;
    };
    static const ActionText ACTIONS[] = {
        {&TManLayers::acSaveBinStruct, "acSaveBinStruct", "сохранить в файле (lrb)...",
         "сохранить структуру слоёв в файле lrb"},
        {&TManLayers::acLoadBinStruct, "acLoadBinStruct", "загрузить из файла (lrb)...",
         "загрузить структуру слоёв из файла lrb"},
        {&TManLayers::acChangeDirs, "acChangeDirs", "сменить пути к файлам...", "сменить пути к файлам слоёв"},
        {&TManLayers::acResetLayerID, "acResetLayerID", "Переназначить коды слоёв", "переназначить коды слоёв"},
        {&TManLayers::acMergeFileLayers, "acMergeFileLayers", "соединить из файла...", ""},
        {&TManLayers::acTestLayer, "acTestLayer", "тест структуры...", "тест данных"},
        {&TManLayers::acSetTextSize, "acSetTextSize", "размер надписей...",
         "задать единый размер \nдля всех надписей в слое"},
        {&TManLayers::acDelAllObjects, "acDelAllObjects", "удалить все объекты", "удалить все объекты"},
        {&TManLayers::acMergeLayers, "acMergeLayers", "добавить объекты из...", "добавить объекты из..."},
        {&TManLayers::acImportImp, "acImportImp", "импорт данных *.imp...", "импорт данных из файлов *.IMP"},
        {&TManLayers::acExportImp, "acExportImp", "экспорт данных *.imp...", "экспорт данных в файлы *.IMP"},
        {&TManLayers::acStatistic, "acStatistic", "статистика", "общая статистика по слою"},
        {&TManLayers::acPacketImport, "acPacketImport", "Импорт группы файлов...", "Импорт группы файлов..."},
        {&TManLayers::acSymChange, "acSymChange", "заменить знаки...", "заменить знаки..."},
    };
    for (const ActionText& a : ACTIONS) {
        auto* action = new QAction(QString::fromUtf8(a.Caption), this);
        action->setObjectName(a.Name);
        // An empty hint, as acMergeFileLayers has, falls back to the caption in the tool tip,
        // while the status tip stays empty.
        action->setToolTip(QString::fromUtf8(*a.Hint ? a.Hint : a.Caption));
        action->setStatusTip(QString::fromUtf8(a.Hint));
        this->*a.Member = action;
    }
    acStatistic->setCheckable(true);
    connect(acStatistic, &QAction::triggered, this, [this] { acStatisticExecute(); });
    connect(acResetLayerID, &QAction::triggered, this, [this] { acResetLayerIDExecute(); });
    connect(acSaveBinStruct, &QAction::triggered, this, [this] { SaveBinStuctClick(); });
    connect(acLoadBinStruct, &QAction::triggered, this, [this] { LoadBinStructClick(); });
    connect(acMergeLayers, &QAction::triggered, this, [this] { miAddLayersClick(); });
    connect(acMergeFileLayers, &QAction::triggered, this, [this] { acMergeFileLayersExecute(); });
    connect(acSymChange, &QAction::triggered, this, [this] { acSymChangeExecute(); });
    connect(acImportImp, &QAction::triggered, this, [this] { miLoadIMPClick(); });
    connect(acExportImp, &QAction::triggered, this, [this] { miSaveImpClick(); });
    connect(acDelAllObjects, &QAction::triggered, this, [this] { miAllDelClick(); });
    connect(acPacketImport, &QAction::triggered, this, [this] { acPacketImportExecute(); });
    // acResetLayerID, acMergeFileLayers and acPacketImport get no button here and are reached
    // through the context menu.
    for (QAction* action : {acLoadBinStruct, acSaveBinStruct, acChangeDirs, acStatistic, acImportImp, acExportImp,
                            acMergeLayers, acSetTextSize, acSymChange, acTestLayer, acDelAllObjects})
        ui->ToolBar1->addAction(action);
}

void TManLayers::BuildMenu()
{
    // The new entry belongs to its menu, and its handler is bound to the window's lifetime. The
    // returned action is kept only for entries that are later ticked, hidden or disabled.
    auto add = [this](QMenu* menu, const char* name, const char* text, auto handler) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    auto submenu = [](QMenu* menu, const char* name, const char* text) {
        QMenu* sub = menu->addMenu(QString::fromUtf8(text));
        sub->setObjectName(name);
        return sub;
    };
    pMenuLayers = new QMenu(this);
    pMenuLayers->setObjectName("pMenuLayers");
    miVisible = add(pMenuLayers, "miVisible", "видимость", [this] { btViewClick(); });
    miVisible->setCheckable(true);
    miActive = add(pMenuLayers, "miActive", "активность", [this] { btActivClick(); });
    miActive->setCheckable(true);
    miAllLayers = submenu(pMenuLayers, "miAllLayers", "все слои");
    miAllLayers->setToolTip(QString::fromUtf8("операции со всеми слоями покрытия "));
    add(miAllLayers, "miAllVisible", "видимы", [this] { miAllVisibleClick(); });
    add(miAllLayers, "miAllNoVisible", "невидимы", [this] { miAllNoVisibleClick(); });
    add(miAllLayers, "miAllActive", "активны", [this] { miAllActiveClick(); });
    add(miAllLayers, "miAllDeactive", "неактивны", [this] { miAllDeactiveClick(); });
    miAllLayers->addSeparator();
    miInclude = add(miAllLayers, "miInclude", "включая подслои", [this] { miIncludeClick(); });
    miInclude->setCheckable(true);
    pMenuLayers->addSeparator();
    miExpandAll = add(pMenuLayers, "miExpandAll", "все раскрыть", [this] { miExpandAllClick(); });
    miCollapseAll = add(pMenuLayers, "miCollapseAll", "все свернуть", [this] { miCollapseAllClick(); });
    pMenuLayers->addSeparator();
    miCreateItem = add(pMenuLayers, "miCreateItem", "создать...", [this] { btAddLrClick(); });
    pMenuLayers->addSeparator();
    add(pMenuLayers, "miUpLr", "вперед", [this] { btUpLrClick(); });
    add(pMenuLayers, "miDownLr", "назад", [this] { btDownLrClick(); });
    pMenuLayers->addSeparator();
    miDeleteLayer = add(pMenuLayers, "miDeleteLayer", "удалить", [this] { btDelLrClick(); });
    pMenuLayers->addSeparator();
    QMenu* service = submenu(pMenuLayers, "miService", "сервис");
    add(service, "miSaveStruct", "сохранить в файле (lrs)...", [this] { miSaveStructClick(); });
    add(service, "miOpenStruct", "загрузить из файла (lrs)...", [this] { miOpenStructClick(); });
    service->addSeparator();
    // This is the object that also sits on the tool bar, so enabling or disabling it takes effect
    // in both places.
    service->addAction(acSaveBinStruct);
    service->addAction(acLoadBinStruct);
    service->addSeparator();
    service->addAction(acChangeDirs);
    service->addAction(acResetLayerID);
    service->addSeparator()->setObjectName("miConvertSeparator");
    add(service, "miLinesToContur", "преобразовать в слой контуров", [this] { miLinesToConturClick(); });
    add(service, "miConturToLines", "преобразовать в слой линий", [this] { miConturToLinesClick(); });
    QMenu* data = submenu(pMenuLayers, "miData", "данные");
    data->addAction(acMergeLayers);
    data->addAction(acMergeFileLayers);
    add(data, "miNoteCreate", "создать сноски к объектам", [this] { miNoteCreateClick(); });
    add(data, "miFilter", "фильтр объектов", [this] { miFilterClick(); });
    data->addAction(acTestLayer);
    data->addAction(acSetTextSize);
    data->addAction(acSymChange);
    data->addSeparator();
    data->addAction(acImportImp);
    add(data, "miAktImp", "импорт файлов *.akt", [this] { miAktImpClick(); });
    miImpOldSymbol = add(data, "miImpOldSymbol", "импорт старых знаков...", [this] { miImpOldSymbolClick(); });
    add(data, "miImpCatalog", "импорт каталога...", [this] { N1Click(); });
    data->addSeparator();
    data->addAction(acPacketImport);
    data->addSeparator();
    data->addAction(acExportImp);
    add(data, "miSaveDXF", "экспорт данных *.dxf...", [this] { miSaveDXFClick(); });
    add(data, "miExportTables", "экспорт данных с таблицей...", [this] { miExportTablesClick(); });
    data->addSeparator();
    data->addAction(acDelAllObjects);
    pMenuLayers->addAction(acStatistic);
    pMenuLayers->addSeparator();
    miMouseMove = add(pMenuLayers, "miMouseMove", "перемещение слоёв мышью", [this] { miMouseMoveClick(); });
    miMouseMove->setCheckable(true);
    miLayerSetup = add(pMenuLayers, "miLayerSetup", "свойства...", [this] { btSetParamLrClick(); });
}

void TManLayers::ConnectControls()
{
    Ui::TManLayers& f = *ui;
    // reject ends in done, so this button and the Escape key share the closing steps, including
    // the save in FormClose.
    connect(f.btExit, &QPushButton::clicked, this, [this] { reject(); });
    connect(f.btAddLr, &QPushButton::clicked, this, [this] { btAddLrClick(); });
    connect(f.btUpLr, &QPushButton::clicked, this, [this] { btUpLrClick(); });
    connect(f.btDownLr, &QPushButton::clicked, this, [this] { btDownLrClick(); });
    connect(f.miUpGroup, &QPushButton::clicked, this, [this] { miUpGroupClick(); });
    connect(f.miDownGroup, &QPushButton::clicked, this, [this] { miDownGroupClick(); });
    connect(f.btDelLr, &QPushButton::clicked, this, [this] { btDelLrClick(); });
    connect(f.btView, &QPushButton::clicked, this, [this] { btViewClick(); });
    connect(f.btActiv, &QPushButton::clicked, this, [this] { btActivClick(); });
    connect(f.btSetParamLr, &QPushButton::clicked, this, [this] { btSetParamLrClick(); });
    connect(f.btSetFileLayer, &QToolButton::clicked, this, [this] { btSetFileLayerClick(); });
    connect(f.btLayerPrn, &QPushButton::clicked, this, [this] { btLayerPrnClick(); });

    QTreeWidget* tree = f.tvLayers;
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node, QTreeWidgetItem*) { tvLayersChange(node); });
    connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int column) {
        if (column == 0)
            CheckBoxClicked(node);
    });
    // Double clicks on groups below the root are skipped; the root and the remaining elements go
    // on to the properties command.
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node, int) {
        auto* item = dynamic_cast<TMapItem*>(NodeElement(node));
        const bool group = node != FRootNode && item &&
                           (IsGroupType(item->ItemType()) || item->ItemType() == IT_GROUP_FILE);
        if (!group)
            btSetParamLrClick();
    });
    // Keeps the open or closed state in the group itself, from where AddItemNode restores it after
    // a refill. The root is left out because FillTree opens it each time.
    auto expanded = [this](QTreeWidgetItem* node, bool on) {
        if (auto* group = dynamic_cast<TMapGroup*>(NodeElement(node)); group && node != FRootNode)
            group->SetExpanded(on);
    };
    connect(tree, &QTreeWidget::itemExpanded, this, [expanded](QTreeWidgetItem* node) { expanded(node, true); });
    connect(tree, &QTreeWidget::itemCollapsed, this, [expanded](QTreeWidgetItem* node) { expanded(node, false); });
    connect(tree, &QTreeWidget::customContextMenuRequested, this, [this, tree](const QPoint& position) {
        // A checkable action flips its own tick when clicked, so the ticks are set again from the
        // settings each time the menu is about to open.
        miInclude->setChecked(ManagerSettings().IncludeSubLayers);
        miMouseMove->setChecked(ManagerSettings().MoveLayersWithMouse);
        acStatistic->setChecked(ManagerSettings().ShowObjectCounts);
        UpdateActionState();
        pMenuLayers->popup(tree->viewport()->mapToGlobal(position));
    });

    // textEdited reports only the user's typing, so the setText in ShowItemProperties does not
    // come back as an edit.
    connect(f.edNameLr, &QLineEdit::textEdited, this, [this] { edNameLrChange(); });
    // The code is taken on Enter or when the box loses focus, so a half-typed number is never
    // parsed.
    connect(f.edCodLr, &QLineEdit::editingFinished, this, [this] { edCodLrChange(); });
    // Typed limits arrive through editingFinished and picked ones through activated. When both
    // report the same value, StoreScaleLimit finds it already stored and does nothing.
    connect(f.cbMinScaleLr->lineEdit(), &QLineEdit::editingFinished, this, [this] { cbMinScaleLrChange(); });
    connect(f.cbMinScaleLr, &QComboBox::activated, this, [this] { cbMinScaleLrChange(); });
    connect(f.cbMaxScaleLr->lineEdit(), &QLineEdit::editingFinished, this, [this] { cbMaxScaleLrChange(); });
    connect(f.cbMaxScaleLr, &QComboBox::activated, this, [this] { cbMaxScaleLrChange(); });
    // Unlike textEdited, this signal also follows setPlainText, so mePrimChange depends on
    // FApplying to tell loading from typing.
    connect(f.mePrim, &QPlainTextEdit::textChanged, this, [this] { mePrimChange(); });
    connect(f.cbPathFromParent, &QCheckBox::clicked, this, [this] { cbPathFromParentClick(); });
    auto* access = new QButtonGroup(this);
    // ShowItemProperties finds the group by this object name. The ids 0 to 3 are the indexes that
    // IndexToAccessLevel and AccessLevelToIndex work with.
    access->setObjectName("rgAccessRangItems");
    access->addButton(f.rbAccess0, 0);
    access->addButton(f.rbAccess1, 1);
    access->addButton(f.rbAccess2, 2);
    access->addButton(f.rbAccess3, 3);
    connect(access, &QButtonGroup::idClicked, this, [this](int index) { rgAccessRangClick(index); });
    // The stored number is not the tab index: DATA_PAGE is tab 4 but is stored as 2, since the
    // raster and note pages are not remembered. The PAGES table in FormActivate is the reverse of
    // this mapping and must change with it.
    connect(f.pcLayerProp, &QTabWidget::currentChanged, this, [this](int page) {
        switch (page) {
        case MAIN_PAGE:
            ManagerSettings().LastPropertyPage = 0;
            break;
        case STYLE_PAGE:
            ManagerSettings().LastPropertyPage = 1;
            break;
        case DATA_PAGE:
            ManagerSettings().LastPropertyPage = 2;
            break;
        case EXTRA_PAGE:
            ManagerSettings().LastPropertyPage = 3;
            break;
        default:
            break;
        }
    });
}

// Only stores the values. Nodes already in the tree go on pointing at the earlier map's elements
// until FillTree runs again, on the next show or after a dialog.
void TManLayers::SetMap(TMap* map, const TRectDouble& viewFrame, double viewScale)
{
    FMap = map;
    FViewFrame = viewFrame;
    FViewScale = viewScale;
}

void TManLayers::SetServices(LayerManagerServices services)
{
    FServices = std::move(services);
    // The default folder is only a starting value; a folder already chosen during this run stays.
    // It is read from FServices because the parameter has just been moved from.
    if (ManagerSettings().LastLayerFolder.empty())
        ManagerSettings().LastLayerFolder = FServices.DefaultLayerPath;
}

TMapObj* TManLayers::NodeElement(const QTreeWidgetItem* node)
{
    return NodeElementOf(node);
}

int TManLayers::NodeImage(const QTreeWidgetItem* node)
{
    return NodeImageOf(node);
}

int TManLayers::NodeState(const QTreeWidgetItem* node)
{
    return NodeStateOf(node);
}

// The root and groups never get this role, so they answer false, as does a null node.
bool TManLayers::NodeFileExists(const QTreeWidgetItem* node)
{
    return node && node->data(0, FILE_EXISTS_ROLE).toBool();
}

// A node without an element gets the default look, black and not bold. Selection is judged by
// FSelectedNode, which is null while the tree is being filled.
NodeLook TManLayers::NodeLookOf(QTreeWidgetItem* node)
{
    TMapObj* element = NodeElement(node);
    if (!element)
        return {};
    return ManagerNodeLook(*element, node == FRootNode, node == FSelectedNode, NodeFileExists(node));
}

// Walks the tree node by node, so the cost grows with the map. The result is null for an element
// that is not listed, and a found node is valid only until the next refill.
QTreeWidgetItem* TManLayers::NodeOf(const TMapObj* element) const
{
    if (!element)
        return nullptr;
    for (QTreeWidgetItemIterator it(ui->tvLayers); *it; ++it)
        if (NodeElement(*it) == element)
            return *it;
    return nullptr;
}

// Brings one node in line with its element without a refill. The nodes above it are not touched,
// so the counts in a parent's text stay as they were.
void TManLayers::RefreshNode(QTreeWidgetItem* node)
{
    TMapObj* element = NodeElement(node);
    if (!element)
        return;
    // The earlier value is put back at the end instead of plain false, so a call made during a
    // fill does not end the fill's own protection.
    const bool filling = FFilling;
    // Setting the text raises itemChanged while the box may still show the old flag. Without
    // FFilling, CheckBoxClicked would take that difference for a click and run btViewClick.
    FFilling = true;
    node->setText(0, QString::fromStdString(ManagerNodeText(*element)));
    if (auto* item = dynamic_cast<TMapItem*>(element); item && node != FRootNode) {
        ::SetNodeImages(*node, NodeImage(node), ManagerStateIndex(*item));
        node->setCheckState(0, item->GetVisible() ? Qt::Checked : Qt::Unchecked);
    }
    FFilling = filling;
}

void TManLayers::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Arms FormClose again, which otherwise does nothing after its first run.
    FClosed = false;
    FormActivate();
}

// Runs on show and after each dialog started through ExecModal or ExecFileDialog, so whatever the
// dialog changed in the map reaches the tree and the pages.
void TManLayers::FormActivate()
{
    if (FMap)
        FillTree();
    ApplyUserLevel();
    miInclude->setChecked(ManagerSettings().IncludeSubLayers);
    acStatistic->setChecked(ManagerSettings().ShowObjectCounts);
    static constexpr int PAGES[] = {MAIN_PAGE, STYLE_PAGE, DATA_PAGE, EXTRA_PAGE};
    const int last = ManagerSettings().LastPropertyPage;
    // Only 0 to 3 index the table. A hidden tab is not opened: with the map's root selected the
    // style and data pages are hidden, and a stored 1 or 2 leaves the current page alone.
    if (last >= 0 && last < 4 && ui->pcLayerProp->isTabVisible(PAGES[last]))
        ui->pcLayerProp->setCurrentIndex(PAGES[last]);
    // Comes after FillTree, since the entry to select is taken from the FCurrentElement that the
    // fill has set.
    FillStyleSources();
}

void TManLayers::FillStyleSources()
{
    QComboBox* box = ui->cbxStyleFile;
    const bool applying = FApplying;
    // Clearing the box and adding entries move its index, and FApplying marks those moves as not
    // the user's. The earlier value is restored at the end because this can run in either state.
    FApplying = false;
    box->clear();
    box->addItem(QString::fromUtf8("файл стилей ГРУППЫ"));
    box->addItem(QString::fromUtf8("файл стилей КАРТЫ"));
    // Files follow the two fixed entries, so file 0 of the registry sits at index 2. The first
    // null ends the list, and without a registry callback only the fixed entries remain.
    if (const auto& entry = Switches().StyleFileRegistryEntry)
        for (int i = 0; TStyleFile* file = entry(i); ++i)
            box->addItem(QString::fromStdString(file->FileName()));
    // GetStyleSource is used directly as an index into this list: 0 is the group's style file, 1
    // the map's and 2 the first registered one. The order of the entries must therefore not
    // change.
    if (FCurrentElement)
        box->setCurrentIndex(FCurrentElement->GetStyleSource());
    FApplying = applying;
}

// Decides only how the form looks. Handlers such as edNameLrChange ask CheckRight again before
// they change an element.
void TManLayers::ApplyUserLevel()
{
    const int level = FServices.UserLevel;
    // Levels above the known ones keep the form as it is.
    if (level > 3)
        return;
    Ui::TManLayers& f = *ui;
    // Buttons for a closed command vanish, while fields are merely disabled so that their values
    // can still be read.
    const struct {
        QWidget* Control;
        LayerCommand Command;
        bool Hidden; // hidden when closed; otherwise disabled
    } CONTROLS[] = {
        {f.btDBLink, LayerCommand::DatabaseLink, true},   {f.btSetStyle, LayerCommand::EditStyle, true},
        {f.btAddLr, LayerCommand::Create, true},          {f.btDelLr, LayerCommand::Delete, true},
        {f.btLayerPrn, LayerCommand::PrintStructure, true}, {f.btSetFileLayer, LayerCommand::ChooseFile, true},
        {f.edNameLr, LayerCommand::EditName, false},      {f.edCodLr, LayerCommand::EditCode, false},
        {f.rgAccessRang, LayerCommand::EditAccessLevel, false}, {f.feStyleFile, LayerCommand::EditStyle, false},
        {f.lbStyleName, LayerCommand::EditStyle, false},  {f.lbFileLayer, LayerCommand::ChooseFile, false},
    };
    for (const auto& c : CONTROLS) {
        const bool open = LayerCommandAllowed(c.Command, level);
        if (c.Hidden)
            c.Control->setVisible(open);
        else
            c.Control->setEnabled(open);
    }
    // Unlike the buttons for the same commands, menu entries stay in place and are disabled.
    miCreateItem->setEnabled(LayerCommandAllowed(LayerCommand::Create, level));
    miDeleteLayer->setEnabled(LayerCommandAllowed(LayerCommand::Delete, level));
    acResetLayerID->setEnabled(LayerCommandAllowed(LayerCommand::ResetLayerCodes, level));
    ShowLinkControls();
}

// Asked before a command changes anything. It refuses silently during a rewrite and with a warning
// when the level lacks the right; a caller whose control already shows the refused edit then
// reloads it with ShowItemProperties.
bool TManLayers::CheckRight(LayerCommand command)
{
    // The progress window of a bulk rewrite lets events run; nothing of the
    // manager may start until the rewrite is over.
    if (RewriteRunning())
        return false;
    if (LayerCommandAllowed(command, FServices.UserLevel))
        return true;
    ShowWarning("Операция не допустима!");
    return false;
}

// A dialog hook from the services, when set, runs in place of exec. FormActivate then rebuilds the
// tree, so callers must fetch nodes again through FSelectedNode or NodeOf.
int TManLayers::ExecModal(QDialog& dialog)
{
    const int result = FServices.ShowDialog ? FServices.ShowDialog(dialog) : dialog.exec();
    FormActivate();
    return result;
}

// Follows the same rule as ExecModal: the tree is new on return, even when the user cancelled.
bool TManLayers::ExecFileDialog(QFileDialog& dialog)
{
    const bool accepted = FServices.ShowFileDialog ? FServices.ShowFileDialog(dialog) : dialog.exec() == QDialog::Accepted;
    FormActivate();
    return accepted;
}

void TManLayers::FillTree()
{
    if (!FMap)
        return;
    QTreeWidget* tree = ui->tvLayers;
    tree->setUpdatesEnabled(false);
    FFilling = true;
    TMapObj* current = FMap->CurrentItem();
    tree->clear();
    // clear has deleted the nodes, so every kept pointer to one is reset before anything can
    // follow it. FCurrentNode is set again below or in AddItemNode, whichever meets the map's
    // current item.
    FSelectedNode = nullptr;
    FRootNode = nullptr;
    FCurrentElement = nullptr;
    FCurrentNode = nullptr;
    FDragNode = nullptr;
    // Clearing reported selections of its own.
    FMap->SetCurrentItem(current);
    // Existence is looked up afresh for each fill, so a file created or deleted since the last one
    // changes its node's look.
    FFileExistence.Clear();

    FRootNode = new QTreeWidgetItem(tree);
    SetNodeElement(*FRootNode, FMap);
    FRootNode->setText(0, QString::fromStdString(ManagerNodeText(*FMap)));
    ::SetNodeImages(*FRootNode, MapNodeImage, MapNodeState);
    if (current == FMap)
        FCurrentNode = FRootNode;
    for (int i = 0; i < FMap->Count(); ++i)
        if (TMapObj* child = FMap->Child(i))
            AddItemNode(*child, FRootNode);
    FRootNode->setExpanded(true);
    // Must be off before setCurrentItem, or tvLayersChange would ignore the selection and leave
    // FSelectedNode and FCurrentElement null.
    FFilling = false;
    // The map may have no current item, or one that is not listed; the root is selected then.
    QTreeWidgetItem* selected = FCurrentNode ? FCurrentNode : FRootNode;
    tree->setCurrentItem(selected);
    // setCurrentItem reports nothing when the node was already current.
    if (FSelectedNode != selected)
        tvLayersChange(selected);
    tree->scrollToItem(selected);
    ui->feStyleFile->SetFileName(QString::fromStdString(FMap->StyleFileName()));
    tree->setUpdatesEnabled(true);
}

// Adds the node and, by recursion, the nodes below it. An element that is not listed returns null
// and takes its whole subtree with it.
QTreeWidgetItem* TManLayers::AddItemNode(TMapObj& element, QTreeWidgetItem* parent)
{
    if (!IsListed(element))
        return nullptr;
    auto* node = new QTreeWidgetItem(parent);
    SetNodeElement(*node, &element);
    node->setText(0, QString::fromStdString(ManagerNodeText(element)));
    auto* item = dynamic_cast<TMapItem*>(&element);
    // An element that is no TMapItem is shown with the image of IT_GROUP0 and the map's state
    // image, and gets no check box.
    const uint8_t itemType = item ? item->ItemType() : uint8_t(IT_GROUP0);
    ::SetNodeImages(*node, ManagerImageIndex(itemType), item ? ManagerStateIndex(*item) : MapNodeState);
    if (item) {
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, item->GetVisible() ? Qt::Checked : Qt::Unchecked);
    }
    // Groups are spared the file lookup; NodeFileExists reads their missing role as false.
    if (!IsGroupType(itemType) && itemType != IT_GROUP_FILE)
        node->setData(0, FILE_EXISTS_ROLE, FFileExistence.Exists(element.LocalFileName()));
    if (FMap && FMap->CurrentItem() == &element)
        FCurrentNode = node;
    if (ShowsChildren(element))
        for (int i = 0; i < element.Count(); ++i)
            if (TMapObj* child = element.Child(i))
                AddItemNode(*child, node);
    // Restores the state stored by the expand and collapse handlers. Nodes of IT_GROUP_FILE are
    // not restored and start closed.
    if (auto* group = dynamic_cast<TMapGroup*>(&element); group && IsGroupType(itemType) && group->Expanded())
        node->setExpanded(true);
    return node;
}

void TManLayers::tvLayersChange(QTreeWidgetItem* node)
{
    if (FFilling)
        return;
    // Set before the null test, so losing the selection clears it. FCurrentElement keeps its last
    // value in that case, which is why the edit handlers test both.
    FSelectedNode = node;
    if (!node)
        return;
    FCurrentElement = NodeElement(node);
    // Selecting the root does not change the map's current item; the layer chosen before stays
    // current.
    if (FMap && FCurrentElement && FCurrentElement != FMap)
        FMap->SetCurrentItem(FCurrentElement);
    ShowItemProperties();
    UpdateFlagMenu();
    UpdateActionState();
}

void TManLayers::UpdateFlagMenu()
{
    auto* item = dynamic_cast<TMapItem*>(FCurrentElement);
    miVisible->setChecked(item && item->GetVisible());
    miActive->setChecked(item && item->GetActive());
    // The commands for all layers are offered on the map and on groups of the two plain group
    // types.
    const bool list = FSelectedNode == FRootNode || (item && IsGroupType(item->ItemType()));
    // The submenu's entry is hidden through its menuAction, because the visibility of a QMenu
    // itself is that of the open popup.
    miAllLayers->menuAction()->setVisible(list);
}

// Loads the controls from the selected element. The edit handlers also call it to undo a refused
// or unreadable entry, since it overwrites what was typed with the stored values.
void TManLayers::ShowItemProperties()
{
    if (!FSelectedNode || !FCurrentElement)
        return;
    Ui::TManLayers& f = *ui;
    TMapObj& element = *FCurrentElement;
    // Filling the controls raises change signals, such as textChanged of mePrim. With FApplying
    // off their handlers return at once; otherwise merely selecting a layer would mark it
    // modified.
    FApplying = false;
    f.edNameLr->setText(QString::fromStdString(element.Name()));
    {
        QStringList lines;
        for (int i = 0; i < element.Description().Count(); ++i)
            lines << QString::fromStdString(element.Description()[i]);
        // Lines are joined with the same line feed at which mePrimChange splits them, so the text
        // survives the way there and back.
        f.mePrim->setPlainText(lines.join(QLatin1Char('\n')));
    }
    f.imTypeLayer->setPixmap(dmImages().ilMapItem.Image(NodeImage(FSelectedNode)));
    f.lbTypeLayer->setText(QString::fromStdString(element.GetKindName()));
    const bool root = FSelectedNode == FRootNode;
    // For the map's root the style and data pages and the scale limits are hidden, and the scale
    // boxes keep the values of the element shown before.
    f.pcLayerProp->setTabVisible(STYLE_PAGE, !root);
    f.pcLayerProp->setTabVisible(DATA_PAGE, !root);
    f.gbScale->setVisible(!root);
    if (root) {
        miImpOldSymbol->setVisible(false);
    } else {
        auto* item = dynamic_cast<TMapItem*>(&element);
        f.cbPathFromParent->setEnabled(true);
        f.cbPathFromParent->setChecked(element.GetPathFromParent());
        miImpOldSymbol->setVisible(item && item->ItemType() == IT_SIGN);
        f.cbMinScaleLr->setEditText(QString::fromStdString(ScaleLimitText(element.MinScale())));
        f.cbMaxScaleLr->setEditText(QString::fromStdString(ScaleLimitText(element.MaxScale())));
    }
    // The group has no field of its own and is found by the name given in ConnectControls. button
    // returns null for an index without a button, hence the inner test.
    if (auto* group = findChild<QButtonGroup*>("rgAccessRangItems"))
        if (QAbstractButton* button = group->button(AccessLevelToIndex(element.AccessLevel())))
            button->setChecked(true);
    f.lbFileLayer->setText(QString::fromStdString(element.GetFileName()));
    f.edCodLr->setText(QString::number(element.GetItemCode()));
    // Marks the code as untouched, so edCodLrChange ignores a focus change without typing.
    f.edCodLr->setModified(false);
    ShowFileFacts();
    FillStylePage();
    FillDataPage();
    // Comes last, after the style and data pages are filled, so that their loading does not count
    // as input either.
    FApplying = true;
}

// Also called after a new file is chosen and after the statistics switch, since the shown facts
// depend on the file and on ShowObjectCounts.
void TManLayers::ShowFileFacts()
{
    if (!FCurrentElement)
        return;
    const FileFacts facts =
        ManagerFileFacts(*FCurrentElement, FSelectedNode == FRootNode, ManagerSettings().ShowObjectCounts);
    ui->lbSizeFile->setText(QString::fromStdString(facts.Size));
    ui->lbDateTime->setText(QString::fromStdString(facts.Time));
    ui->lbCountObj->setText(QString::fromStdString(facts.Count));
}

void TManLayers::edNameLrChange()
{
    if (!FApplying || !FSelectedNode || !FCurrentElement)
        return;
    // The box already shows the typed text at this point, so a refusal reloads the element's name
    // into it.
    if (!CheckRight(LayerCommand::EditName)) {
        ShowItemProperties();
        return;
    }
    // The element keeps at most 60 UTF-16 units of the text; the box itself is not cut.
    FCurrentElement->SetName(ui->edNameLr->text().left(NAME_CAPACITY).toStdString());
    MarkElementModified(*FCurrentElement);
    RefreshNode(FSelectedNode);
}

// editingFinished comes on Enter and again when the box loses focus, so the modified flag decides
// whether there is anything to store.
void TManLayers::edCodLrChange()
{
    if (!FApplying || !FSelectedNode || !FCurrentElement || !ui->edCodLr->isModified())
        return;
    // Cleared before CheckRight, whose warning may take the focus from the box and raise
    // editingFinished a second time.
    ui->edCodLr->setModified(false);
    if (!CheckRight(LayerCommand::EditCode)) {
        ShowItemProperties();
        return;
    }
    try {
        // A text that is no integer raises EConvertError before the element is touched, and the
        // handler below puts the old code back into the box.
        const int code = StrToInt(ui->edCodLr->text().toStdString());
        FCurrentElement->SetItemCode(code);
        MarkElementModified(*FCurrentElement);
    } catch (const EConvertError& e) {
        ShowError(e.Message());
        ShowItemProperties();
    }
}

// Serves both boxes. With 1000 stored as the lower limit, typing 2500 parses to 2500, differs from
// the stored value and goes to SetMinScale, after which the element is marked modified.
void TManLayers::StoreScaleLimit(bool lower)
{
    if (!FApplying || !FSelectedNode || !FCurrentElement || FSelectedNode == FRootNode)
        return;
    QComboBox* box = lower ? ui->cbMinScaleLr : ui->cbMaxScaleLr;
    try {
        const std::optional<double> limit = ParseScaleLimit(box->currentText().toStdString());
        if (!limit)
            return;
        // An equal value is not stored again, so moving the focus through the box does not mark
        // the map as changed.
        if ((lower ? FCurrentElement->MinScale() : FCurrentElement->MaxScale()) == *limit)
            return;
        if (lower)
            FCurrentElement->SetMinScale(*limit);
        else
            FCurrentElement->SetMaxScale(*limit);
        MarkElementModified(*FCurrentElement);
    } catch (const EConvertError& e) {
        ShowError(e.Message());
        ShowItemProperties();
    }
}

void TManLayers::cbMinScaleLrChange()
{
    StoreScaleLimit(true);
}

void TManLayers::cbMaxScaleLrChange()
{
    StoreScaleLimit(false);
}

// Rewrites the element's own list in place on every change of the text, since Description returns
// a reference.
void TManLayers::mePrimChange()
{
    if (!FApplying || !FSelectedNode || !FCurrentElement)
        return;
    TStringList& lines = FCurrentElement->Description();
    lines.Clear();
    QString text = ui->mePrim->toPlainText();
    // Splitting an empty text would give one empty line, so the test keeps an emptied description
    // at no lines. Empty lines inside a text survive: "a", a blank line and "b" are stored as
    // three.
    if (!text.isEmpty())
        for (const QString& line : text.split(QLatin1Char('\n')))
            lines.Add(line.toStdString());
    MarkElementModified(*FCurrentElement);
}

void TManLayers::rgAccessRangClick(int index)
{
    if (!FApplying || !FSelectedNode || !FCurrentElement)
        return;
    // The radio button has already moved when this runs, so a refusal reloads the controls to move
    // it back.
    if (!CheckRight(LayerCommand::EditAccessLevel)) {
        ShowItemProperties();
        return;
    }
    FCurrentElement->SetAccessLevel(IndexToAccessLevel(index));
    MarkElementModified(*FCurrentElement);
}

// The flag affects how the element's file name is formed, so the element is closed before the
// switch and opened again after it. For the root the whole map goes through the same three steps.
void TManLayers::cbPathFromParentClick()
{
    if (!FApplying || !FSelectedNode || !FCurrentElement)
        return;
    const bool on = ui->cbPathFromParent->isChecked();
    try {
        if (FSelectedNode == FRootNode) {
            FMap->Close();
            FMap->SetPathFromParent(on);
            FMap->Open();
            return;
        }
        FCurrentElement->Close();
        FCurrentElement->SetPathFromParent(on);
        FCurrentElement->Open();
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
    // Reached after an error too, so the label shows the name the element ended up with.
    ui->lbFileLayer->setText(QString::fromStdString(FCurrentElement->GetFileName()));
}

// Fills the dialog from the row of the item's type. It returns false and leaves the dialog
// untouched when the type has no file to choose.
bool TManLayers::SetUpFileChoice(QFileDialog& dialog, TMapItem& item)
{
    const uint8_t itemType = item.ItemType();
    const FileChoice* choice = FileChoiceOf(itemType);
    if (!choice)
        return false;
    QString title = QString::fromUtf8(choice->Title);
    if (choice->NamedTitle)
        title = (title + QString::fromStdString(item.Name())).left(choice->TitleCapacity);
    const QString suffix = QString::fromUtf8(choice->Suffix);
    dialog.setWindowTitle(title);
    dialog.setObjectName(choice->Dialog);
    dialog.setNameFilter(QString::fromUtf8(choice->Filter));
    // AnyFile accepts a name that does not exist yet, although the dialog is an open dialog.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!suffix.isEmpty())
        dialog.setDefaultSuffix(suffix);
    // The folder is set before any file is selected, because selectFile with a full path moves the
    // dialog to that file's own folder and has to win.
    const std::string& lastFolder = ManagerSettings().LastLayerFolder;
    if (!lastFolder.empty())
        dialog.setDirectory(QString::fromStdString(lastFolder));
    // A default suffix doubles as the mark of a vector layer; btSetFileLayerClick reads it back
    // from the dialog in the same way.
    const bool vector = !suffix.isEmpty();
    const std::string local = item.LocalFileName();
    // An existing file is preselected by its full path. Failing that, vector and raster layers
    // offer the bare stored name in the current folder, and a vector layer without a file offers a
    // name made from its own.
    if (!local.empty() && FileExists(local))
        dialog.selectFile(QString::fromStdString(local));
    else if ((vector || itemType == IT_RASTER) && !item.GetFileName().empty())
        dialog.selectFile(QString::fromStdString(FileNamePart(item.GetFileName())));
    else if (vector)
        dialog.selectFile(QString::fromStdString(MakeValidFileName(item.Name())));
    return true;
}

void TManLayers::btSetFileLayerClick()
{
    if (!FSelectedNode || !FCurrentElement)
        return;
    auto* item = dynamic_cast<TMapItem*>(FCurrentElement);
    if (!item || FSelectedNode == FRootNode)
        return;
    if (!CheckRight(LayerCommand::ChooseFile))
        return;
    const uint8_t itemType = item->ItemType();
    // This group type has no file dialog; its click only refreshes the label.
    if (itemType == IT_GROUP0) {
        ui->lbFileLayer->setText(QString::fromStdString(item->GetFileName()));
        return;
    }
    QFileDialog dialog(this);
    if (!SetUpFileChoice(dialog, *item))
        return;
    const bool vector = !dialog.defaultSuffix().isEmpty();
    // The element is remembered, not its node, because ExecFileDialog refills the tree and
    // destroys the nodes.
    TMapObj* chosenFor = FCurrentElement;
    if (!ExecFileDialog(dialog) || dialog.selectedFiles().isEmpty())
        return;
    // The reactivation refilled the tree; the element is still the current one.
    if (NodeElement(FSelectedNode) != chosenFor)
        return;
    const std::string chosen = dialog.selectedFiles().front().toStdString();
    try {
        // A raster has its name set, is opened and is marked modified step by step; for the other
        // types OpenFile receives the path.
        if (itemType == IT_RASTER) {
            item->SetFileName(ToStoredPath(chosen));
            item->Open();
            MarkElementModified(*item);
        } else {
            // Only vector choices move the remembered folder. This happens before opening, so the
            // folder is kept even when OpenFile raises an exception.
            if (vector)
                ManagerSettings().LastLayerFolder = FolderPart(chosen);
            item->OpenFile(ToStoredPath(chosen));
        }
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
    // Read back from the element after a failure as well, so the label never shows a name the
    // element did not take.
    ui->lbFileLayer->setText(QString::fromStdString(item->GetFileName()));
    if (vector)
        ShowFileFacts();
    // The refill after the dialog cached its answers before the new file was opened, so the next
    // lookup must go to the disk again.
    FFileExistence.Clear();
    FSelectedNode->setData(0, FILE_EXISTS_ROLE, FFileExistence.Exists(item->LocalFileName()));
    // The delegate works out the node's colour from the new role when it paints.
    ui->tvLayers->viewport()->update();
}

// Nodes change one by one through the tree, so the expand and collapse handlers record the new
// state in each group that reports a change.
void TManLayers::ExpandBelow(QTreeWidgetItem* node, bool expand)
{
    node->setExpanded(expand);
    for (int i = 0; i < node->childCount(); ++i)
        ExpandBelow(node->child(i), expand);
}

void TManLayers::miExpandAllClick()
{
    if (!FSelectedNode)
        return;
    ExpandBelow(FSelectedNode, true);
    ui->tvLayers->scrollToItem(FSelectedNode);
}

void TManLayers::miCollapseAllClick()
{
    if (!FSelectedNode)
        return;
    ExpandBelow(FSelectedNode, false);
    // Collapsing from the root closes the root as well; it is opened again so that the map's top
    // level stays in view.
    if (FSelectedNode == FRootNode)
        FRootNode->setExpanded(true);
    ui->tvLayers->scrollToItem(FSelectedNode);
}

void TManLayers::acStatisticExecute()
{
    // The setting is flipped and the tick is then set from it, so the two agree although a click
    // has already toggled the action.
    ManagerSettings().ShowObjectCounts = !ManagerSettings().ShowObjectCounts;
    acStatistic->setChecked(ManagerSettings().ShowObjectCounts);
    ShowFileFacts();
}

void TManLayers::CheckBoxClicked(QTreeWidgetItem* node)
{
    if (FFilling || !node || node == FRootNode)
        return;
    auto* item = dynamic_cast<TMapItem*>(NodeElement(node));
    if (!item)
        return;
    // itemChanged also comes for new texts, icons and roles. In those cases the box agrees with
    // the element's flag and there is nothing to do.
    const Qt::CheckState shown = item->GetVisible() ? Qt::Checked : Qt::Unchecked;
    if (node->checkState(0) == shown)
        return;
    // Clicking a box need not select its node, so the node is made current before btViewClick,
    // which is given no node.
    if (node != FSelectedNode)
        ui->tvLayers->setCurrentItem(node);
    btViewClick();
    // The box shows the element's flag, whatever the command made of it.
    if (NodeElement(node) == item)
        RefreshNode(node);
}

// Returns true when the key is used up, which keeps it from the control that has the focus.
bool TManLayers::FormKey(QKeyEvent& event, bool treeHasFocus)
{
    // Other modifiers, such as the one Qt sets for keypad keys, are masked out, so the keypad's
    // arrows count like the main ones.
    const Qt::KeyboardModifiers mods = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = event.key();
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        reject();
        return true;
    }
    if (mods == Qt::ControlModifier && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        key == Qt::Key_Up ? btUpLrClick() : btDownLrClick();
        return true;
    }
    // Insert and Delete act on layers only when the tree has the focus; in the text boxes they
    // must go on editing text.
    if (treeHasFocus && mods == Qt::NoModifier && (key == Qt::Key_Insert || key == Qt::Key_Delete)) {
        key == Qt::Key_Insert ? btAddLrClick() : btDelLrClick();
        return true;
    }
    // F5 is for visibility and F6 for activity: alone for the selection, with Shift to switch all
    // on, with Control to switch all off. Shift+F6, for example, runs miAllActiveClick.
    if (key == Qt::Key_F5 || key == Qt::Key_F6) {
        const bool visibility = key == Qt::Key_F5;
        if (mods == Qt::NoModifier)
            visibility ? btViewClick() : btActivClick();
        else if (mods == Qt::ShiftModifier)
            visibility ? miAllVisibleClick() : miAllActiveClick();
        else if (mods == Qt::ControlModifier)
            visibility ? miAllNoVisibleClick() : miAllDeactiveClick();
        // Other combinations, such as Alt+F5, are used up without doing anything.
        return true;
    }
    return false;
}

// Sees the events of every child widget present when the constructor ended. Keys are tried first,
// then drags over the tree, then the style page; an event nobody takes goes on to QDialog.
bool TManLayers::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        if (FormKey(static_cast<QKeyEvent&>(*event), watched == ui->tvLayers))
            return true;
    if (watched == ui->tvLayers->viewport() && TreeDragEvent(*event))
        return true;
    if (StylePageEvent(watched, *event))
        return true;
    // The file label works like a button: releasing any mouse button over it opens the file
    // choice.
    if (watched == ui->lbFileLayer && event->type() == QEvent::MouseButtonRelease) {
        btSetFileLayerClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog sends accept, reject and the window's close button through done, so refusing here keeps
// the window open whichever way it is being closed.
void TManLayers::done(int result)
{
    // A rewrite started here is still running inside one of the handlers.
    if (RewriteRunning())
        return;
    // Saving comes before QDialog::done, so an error message appears while the window is still
    // open.
    FormClose();
    QDialog::done(result);
}

void TManLayers::FormClose()
{
    if (FClosed)
        return;
    // Set before the save, so a failed save is not tried again by a second close of the same
    // showing.
    FClosed = true;
    if (!FMap || !ManagerSettings().SaveMapOnClose || !FMap->IsModified())
        return;
    try {
        FMap->Save();
    } catch (const Exception& e) {
        // The map stays modified for the main window's own save.
        ShowError(e.Message());
    }
}
