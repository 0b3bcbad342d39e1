#pragma once
// What the search window asks of the main window. The database side cannot
// see the program shell, so the shell hands the window this one interface:
// the view that centres on a point and marks it, the object under edit that
// a found record's object becomes, and the program's search settings with
// their dialog. Tests fake it. Messages go through the platform's UI hooks.

#include "mapmodel/store/EditObjPtr.h"

class TDBFindList;

class SearchHost {
public:
    virtual ~SearchHost() = default;

    // --- the map view ----------------------------------------------------------
    // Centres the view on the map point (metres).
    virtual void CenterMap(double x, double y) = 0;
    // The found marker of the kind at the map point; drawing it twice erases it.
    virtual void DrawFoundMarker(int kind, double x, double y) = 0;

    // --- the object under edit ---------------------------------------------
    // The object becomes the object under edit (the previous one is freed).
    virtual void SetEditObj(TEditObjPtr obj) = 0;
    // Centres the view on the object under edit.
    virtual void ShowEditObj() = 0;

    // --- the search settings -----------------------------------------------
    // The program's attribute-search settings; none before the start-up
    // made them. Not owned.
    virtual TDBFindList* FindList() = 0;
    // Shows the program's search settings dialog modally; true on OK.
    virtual bool EditFindSettings() = 0;
};
