// The database page of the layer manager: the layer's links to attribute
// tables or to a dataset, how record numbers and data show on the map, the
// display filter, and the entries to the structure test, the table
// optimisation and the change of file paths.

#include "tools/layermanager/TManLayers.h"

#include "tools/layermanager/LayerFileNames.h"
#include "tools/maintenance/TfmChangeDirs.h"
#include "tools/maintenance/TfmDBRepair.h"
#include "tools/maintenance/TfmMapTest.h"
#include "tools/styleeditor/TLayerSetup.h"
#include "tools/styleeditor/TSetTextStyle.h"

#include "foundation/drawing/Palette.h"
#include "mapmodel/layers/LayerStoreRewrite.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapItem.h"
#include "mapmodel/map/TMapItemExt.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TFilters.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "platform/files/Path.h"

#include "ui_TManLayers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

// The current-link name keeps this many characters.
constexpr int LINK_NAME_CAPACITY = 60;
// The optimisation question is cut to this many characters.
constexpr int REPAIR_QUESTION_CAPACITY = 84;

// Groups, rasters, geodetic points and map notes have no data to filter.
bool IsNoDataItemType(uint8_t itemType)
{
    return itemType == IT_GROUP0 || itemType == IT_GROUP || itemType == IT_RASTER || itemType == IT_GEOPOINT ||
           itemType == IT_MEMO;
}

// The table set of the layer's current link, when the link has one.
TDataBaseSet* CurrentTableSet(TMapLayer& layer)
{
    // dynamic_cast passes a null set on as null, so a link without a set and a link to a set of
    // another class end the same way. The callers read null as "no number offsets and no font to
    // edit".
    TDBLink* link = layer.Links().GetCurrentLink();
    return link ? dynamic_cast<TDataBaseSet*>(link->Set()) : nullptr;
}

// Written without decimals, so a box can show a rounder number than the one stored: 2500.4 appears
// as 2500.
QString ScaleText(double scale)
{
    return QString::fromStdString(Format("%.0f", scale));
}

} // namespace

// Must run once the main page's scale boxes are filled, because their entries are copied here, and
// once acTestLayer and acChangeDirs exist. Check boxes and lists use clicked and activated, which
// Qt sends for a user's action but not for setChecked or setCurrentIndex. The spin boxes'
// valueChanged also fires on setValue, so whoever fills the page has to switch FApplying off
// first.
void TManLayers::ConnectDataPage()
{
    Ui::TManLayers& f = *ui;
    // The scale boxes offer what the main page's scale boxes offer.
    for (QComboBox* box : {f.cbMinNumScale, f.cbMaxNumScale, f.cbMinDataScale, f.cbMaxDataScale})
        for (int i = 0; i < f.cbMinScaleLr->count(); ++i)
            box->addItem(f.cbMinScaleLr->itemText(i));
    ceSelectDatasetButton = f.ceSelectDataset->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                                         QLineEdit::TrailingPosition);
    ceSelectDatasetButton->setObjectName("ceSelectDatasetButton");
    ceSelectDatasetButton->setToolTip(QString::fromUtf8("выбор набора данных"));
    // Stays hidden until ShowLinkControls finds a current layer with the dataset switch on.
    f.ceSelectDataset->setVisible(false);

    connect(f.btDBLink, &QPushButton::clicked, this, [this] { btDBLinkClick(); });
    connect(f.cbDBList, &QComboBox::activated, this, [this] { cbDBListChange(); });
    connect(f.cbxNewBases, &QCheckBox::clicked, this, [this] { SetNewBases(); });
    connect(ceSelectDatasetButton, &QAction::triggered, this, [this] { ceSelectDatasetButtonClick(); });
    connect(f.cbDBAktiv, &QCheckBox::clicked, this, [this] { cbDBAktivClick(); });
    connect(f.cbDataView, &QCheckBox::clicked, this, [this] { cbDataViewClick(); });
    const std::pair<QComboBox*, void (TManLayers::*)()> scales[] = {
        {f.cbMinNumScale, &TManLayers::cbMinNumScaleChange},
        {f.cbMaxNumScale, &TManLayers::cbMaxNumScaleChange},
        {f.cbMinDataScale, &TManLayers::cbMinDataScaleChange},
        {f.cbMaxDataScale, &TManLayers::cbMaxDataScaleChange},
    };
    for (const auto& [box, handler] : scales) {
        // A box reports in two ways: typed text when Enter is pressed or the focus leaves, a
        // picked entry at once through activated. lineEdit() is null for a box that is not
        // editable, so these four must stay editable in the form.
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, handler] { (this->*handler)(); });
        connect(box, &QComboBox::activated, this, [this, handler] { (this->*handler)(); });
    }
    connect(f.btNumFont, &QPushButton::clicked, this, [this] { btNumFontClick(); });
    connect(f.seDBNumDX, &QDoubleSpinBox::valueChanged, this, [this] { seDBNumDXChange(); });
    connect(f.seDBNumDY, &QDoubleSpinBox::valueChanged, this, [this] { seDBNumDYChange(); });
    connect(f.cbFilterEnable, &QCheckBox::clicked, this, [this] { cbFilterEnableClick(); });
    connect(f.cbFilter, &QComboBox::activated, this, [this] { cbFilterChange(); });
    connect(f.btnFilter, &QPushButton::clicked, this, [this] { miFilterClick(); });
    connect(f.btnCopyFilter, &QPushButton::clicked, this, [this] { btnCopyFilterClick(); });
    connect(f.btDBRepair, &QPushButton::clicked, this, [this] { btDBRepairClick(); });
    connect(acTestLayer, &QAction::triggered, this, [this] { miTestDataClick(); });
    connect(acChangeDirs, &QAction::triggered, this, [this] { miChangeDirsClick(); });
}

