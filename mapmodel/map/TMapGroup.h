#pragma once
// A group of layers and groups. Its stream: list code (compared: a group
// refuses a stream of another list), the element header, the item header
// followed by Independent and FileLinkType, the child count, then per child
// its item-type byte and its own stream. Children are made by item type
// through the item class registry (MapItemFactory.h), where the layer kinds
// register their classes.

#include "mapmodel/map/TMapItem.h"

#include <cstdint>

constexpr uint16_t LC_MAP_GROUP = 0xF021;

// The arguments of the last FindFirstAt, kept for FindNextAt.
struct TFindArguments {
    double X = 0;
    double Y = 0;
    double Tolerance = 0;
    double Scale = 0;
};

class TMapGroup : public TMapItem {
public:
    explicit TMapGroup(TMapObj* owner);
    ~TMapGroup() override;

    std::unique_ptr<TObjList> Create() const override;
    void SaveToStream(Stream& stream) override;
    // Compares the list code: another raises ERecListLoad code 1.
    void LoadFromStream(Stream& stream, bool checkCode) override;
    // Groups make their children by item type; none here.
    std::unique_ptr<TObject> NewItem() override;
    int32_t GetImageIndex() override;
    std::string GetKindName() override;
    // The union of the children's extents, kept as the group's own Extent.
    TRectDouble GetExtent() override;
    void ClearSelection() override;
    void Close() override;
    void Open() override;
    void EndFind() override;
    // Drawing, finding at a point, snapping and selection over the children.
    void Draw(TMapDrawParams& params) override;
    TEditObjPtr FindFirstAt(double x, double y, double tolerance, double scale) override;
    TEditObjPtr FindNextAt() override;
    std::optional<TDblPoint> FindNearestVertex(TEditObjPtr& obj, double x, double y, double radius,
                                               double scale) override;
    std::optional<TDblPoint> FindNearestOnOutline(TEditObjPtr& obj, double x, double y, double radius,
                                                  double scale) override;
    int32_t SelectInRect(const TRectDouble& rect, int mode) override;
    void DeleteSelected() override;
    int32_t GetItemCount() override;
    int32_t GetObjectCount() override;
    bool ClearObjects(bool ask) override;
    void CreateFile() override;
    void SaveItemHeader(Stream& stream) override;
    void LoadItemHeader(Stream& stream) override;
    void ExportDXFEntities(DxfWriter& out, int32_t& entityCounter, double scale, const TRectDouble& frame) override;

    // 0 "независимое", 1 "вложенное (группа)"; stored only.
    uint8_t Independent() const { return FIndependent; }
    void SetIndependent(uint8_t v) { FIndependent = v; }
    // 0 "удаленный", 1 "отображаемый", 2 "дублируемый", 3 "независимый".
    uint8_t FileLinkType() const { return FFileLinkType; }
    void SetFileLinkType(uint8_t v) { FFileLinkType = v; }
    // Run-time find state; LastHit names a child, not owned.
    TMapItem* LastHit() const { return FLastHit; }
    void SetLastHit(TMapItem* item) { FLastHit = item; }
    TFindArguments& FindArguments() { return FFindArguments; }
    // Whether the group's node is open in the layer trees. Kept for the
    // program run only: the map file has no field for it.
    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool expanded) { FExpanded = expanded; }

    // A child taken out of the tree must not stay the last hit.
    std::unique_ptr<TObject> Remove(TObject* item) override;
    std::unique_ptr<TObject> DeleteItem(int index) override;

protected:
    uint8_t FIndependent = 0;
    uint8_t FFileLinkType = 0;
    TMapItem* FLastHit = nullptr;
    TFindArguments FFindArguments;
    bool FExpanded = false;
};
