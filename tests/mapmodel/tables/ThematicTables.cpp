/*
 * Builds small attribute tables on disk and opens them for tests. Making a table runs in two
 * stages: the file is created with its columns in a way that depends on the kind, then one loop
 * shared by the three kinds fills in the records and the set is closed. The holder class makes its
 * own registry the global one, writes the sample table and opens it again by file name through
 * that registry.
 */
#include "tests/mapmodel/tables/ThematicTables.h"

#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "platform/db/TableEngines.h"
#include "platform/files/Path.h"

#include <memory>

namespace {

void AddField(TDataBaseSet& set, const std::string& name, uint8_t kind, int16_t size)
{
    auto field = std::make_unique<TDBPole>();
    field->Name = name;
    field->ColumnName = name;
    field->Kind = kind;
    field->Size = size;
    set.Add(std::move(field));
}

} // namespace

ParcelTable MakeParcelTable(const std::string& folder, uint8_t kind, const std::vector<ParcelRow>& rows,
                            bool areaFirst)
{
    ParcelTable table;
    TDataBaseSet set;
    if (kind == TABLE_KIND_OWN) {
        table.FileName = folder + "/parcels.qz&";
        table.Name = "Участки";
        set.ChangeDataFile(table.FileName);
        set.SetDisplayName(table.Name);
        // Columns are added in their final order, so KIND goes either before or after the single
        // AREA call.
        if (!areaFirst)
            AddField(set, "KIND", POLE_STRING, 10);
        AddField(set, "AREA", POLE_NUMBER, 8);
        if (areaFirst)
            AddField(set, "KIND", POLE_STRING, 10);
        set.CreateTable();
    } else {
        // Any kind other than own and dBASE takes the Paradox path.
        table.FileName = folder + (kind == TABLE_KIND_DBASE ? "/parcels.dbf" : "/parcels.db");
        table.Name = FileNamePart(table.FileName);
        // dBASE keeps the number as 8 digits, Paradox as a 4-byte integer.
        int areaSize = kind == TABLE_KIND_DBASE ? 8 : 4;
        FieldDef kindField{"KIND", FieldKind::String, 10, 0};
        FieldDef areaField{"AREA", FieldKind::Integer, areaSize, 0};
        if (areaFirst)
            CreateTable(table.FileName, {areaField, kindField});
        else
            CreateTable(table.FileName, {kindField, areaField});
        set.AttachDataFile(table.FileName);
    }
    // Fields are set by name, so the loop works for both column orders.
    for (const ParcelRow& row : rows) {
        set.Append();
        set.SetFieldTextByName("KIND", row.Kind);
        set.SetFieldTextByName("AREA", row.Area);
        set.Post();
    }
    if (kind == TABLE_KIND_OWN)
        set.SaveSetFile();
    set.SetActive(false);
    return table;
}

const std::vector<ParcelRow>& SampleParcels()
{
    static const std::vector<ParcelRow> rows = {{"лес", "10"}, {"луг", "50"}, {"", ""}, {"сад", "100"}};
    return rows;
}

std::string TableKindName(uint8_t kind)
{
    return kind == TABLE_KIND_OWN ? "Own" : kind == TABLE_KIND_DBASE ? "Dbase" : "Paradox";
}

OpenParcels::OpenParcels(const std::string& folder, uint8_t kind)
{
    Switches().TableSets = &Registry;
    Table = MakeParcelTable(folder, kind, SampleParcels());
    Set = Registry.AcquireSet(Table.FileName, nullptr);
}

OpenParcels::~OpenParcels()
{
    // The destructor body runs before the members are destroyed, so the global pointer is
    // withdrawn while Registry still exists.
    Switches().TableSets = nullptr;
    ClearTableFieldCache();
}
