/*
 * Manages a layer's links around one stored name with two meanings: the current link's name or,
 * when the first link has the dataset type, the name of a dataset. IsDataSetLink decides between
 * them, so the first link's type steers the other methods. GetDataSet binds the layer to the
 * dataset and the destructor undoes it; the two free functions lead from a layer through its
 * current link to a field's text.
 */
#include "mapmodel/tables/TDBLinkList.h"

#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/tables/TDBLink.h"

TDBLinkList::TDBLinkList(TMapLayer* layer) : FLayer(layer)
{
    FListCode = LC_DB_LINK_LIST;
}

TDBLinkList::~TDBLinkList()
{
    // The links still exist here, since the base class is destroyed afterwards, so the first
    // link's type can be tested. The tree is searched directly because GetDataSet would bind the
    // layer again.
    if (IsDataSetLink() && FLayer && Switches().DataSets && !GetDataSetName().empty()) {
        if (MapDataSet* dataSet = Switches().DataSets->FindDataSet(GetDataSetName()))
            dataSet->RemoveLayer(FLayer);
    }
}

std::unique_ptr<TObjList> TDBLinkList::Create() const
{
    // The new list has no layer, so it neither binds nor unbinds a dataset.
    return std::make_unique<TDBLinkList>();
}

void TDBLinkList::SaveHeader(Stream& stream)
{
    FCurrentName.Write(stream);
}

void TDBLinkList::LoadHeader(Stream& stream)
{
    FCurrentName.Read(stream);
}

std::unique_ptr<TObject> TDBLinkList::NewItem()
{
    return std::make_unique<TDBLink>(FLayer);
}

int TDBLinkList::Add(std::unique_ptr<TObject> item)
{
    // A link built elsewhere may carry another layer or none; it needs this one because it passes
    // its layer to the registry with each acquire and release.
    if (auto* link = dynamic_cast<TDBLink*>(item.get()))
        link->SetLayer(FLayer);
    return TObjList::Add(std::move(item));
}

TDBLink* TDBLinkList::GetLink(int index) const
{
    return dynamic_cast<TDBLink*>(Items(index));
}

TDBLink* TDBLinkList::FindByName(const std::string& name) const
{
    for (int i = 0; i < Count(); ++i) {
        if (TDBLink* link = GetLink(i); link && link->Name() == name)
            return link;
    }
    return nullptr;
}

TDBLink* TDBLinkList::GetCurrentLink()
{
    // A stored name that matches no link gives null; there is no fallback to the first link.
    if (!FCurrentName.Text().empty())
        return FindByName(FCurrentName.Text());
    if (Count() == 0 || IsDataSetLink())
        return nullptr;
    TDBLink* first = GetLink(0);
    // The choice is remembered, so a mere query can change the name that SaveHeader writes. If the
    // first link has no name, the choice is made anew at the next call.
    if (first)
        FCurrentName.SetText(first->Name());
    return first;
}

bool TDBLinkList::IsDataSetLink() const
{
    if (Count() == 0)
        return false;
    TDBLink* first = GetLink(0);
    return first && first->LinkType == DB_LINK_DATASET;
}

std::string TDBLinkList::GetDataSetName() const
{
    return IsDataSetLink() ? FCurrentName.Text() : std::string();
}

void TDBLinkList::SetDataSetName(const std::string& name)
{
    // Ignored for table links, whose current name would be overwritten; call SetDataSetLink(true)
    // first.
    if (IsDataSetLink())
        FCurrentName.SetText(name);
}

void TDBLinkList::SetDataSetLink(bool on)
{
    if (on) {
        if (Count() == 0)
            Add(std::make_unique<TDBLink>(FLayer));
        GetLink(0)->LinkType = DB_LINK_DATASET;
    } else if (Count() > 0) {
        // Only the type changes: the link stays in the list, and the stored name is from now on
        // looked up as a link name.
        GetLink(0)->LinkType = DB_LINK_TABLE;
    }
}

MapDataSet* TDBLinkList::GetDataSet()
{
    MapDataSetTree* tree = Switches().DataSets;
    std::string name = GetDataSetName();
    if (!tree || name.empty())
        return nullptr;
    MapDataSet* dataSet = tree->FindDataSet(name);
    if (dataSet && FLayer)
        dataSet->AddLayer(FLayer);
    return dataSet;
}

void TDBLinkList::BindDataSet()
{
    // Called for its side effect of adding the layer to the dataset; the result is not needed.
    if (IsDataSetLink())
        GetDataSet();
}

LinkedTableSet* GetLayerDataBaseSet(TMapLayer& layer)
{
    TDBLink* link = layer.Links().GetCurrentLink();
    return link ? link->Set() : nullptr;
}

std::string GetLayerFieldText(TMapLayer& layer, const std::string& fieldName)
{
    LinkedTableSet* set = GetLayerDataBaseSet(layer);
    return set ? set->GetFieldTextByName(fieldName) : std::string();
}
