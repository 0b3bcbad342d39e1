#pragma once
// The sign layer: conventional signs (a point, a rotation angle and the code
// of a point style) kept in an object store (store kind 4). Item type 5, list
// code 0xF00B.
//
// Settings record after the layer header: a reserved word (uint16, written 0
// by this system and kept as read), the store's file name (128 bytes, written
// whole), the layer sign (int32). Loading it opens the store right after the
// file name; unlike the other store layers there is no storage mode: a sign
// layer always keeps its signs in its store.
//
// A sign record holds its point (Y east, X north) in hundredths of the map
// unit, the angle (radians), the sign number (a point-style code), the
// object code (record number of the linked card, or 0) and a flags word
// carried through editing.

#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/layers/WholeFileNameField.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class SignTextLines;
class TSymList;
struct LayerDrawError;
struct TMapDrawParams;

constexpr uint16_t LC_SYM_LAYER = 0xF00B;

class TSymLayer : public StoreOutlineLayer {
public:
    explicit TSymLayer(TMapObj* owner);
    ~TSymLayer() override;

    static void RegisterKind();

    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    // Opens the store once the file name is read; a store that cannot be
    // read leaves the layer closed, to be opened again when next used.
    void LoadHeader(Stream& stream) override;
    int32_t GetImageIndex() override { return 6; }
    std::string GetKindName() override { return "Условный знак"; }
    // Point sign.
    uint8_t GetStyleKind() override { return 2; }
    // Always the unbounded extent, kept as Extent.
    TRectDouble GetExtent() override;
    int32_t GetLayerStyleCode() override { return LayerSign; }

    // Draws when open, visible, in scale range and in pass 0 or the
    // SymDrawCount pass.
    void Draw(TMapDrawParams& params) override;

    // A hit hands back the store's vertex and no object: the caller's object
    // is released through its own reference.
    std::optional<TDblPoint> FindNearestVertex(TEditObjPtr& obj, double x, double y, double radius,
                                               double scale) override;
    // No display filter; the direction point 10 map units from the sign.
    TEditObjPtr FindFirstAt(double x, double y, double tolerance, double scale) override;
    // The direction point 3 map units from the sign.
    TEditObjPtr FindNextAt() override;
    // Signs answer none of these.
    std::optional<TDblPoint> FindNearestOnOutline(TEditObjPtr& obj, double x, double y, double tolerance,
                                                  double scale) override;
    TEditObjPtr FindFirstAtEx(double x, double y, double tolerance) override;
    TEditObjPtr FindNextAtEx() override;

    // The exchange file's points become signs of the layer sign when the
    // fLineToSymbol setting is on.
    void ImportFile(const std::string& fileName) override;
    // As AppendFile, every appended sign getting `sign` as its number.
    void AppendFileWithSign(const std::string& fileName, int32_t sign);
    // A text file of lines "X Y ..." (map units, the rest of a line ignored):
    // a sign of number `sign` at each point. EConvertError naming the line
    // when a line does not start with two numbers; blank lines are passed
    // over. Nothing when the layer is closed or the file missing.
    void ImportCatalog(const std::string& fileName, int32_t sign);
    // A text file of objects in the older exchange layout ("255", "240 3",
    // "230 code", "100 X Y", integers up to a 0): a sign of number `sign` at
    // each point object. EConvertError naming the line when a line breaks
    // that layout.
    void ImportOldSymbols(const std::string& fileName, int32_t sign);
    // Fills the sign list with every record of the store, in order; none
    // without a store.
    void LoadSymList();
    // Made by the first LoadSymList; owned.
    TSymList* SymList() const { return FSymList.get(); }

    // Element flag 0x40: every sign is drawn with the layer sign.
    bool GetUseLayerSign() const { return (FElementFlags & EF_OWN_SIGN) != 0; }
    // Marks the layer modified.
    void SetUseLayerSign(bool on);

    uint16_t Reserved = 0;
    // Point-style code used for every sign with the use-layer-sign flag; also
    // the layer's style code.
    int32_t LayerSign = 0;

protected:
    uint8_t EditKind() const override;
    uint16_t NewStoreKind() const override;
    // Signs have no card.
    std::optional<bool> CardKeptFor(FindOrigin, const TEditObj&) override { return std::nullopt; }
    std::string NotOpenMessage() override;
    std::string NoStoreMessage() override;
    bool SnapReadsObject() const override { return false; }

    void FillEditObj(TEditObj& obj, TAMObject& object, int32_t block, int32_t record, bool withLocator) override;
    TAMObject StoredObjectFrom(const TEditObj& obj) const override;
    // The store is a sign store and writable, the point within its range.
    bool CheckStorable(const TEditObj& obj) override;
    // The sign's point.
    TRectDouble RecordBox(const TAMObject& object) const override;
    void PutKeptRecord(TAMObject& object) override;
    // Moves the point; the angle is kept.
    void TransformRecord(TAMObject& object, const AffineMap& map) const override;

private:
    // Forgets the selection and keeps the files' date when a transfer ends,
    // however it ends: one that stops half-way has still changed the store.
    class ChangeScope {
    public:
        explicit ChangeScope(TSymLayer& layer) : FLayer(layer) {}
        ~ChangeScope()
        {
            FLayer.ClearSelection();
            FLayer.RememberFileDate();
        }
        ChangeScope(const ChangeScope&) = delete;
        ChangeScope& operator=(const ChangeScope&) = delete;

    private:
        TSymLayer& FLayer;
    };

    // When the layer is open and the file exists: `body` over the file's
    // lines, with the store's data file held.
    void ImportTextLines(const std::string& fileName, const std::function<void(SignTextLines&)>& body);
    // Open for a file transfer, else the error box.
    bool OpenForTransfer();
    // A new sign record through the store (import of points).
    void AddSign(double x, double y, int32_t sign, int32_t objectCode);

    WholeFileNameField FFileNameField;
    std::unique_ptr<TSymList> FSymList;
};