// Null when nothing is selected, when the root node is selected and when the current element is
// not a TMapItem. Handlers that get null from here or from CurrentLayer must leave the model
// alone.
TMapItem* TManLayers::CurrentMapItem() const
{
    if (!FSelectedNode || FSelectedNode == FRootNode)
        return nullptr;
    return dynamic_cast<TMapItem*>(FCurrentElement);
}

// Narrower than CurrentMapItem: for a selected item that is not a layer this gives null while the
// other does not. Such an item still has its two switches and four scales, but no links and no
// filters.
TMapLayer* TManLayers::CurrentLayer() const
{
    return dynamic_cast<TMapLayer*>(CurrentMapItem());
}

void TManLayers::FillDataPage()
{
    Ui::TManLayers& f = *ui;
    // The old value is saved and put back instead of simply setting true, because the fills nest:
    // ShowDataPage restores the flag to the false it found here, so ShowFilterPage still runs with
    // the handlers switched off.
    const bool applying = FApplying;
    FApplying = false;
    TMapItem* item = CurrentMapItem();
    f.cbDBAktiv->setChecked(item && item->GetDBActive());
    f.cbDataView->setChecked(item && item->GetDataView());
    // Without an item the scale boxes keep their last text; StoreDataScale then finds no item and
    // stores nothing.
    if (item) {
        const TDBViewParam& shown = item->Extension().DBViewParam;
        f.cbMinNumScale->setEditText(ScaleText(shown.NumberMinScale));
        f.cbMaxNumScale->setEditText(ScaleText(shown.NumberMaxScale));
        f.cbMinDataScale->setEditText(ScaleText(shown.DataMinScale));
        f.cbMaxDataScale->setEditText(ScaleText(shown.DataMaxScale));
    }
    ShowDataPage();
    ShowFilterPage();
    FApplying = applying;
}

