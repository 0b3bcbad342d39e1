/*
 * Lets the user pick two layers and pair fields of their linked datasets, then runs the linking
 * over those pairs. The click handlers change the shared record behind LinkObjChoices() and then
 * refill the lists from it, so the widgets only mirror that state. A picked layer refreshes
 * everything through FormActivate, a changed pair only the pair list. SetMap has to come before a
 * layer can be picked, because PickLayer gives nothing without a map. While RunLinkObjects works,
 * FRunning makes the handlers return early, since the run lets window messages through.
 */
#include "database/query/TfmLinkObjects.h"

#include "database/query/TLinkObjInfo.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMField.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "platform/core/HourglassScope.h"
#include "platform/core/UiHooks.h"
#include "tools/styleeditor/TLayerSetup.h"

#include "ui_TfmLinkObjects.h"

#include <QListWidget>
#include <QProgressBar>

namespace {

const char* const MSG_RUN_NOT_ALLOWED = "Операция не допустима!";

// Groups and the layers whose objects have a place: types 0, 1, 15, 2 to 9
// and 16.
constexpr uint32_t LINK_LAYER_TYPES = GroupItemTypes | ObjectItemTypes;

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// The public control pointers are aliases of the widgets setupUi makes; Qt's parent tree owns
// those, so nothing here deletes them. Passing `this` as the connection context ends the lambdas'
// connections together with the dialog.
TfmLinkObjects::TfmLinkObjects(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::TfmLinkObjects>())
{
    FUi->setupUi(this);
    setObjectName("fmLinkObjects");
    lbMasterLayerName = FUi->lbMasterLayerName;
    lbInLayerName = FUi->lbInLayerName;
    lbxMasterFields = FUi->lbxMasterFields;
    lbxInFields = FUi->lbxInFields;
    lbxLinkFields = FUi->lbxLinkFields;
    sbAddLinkFields = FUi->sbAddLinkFields;
    sbDeleteLinkFields = FUi->sbDeleteLinkFields;
    sbClear = FUi->sbClear;
    lbLinkRecord = FUi->lbLinkRecord;
    btRunLinks = FUi->btRunLinks;
    btCancel = FUi->btCancel;
    pbProcess = FUi->pbProcess;

    connect(lbMasterLayerName, &QPushButton::clicked, this, [this] { lbMasterLayerNameClick(); });
    connect(lbInLayerName, &QPushButton::clicked, this, [this] { lbInLayerNameClick(); });
    connect(sbAddLinkFields, &QToolButton::clicked, this, [this] { sbAddLinkFieldsClick(); });
    connect(sbDeleteLinkFields, &QToolButton::clicked, this, [this] { sbDeleteLinkFieldsClick(); });
    connect(sbClear, &QToolButton::clicked, this, [this] { sbClearClick(); });
    connect(btRunLinks, &QPushButton::clicked, this, [this] { btRunLinksClick(); });
    connect(btCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Defined here, where the Ui class is complete: the header only forward-declares it, and
// unique_ptr could not delete it there.
TfmLinkObjects::~TfmLinkObjects() = default;

void TfmLinkObjects::SetMap(TMap* map)
{
    FMap = map;
    TLinkObjChoices& choices = LinkObjChoices();
    // The choices outlive the dialog, so a new dialog bound to the same map starts with the
    // earlier layers and pairs. For another map the old choices are forgotten first and the new
    // pointer is stored after that.
    if (choices.Map == map)
        return;
    ForgetLinkObjMap();
    choices.Map = map;
}

void TfmLinkObjects::showEvent(QShowEvent* event)
{
    // Filled before the base call, so that the lists are ready when the window appears.
    FormActivate();
    QDialog::showEvent(event);
}

void TfmLinkObjects::reject()
{
    // QDialog sends Escape and the window's close button through reject() too, so this one test
    // covers them as well as btCancel.
    if (!FRunning)
        QDialog::reject();
}

void TfmLinkObjects::FormActivate()
{
    TLinkObjChoices& choices = LinkObjChoices();
    FillFields(choices.MasterLayer, *lbMasterLayerName, *lbxMasterFields);
    FillFields(choices.InLayer, *lbInLayerName, *lbxInFields);
    FillLinkFields();
}

// Without a layer both label and list end up empty; a layer without a linked dataset shows its
// name over an empty list. A set opened here is not closed again by this method.
void TfmLinkObjects::FillFields(TMapLayer* layer, QPushButton& label, QListWidget& list)
{
    list.clear();
    label.setText(layer ? Utf8(layer->Name()) : QString());
    TMDataSet* set = layer ? LinkedDataSet(*layer) : nullptr;
    if (!set)
        return;
    ShowingErrors([&] {
        if (!set->GetActive())
            set->Open();
    });
    const TMFieldList& fields = set->Fields();
    // Empty entries add no line, so a row number may differ from the field's index;
    // sbAddLinkFieldsClick therefore finds fields by the line's text.
    for (int i = 0; i < fields.GetCount(); ++i)
        if (const TMObject* field = fields.GetItem(i))
            list.addItem(Utf8(field->GetName()));
}

void TfmLinkObjects::FillLinkFields()
{
    TLinkObjChoices& choices = LinkObjChoices();
    TMDataSet* master = choices.MasterLayer ? LinkedDataSet(*choices.MasterLayer) : nullptr;
    TMDataSet* in = choices.InLayer ? LinkedDataSet(*choices.InLayer) : nullptr;
    // Pairs are shown only against both datasets, which drops those whose
    // fields went since they were made.
    if (master && in)
        choices.Pairs.Resolve(master, in);
    // One line for each pair in the order of Pairs: sbDeleteLinkFieldsClick uses the row number as
    // the pair's index.
    lbxLinkFields->clear();
    for (int i = 0; i < choices.Pairs.Count(); ++i)
        lbxLinkFields->addItem(Utf8(choices.Pairs.Item(i).Caption()));
}

// Null stands for no map, a run in progress or a cancelled chooser; both callers then keep the
// layer chosen before.
TMapLayer* TfmLinkObjects::PickLayer()
{
    if (!FMap || FRunning)
        return nullptr;
    TLayerSetup chooser(this);
    // CanFill stays off while the map, filter and mode are set and goes on just before FillTree.
    // Settings that shape the tree belong ahead of that call.
    chooser.CanFill = false;
    chooser.SetMap(FMap);
    chooser.SetTypeFilter(LINK_LAYER_TYPES);
    chooser.SetMode(1);
    // Picking a layer here does not make it the map's current one.
    chooser.FollowCurrent = false;
    chooser.EditEnabled = false;
    chooser.CanFill = true;
    chooser.FillTree();
    const int result = ShowDialog ? ShowDialog(chooser) : chooser.exec();
    if (result != QDialog::Accepted)
        return nullptr;
    return chooser.GetSelectedLayer();
}

void TfmLinkObjects::lbMasterLayerNameClick()
{
    if (TMapLayer* layer = PickLayer()) {
        LinkObjChoices().MasterLayer = layer;
        // Both sides are refilled, not just the changed one: pairs made for the earlier layer go
        // through Resolve, which needs both datasets.
        FormActivate();
    }
}

void TfmLinkObjects::lbInLayerNameClick()
{
    if (TMapLayer* layer = PickLayer()) {
        LinkObjChoices().InLayer = layer;
        FormActivate();
    }
}

void TfmLinkObjects::sbAddLinkFieldsClick()
{
    if (FRunning)
        return;
    TLinkObjChoices& choices = LinkObjChoices();
    QListWidgetItem* masterLine = lbxMasterFields->currentItem();
    QListWidgetItem* inLine = lbxInFields->currentItem();
    if (!masterLine || !inLine || !choices.MasterLayer || !choices.InLayer)
        return;
    TMDataSet* masterSet = LinkedDataSet(*choices.MasterLayer);
    TMDataSet* inSet = LinkedDataSet(*choices.InLayer);
    if (!masterSet || !inSet)
        return;
    // toStdString gives UTF-8 back, the reverse of Utf8(), so the line's text is again the field's
    // name. A name no longer found adds no pair.
    const TMField* master = masterSet->FieldByName(masterLine->text().toStdString());
    const TMField* in = inSet->FieldByName(inLine->text().toStdString());
    if (!master || !in)
        return;
    choices.Pairs.Add(std::make_unique<TLinkObjField>(*masterSet, *master, *inSet, *in));
    FillLinkFields();
}

void TfmLinkObjects::sbDeleteLinkFieldsClick()
{
    if (FRunning)
        return;
    // The current row is -1 when nothing is selected.
    const int row = lbxLinkFields->currentRow();
    if (row < 0)
        return;
    LinkObjChoices().Pairs.Delete(row);
    FillLinkFields();
}

void TfmLinkObjects::sbClearClick()
{
    if (FRunning)
        return;
    LinkObjChoices().Pairs.Clear();
    lbxLinkFields->clear();
}

void TfmLinkObjects::SetRunning(bool running)
{
    // The disabled buttons stop clicks, while the flag also stops direct calls of the handlers and
    // Escape. The field lists stay enabled, since selecting a line changes no choice.
    FRunning = running;
    for (QWidget* control : std::initializer_list<QWidget*>{btRunLinks, lbMasterLayerName, lbInLayerName,
                                                           sbAddLinkFields, sbDeleteLinkFields, sbClear, btCancel})
        control->setEnabled(!running);
}

void TfmLinkObjects::btRunLinksClick()
{
    if (FRunning)
        return;
    TLinkObjChoices& choices = LinkObjChoices();
    if (!choices.MasterLayer || !choices.InLayer || choices.Pairs.Count() == 0)
        return;
    if (!LinkedDataSet(*choices.MasterLayer) || !LinkedDataSet(*choices.InLayer))
        return;
    // Tested after the completeness checks, so a user of level 0 with missing layers or pairs gets
    // no warning, just no run.
    if (UserLevel <= 0) {
        ShowWarning(MSG_RUN_NOT_ALLOWED);
        return;
    }
    HourglassScope hourglass;
    SetRunning(true);
    // Enables the controls again on every way out of the method, an exception included; otherwise
    // the dialog could no longer be closed.
    struct Restore {
        TfmLinkObjects* Form;
        ~Restore() { Form->SetRunning(false); }
    } restore{this};

    TLinkObjRunHooks hooks;
    // The bar counts blocks and the label counts linked records, so the two numbers need not
    // agree. A negative block count is taken as 0.
    hooks.Start = [this](int32_t blockCount) {
        pbProcess->setRange(0, std::max(blockCount, 0));
        pbProcess->setValue(0);
        lbLinkRecord->setText("0");
    };
    hooks.Step = [this](int32_t block, int32_t linked) {
        // QProgressBar ignores a value outside its range, which would leave the bar standing
        // short; with a range of 0 to 10, block 12 is shown as 10.
        pbProcess->setValue(std::clamp(block, pbProcess->minimum(), pbProcess->maximum()));
        lbLinkRecord->setText(QString::number(linked));
    };
    hooks.LetMessagesRun = [] { ProcessMessages(); };
    ShowingErrors([&] { RunLinkObjects(*choices.MasterLayer, *choices.InLayer, choices.Pairs, hooks); });
    // The run may have dropped pairs whose fields went.
    FillLinkFields();
}
