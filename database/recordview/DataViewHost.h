#pragma once
// What the record view asks of the main window it follows. The database
// side cannot see the program shell, so the shell hands the window this one
// interface: the object under edit and the calls that move, centre and edit
// it, the map view (redraw, scale and its automatic redraw), the current
// user's rights, and the settings the window reads and writes. Tests fake it.

#include "foundation/persistence/DBPrintSettings.h"
#include "mapmodel/store/EditObjPtr.h"

#include <string>

class TAdressData;
class TEditObj;

// Left, top, width and height of the record view; -1 keeps the designed
// value (section "WinData" of the configuration).
struct DataViewPlacement {
    int X = -1;
    int Y = -1;
    int W = -1;
    int H = -1;
};

class DataViewHost {
public:
    virtual ~DataViewHost() = default;

    // --- the object under edit -------------------------------------------
    // None when there is none; not owned.
    virtual TEditObj* EditObj() const = 0;
    // The object becomes the object under edit (the previous one is freed).
    virtual void SetEditObj(TEditObjPtr obj) = 0;
    // Centres the map on the object under edit.
    virtual void ShowEditObj() = 0;
    // Starts editing the object under edit (after a link, when the
    // configuration asks for it).
    virtual void StartObjectEdit() = 0;

    // --- the map view --------------------------------------------------------
    virtual void RedrawMap() = 0;
    virtual double GetViewScale() const = 0;
    virtual void SetViewScale(double scale) = 0;
    virtual bool GetAutoRedraw() const = 0;
    virtual void SetAutoRedraw(bool on) = 0;

    // --- the user ----------------------------------------------------------
    // The current user's level; 0 without a user.
    virtual int UserLevel() const = 0;
    // Level 1 and above: records and map objects may be changed.
    virtual bool UserMayEdit() const = 0;
    // Whether the stored object may be written: the user may edit and the
    // object's layer is neither read-only nor closed to the user's level.
    // False shows the main window's refusal message when `tell` is set.
    virtual bool MayWriteObject(TEditObj& obj, bool tell) = 0;

    // --- settings --------------------------------------------------------------
    virtual DataViewPlacement GetDataViewPlacement() const = 0;
    virtual void SetDataViewPlacement(const DataViewPlacement& placement) = 0;
    // "MapEdit" fAfterLinkOnEdit: start editing the object after a link.
    virtual bool AfterLinkOnEdit() const = 0;

    // card
    // --- the record card and the address batch ------------------------------
    // The card settings (section "DBPrint").
    virtual DBPrintSettings GetDBPrintSettings() const { return {}; }
    // The main window's scale denominator; 0 without a map view.
    virtual double GetScaleDenominator() const { return 0; }
    // The file of the main window's current map; empty without a map.
    virtual std::string MapFileName() const { return {}; }
    // The current map's address data; none without a map. Not owned.
    virtual TAdressData* AddressData() const { return nullptr; }
    // The program's folder, which holds "Adress.set" and "Adress.log".
    virtual std::string ProgramFolder() const { return {}; }
    // end card
};
