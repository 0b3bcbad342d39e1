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
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/app/users/UsersTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/styleeditor/TLayerSetup.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

// An object's vertices in hundredths of a metre, as the stores keep them.
inline std::vector<std::pair<long, long>> HundredthsOf(const TEditObj& obj)
{
    std::vector<std::pair<long, long>> points;
    for (int i = 0; i < obj.Count(); ++i)
        points.emplace_back(std::lround(obj.GetX(i) * 100), std::lround(obj.GetY(i) * 100));
    return points;
}

// The user picks the layer in the layer chooser and confirms; a layer the
// chooser does not list cancels it.
inline void AnswerLayerChooser(TLayerSetup& chooser, TMapObj* layer)
{
    if (chooser.SelectElement(layer))
        chooser.btOK->click();
    else
        chooser.BitBtn2->click();
}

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
