#pragma once
// One input form of a linked table (list of TDBPoleForm, list code 0).
// Header in file order: Name (61 bytes, capacity 60); three int32 values of
// the form designer, the third the height of the page area; PageMode (0 no
// page tabs, 1 or 2 page tabs shown with the page-area height); one int32 of
// the form designer; then the map labels (TMapViewSet) as a whole list.
//
// Locked is runtime only: the record view sets it while it fills its own
// controls, and FillControls does nothing meanwhile.

#include "foundation/persistence/TObjList.h"
#include "mapmodel/tables/TMapViewSet.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TDBPoleForm;
class TDBPoleMap;

constexpr int FORM_NAME_CAPACITY = 60;

class TDBDataForm : public TObjList {
public:
    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    std::unique_ptr<TObject> NewItem() override;

    TDBPoleForm* GetPoleForm(int index) const;
    TDBPoleMap* GetPoleMap(int index) const;
    int GetPoleMapCount() const;
    // First exact match; none when there is none.
    TDBPoleForm* FindPoleForm(const std::string& fieldName) const;
    TDBPoleMap* FindPoleMap(const std::string& fieldName) const;
    // The first placed field and the first map label named Old get New (cut
    // to 60 characters); each item renamed is marked modified.
    void RenameField(const std::string& oldName, const std::string& newName);
    // Unless locked, puts each placed field's kept text into its value
    // control.
    void FillControls();

    TMapViewSet& MapView() { return *FMapView; }
    // Takes the labels of another form (CreateDefaultForm keeps them).
    void SetMapView(std::unique_ptr<TMapViewSet> mapView) { FMapView = std::move(mapView); }
    std::unique_ptr<TMapViewSet> TakeMapView();

    bool Locked() const { return FLocked; }
    void SetLocked(bool locked) { FLocked = locked; }

    std::string Name;
    std::array<int32_t, 3> DesignValues{};
    uint8_t PageMode = 0;
    int32_t DesignValue4 = 0;

    int32_t PageAreaHeight() const { return DesignValues[2]; }

private:
    std::string FNameRaw;
    std::unique_ptr<TMapViewSet> FMapView = std::make_unique<TMapViewSet>();
    bool FLocked = false;
};
