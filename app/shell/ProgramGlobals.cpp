/*
 * Holds the shell's shared objects in one function-local static and builds and frees the tool
 * windows in it. Start-up code fills the other members through Globals() and then calls
 * CreateResidentWindows. ReleaseGlobals runs after the main window is gone and clears the members
 * one by one, because the static itself is destroyed after main returns, too late for windows.
 */
#include "app/shell/ProgramGlobals.h"

#include "app/shell/TVorlanCfg.h"
#include "app/users/MUser.h"
#include "database/recordview/TSetFilterForm.h"
// filters
#include "database/recordview/TSetRangeForm.h"
// end filters
#include "database/search/TDBFindList.h"
#include "database/search/TFindAdress.h"
#include "database/search/TfmSetFind.h"
#include "database/tree/TDBFormManager.h"
#include "database/tree/TfmOpenBase.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/survey/TKrdDataCfg.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/tables/TDBSetList.h"
#include "tools/coordinates/TfmKoordGo.h"
#include "tools/layerdialogs/TLineAttrForm.h"
#include "tools/layerdialogs/TMapNoteParam.h"
#include "tools/layerdialogs/TNoteFontForm.h"
#include "tools/layermanager/TfmAddLayers.h"
#include "tools/objecttools/TfmSymKoord.h"

// Defined here, where the member classes are complete: the header just declares them, and
// unique_ptr needs the full type to delete.
ProgramGlobals::ProgramGlobals() = default;
ProgramGlobals::~ProgramGlobals() = default;

ProgramGlobals& Globals()
{
    static ProgramGlobals globals;
    return globals;
}

void CreateResidentWindows()
{
    ProgramGlobals& g = Globals();
    g.FindAdress = std::make_unique<TFindAdress>();
    g.fmSymKoord = std::make_unique<TfmSymKoord>();
    g.fmAddLayers = std::make_unique<TfmAddLayers>();
    g.fmKoordGo = std::make_unique<TfmKoordGo>();
    // The form takes a plain pointer to the find list, so DBFindList must be made before this
    // call, and ReleaseGlobals frees the form before the list.
    g.fmSetFind = std::make_unique<TfmSetFind>(g.DBFindList.get());
    g.MapNoteParam = std::make_unique<TMapNoteParam>();
    g.LineAttrForm = std::make_unique<TLineAttrForm>();
    g.NoteFontForm = std::make_unique<TNoteFontForm>();
    g.SetFilterForm = std::make_unique<TSetFilterForm>();
    // filters
    g.SetRangeForm = std::make_unique<TSetRangeForm>();
    // end filters
}

void ReleaseGlobals()
{
    ProgramGlobals& g = Globals();
    // filters
    g.SetRangeForm.reset();
    // end filters
    g.SetFilterForm.reset();
    g.NoteFontForm.reset();
    g.LineAttrForm.reset();
    g.MapNoteParam.reset();
    g.fmSetFind.reset();
    g.fmKoordGo.reset();
    g.fmAddLayers.reset();
    g.fmSymKoord.reset();
    g.FindAdress.reset();
    g.DBFindList.reset();
    g.fmOpenBase.reset();
    // The switch holds a plain pointer, so it is cleared before the style goes; a different object
    // installed there is left alone.
    if (Switches().SimpleStyleFile == g.SimpleStyle.get())
        Switches().SimpleStyleFile = nullptr;
    g.SimpleStyle.reset();
    g.KrdDataCfg.reset();
    if (Switches().TableSets == g.TableSets.get())
        Switches().TableSets = nullptr;
    g.TableSets.reset();
    g.DBFormManager.reset();
}
