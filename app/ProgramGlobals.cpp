/*
 * Keeps the program-wide objects in one instance that is built at the first call of Globals.
 * CreateResidentWindows fills the window members, and ReleaseGlobals destroys these and the other
 * owned objects while the instance itself stays. Globals can therefore still be called after the
 * release, but its released members are then null.
 */
#include "app/ProgramGlobals.h"

#include "app/MUser.h"
#include "app/TVorlanCfg.h"
#include "database/TDBFindList.h"
#include "database/TDBFormManager.h"
#include "database/TFindAdress.h"
#include "database/TSetFilterForm.h"
#include "database/TfmOpenBase.h"
#include "database/TfmSetFind.h"
#include "foundation/TFileStyle.h"
#include "foundation/TKrdDataCfg.h"
#include "mapmodel/MapSwitches.h"
#include "mapmodel/TDBSetList.h"
#include "tools/TLineAttrForm.h"
#include "tools/TMapNoteParam.h"
#include "tools/TNoteFontForm.h"
#include "tools/TfmAddLayers.h"
#include "tools/TfmKoordGo.h"
#include "tools/TfmSymKoord.h"

// Defined here, where the owned classes are included: a unique_ptr needs the complete type to
// delete its object.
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
    g.fmSetFind = std::make_unique<TfmSetFind>();
    g.MapNoteParam = std::make_unique<TMapNoteParam>();
    g.LineAttrForm = std::make_unique<TLineAttrForm>();
    g.NoteFontForm = std::make_unique<TNoteFontForm>();
    g.SetFilterForm = std::make_unique<TSetFilterForm>();
}

void ReleaseGlobals()
{
    ProgramGlobals& g = Globals();
    // The resident windows go in the reverse order of their creation.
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
    // Switches holds a plain pointer to the same object. It is cleared before the reset, and only
    // if it names the object owned here, so no dangling pointer is left.
    if (Switches().SimpleStyleFile == g.SimpleStyle.get())
        Switches().SimpleStyleFile = nullptr;
    g.SimpleStyle.reset();
    g.KrdDataCfg.reset();
    if (Switches().TableSets == g.TableSets.get())
        Switches().TableSets = nullptr;
    g.TableSets.reset();
    g.DBFormManager.reset();
}
