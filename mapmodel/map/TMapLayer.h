#pragma once
// Base of every layer kind. The kinds (raster, contours, lines, signs,
// texts, callout notes, geodetic points, map notes, grid, thematic data
// layer, picture) derive from it, call TMapLayer::SaveHeader/LoadHeader
// first and then write/read their own settings record, and override the
// virtual operations of TMapObj that their kind implements. Each kind's
// constructor sets its ItemType and list code.
//
// A plain TMapLayer stands for items whose type has no class (7, 8, 9, 14
// until the thematic data layer is registered, 17 and above): it has no
// settings record.

#include "mapmodel/map/TMapItem.h"
#include "mapmodel/tables/TFilters.h"

#include <cstdint>
#include <memory>
#include <vector>

class LinkedTableSet;
class TDBLinkList;
class TSelectGroupList;
class DBCardDataSet;
class DBCardForm;
class TAMObject;
struct DBCard;

constexpr uint16_t LC_MAP_LAYER = 0xF003;

class TMapLayer : public TMapItem {
public:
    explicit TMapLayer(TMapObj* owner);
    ~TMapLayer() override;

    std::unique_ptr<TObjList> Create() const override;
    // Element header, then the link list's stream.
    void SaveHeader(Stream& stream) override;
    // Reads what SaveHeader writes, then binds the dataset link.
    void LoadHeader(Stream& stream) override;
    // Own flag, any child's, or the link list's.
    bool GetModified() const override;
    // A new thematic data layer child (a plain layer of type 14 until that
    // kind is registered).
    std::unique_ptr<TObject> NewItem() override;
    std::string GetKindName() override;
    // Also empties the SelectionGroup.
    void ClearSelection() override;
    bool HasViewForms() override;
    bool IsReadOnly() override;
    void UpdateObject(TEditObj& obj) override;
    // The visible bit.
    bool DrawsInPass(TMapDrawParams& params) override;
    int32_t GetBlockCount() override;
    int32_t GetCurrentBlock() override;
    TEditObjPtr FindFirstObject() override;
    TEditObjPtr FindNextObject() override;
    TEditObjPtr FindFirstAtEx(double x, double y, double tolerance) override;
    TEditObjPtr FindNextAtEx() override;
    int32_t GetLayerStyleCode() override;

    // Draw pass: bits 8..11 of ElementFlags (0 = the pass of its kind).
    int GetDrawPass() const { return (FElementFlags & EF_DRAW_PASS) >> 8; }
    // Stores the low four bits and marks the layer modified.
    void SetDrawPass(int pass);
    // Pass tests of the kinds' drawing.
    bool IsDrawPassFirst(int pass) const;
    bool IsDrawPassLine(int pass) const;
    bool IsDrawPassDB(int pass) const;
    // Places and draws the database card of one stored contour or line
    // object (coordinates in hundredths of the map unit) with the dataset
    // the layer is linked to and its view form.
    void DrawDBLabels(DBCardDataSet& dataSet, const TAMObject& object, DBCard& card, DBCardForm& form);

    // Display filter: true unless an active filter's conditions reject the
    // linked record.
    bool PassesDisplayFilter(int32_t recordNumber);

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    int32_t IterationBlock() const { return FIterationBlock; }
    void SetIterationBlock(int32_t v) { FIterationBlock = v; }
    int32_t IterationCount() const { return FIterationCount; }
    void SetIterationCount(int32_t v) { FIterationCount = v; }
    int32_t IterationIndex() const { return FIterationIndex; }
    void SetIterationIndex(int32_t v) { FIterationIndex = v; }
    TDBLinkList& Links() { return *FLinks; }
    // None until the filter dialog gives the layer filters.
    TFilterList* Filters() { return FFilters.get(); }
    TFilterList& EnsureFilters();
    void ClearFilters() { FFilters.reset(); }
    int32_t CurrentFilter() const { return FCurrentFilter; }
    void SetCurrentFilter(int32_t index) { FCurrentFilter = index; }
    bool FilterOn() const { return FFilterOn; }
    void SetFilterOn(bool on) { FFilterOn = on; }
    TSelectGroupList& SelectionGroup() { return *FSelectionGroup; }

protected:
    bool FReadOnly = true;
    int32_t FIterationBlock = 0;
    int32_t FIterationCount = 0;
    int32_t FIterationIndex = 0;
    std::unique_ptr<TDBLinkList> FLinks;
    std::unique_ptr<TFilterList> FFilters;
    int32_t FCurrentFilter = -1;
    bool FFilterOn = false;
    std::unique_ptr<TSelectGroupList> FSelectionGroup;
};
