/*
 * Edits the street base name and the list of house layers of one map's address data. SetMaps comes
 * first; each showing then copies the data into the controls, where adding and deleting layers
 * changes the list box alone. The OK handler is the one place that writes back, replacing the
 * whole set of layer items and loading the streets anew, so leaving by Cancel needs no undoing.
 */
#include "database/search/TSetAdress.h"

#include "ui_TSetAdress.h"

#include "foundation/ui/FileNameEdit.h"
#include "mapmodel/map/TAdressData.h"
#include "mapmodel/map/TAdressItem.h"
#include "mapmodel/map/TMap.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "tools/styleeditor/TLayerSetup.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// These limits are applied by btOkClick when the names are stored; the controls may hold longer
// texts until then.
constexpr size_t STREET_BASE_LENGTH = 250;
constexpr size_t LAYER_NAME_LENGTH = 60;

} // namespace

TSetAdress::TSetAdress(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::TSetAdress>())
{
    FUi->setupUi(this);
    setObjectName("SetAdress");
    // The public pointers are shortcuts to controls that belong to the form; they are valid after
    // setupUi and must not be deleted through.
    feStreetBase = FUi->feStreetBase;
    lbxLayers = FUi->lbxLayers;
    sbAddLayer = FUi->sbAddLayer;
    sbDelLayer = FUi->sbDelLayer;
    btOk = FUi->btOk;
    btCancel = FUi->btCancel;

    FileDialogRequest& dialog = feStreetBase->Dialog();
    dialog.DefaultExt = QStringLiteral("dbf");
    dialog.Filter = QStringLiteral("Базы данных (*.qz&,*.dbf)|*.qz&;*.dbf|Все файлы (*.*)|*.*");
    dialog.MustExist = true;

    connect(sbAddLayer, &QPushButton::clicked, this, [this] { sbAddLayerClick(); });
    connect(sbDelLayer, &QPushButton::clicked, this, [this] { sbDelLayerClick(); });
    connect(btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
    connect(btCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Defined where the Ui class is complete, as the unique_ptr has to delete it.
TSetAdress::~TSetAdress() = default;

// Only stores the pointers. The controls are filled at the next showing, so this has to be called
// before it.
void TSetAdress::SetMaps(TMap* edited, TMap* layersFrom)
{
    FEdited = edited;
    FLayersFrom = layersFrom;
}

// Filled once per showing: the activation that follows the layer picker
// must not drop the layers just added.
void TSetAdress::showEvent(QShowEvent* event)
{
    FormActivate();
    QDialog::showEvent(event);
}

// Rebuilds the controls from the map, dropping unsaved changes to them. Without an edited map both
// are emptied.
void TSetAdress::FormActivate()
{
    lbxLayers->clear();
    if (!FEdited) {
        feStreetBase->SetFileName(QString());
        return;
    }
    TAdressData& data = FEdited->AddressData();
    feStreetBase->SetFileName(QString::fromStdString(data.StreetBaseName.Text()));
    for (int i = 0; i < data.Count(); ++i)
        lbxLayers->addItem(QString::fromStdString(data.Item(i)->LayerName.Text()));
}

void TSetAdress::sbAddLayerClick()
{
    if (!FLayersFrom)
        return;
    TLayerSetup chooser(this);
    // CanFill stays false while the map, filter and mode are set, and the tree is filled once when
    // they are all in place.
    chooser.CanFill = false;
    chooser.SetMap(FLayersFrom);
    chooser.SetTypeFilter(AllItemTypes);
    chooser.SetMode(1);
    chooser.CanFill = true;
    chooser.FillTree();
    const int result = ShowDialog ? ShowDialog(chooser) : chooser.exec();
    if (result != QDialog::Accepted)
        return;
    // The picker made the picked layer the map's current item.
    if (TMapObj* current = FLayersFrom->CurrentItem(); current && current != FLayersFrom)
        lbxLayers->addItem(QString::fromStdString(current->Name()));
}

void TSetAdress::sbDelLayerClick()
{
    // Deleting a QListWidgetItem also takes it out of its list. With no current line nothing
    // happens.
    if (QListWidgetItem* line = lbxLayers->currentItem())
        delete line;
}

void TSetAdress::btOkClick()
{
    if (FEdited) {
        TAdressData& data = FEdited->AddressData();
        data.StreetBaseName.SetText(Utf8Left(feStreetBase->FileName().toStdString(), STREET_BASE_LENGTH));
        // The old items go first, since the list box holds the complete new set; adding to the old
        // ones would double the layers that were kept.
        data.FreeItems();
        for (int i = 0; i < lbxLayers->count(); ++i) {
            auto item = std::make_unique<TAdressItem>();
            item->LayerName.SetText(Utf8Left(lbxLayers->item(i)->text().toStdString(), LAYER_NAME_LENGTH));
            data.Add(std::move(item));
        }
        data.SetModified(true);
        // A street base that cannot be loaded is reported, but the settings stay written and the
        // dialog still closes.
        try {
            data.LoadStreets();
        } catch (const Exception& e) {
            ShowError(e.Message());
        }
        // Comes after the new layer names are in, and runs even when the loading failed.
        data.ResolveLayers();
    }
    accept();
}
