/*
 * Replaces the map layer and the main window by in-memory versions, so a test can drive the record
 * view and then read what it asked for. An object made by FakeLayer carries a locator that points
 * back to that layer; FakeHost owns it while it is under edit and counts or stores the view's
 * requests in public members. The two functions at the end read the view's placed controls.
 */
#pragma once
// The record view over a fake main window: the host records what the window
// asks of it and holds the object under edit; a layer stand-in holds object
// codes and records every object written back.

#include "database/recordview/DataViewHost.h"
#include "database/recordview/TDBViewForm.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDBPoleForm.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/TextUtils.h"
#include "tests/support/TestSupport.h"

#include "ui_TDBViewForm.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class FakeLayer : public TMapLayer {
public:
    FakeLayer() : TMapLayer(nullptr) { SetVisible(true); }
    std::unique_ptr<TObjList> Create() const override { return std::make_unique<FakeLayer>(); }

    // Builds a new object on each hit, so changes made to one found object don't show in the next.
    // An unknown code gives null.
    TEditObjPtr FindByCode(int32_t code) override
    {
        for (int32_t stored : Codes)
            if (stored == code)
                return MakeObject(code);
        return nullptr;
    }
    void UpdateObject(TEditObj& obj) override { Writes.push_back(obj.GetObjectCode()); }

    TEditObjPtr MakeObject(int32_t code)
    {
        auto obj = std::make_unique<TEditObj>();
        obj->SetKind(EDIT_CONTOUR);
        auto locator = std::make_unique<TFindPolyData>();
        locator->Kind = STORE_OUTLINE;
        // The locator ties the object to its code and to this layer, so the layer must outlive the
        // objects it makes.
        locator->SetObjectCode(code);
        locator->Layer = this;
        obj->SetLocator(std::move(locator));
        return obj;
    }

    // Codes of the objects the layer stores.
    std::vector<int32_t> Codes;
    // The code of every object written back, in order.
    std::vector<int32_t> Writes;
};

class FakeHost : public DataViewHost {
public:
    TEditObj* EditObj() const override { return Obj.get(); }
    // Takes ownership and destroys the previous object, so a pointer got earlier from EditObj is
    // no longer valid.
    void SetEditObj(TEditObjPtr obj) override { Obj = std::move(obj); }
    void ShowEditObj() override { ++Shown; }
    void StartObjectEdit() override { ++EditStarts; }
    void RedrawMap() override { ++Redraws; }
    double GetViewScale() const override { return Scale; }
    void SetViewScale(double scale) override
    {
        Scale = scale;
        // Notes whether automatic redraw was on at the moment of scaling, which lets a test check
        // the order of the two calls.
        AutoRedrawWhenScaled.push_back(AutoRedraw);
    }
    bool GetAutoRedraw() const override { return AutoRedraw; }
    void SetAutoRedraw(bool on) override { AutoRedraw = on; }
    int UserLevel() const override { return Level; }
    bool UserMayEdit() const override { return Level > 0; }
    bool MayWriteObject(TEditObj&, bool tell) override
    {
        // Level 0 or a closed layer refuses; the warning appears only if the caller asks to be
        // told.
        const bool may = Level > 0 && !LayerClosed;
        if (!may && tell)
            ShowWarning(REFUSAL);
        return may;
    }
    DataViewPlacement GetDataViewPlacement() const override { return Placement; }
    void SetDataViewPlacement(const DataViewPlacement& placement) override { Placement = placement; }
    bool AfterLinkOnEdit() const override { return AfterLink; }

    static constexpr const char* REFUSAL = "Слой закрыт для изменения";

    TEditObjPtr Obj;
    int Shown = 0;
    int EditStarts = 0;
    int Redraws = 0;
    double Scale = 1000;
    bool AutoRedraw = false;
    std::vector<bool> AutoRedrawWhenScaled;
    int Level = 1;
    bool LayerClosed = false;
    bool AfterLink = false;
    DataViewPlacement Placement;
};

// The window's value texts of the placed fields, in form order.
inline std::vector<std::string> ValueTexts(const TDBViewForm& view)
{
    // A placed field without value control adds an empty text, so the indices match Placed().
    std::vector<std::string> texts;
    for (const TDBViewForm::PlacedControls& placed : view.Placed())
        texts.push_back(placed.Value ? TDBViewForm::ControlText(placed.Value) : std::string());
    return texts;
}

// The value control of a placed field by name.
inline QWidget* ValueOf(const TDBViewForm& view, const std::string& fieldName)
{
    // Returns the first match. Null means either no such field or a field placed without a value
    // control.
    for (const TDBViewForm::PlacedControls& placed : view.Placed())
        if (placed.Pole && placed.Pole->FieldName == fieldName)
            return placed.Value;
    return nullptr;
}

