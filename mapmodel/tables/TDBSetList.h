#pragma once
// The program-wide registry of linked-table sets: one set per table file,
// shared by every layer and map link that uses it and counted. The registry
// owns the sets; a set is freed at its last ReleaseSet. One instance lives
// for the whole program (the main window makes it and installs it as
// Switches().TableSets).

#include "foundation/persistence/TObjList.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/tables/TDataBaseSet.h"

#include <string>

class TMapLayer;

class TDBSetList : public TObjList, public LinkedTableRegistry {
public:
    TDBSetList() = default;
    // Closes every open set, then frees it.
    ~TDBSetList() override;

    // The set of that file (exact comparison) gets one more reference, or a
    // new set is attached to the file. The layer is registered with it.
    TDataBaseSet* AcquireSet(const std::string& fileName, TMapLayer* layer) override;
    // Nothing for a set not in the registry. The last reference frees the
    // set; otherwise the count drops and the layer is unregistered.
    void ReleaseSet(LinkedTableSet* set, TMapLayer* layer) override;
    TDataBaseSet* FindByName(const std::string& displayName) override;

    TDataBaseSet* GetSet(int index) const;
    std::string GetSetName(int index) const;
    TDataBaseSet* FindByFileName(const std::string& fileName) const;
};