// Refills the link list, the dataset name and the number offsets from the current layer. It is
// called again whenever the current link may have changed, since the offsets belong to that link's
// table set. The switch cbxNewBases has to be set before ShowLinkControls, which reads the box and
// not the link list.
void TManLayers::ShowDataPage()
{
    Ui::TManLayers& f = *ui;
    const bool applying = FApplying;
    FApplying = false;
    f.cbDBList->clear();
    const bool item = CurrentMapItem() != nullptr;
    TDataBaseSet* set = nullptr;
    if (TMapLayer* layer = CurrentLayer()) {
        TDBLinkList& links = layer->Links();
        // The stored name is looked up before GetCurrentLink, which stores
        // the first link's name when none is stored.
        const std::string stored = links.CurrentName();
        // Stays -1 when no name is stored or none matches. Among links of the same name the first
        // one wins: for A, B, B with B stored, the index is 1.
        int index = -1;
        for (int i = 0; i < links.Count(); ++i) {
            // A null link still gets an entry, with an empty text, so that a row in the box has
            // the same number as its link in the list.
            const std::string name = links.GetLink(i) ? links.GetLink(i)->Name() : std::string();
            f.cbDBList->addItem(QString::fromStdString(name));
            if (index < 0 && !stored.empty() && name == stored)
                index = i;
        }
        // Set even when it is -1, because adding to an empty box can select the first entry by
        // itself. The user then sees no selection, although the offsets shown below may already
        // come from the first link.
        f.cbDBList->setCurrentIndex(index);
        for (QWidget* control : {static_cast<QWidget*>(f.cbDBList), static_cast<QWidget*>(f.btDBLink),
                                 static_cast<QWidget*>(f.cbxNewBases), static_cast<QWidget*>(f.ceSelectDataset)})
            control->setEnabled(true);
        const bool dataSet = links.IsDataSetLink();
        f.cbxNewBases->setChecked(dataSet);
        f.ceSelectDataset->setText(dataSet ? QString::fromStdString(links.GetDataSetName()) : QString());
        set = CurrentTableSet(*layer);
    } else {
        for (QWidget* control : {static_cast<QWidget*>(f.cbDBList), static_cast<QWidget*>(f.btDBLink),
                                 static_cast<QWidget*>(f.cbxNewBases), static_cast<QWidget*>(f.ceSelectDataset)})
            control->setEnabled(false);
    }
    // What SetNewBases shows when the filling changes the switch.
    ShowLinkControls();
    f.gbDataBase->setEnabled(item);
    f.gbDBFilter->setEnabled(item);
    // setValue fires valueChanged and so reaches StoreNumberOffset. Only the cleared FApplying
    // keeps this mere display from writing the settings file. Without a set the old numbers
    // remain, but the boxes are disabled.
    if (set) {
        f.seDBNumDX->setValue(set->NumberOffsetX);
        f.seDBNumDY->setValue(set->NumberOffsetY);
    }
    f.seDBNumDX->setEnabled(set);
    f.seDBNumDY->setEnabled(set);
    f.btNumFont->setEnabled(set);
    FApplying = applying;
}

// Handles a click on the dataset switch. Qt has already flipped the box when the click arrives, so
// a refused right means turning it back to what the links say. With a layer and the right, the
// change of kind drops the current name and empties the dataset box.
void TManLayers::SetNewBases()
{
    TMapLayer* layer = CurrentLayer();
    Ui::TManLayers& f = *ui;
    if (layer && FApplying) {
        TDBLinkList& links = layer->Links();
        if (CheckRight(LayerCommand::DatabaseLink)) {
            // Neither a table link's name nor a dataset's full name means
            // anything to the other kind of link.
            links.SetCurrentName("");
            links.SetDataSetLink(f.cbxNewBases->isChecked());
            links.SetModified(true);
            f.ceSelectDataset->clear();
        } else {
            f.cbxNewBases->setChecked(links.IsDataSetLink());
        }
    }
    // Comes after the box may have been turned back, because ShowLinkControls takes the kind of
    // link from the box.
    ShowLinkControls();
}

void TManLayers::ShowLinkControls()
{
    Ui::TManLayers& f = *ui;
    // Without a layer the switch is ignored and the table list is the one shown.
    const bool dataSet = CurrentLayer() && f.cbxNewBases->isChecked();
    f.ceSelectDataset->setVisible(dataSet);
    f.cbDBList->setVisible(!dataSet);
    // The rights hide the links button whatever the switch says.
    f.btDBLink->setVisible(!dataSet && LayerCommandAllowed(LayerCommand::DatabaseLink, FServices.UserLevel));
}

// Runs the link editor and then refills the page. The order matters: the editor first, then the
// look at the stored name, then FormActivate and the refill.
void TManLayers::btDBLinkClick()
{
    TMapLayer* layer = CurrentLayer();
    if (!layer || !CheckRight(LayerCommand::DatabaseLink))
        return;
    if (FServices.EditDatabaseLinks)
        FServices.EditDatabaseLinks(layer->Links());
    // Asked before the refill, which stores the first link's name as the
    // current one.
    const bool noneStored = layer->Links().CurrentName().empty();
    if (FServices.EditDatabaseLinks)
        FormActivate();
    // FormActivate may have made another layer current. The page is then not refilled for the old
    // one.
    if (CurrentLayer() != layer)
        return;
    const bool applying = FApplying;
    FApplying = false;
    ShowDataPage();
    // The refill left the box without a selection because no name was stored when it began. With a
    // single link the choice is plain, so its row is selected; with two or more the box stays
    // empty until the user picks.
    if (ui->cbDBList->count() == 1 && noneStored)
        ui->cbDBList->setCurrentIndex(0);
    FApplying = applying;
}

