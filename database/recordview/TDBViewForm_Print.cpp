// The record view's record card and address batch: the card of the shown
// record built as a layout and handed to the record-card print handler, and
// the batch that links the map objects at the records' addresses.
#include "database/recordview/TDBViewForm.h"

#include "database/recordview/AddressBatch.h"
#include "database/recordview/RecordCardLayout.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMField.h"
#include "mapmodel/map/TAdressData.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/tables/TDBDataForm.h"
#include "mapmodel/tables/TDBPoleForm.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/DateTime.h"
#include "platform/core/UiHooks.h"

#include "ui_TDBViewForm.h"

#include <QToolButton>

#include <algorithm>

namespace {

const char* const MSG_BATCH_NOT_ALLOWED = "Нет прав на изменение карты!";

bool IsMemoType(int type)
{
    return type == 16 || type == 18;
}

// The object's box in metres; an object without vertices (a text, a sign)
// stands at its base point.
RecordCardObject CardObjectOf(const TEditObj& obj)
{
    RecordCardObject card;
    card.Kind = obj.Kind();
    if (obj.Count() == 0) {
        const TDblPoint base = obj.Points().Base;
        card.XMin = card.XMax = base.X;
        card.YMin = card.YMax = base.Y;
        return card;
    }
    card.XMin = card.XMax = obj.GetX(0);
    card.YMin = card.YMax = obj.GetY(0);
    for (int i = 0; i < obj.Count(); ++i) {
        const double x = obj.GetX(i);
        const double y = obj.GetY(i);
        card.XMin = std::min(card.XMin, x);
        card.XMax = std::max(card.XMax, x);
        card.YMin = std::min(card.YMin, y);
        card.YMax = std::max(card.YMax, y);
        card.Vertices.push_back({x, y});
    }
    return card;
}

} // namespace

RecordCardInput TDBViewForm::CardInput()
{
    RecordCardInput input;
    input.RecordId = GetRecordId();
    input.DateTimeText = DateTimeToText(Now());
    if (FHost) {
        input.CurrentScale = FHost->GetScaleDenominator();
        input.MapFileName = FHost->MapFileName();
    }
    TEditObjPtr object;
    if (FDataSet) {
        input.FromDataSet = true;
        input.Title = FDataSet->GetName();
        object = FindDataSetObject(input.RecordId);
        TMFieldList& fields = FDataSet->Fields();
        for (int i = 0; i < fields.GetCount(); ++i) {
            TMField* field = fields.GetField(i);
            if (!field || !field->GetViewOnForm())
                continue;
            input.Rows.push_back({field->GetName(), field->GetAsString(), IsMemoType(field->FieldType()),
                                  field->IsLink()});
        }
    } else if (FDataBaseSet) {
        SyncRecNo();
        object = FDataBaseSet->FindObjectByCode(FRecNo);
        if (FCurrentForm) {
            input.Title = FDataBaseSet->DisplayName();
            for (int i = 0; i < FCurrentForm->Count(); ++i)
                if (TDBPoleForm* placed = FCurrentForm->GetPoleForm(i))
                    input.Rows.push_back(
                        {placed->FieldName, FDataBaseSet->GetFieldTextByName(placed->FieldName), false, false});
        }
    }
    if (object)
        input.Object = CardObjectOf(*object);
    return input;
}

void TDBViewForm::sbPrintRecClick()
{
    if (!FDataBaseSet && !FDataSet)
        return;
    ShowingErrors([&] {
        const DBPrintSettings settings = FHost ? FHost->GetDBPrintSettings() : DBPrintSettings();
        const RecordCardLayout layout = BuildRecordCard(CardInput(), settings);
        if (!layout.Sheets.empty() && RecordCardPrinter())
            RecordCardPrinter()(layout, settings);
    });
}

// The card settings dialog comes with the map documents.
void TDBViewForm::sbPrintRecMouseUp() {}

bool TDBViewForm::AddressBatchAvailable() const
{
    if (!FDataBaseSet || !FHost || !FHost->UserMayEdit())
        return false;
    const TAdressData* addresses = FHost->AddressData();
    return addresses && addresses->Count() > 0 && !addresses->StreetBaseName.Text().empty();
}

void TDBViewForm::UpdateAddressBatchButton()
{
    ui->SpeedButton1->setVisible(AddressBatchAvailable());
}

void TDBViewForm::SpeedButton1Click()
{
    if (!FDataBaseSet || !FHost)
        return;
    TAdressData* addresses = FHost->AddressData();
    if (!addresses)
        return;
    // The batch writes object codes into stored objects: only a user who
    // may edit the map runs it, whatever shows the button.
    if (!FHost->UserMayEdit()) {
        ShowWarning(MSG_BATCH_NOT_ALLOWED);
        return;
    }
    ShowingErrors([&] {
        RunAddressBatch(*FDataBaseSet, *addresses, FHost->ProgramFolder(),
                        [this](TEditObj& obj) { return FHost->MayWriteObject(obj, false); });
    });
}
