#include "mapmodel/tables/TableFieldValue.h"

#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/tables/TDataBaseSet.h"

namespace {

// The set or dataset last found, and the field name last found in it.
// Fields are looked up by name through the set on every call: a set's field
// list is rebuilt when it is attached to another file, so no field object
// is kept here.
struct Cache {
    LinkedTableSet* Set = nullptr;
    // The same set when it is a linked-table set of this model, asked
    // directly: its name without a copy, the field's text in one lookup.
    TDataBaseSet* OwnSet = nullptr;
    MapDataSet* DataSet = nullptr;
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

} // namespace

LinkedTableSet::~LinkedTableSet()
{
    if (TheCache().Set == this) {
        TheCache().Set = nullptr;
        TheCache().OwnSet = nullptr;
    }
}

MapDataSet::~MapDataSet()
{
    if (TheCache().DataSet == this)
        TheCache().DataSet = nullptr;
}

void ClearTableFieldCache()
{
    TheCache() = Cache();
}

std::string GetTableFieldValue(const std::string& tableName, const std::string& fieldName)
{
    Cache& cache = TheCache();
    std::string text;
    if (cache.DataSet && cache.DataSet->FullName() == tableName) {
        cache.DataSet->FieldText(fieldName, text);
        return text;
    }
    cache.DataSet = nullptr;
    if (cache.OwnSet && cache.OwnSet->DisplayNameText() == tableName) {
        cache.OwnSet->FieldTextOf(fieldName, text);
        return text;
    }
    if (!cache.Set || cache.Set->DisplayName() != tableName) {
        LinkedTableRegistry* registry = Switches().TableSets;
        cache.Set = registry ? registry->FindByName(tableName) : nullptr;
        cache.OwnSet = dynamic_cast<TDataBaseSet*>(cache.Set);
    }
    if (cache.OwnSet) {
        cache.OwnSet->FieldTextOf(fieldName, text);
        return text;
    }
    if (cache.Set) {
        if (cache.Set->HasField(fieldName))
            text = cache.Set->GetFieldTextByName(fieldName);
        return text;
    }
    if (MapDataSetTree* tree = Switches().DataSets) {
        cache.DataSet = tree->FindDataSet(tableName);
        if (cache.DataSet)
            cache.DataSet->FieldText(fieldName, text);
    }
    return text;
}
