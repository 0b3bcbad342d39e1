#include "tools/styleeditor/TLayerSetup.h"

#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The entry's element rides in the item's user data as a plain address; the
// list is rebuilt whenever the map or the filter changes, and the window is
// freed by its owner before the map goes.
constexpr int ELEMENT_ROLE = Qt::UserRole;

TMapObj* ElementOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<TMapObj*>(item->data(0, ELEMENT_ROLE).value<quintptr>()) : nullptr;
}

bool IsGroupType(uint8_t itemType)
{
    return itemType == IT_GROUP0 || itemType == IT_GROUP;
}

} // namespace

TLayerSetup::TLayerSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName("LayerSetup");
    setWindowFlag(Qt::Tool);
    resize(401, 250);
    tvLayers = new QTreeWidget(this);
    tvLayers->setObjectName("tvLayers");
    tvLayers->setHeaderHidden(true);
    tvLayers->setIndentation(19);
    plButton = new QWidget(this);
    plButton->setObjectName("plButton");
    btOK = new QPushButton("OK", plButton);
    btOK->setObjectName("btOK");
    btOK->setDefault(true);
    BitBtn2 = new QPushButton(QString::fromUtf8("Отмена"), plButton);
    BitBtn2->setObjectName("BitBtn2");
    auto* buttons = new QHBoxLayout(plButton);
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tvLayers);
    layout->addWidget(plButton);

    connect(btOK, &QPushButton::clicked, this, [this] { accept(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
    connect(tvLayers, &QTreeWidget::currentItemChanged, this, [this] { SelectionChanged(); });
    SetMode(0);
}

TLayerSetup::~TLayerSetup() = default;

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

void TLayerSetup::SetMode(int mode)
{
    if (mode == 0) {
        setWindowTitle(QString::fromUtf8("Слои карты"));
        plButton->hide();
    } else if (mode == 1) {
        setWindowTitle(QString::fromUtf8("Выберите слой"));
        plButton->show();
    }
}

TMapLayer* TLayerSetup::GetSelectedLayer() const
{
    return dynamic_cast<TMapLayer*>(ElementOf(tvLayers->currentItem()));
}

bool TLayerSetup::SelectElement(TMapObj* element)
{
    for (QTreeWidgetItemIterator it(tvLayers); *it; ++it)
        if (ElementOf(*it) == element) {
            tvLayers->setCurrentItem(*it);
            tvLayers->scrollToItem(*it);
            return true;
        }
    return false;
}

bool TLayerSetup::ShowDialog()
{
    return exec() == QDialog::Accepted;
}

void TLayerSetup::FillTree()
{
    if (!CanFill || !FMap)
        return;
    TMapLayer* current = FMap->CurrentLayer();
    FFilling = true;
    tvLayers->clear();
    auto* root = new QTreeWidgetItem(tvLayers, QStringList(QString::fromStdString(FMap->Name())));
    root->setData(0, ELEMENT_ROLE, QVariant::fromValue(quintptr(FMap)));
    AddChildren(*FMap, root);
    root->setExpanded(true);
    FFilling = false;
    // Clearing the list may have reported other selections.
    FMap->SetCurrentLayer(current);
    if (current)
        SelectElement(current);
    UpdateOkButton();
}

void TLayerSetup::AddChildren(TMapObj& list, QTreeWidgetItem* parent)
{
    for (int i = 0; i < list.Count(); ++i) {
        auto* item = dynamic_cast<TMapItem*>(list.Child(i));
        // Types above 31 have no bit in the filter; elements the user may
        // not see are not offered at all.
        if (!item || item->ItemType() > 31 || (FTypeFilter & ItemTypeBit(item->ItemType())) == 0 ||
            !item->AccessOpen())
            continue;
        auto* node = new QTreeWidgetItem(parent, QStringList(QString::fromStdString(item->Name())));
        node->setData(0, ELEMENT_ROLE, QVariant::fromValue(quintptr(item)));
        // A group from file is listed without what it holds.
        if (IsGroupType(item->ItemType())) {
            AddChildren(*item, node);
            node->setExpanded(true);
        }
    }
}

void TLayerSetup::SelectionChanged()
{
    UpdateOkButton();
    TMapLayer* layer = GetSelectedLayer();
    if (FFilling || !FollowCurrent || !FMap || !layer || layer == FMap->CurrentLayer())
        return;
    FMap->SetCurrentLayer(layer);
    if (OnCurrentLayerChanged)
        OnCurrentLayerChanged();
}

void TLayerSetup::UpdateOkButton()
{
    // Only a layer can be confirmed: the map and groups are not targets.
    btOK->setEnabled(GetSelectedLayer() != nullptr);
}

void TLayerSetup::showEvent(QShowEvent* event)
{
    FillTree();
    QDialog::showEvent(event);
}
