#pragma once
// Small attribute tables of the three kinds a layer can be linked to, made
// and filled through TDataBaseSet as the program fills them, for the
// thematic layer's tests and the tables benchmark. Every table has a text
// field "KIND" (10 characters) and a whole-number field "AREA".

#include "mapmodel/tables/TDBSetList.h"

#include <cstdint>
#include <string>
#include <vector>

struct ParcelRow {
    std::string Kind;
    std::string Area;
};

struct ParcelTable {
    std::string FileName;
    // The display name conditions and gradients name the table by.
    std::string Name;
};

// The table "parcels" of that kind (TABLE_KIND_OWN, _DBASE or _PARADOX) in
// the folder, one record per row in order; an own-format table gets its
// settings file and the display name "Участки", the others are named by
// their file name. With `areaFirst` the columns stand the other way round.
ParcelTable MakeParcelTable(const std::string& folder, uint8_t kind, const std::vector<ParcelRow>& rows,
                            bool areaFirst = false);

// Four records: "лес" 10, "луг" 50, an empty one, "сад" 100.
const std::vector<ParcelRow>& SampleParcels();

// "Own", "Dbase" or "Paradox", for names of parametrised tests.
std::string TableKindName(uint8_t kind);

// The sample parcels table of a kind open in a registry installed as the
// program's (Switches().TableSets) for the holder's life.
class OpenParcels {
public:
    OpenParcels(const std::string& folder, uint8_t kind);
    ~OpenParcels();
    OpenParcels(const OpenParcels&) = delete;
    OpenParcels& operator=(const OpenParcels&) = delete;

    TDBSetList Registry;
    ParcelTable Table;
    TDataBaseSet* Set = nullptr;
};
