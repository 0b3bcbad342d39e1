#pragma once
// The map: root of the element tree and the `.map` file. The file is four
// streams one after the other: the map list stream (list code, map header,
// top-level items), the remembered views, the address index and the current
// view. The list code (0xF0FE current format, 0xF0FF older format without
// item extensions) decides the item-header form of every item below.
//
// The map owns its items, users, views, address index and query. The map's
// own style file is shared with the style library, which makes it current
// while the map draws.

#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapObj.h"
#include "mapmodel/map/TMapViewPoint2.h"

#include <cstdint>
#include <memory>
#include <string>

class TAdressData;
class TMapLayer;
class TUserMapList;
class TViewPointList;
struct TUserMapRecord;

constexpr int MAP_STYLE_FILE_CAPACITY = 200;
constexpr int MAP_PASSWORD_MAX = 10;

// The group's BalanceArea := the sum of its children's, each group below
// summed first the same way.
void SumGroupBalanceArea(TMapGroup& group);

class TMap : public TMapObj {
public:
    TMap();
    ~TMap() override;

    std::unique_ptr<TObjList> Create() const override;
    // Map header: element header, saved view, users, style file name.
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    // A new group.
    std::unique_ptr<TObject> NewItem() override;
    // The map list stream (not the views, address index and current view).
    void SaveToStream(Stream& stream) override;
    void LoadFromStream(Stream& stream, bool checkCode) override;
    // The whole map file, through a temporary file renamed over the old one
    // only when everything was written. Failures raise EMapSave and leave
    // the old file as it was.
    void SaveToFile(const std::string& fileName) override;
    void LoadFromFile(const std::string& fileName) override;

    int32_t GetItemCode() override { return FItemCodeCounter; }
    void SetItemCode(int32_t code) override;
    int32_t GetImageIndex() override { return 1; }
    std::string GetKindName() override { return "Карта"; }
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
    // With the path-from-parent flag the program folder, else the folder of
    // the map file.
    std::string GetFolder() override;
    TStyleFile* GetStyleFile() override { return FStyleFile.get(); }
    void ExportDXFEntities(DxfWriter& out, int32_t& entityCounter, double scale, const TRectDouble& frame) override;
    std::unique_ptr<TObject> Remove(TObject* item) override;
    std::unique_ptr<TObject> DeleteItem(int index) override;

    // The whole file from a stream: steps of LoadFromFile after opening.
    void LoadMapStream(Stream& stream);
    // The whole file to a stream.
    void SaveMapStream(Stream& stream);
    // SaveToFile to the map's own file name; EMapSave without one.
    void Save();
    void SaveAs(const std::string& fileName);

    bool IsModified() const;
    bool PropertiesModified() const { return FPropertiesModified; }
    void SetPropertiesModified(bool v) { FPropertiesModified = v; }
    void AssignProperties(TMap& other);
    // Adds the record unless its login is present; marks the map modified.
    void AddUser(const TUserMapRecord& record);
    // Non-empty: stores a salted verifier and sets the protection bit; empty:
    // clears both.
    void SetPassword(const std::string& text);
    bool CheckPassword(const std::string& text);
    // Protection bit and verifier off; the map holds no password afterwards.
    void ClearPassword() { SetPassword(""); }
    bool IsPasswordProtected() const { return (FElementFlags & EF_PASSWORD) != 0; }
    int32_t GetMaxItemCode();
    // BalanceArea of every item and of the map := 0.
    void ClearBalanceArea();
    // Each group's BalanceArea := the sum of its children's; the map's the
    // sum of its top-level items'.
    void SumBalanceArea();

    // The list code of the file form (0xF0FE or 0xF0FF); SetListCode sets it.
    uint16_t MapListCode() const { return FListCode; }
    TUserMapList& Users() { return *FUsers; }
    std::string StyleFileName() const { return FStyleFileName.Text(); }
    void SetStyleFileName(const std::string& name) { FStyleFileName.SetText(name); }
    void SetStyleFile(std::shared_ptr<TStyleFile> styleFile) { FStyleFile = std::move(styleFile); }
    TMapViewPoint& SavedView() { return FSavedView; }
    TViewPointList& Views() { return *FViews; }
    TMapViewPoint2& CurrentView() { return FCurrentView; }
    TAdressData& AddressData() { return *FAddressData; }
    int32_t ItemCodeCounter() const { return FItemCodeCounter; }
    double BalanceArea() const { return FBalanceArea; }
    void SetBalanceArea(double area) { FBalanceArea = area; }

    // Run-time state of drawing and finding; pointers name elements of the
    // tree, not owned.
    // The current item: the element new objects go to, made current by the
    // user (a layer, a group, or the map itself when the map's root was
    // confirmed) or by a successful find (the found object's layer).
    TMapObj* CurrentItem() const { return FCurrentItem; }
    void SetCurrentItem(TMapObj* element) { FCurrentItem = element; }
    // The current item when it is a layer; none for a group or the map.
    TMapLayer* CurrentLayer() const;
    void SetCurrentLayer(TMapLayer* layer);
    TMapItem* LastHitItem() const { return FLastHitItem; }
    void SetLastHitItem(TMapItem* item) { FLastHitItem = item; }
    TFindArguments& FindArguments() { return FFindArguments; }
    bool Drawing() const { return FDrawing; }
    void SetDrawing(bool v) { FDrawing = v; }
    // The database side's current query object; freed with the map.
    TObject* Query() const { return FQuery.get(); }
    void SetQuery(std::unique_ptr<TObject> query) { FQuery = std::move(query); }
    // Hands the query to the caller (the query builder while it is shown).
    std::unique_ptr<TObject> TakeQuery() { return std::move(FQuery); }

    // Clears the run-time pointers that name the element or anything below
    // it; a current item inside it passes to the element's parent. Run when
    // the element leaves the tree (Remove, DeleteItem).
    void ForgetElement(TMapObj* element);

private:
    bool FPropertiesModified = true;
    std::unique_ptr<TUserMapList> FUsers;
    std::shared_ptr<TStyleFile> FStyleFile;
    FixedTextField FStyleFileName{MAP_STYLE_FILE_CAPACITY};
    TMapViewPoint FSavedView;
    std::unique_ptr<TViewPointList> FViews;
    TMapViewPoint2 FCurrentView;
    std::unique_ptr<TAdressData> FAddressData;
    int32_t FItemCodeCounter = 0;
    double FBalanceArea = 0;
    TMapObj* FCurrentItem = nullptr;
    TMapItem* FLastHitItem = nullptr;
    TFindArguments FFindArguments;
    bool FDrawing = false;
    std::unique_ptr<TObject> FQuery;
};
