#pragma once
// A run of the whole program on a demo map written for one test: the
// settings beside the program name point at the demo, the log-on answers as
// the demo user, and messages are recorded instead of shown. After the run
// the map is read back from its files as the program opens it.

#include "samples/DemoMapWriter.h"

#include "app/shell/ProgramMain.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TStyleFiles.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/app/users/UsersTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

class DemoProgramRun {
public:
    DemoProgramRun()
        : FFiles(WriteDemoMap(FDir.File("demo"))), FDialog({{DEMO_LOGIN, DEMO_PASSWORD}})
    {
        SetProgramFileName(FProgram.File("vorlan"));
        WriteDemoSettings(FFiles, FProgram.File("vorlan.ini"));
    }
    ~DemoProgramRun()
    {
        // The map's links release their sets before the registry goes.
        FMap.reset();
        Switches() = FSaved;
        ClearTableFieldCache();
    }
    DemoProgramRun(const DemoProgramRun&) = delete;
    DemoProgramRun& operator=(const DemoProgramRun&) = delete;

    const DemoFiles& Files() const { return FFiles; }

    // Runs the program through the steps; every message it showed is a
    // failure of the test.
    void Run(ProgramSteps& steps)
    {
        RunProgram(steps);
        ReleaseProgramState();
        StyleFiles().Clear();
        for (const RecordingUi::Message& m : FUi.Messages)
            ADD_FAILURE() << m.Text;
    }

    // The demo map as the program opens it, with the table registry and the
    // simple style file in place first.
    TMap& Reopen()
    {
        Switches().TableSets = &FRegistry;
        FSimpleStyles.LoadFromFile(FFiles.SimpleStyles);
        Switches().SimpleStyleFile = &FSimpleStyles;
        FMap = std::make_unique<TMap>();
        FMap->LoadFromFile(FFiles.Map);
        return *FMap;
    }

private:
    MapSwitches FSaved = Switches();
    TempDir FDir;
    TempDir FProgram;
    DemoFiles FFiles;
    RecordingUi FUi;
    ScriptedLogOn FDialog;
    TDBSetList FRegistry;
    TFileStyle FSimpleStyles;
    std::unique_ptr<TMap> FMap;
};
