#pragma once
// A test suite on the demo map: the demo is written once for the suite (it
// takes a while: sheets, stores), and each test opens the map as the
// program does, with the table registry and the simple style file in place
// first.

#include "database/tree/DatabaseConnection.h"
#include "database/tree/LoadDatabaseGroups.h"
#include "foundation/styles/TFileStyle.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "samples/DemoMapWriter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

class DemoMapSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = new TempDir;
        Files = new DemoFiles(WriteDemoMap(Dir->Path()));
    }
    static void TearDownTestSuite()
    {
        delete Files;
        delete Dir;
        Files = nullptr;
        Dir = nullptr;
    }

    ~DemoMapSuite() override
    {
        // The map's links release their sets before the registry goes, and
        // unbind from their dataset before the tree goes.
        Map.reset();
        FreeDatabaseGroups();
        BdeDatabase::SetAliasFileName("");
        Switches() = Saved;
        ClearTableFieldCache();
    }

    // With the demo's database tree, so that the parcels show their cards
    // and thematic colours.
    TMap& OpenMap()
    {
        UseDemoTables();
        UseDemoDatabase();
        Map = std::make_unique<TMap>();
        Map->LoadFromFile(Files->Map);
        return *Map;
    }

    // The table registry and the simple style file of the demo, as the
    // program sets them up before it opens a map.
    void UseDemoTables()
    {
        Switches().TableSets = &Registry;
        SimpleStyles.LoadFromFile(Files->SimpleStyles);
        Switches().SimpleStyleFile = &SimpleStyles;
    }

    // The demo's database tree over its own alias file, as the program
    // loads it at start; the parcels' dataset is found through it.
    void UseDemoDatabase()
    {
        BdeDatabase::SetAliasFileName(Files->Aliases);
        LoadDatabaseGroups(Files->DatabaseList);
    }

    inline static TempDir* Dir = nullptr;
    inline static DemoFiles* Files = nullptr;
    MapSwitches Saved = Switches();
    TDBSetList Registry;
    TFileStyle SimpleStyles;
    std::unique_ptr<TMap> Map;
};
