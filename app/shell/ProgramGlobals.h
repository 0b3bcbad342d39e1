#pragma once
// Program-wide objects of the shell: made at start-up by the main window,
// alive until the process ends. GUI thread only.
//
// The map model's own program-wide values (access mask, user login, drawing
// passes, style registries) live in mapmodel/map/MapSwitches.h; the shell copies
// the settings and the log-on into them.

#include <memory>
#include <string>

class MUser;
class TDBFindList;
class TDBFormManager;
class TDBSetList;
class TFileStyle;
class TFindAdress;
class TKrdDataCfg;
class TLineAttrForm;
class TMapNoteParam;
class TNoteFontForm;
class TSetFilterForm;
// filters
class TSetRangeForm;
// end filters
class TVorlanCfg;
class TfmAddLayers;
class TfmKoordGo;
class TfmOpenBase;
class TfmSetFind;
class TfmSymKoord;

struct ProgramGlobals {
    ProgramGlobals();
    ~ProgramGlobals();

    // <start-up and shut-down>
    // Read from the ini file beside the executable when it is created.
    std::unique_ptr<TVorlanCfg> Cfg;
    // Exists only after a successful log-on.
    std::unique_ptr<MUser> CurrentUser;
    // Found by ProgramMain before the main window is made: another
    // instance of the program listening for hand-overs, and its channel.
    bool RunningInstanceFound = false;
    std::string RunningInstanceName;
    // The program folder, ending in a separator.
    std::string ProgramFolder;
    // The help file: "MAPHLP.HLP" in the program folder.
    std::string HelpFile;
    std::unique_ptr<TDBFormManager> DBFormManager;
    // Installed as the map model's Switches().TableSets.
    std::unique_ptr<TDBSetList> TableSets;
    // On "MapKrd.ini" in the program folder.
    std::unique_ptr<TKrdDataCfg> KrdDataCfg;
    // The simple style file (the DefaultStyle setting), installed as the
    // map model's Switches().SimpleStyleFile.
    std::unique_ptr<TFileStyle> SimpleStyle;
    // Made only when the UseBDE setting is on.
    std::unique_ptr<TfmOpenBase> fmOpenBase;
    // Bound to "DBFindSet.bin" in the program folder.
    std::unique_ptr<TDBFindList> DBFindList;
    // The resident tool windows, made after a successful log-on in this
    // order (CreateResidentWindows) and freed at the end of the program.
    std::unique_ptr<TFindAdress> FindAdress;
    std::unique_ptr<TfmSymKoord> fmSymKoord;
    std::unique_ptr<TfmAddLayers> fmAddLayers;
    std::unique_ptr<TfmKoordGo> fmKoordGo;
    std::unique_ptr<TfmSetFind> fmSetFind;
    std::unique_ptr<TMapNoteParam> MapNoteParam;
    std::unique_ptr<TLineAttrForm> LineAttrForm;
    std::unique_ptr<TNoteFontForm> NoteFontForm;
    std::unique_ptr<TSetFilterForm> SetFilterForm;
    // filters
    // The search area form of the layer test, made after the filter form.
    std::unique_ptr<TSetRangeForm> SetRangeForm;
    // end filters
    // </start-up and shut-down>
};

ProgramGlobals& Globals();

// <start-up and shut-down>
// The resident tool windows, in the order the program makes them.
void CreateResidentWindows();
// Frees the program-wide objects of start-up (windows among them, which must
// go while the application object exists) and takes them out of the map
// model's switches. The settings and the current user stay.
void ReleaseGlobals();
// </start-up and shut-down>
