/*
 * Supplies what map layers share: database links, a selection group, draw-pass tests and a display
 * filter on records. The links are saved right after the element header and bound to their data
 * set as soon as they are loaded; the filter later finds its table through them. Object searches
 * and style queries give empty answers here, so a plain layer can stand in for a kind without a
 * class.
 */
#include "mapmodel/map/TMapLayer.h"

#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/store/TSelectGroupList.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TFilters.h"

TMapLayer::TMapLayer(TMapObj* owner)
    : TMapItem(owner), FLinks(std::make_unique<TDBLinkList>(this)), FSelectionGroup(std::make_unique<TSelectGroupList>())
{
    FListCode = LC_MAP_LAYER;
}

// Left to the base class, the children would be destroyed after FLinks and FSelectionGroup are
// already gone.
TMapLayer::~TMapLayer()
{
    // Children first: a thematic layer below may still look at its parent.
    FItems.clear();
}

std::unique_ptr<TObjList> TMapLayer::Create() const
{
    return std::make_unique<TMapLayer>(nullptr);
}

void TMapLayer::SaveHeader(Stream& stream)
{
    TMapObj::SaveHeader(stream);
    FLinks->SaveToStream(stream);
}

void TMapLayer::LoadHeader(Stream& stream)
{
    TMapObj::LoadHeader(stream);
    FLinks->LoadFromStream(stream, true);
    // Binding needs the links just read, so it must follow the load.
    FLinks->BindDataSet();
}

bool TMapLayer::GetModified() const
{
    // A changed link makes the layer modified even when the layer's own flag is clear.
    return TObjList::GetModified() || FLinks->GetModified();
}

std::unique_ptr<TObject> TMapLayer::NewItem()
{
    std::unique_ptr<TMapItem> item = CreateMapItem(IT_DBOFORM, this);
    if (!item) {
        item = std::make_unique<TMapLayer>(this);
        item->SetItemType(IT_DBOFORM);
    }
    return item;
}

std::string TMapLayer::GetKindName()
{
    return "Элемент карты";
}

void TMapLayer::ClearSelection()
{
    TMapObj::ClearSelection();
    FSelectionGroup->Clear();
}

bool TMapLayer::HasViewForms()
{
    // The data set is asked for only when the links hold a data-set link.
    if (!FLinks->IsDataSetLink())
        return false;
    MapDataSet* dataSet = FLinks->GetDataSet();
    return dataSet && dataSet->ViewFormCount() > 0;
}

bool TMapLayer::IsReadOnly()
{
    return FReadOnly;
}

void TMapLayer::UpdateObject(TEditObj&) {}

bool TMapLayer::DrawsInPass(TMapDrawParams&)
{
    return GetVisible();
}

int32_t TMapLayer::GetBlockCount()
{
    return 0;
}

int32_t TMapLayer::GetCurrentBlock()
{
    return FIterationBlock;
}

TEditObjPtr TMapLayer::FindFirstObject()
{
    return nullptr;
}

TEditObjPtr TMapLayer::FindNextObject()
{
    return nullptr;
}

TEditObjPtr TMapLayer::FindFirstAtEx(double, double, double)
{
    return nullptr;
}

TEditObjPtr TMapLayer::FindNextAtEx()
{
    return nullptr;
}

int32_t TMapLayer::GetLayerStyleCode()
{
    return -1;
}

void TMapLayer::SetDrawPass(int pass)
{
    // The pass takes four bits from bit 8 up: pass 3 is stored as 0x300, and 19 is cut to 3. The
    // other flags are kept.
    FElementFlags = uint16_t((FElementFlags & ~EF_DRAW_PASS) | ((pass & 0xF) << 8));
    FModified = true;
}

bool TMapLayer::IsDrawPassFirst(int pass) const
{
    int own = GetDrawPass();
    // Pass 0 matches every layer. A layer whose own pass is 0 also draws in pass 1; one with own
    // pass 3 answers to 0 and 3 only.
    return pass == 0 || pass == own || (own == 0 && pass == 1);
}

bool TMapLayer::IsDrawPassLine(int pass) const
{
    int own = GetDrawPass();
    // Here an own pass of 0 falls to the pass numbered LineDrawCount: with a count of 2 such a
    // layer draws in pass 2, not in 1.
    return pass == 0 || pass == own || (own == 0 && pass == Switches().LineDrawCount);
}

bool TMapLayer::IsDrawPassDB(int pass) const
{
    int own = GetDrawPass();
    return pass == 0 || pass == own || (own == 0 && pass == Switches().DBDrawCount);
}

TFilterList& TMapLayer::EnsureFilters()
{
    // Made on first use; until then PassesDisplayFilter takes the null pointer as no filter.
    if (!FFilters)
        FFilters = std::make_unique<TFilterList>();
    return *FFilters;
}

bool TMapLayer::PassesDisplayFilter(int32_t recordNumber)
{
    // Whatever keeps the filter from being applied, here and in the tests below, shows the record
    // instead of hiding it.
    if (FLinks->Count() == 0 || !FFilters || !FFilterOn)
        return true;
    // With 2 filters only 0 and 1 select one; -1 or 2 lets all records through.
    if (FCurrentFilter < 0 || FCurrentFilter >= int32_t(FFilters->size()))
        return true;
    const TFilters& filter = *(*FFilters)[size_t(FCurrentFilter)];
    TDBLink* link = FLinks->FindByName(filter.LinkName);
    if (!link || !link->Set())
        return true;
    LinkedTableSet* set = link->Set();
    set->SetActive(true);
    for (const TFilterCondition& condition : filter.Conditions) {
        // This moves the table set's current record, and the method does not move it back.
        set->GotoRecord(recordNumber);
        if (!set->HasField(condition.FieldName))
            return true;
        std::string text = set->GetFieldTextByName(condition.FieldName);
        bool stop = false;
        bool passes = condition.Passes(text, stop);
        // Stop outranks the result: a condition that fails with stop set still shows the record,
        // and later conditions are not tried.
        if (stop)
            return true;
        if (!passes)
            return false;
    }
    // The conditions are joined by AND: of three, a failing second hides the record without trying
    // the third. A filter without conditions hides nothing.
    return true;
}
