/*
 * Copies field values from records of a master layer's dataset into records of a nested layer's
 * dataset, matching objects by position. Field pairs are held by name and turned into live fields
 * by Resolve at the start of a run. RunLinkObjects then walks the nested objects, finds the master
 * object under each label point, moves both datasets to the matching records and writes the pairs.
 * The current choices live in one shared object, which the Forget functions clear of layer
 * pointers.
 */
#include "database/query/TLinkObjInfo.h"

#include "database/tree/TMDataSet.h"
#include "database/tree/TMField.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/tables/TDBLinkList.h"

#include <algorithm>

// Keeps names rather than pointers, so a pair does not depend on the lifetime of the datasets or
// fields it was made from.
TLinkObjField::TLinkObjField(const TMDataSet& masterSet, const TMField& master, const TMDataSet& inSet,
                             const TMField& in)
    : FMasterDataSet(masterSet.GetFullName()), FMasterField(master.GetName()), FInDataSet(inSet.GetFullName()),
      FInField(in.GetName())
{
}

std::string TLinkObjField::Caption() const
{
    return FMasterField + " -> " + FInField;
}

// An index outside the list, negative ones included, is ignored.
void TLinkObjInfo::Delete(int index)
{
    if (index >= 0 && index < Count())
        FItems.erase(FItems.begin() + index);
}

// Also prunes the list: with both sets given, a pair made for other sets or naming a field not
// found is dropped for good. Of three pairs whose second has lost its field, two are returned and
// the same two stay, in the same order. A null set returns early and leaves the list untouched.
std::vector<TLinkObjResolved> TLinkObjInfo::Resolve(TMDataSet* master, TMDataSet* in)
{
    std::vector<TLinkObjResolved> resolved;
    if (!master || !in)
        return resolved;
    const std::string masterName = master->GetFullName();
    const std::string inName = in->GetFullName();
    std::vector<std::unique_ptr<TLinkObjField>> kept;
    for (std::unique_ptr<TLinkObjField>& pair : FItems) {
        TLinkObjResolved fields;
        if (pair->MasterDataSet() == masterName && pair->InDataSet() == inName) {
            fields.Master = master->FieldByName(pair->MasterField());
            fields.In = in->FieldByName(pair->InField());
        }
        if (!fields.Master || !fields.In)
            continue;
        resolved.push_back(fields);
        kept.push_back(std::move(pair));
    }
    FItems = std::move(kept);
    return resolved;
}

TLinkObjChoices& LinkObjChoices()
{
    static TLinkObjChoices choices;
    return choices;
}

namespace {

// Climbs the parent chain from the item itself, so an element counts as lying in itself.
bool LiesIn(const TMapObj* item, const TMapObj* element)
{
    for (const TMapObj* e = item; e; e = e->Parent())
        if (e == element)
            return true;
    return false;
}

} // namespace

// Call it while the chosen layers and their parents still exist, because the check walks their
// parent links.
void ForgetLinkObjLayer(const TMapObj* element)
{
    if (!element)
        return;
    TLinkObjChoices& choices = LinkObjChoices();
    bool forgot = false;
    if (choices.MasterLayer && LiesIn(choices.MasterLayer, element)) {
        choices.MasterLayer = nullptr;
        forgot = true;
    }
    if (choices.InLayer && LiesIn(choices.InLayer, element)) {
        choices.InLayer = nullptr;
        forgot = true;
    }
    // Pairs belong to both layers together, so losing either one clears them.
    if (forgot)
        choices.Pairs.Clear();
}

void ForgetLinkObjMap()
{
    TLinkObjChoices& choices = LinkObjChoices();
    choices.Map = nullptr;
    choices.MasterLayer = nullptr;
    choices.InLayer = nullptr;
    choices.Pairs.Clear();
}

TMDataSet* LinkedDataSet(TMapLayer& layer)
{
    TDBLinkList& links = layer.Links();
    if (!links.IsDataSetLink())
        return nullptr;
    return dynamic_cast<TMDataSet*>(links.GetDataSet());
}

namespace {

// Puts the dataset on the record of the code; false when no record holds it
// (GotoRecordCode then leaves the record where it was, and writing there
// would fill an unrelated record).
bool GotoCode(TMDataSet& set, int32_t code)
{
    if (set.GetRecordCode() != code)
        set.GotoRecordCode(code);
    return set.GetRecordCode() == code;
}

void OpenLayer(TMapLayer& layer)
{
    if (!layer.GetActive())
        layer.Open();
}

void OpenDataSet(TMDataSet& set)
{
    if (!set.GetActive())
        set.Open();
}

// The master object of the point: the kept one while it contains the point,
// else the master layer's first object there.
void FindMaster(TMapLayer& master, TEditObjPtr& kept, const TDblPoint& point)
{
    if (kept && !kept->ContainsPoint(point.X, point.Y))
        kept.reset();
    if (!kept)
        kept = master.FindFirstAt(point.X, point.Y, 1.0, 1000.0);
}

// Copies the pairs into the nested record; a failure part-way cancels the
// record so that it is not left half-written.
void FillRecord(TMDataSet& in, const std::vector<TLinkObjResolved>& fields)
{
    // Values pass as text. An error is rethrown and ends the run, but records posted earlier stay
    // written.
    in.Edit();
    try {
        for (const TLinkObjResolved& pair : fields)
            pair.In->SetAsString(pair.Master->GetAsString());
        in.Post();
    } catch (...) {
        try {
            in.Cancel();
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
}

} // namespace

int32_t RunLinkObjects(TMapLayer& master, TMapLayer& in, TLinkObjInfo& pairs, const TLinkObjRunHooks& hooks)
{
    TMDataSet* masterSet = LinkedDataSet(master);
    TMDataSet* inSet = LinkedDataSet(in);
    const std::vector<TLinkObjResolved> fields = pairs.Resolve(masterSet, inSet);
    // A missing dataset also gives an empty result, so both pointers are non-null below this
    // check.
    if (fields.empty())
        return 0;
    OpenLayer(master);
    OpenLayer(in);
    OpenDataSet(*masterSet);
    OpenDataSet(*inSet);

    if (hooks.Start)
        hooks.Start(in.GetBlockCount());
    int32_t linked = 0;
    // Carried from one object to the next, so neighbours inside the same master object need no new
    // search.
    TEditObjPtr kept;
    for (TEditObjPtr object = in.FindFirstObject(); object; object = in.FindNextObject()) {
        FindMaster(master, kept, object->GetLabelPoint());
        if (kept && GotoCode(*inSet, object->GetObjectCode()) && GotoCode(*masterSet, kept->GetObjectCode())) {
            FillRecord(*inSet, fields);
            ++linked;
            // Counts linked objects only, so the hook runs at 100, 200 and so on; skipped objects
            // do not trigger it.
            if (linked % 100 == 0 && hooks.LetMessagesRun)
                hooks.LetMessagesRun();
        }
        object.reset();
        if (hooks.Step)
            hooks.Step(in.GetCurrentBlock(), linked);
    }
    return linked;
}
