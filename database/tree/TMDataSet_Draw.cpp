// What the map asks of a dataset: the draw cursor, the field texts of the
// record conditions and thematic rules, the first view form as a card form,
// and the switching off of the controls around walks and draws.
#include "database/tree/TMDataSet.h"

#include "database/tree/MapFormCard.h"
#include "database/tree/TMDataSetDrawCursor.h"
#include "database/tree/TMField.h"
#include "database/tree/TMViewForm.h"
#include "platform/db/DataSet.h"

// --- the draw cursor -----------------------------------------------------

TMDataSetDrawCursor::~TMDataSetDrawCursor() = default;

DataSet* TMDataSetDrawCursor::Rows()
{
    DataSet* data = FOwner.MadeDataSet();
    if (!data || !data->Active() || FFailed)
        return nullptr;
    if (!FRows) {
        try {
            FRows = FOwner.CreateCursorData();
            if (!FRows)
                return nullptr;
            FRows->Open();
        } catch (const std::exception& failure) {
            // E.g. a table file that the dataset holds exclusively: a second
            // open of it is refused. Tried again once the dataset reopens.
            FRows.reset();
            FFailed = true;
            FFailure = failure.what();
            return nullptr;
        }
        FCodes.Drop();
        FBehind = false;
    } else if (FBehind) {
        FBehind = false;
        FCodes.Drop();
        FOwner.ReloadCursorData(*FRows);
    }
    return FRows.get();
}

void TMDataSetDrawCursor::Close()
{
    FCodes.Drop();
    FFailed = false;
    FFailure.clear();
    // Made anew at the next use: a query's rows are those of its next run.
    FRows.reset();
}

void TMDataSetDrawCursor::GotoRecordCode(int32_t code)
{
    if (!FOwner.GetActive()) {
        // A query without a text stays closed here: a draw asks for every
        // object, and the message is the open command's.
        if (!FOwner.CheckOpen(false))
            return;
        FOwner.Open();
    }
    DataSet* rows = Rows();
    if (!rows) {
        if (!FFailure.empty()) {
            // Told once per opening of the dataset, not once per object.
            std::string failure;
            failure.swap(FFailure);
            throw EDatabaseError(failure);
        }
        return;
    }
    if (DataField* column = FOwner.RecordCodeField(rows))
        FCodes.Goto(*rows, *column, code);
}

int32_t TMDataSetDrawCursor::GetRecordCode()
{
    return FOwner.RecordCodeOf(Rows());
}

// --- the dataset's side --------------------------------------------------

DBCardDataSet& TMDataSet::CardData()
{
    if (!FCursor)
        FCursor = std::make_unique<TMDataSetDrawCursor>(*this);
    return *FCursor;
}

DataSet* TMDataSet::DrawFieldSource()
{
    return static_cast<TMDataSetDrawCursor&>(CardData()).Rows();
}

// The field objects read the draw cursor's record while a draw holds the
// dataset; the dataset's own record, and its edit, are left as they are.
void TMDataSet::BeginDrawHold()
{
    if (FDrawHolds++ > 0)
        return;
    if (DataSet* data = GetDataSet()) {
        data->DisableControls();
        if (data->Active())
            BindFields();
    }
}

void TMDataSet::EndDrawHold()
{
    if (FDrawHolds == 0 || --FDrawHolds > 0)
        return;
    if (FData) {
        if (FData->Active())
            BindFields();
        FData->EnableControls();
    }
}

void TMDataSet::DisableDataControls()
{
    if (DataSet* data = GetDataSet())
        data->DisableControls();
}

void TMDataSet::EnableDataControls()
{
    if (DataSet* data = GetDataSet())
        data->EnableControls();
}

bool TMDataSet::FieldText(const std::string& fieldName, std::string& text)
{
    TMField* field = FieldByName(fieldName);
    if (!field)
        return false;
    BeginDrawHold();
    try {
        text = field->GetAsString();
    } catch (...) {
        EndDrawHold();
        throw;
    }
    EndDrawHold();
    return true;
}

DBCardForm* TMDataSet::FirstViewForm(const TMapDrawParams& cardRequest)
{
    FFormCard.reset();
    auto* form = FViewForms->GetCount() > 0 ? dynamic_cast<TMapForm*>(FViewForms->GetForm(0)) : nullptr;
    if (!form)
        return nullptr;
    FFormCard = MakeMapFormCard(*form, cardRequest);
    return FFormCard.get();
}
