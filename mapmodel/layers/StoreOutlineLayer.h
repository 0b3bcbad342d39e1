#pragma once
// What the contour, line and text layers share: each keeps its objects in
// one layer object store (TTalvLayer) that the layer owns, opened on first
// use from the element's file name when the storage mode is 2 or 3, and
// each reads, writes, finds, selects and transfers its records the same
// way. The kinds differ in the object kind they hand out, the search modes,
// the card state of found objects, the messages of the editing refusals,
// (lines only) the segment store and (texts) the record layout; they tell
// these through the protected virtual answers at the end.
//
// Every change of the store (add, delete, replace, transfer, clear, reopen)
// clears the selection: its (block, record index) pairs name records of the
// store as it was, and a later delete of the selection would remove others.

#include "mapmodel/layers/StoreLayerSettings.h"
#include "mapmodel/map/TMapLayer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TAMObject;
class TTalvLayer;
struct LayerDrawError;
struct RecordImage;

// Texts of the refusals that the two layers share.
inline constexpr const char* MSG_LAYER_MISMATCH = "Несовпадение слоя объекта";
// Deleting or replacing an object that has no stored record to go by: a new
// object, or a line added to a segment store as several segments.
inline constexpr const char* MSG_OBJECT_NOT_STORED = "Объект не записан в слой";
inline constexpr const char* MSG_TRANSFORM_ONTO_ITSELF = "Нельзя преобразовать слой в самого себя";
inline constexpr const char* MSG_APPEND_ONTO_ITSELF = "Нельзя добавить слой к самому себе";

// X' = A·X + C·Y + E, Y' = B·X + D·Y + F (map units).
struct AffineMap {
    double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;

    double X(double x, double y) const { return A * x + C * y + E; }
    double Y(double x, double y) const { return B * x + D * y + F; }
};

// A value in hundredths that rounds into the store's 32-bit words.
bool InStoreRange(double hundredths);
// Moves the point held in two words of a record image (hundredths);
// ESaveLayer when the result leaves the store's range.
void TransformWordPair(RecordImage& image, int xWord, int yWord, const AffineMap& map);

class StoreOutlineLayer : public TMapLayer {
public:
    StoreOutlineLayer(TMapObj* owner, int32_t defaultStyleCode);
    ~StoreOutlineLayer() override;

    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    // Opens the store from the file name; a missing file or a mode without
    // store leaves the layer closed, without a message.
    void Open() override;
    void Close() override;
    void CreateFile() override;
    // Stores the name; asks whether to create a missing store.
    void OpenFile(const std::string& fileName) override;
    bool IsReadOnly() override;
    int32_t GetLayerStyleCode() override { return FSettings.StyleCode; }
    // Directory entries of the store, 0 without one.
    int32_t GetBlockCount() override;
    int32_t GetObjectCount() override;
    void EndFind() override {}

    // --- editing ---------------------------------------------------------
    // False (nothing stored) in a storage mode without store, or when the
    // store refused the object (the user told).
    bool AddObject(TEditObj& obj) override;
    void DeleteObject(TEditObj& obj) override;
    // Within the one store: checks first that the store will take the new
    // version, deletes the old record, adds the new one and, when the add
    // still fails, puts the old record back (the locator follows it).
    // False when the old record stays: a mode without store, a refusal
    // before the delete, or the add refused and the old record put back.
    bool ReplaceObject(TEditObj& obj) override;
    void UpdateObject(TEditObj& obj) override;

    // --- finding -----------------------------------------------------------
    TEditObjPtr FindFirstAt(double x, double y, double tolerance, double scale) override;
    TEditObjPtr FindNextAt() override;
    TEditObjPtr FindFirstAtEx(double x, double y, double tolerance) override;
    // With the remembered point and tolerance.
    TEditObjPtr FindNextAtEx() override;
    // A point or tolerance other than the remembered ones starts anew.
    TEditObjPtr FindNextAtEx(double x, double y, double tolerance);
    TEditObjPtr FindByCode(int32_t objectCode) override;
    TEditObjPtr FindFirstObject() override;
    TEditObjPtr FindNextObject() override;
    std::optional<TDblPoint> FindNearestVertex(TEditObjPtr& obj, double x, double y, double radius,
                                               double scale) override;
    std::optional<TDblPoint> FindNearestOnOutline(TEditObjPtr& obj, double x, double y, double tolerance,
                                                  double scale) override;

    // --- selection -----------------------------------------------------------
    int32_t SelectInRect(const TRectDouble& rect, int mode) override;
    void DeleteSelected() override;

    // --- transforms and transfers ----------------------------------------------
    void TransformByMatrix(TMapObj& target, const TMatrix3D& matrix) override;
    // X' = a·X + c·Y + e, Y' = b·X + d·Y + f (map units).
    void TransformAffine(TMapObj& target, double a, double b, double c, double d, double e, double f) override;
    void AppendFile(const std::string& fileName) override;
    void ImportFile(const std::string& fileName) override;
    void ExportFile(const std::string& fileName) override;
    bool ClearObjects(bool ask) override;

