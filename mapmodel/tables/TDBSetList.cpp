/*
 * Shares linked-table sets between layers by file name and counts their users. AcquireSet finds or
 * makes a set and registers the layer; each such call needs a matching ReleaseSet, since the last
 * one destroys the set.
 */
#include "mapmodel/tables/TDBSetList.h"

#include "mapmodel/tables/TDataBaseSet.h"

TDBSetList::~TDBSetList()
{
    for (int i = 0; i < Count(); ++i) {
        // A table that fails to close (a header that cannot be written)
        // must not keep the other sets open or escape the destructor.
        try {
            GetSet(i)->SetActive(false);
        } catch (const Exception&) {
        }
    }
    FreeItems();
}

TDataBaseSet* TDBSetList::AcquireSet(const std::string& fileName, TMapLayer* layer)
{
    TDataBaseSet* set = FindByFileName(fileName);
    if (set) {
        ++set->RefCount;
    } else {
        auto made = std::make_unique<TDataBaseSet>();
        // The set joins the list only after its file is attached, so an exception while loading
        // frees it and leaves the registry unchanged.
        made->AttachDataFile(fileName);
        made->RefCount = 1;
        set = made.get();
        Add(std::move(made));
    }
    set->AddLayer(layer);
    return set;
}

void TDBSetList::ReleaseSet(LinkedTableSet* set, TMapLayer* layer)
{
    auto* dataBaseSet = dynamic_cast<TDataBaseSet*>(set);
    // A null pointer or a set that is no longer listed ends here without touching any count.
    if (!dataBaseSet || IndexOf(dataBaseSet) < 0)
        return;
    // A count of 1 frees the set when taken goes out of scope; a count of 2 drops to 1 and the set
    // stays.
    if (dataBaseSet->RefCount < 2) {
        std::unique_ptr<TObject> taken = Remove(dataBaseSet);
        return;
    }
    --dataBaseSet->RefCount;
    dataBaseSet->RemoveLayer(layer);
}

TDataBaseSet* TDBSetList::GetSet(int index) const
{
    return dynamic_cast<TDataBaseSet*>(Items(index));
}

std::string TDBSetList::GetSetName(int index) const
{
    return GetSet(index)->DisplayName();
}

TDataBaseSet* TDBSetList::FindByName(const std::string& displayName)
{
    for (int i = 0; i < Count(); ++i) {
        if (TDataBaseSet* set = GetSet(i); set && set->DisplayName() == displayName)
            return set;
    }
    return nullptr;
}

TDataBaseSet* TDBSetList::FindByFileName(const std::string& fileName) const
{
    for (int i = 0; i < Count(); ++i) {
        if (TDataBaseSet* set = GetSet(i); set && set->DataFileName() == fileName)
            return set;
    }
    return nullptr;
}