// activated also fires when the user picks the entry already shown, so such a pick stores the name
// again and marks the links modified.
void TManLayers::cbDBListChange()
{
    TMapLayer* layer = CurrentLayer();
    if (!FApplying || !layer)
        return;
    layer->Links().SetCurrentName(Utf8Left(ui->cbDBList->currentText().toStdString(), LINK_NAME_CAPACITY));
    layer->Links().SetModified(true);
    // The offsets and the font are those of the new current link's set.
    ShowDataPage();
}

// Asks for an item and not for a layer, so the switch also works on selected elements that have no
// links.
void TManLayers::cbDBAktivClick()
{
    TMapItem* item = CurrentMapItem();
    if (!FApplying || !item)
        return;
    item->SetDBActive(ui->cbDBAktiv->isChecked());
    MarkElementModified(*item);
}

void TManLayers::cbDataViewClick()
{
    TMapItem* item = CurrentMapItem();
    if (!FApplying || !item)
        return;
    item->SetDataView(ui->cbDataView->isChecked());
    MarkElementModified(*item);
}

// Shared by the four scale boxes; the member pointer says which limit of the item's DBViewParam is
// meant. A number read is stored and marks the item modified. An empty result leaves both the
// limit and the text as they are, and a conversion error restores the text.
void TManLayers::StoreDataScale(QComboBox& box, double TDBViewParam::* scale)
{
    TMapItem* item = CurrentMapItem();
    if (!FApplying || !item)
        return;
    double& value = item->Extension().DBViewParam.*scale;
    try {
        // Read into a local first: if the parsing throws, value still holds the old limit, which
        // the catch block needs for the box.
        const std::optional<double> read = ParseScaleLimit(box.currentText().toStdString());
        if (!read)
            return;
        value = *read;
        MarkElementModified(*item);
    } catch (const EConvertError& e) {
        ShowError(e.Message());
        // The stored value stays, and the box shows it again.
        FApplying = false;
        box.setEditText(ScaleText(value));
        // A plain true is the right value to go back to, since the check at the top lets the
        // method go on only with FApplying set.
        FApplying = true;
    }
}

void TManLayers::cbMinNumScaleChange()
{
    StoreDataScale(*ui->cbMinNumScale, &TDBViewParam::NumberMinScale);
}

void TManLayers::cbMaxNumScaleChange()
{
    StoreDataScale(*ui->cbMaxNumScale, &TDBViewParam::NumberMaxScale);
}

void TManLayers::cbMinDataScaleChange()
{
    StoreDataScale(*ui->cbMinDataScale, &TDBViewParam::DataMinScale);
}

void TManLayers::cbMaxDataScaleChange()
{
    StoreDataScale(*ui->cbMaxDataScale, &TDBViewParam::DataMaxScale);
}