    uint16_t StorageMode() const { return FSettings.StorageMode; }
    void SetStorageMode(uint16_t mode) { FSettings.StorageMode = mode; }
    int32_t LayerStyleCode() const { return FSettings.StyleCode; }
    void SetLayerStyleCode(int32_t code) { FSettings.StyleCode = code; }

    // The store, owned by the layer; none until the first open or create.
    TTalvLayer* Store() const { return FStore.get(); }
    // Opens the store when it is not open; with `reopenWhenChanged` also
    // closes and reopens it when its file changed on disk. True when the
    // layer then has an open store in mode 2 or 3.
    bool EnsureStoreOpen(bool reopenWhenChanged = false);
    // An open store in storage mode 2 or 3.
    bool HasOpenStore() const;

    // The first failure of the last draw (a read error ended its block,
    // another failure skipped its object), with the count of all; none when
    // the last draw had no failure.
    const LayerDrawError* LastDrawError() const { return FLastDrawError.get(); }

    // X, Y and tolerance of the last FindFirstAtEx; not stored.
    double QueryX = 0;
    double QueryY = 0;
    double QueryTolerance = 0;

protected:
    // Where a found object comes from; the kinds set its card-kept state
    // differently for each.
    enum class FindOrigin { AtPoint, AtPointEx, ByCode, FirstObject, NextObject, Snap };

    // Object kind of the objects handed out (contour or line).
    virtual uint8_t EditKind() const = 0;
    // Store kind of a store this layer creates.
    virtual uint16_t NewStoreKind() const { return 0; }
    // Inside mode and closing-segment mode of the hit search.
    virtual void SearchModes(bool ex, bool& insideMode, bool& closingSegmentMode) const;
    // The card-kept state a found object gets: true, false, or left as the
    // stored bit made it (nullopt).
    virtual std::optional<bool> CardKeptFor(FindOrigin origin, const TEditObj& obj);
    // Refusal texts of the editing operations.
    virtual std::string NotOpenMessage();
    virtual std::string NoStoreMessage();
    // Snapping reads the found object into `obj`; false leaves `obj` alone.
    virtual bool SnapReadsObject() const { return true; }
    // Snapping fills the object with its locator and card data.
    virtual bool SnapKeepsLocator() const { return true; }
    // Before a transform creates the target's store: what the target needs
    // to take this layer's records.
    virtual void MatchTargetStore(StoreOutlineLayer&) {}

    // The store's X range (it indexes X only; Y unbounded), or the map
    // element's extent in the internal mode; the unbounded extent while the
    // store is closed. Kept as Extent.
    TRectDouble StoreExtent(bool hiddenStoreGivesRange);
    // The object as a new object under edit, with its locator at (block,
    // record) of the store.
    TEditObjPtr MakeEditObj(TAMObject& object, int32_t block, int32_t record, FindOrigin origin);
    // Fills `obj` (reset for the layer's kind) from the stored object.
    virtual void FillEditObj(TEditObj& obj, TAMObject& object, int32_t block, int32_t record, bool withLocator);
    // The stored object for an object under edit (store kind 0).
    TAMObject OutlineFrom(const TEditObj& obj) const;
    // The record an add writes for an object under edit (segment stores
    // aside, which cut a line into segments): an outline unless the kind
    // stores another record.
    virtual TAMObject StoredObjectFrom(const TEditObj& obj) const;
    // Refuses before anything is changed what the store would refuse.
    // False (the user told) for an outline over the point limit.
    virtual bool CheckStorable(const TEditObj& obj);
    // The box a selection tests, map units (TopX = largest X, BottomX =
    // smallest X, RightY = largest Y, LeftY = smallest Y).
    virtual TRectDouble RecordBox(const TAMObject& object) const;
    // Puts a record kept by a delete of the selection into the work block.
    virtual void PutKeptRecord(TAMObject& object);
    // Moves a record's points for a transform (the result rounded to
    // hundredths); ESaveLayer when one leaves the store's range.
    virtual void TransformRecord(TAMObject& object, const AffineMap& map) const;

    StoreLayerSettings FSettings;
    std::unique_ptr<TTalvLayer> FStore;
    // Made with the first failure of a draw, dropped when the next begins.
    std::shared_ptr<LayerDrawError> FLastDrawError;

private:
    // Open after Open, else the refusal.
    void RequireOpenForEdit();
    // The object to delete or replace has a locator naming a stored record
    // (ESaveLayer otherwise).
    void RequireStoredHere(const TEditObj& obj);
    // The checks before a delete or replace: the locator is this layer's,
    // the layer open, the object stored. False: a mode without store.
    bool BeginStoredEdit(const TEditObj& obj);
    // Adds without the open checks; the number of records written.
    int AddToStore(TEditObj& obj);
    TEditObjPtr FirstHit(double x, double y, double tolerance, bool ex);
    TEditObjPtr HitFromStore(std::unique_ptr<TAMObject> found, FindOrigin origin);
    StoreOutlineLayer* TransformTarget(TMapObj& target);
    // Runs `each` over every stored record (header and points read).
    template <typename Each> void ForEachRecord(Each each);
    // Open for a file transfer, else the error box.
    bool OpenForTransfer();
    // The store's files changed: keep their date and forget the selection.
    void StoreChanged();
};