void TManLayers::btNumFontClick()
{
    TMapLayer* layer = CurrentLayer();
    TDataBaseSet* set = layer ? CurrentTableSet(*layer) : nullptr;
    // The commands open to every user still wait for a bulk rewrite to end,
    // like those that check a right.
    if (!set || RewriteRunning())
        return;
    TSetTextStyle dialog(this);
    // The dialog edits its own copy of the font, so a cancel leaves the set as it was.
    dialog.FontDesc = set->NumberFont.Font;
    dialog.SetPalette(ProgramPalette());
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    set->NumberFont.Font = dialog.FontDesc;
    set->SetModified(true);
    // Nothing else writes a set's description: like the offsets, the font
    // goes to the settings file at once.
    try {
        set->SaveSetFile();
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

// Runs for every value the spin box takes, so one click on its arrow already writes the settings
// file. If the writing fails the error is shown and the new offset stays in memory.
void TManLayers::StoreNumberOffset(bool x)
{
    TMapLayer* layer = CurrentLayer();
    TDataBaseSet* set = layer ? CurrentTableSet(*layer) : nullptr;
    if (!FApplying || !set)
        return;
    if (x)
        set->NumberOffsetX = ui->seDBNumDX->value();
    else
        set->NumberOffsetY = ui->seDBNumDY->value();
    try {
        set->SaveSetFile();
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

void TManLayers::seDBNumDXChange()
{
    StoreNumberOffset(true);
}

void TManLayers::seDBNumDYChange()
{
    StoreNumberOffset(false);
}

// The chooser starts from the layer's present dataset. FormActivate runs after a cancel too, and
// only then is it asked whether the same layer is still current; if not, the chosen name is
// dropped.
void TManLayers::ceSelectDatasetButtonClick()
{
    TMapLayer* layer = CurrentLayer();
    if (!layer || !FServices.SelectDataSet || !CheckRight(LayerCommand::DatabaseLink))
        return;
    const std::optional<std::string> chosen = FServices.SelectDataSet(layer->Links().GetDataSet());
    FormActivate();
    if (!chosen || CurrentLayer() != layer)
        return;
    ui->ceSelectDataset->setText(QString::fromStdString(*chosen));
    layer->Links().SetDataSetName(*chosen);
    layer->Links().SetModified(true);
}

void TManLayers::btDBRepairClick()
{
    TMapLayer* layer = CurrentLayer();
    if (!layer || !CheckRight(LayerCommand::EditObjects))
        return;
    TDBLink* link = layer->Links().GetCurrentLink();
    if (!link) {
        ShowWarning("У слоя " + layer->Name() + "\n\r база данных отсутствует!");
        return;
    }
    // The fixed text before the name has 23 characters, so a link name of 60 still fits with its
    // question mark: 23 + 60 + 1 = 84. A longer name pushes the end of the question out.
    if (!ConfirmOkCancel(Utf8Left("Обработать базу данных " + link->Name() + "?", REPAIR_QUESTION_CAPACITY)))
        return;
    TfmDBRepair dialog(this);
    dialog.Link = link;
    dialog.Map = FMap;
    dialog.UserLevel = FServices.UserLevel;
    ExecModal(dialog);
    // Asked whatever way the dialog was closed, because layers may have been rewritten before the
    // user left it. The list comes from the dialog, so it is read while the dialog still exists.
    for (TMapLayer* rewritten : dialog.RewrittenLayers())
        NoteRewritten(*rewritten);
}

// Shows the layer's filters in the order of its list, which makes a row number equal to a filter
// index; cbFilterChange depends on that. A missing list and an empty one look the same: an empty,
// disabled box.
void TManLayers::ShowFilterPage()
{
    Ui::TManLayers& f = *ui;
    const bool applying = FApplying;
    FApplying = false;
    f.cbFilter->clear();
    TMapLayer* layer = CurrentLayer();
    f.cbFilterEnable->setChecked(layer && layer->FilterOn());
    const TFilterList* filters = layer ? layer->Filters() : nullptr;
    if (filters && !filters->empty()) {
        for (const auto& filter : *filters)
            f.cbFilter->addItem(QString::fromStdString(filter->FilterName));
        f.cbFilter->setEnabled(layer->FilterOn());
        // An index past the end selects nothing: with three filters a stored 2 selects the last
        // one, a stored 3 becomes -1.
        f.cbFilter->setCurrentIndex(layer->CurrentFilter() < f.cbFilter->count() ? layer->CurrentFilter() : -1);
    } else {
        f.cbFilter->setEnabled(false);
    }
    FApplying = applying;
}

void TManLayers::cbFilterEnableClick()
{
    TMapLayer* layer = CurrentLayer();
    if (!FApplying || !layer)
        return;
    layer->SetFilterOn(ui->cbFilterEnable->isChecked());
    // The refill is what enables or disables the filter list to match the new state of the switch.
    ShowFilterPage();
    MarkElementModified(*layer);
}

void TManLayers::cbFilterChange()
{
    TMapLayer* layer = CurrentLayer();
    if (!FApplying || !layer)
        return;
    layer->SetCurrentFilter(ui->cbFilter->currentIndex());
    MarkElementModified(*layer);
}

// Opens the filter editor offered by the services, or else the filter form. With neither of them
// accepted stays false and the layer is left untouched.
void TManLayers::miFilterClick()
{
    if (RewriteRunning())
        return;
    TMapLayer* layer = CurrentLayer();
    if (!layer || IsNoDataItemType(layer->ItemType())) {
        ShowWarning("Операция не допустима!");
        return;
    }
    int32_t index = layer->CurrentFilter();
    bool accepted = false;
    if (FServices.EditFilter) {
        accepted = FServices.EditFilter(*layer, index);
        FormActivate();
    } else if (FServices.FilterForm) {
        accepted = ExecModal(*FServices.FilterForm) == QDialog::Accepted;
    }
    if (!accepted)
        return;
    layer->SetCurrentFilter(index);
    // The layer that was edited gets its index and its mark in either case, but the page is
    // redrawn only if it is still the layer on show.
    if (CurrentLayer() == layer)
        ShowFilterPage();
    MarkElementModified(*layer);
}

void TManLayers::btnCopyFilterClick()
{
    TMapLayer* target = CurrentLayer();
    if (!target || !FMap || RewriteRunning())
        return;
    TLayerSetup chooser(this);
    chooser.CanFill = false;
    chooser.SetMap(FMap);
    chooser.SetTypeFilter(AllItemTypes);
    chooser.SetMode(1);
    chooser.CanFill = true;
    const int result = FServices.ShowDialog ? FServices.ShowDialog(chooser) : chooser.exec();
    // The chooser made the picked element the map's current one; the manager
    // stays on the layer the filters go to.
    TMapObj* picked = FMap->CurrentItem();
    // Done before the result is looked at, so that a cancelled choice also brings the map back to
    // the target. The picked element had to be read first, because this call replaces it.
    FMap->SetCurrentItem(target);
    FormActivate();
    if (result != QDialog::Accepted)
        return;
    // Null when a group or nothing was picked, which ends in the warning.
    auto* source = dynamic_cast<TMapLayer*>(picked);
    if (!source) {
        ShowWarning("Не совместимы типы слоев!");
        return;
    }
    // Through a copy: the target's list is emptied first, and the source
    // may be the target itself.
    std::unique_ptr<TFilterList> copied;
    CopyFilterList(source->Filters(), copied);
    CopyLayerFilters(*target, copied.get());
    if (CurrentLayer() == target)
        ShowFilterPage();
    MarkElementModified(*target);
}

// Has two ways to run: with a current layer the test starts at once on that layer, without the
// dialog's own window being opened here; otherwise the dialog is shown in file mode. Windows that
// the dialog opens itself go through the manager's ExecModal and ExecFileDialog.
void TManLayers::miTestDataClick()
{
    if (RewriteRunning())
        return;
    TfmMapTest dialog(this);
    dialog.UserLevel = FServices.UserLevel;
    dialog.Map = FMap;
    dialog.ShowDialog = [this](QDialog& shown) { return ExecModal(shown); };
    dialog.ShowFileDialog = [this](QFileDialog& shown) { return ExecFileDialog(shown); };
    if (auto* layer = CurrentLayer()) {
        dialog.Layer = layer;
        dialog.FileMode = false;
        dialog.TestLayer();
    } else {
        dialog.FileMode = true;
        ExecModal(dialog);
    }
    // The rebuilt layers' records have moved.
    for (TMapLayer* layer : dialog.RewrittenLayers())
        NoteRewritten(*layer);
}

// Works on the current element itself, so it also serves elements that are not layers. The file
// names are collected into the dialog's list, edited there, and written back from the same list
// only after the user accepts.
void TManLayers::miChangeDirsClick()
{
    TMapObj* element = FCurrentElement;
    if (!element || !CheckRight(LayerCommand::ChooseFile))
        return;
    TfmChangeDirs dialog(this);
    if (FMap)
        dialog.BaseFolder = FolderPart(FMap->FileName());
    CollectFileNames(*element, dialog.List());
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    const FileNameOptions options = TfmChangeDirs::RememberedOptions();
    const FileNamesApplied applied = ApplyFileNames(*element, dialog.List(), options);
    // Names can change and fail in the same run. With three changed and two failed, the element is
    // marked modified and both failures are still reported below.
    if (applied.Changed > 0)
        MarkElementModified(*element);
    // The nodes show whether their files exist under the new names.
    FFileExistence.Clear();
    FormActivate();
    if (!applied.Failures.empty()) {
        // The line break goes before each message except the first, so two failures give two lines
        // and no blank one.
        std::string text;
        for (const std::string& failure : applied.Failures)
            text += (text.empty() ? "" : "\n") + failure;
        ShowError(text);
    }
}
