#pragma once
// Every element of the map tree: the map itself, its groups and its layers.
// An element is a persisted list of the older family whose children are
// groups and layers (below a layer: its thematic data layers), so the tree is
// stored by each element writing its header and then its children.
//
// This class declares the whole virtual interface that groups, the map and
// every layer kind answer. Operations the base cannot do ("abstract") raise
// EAbstractError; callers call them only on the kinds that implement them.
// The parent owns its children; Parent is a plain back pointer.

#include "foundation/geometry/TDblPoint.h"
#include "foundation/geometry/TRectDouble.h"
#include "foundation/persistence/TListString.h"
#include "foundation/persistence/TObjList.h"
#include "mapmodel/map/FixedTextField.h"
#include "mapmodel/store/EditObjPtr.h"
#include "platform/core/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class DxfWriter;
class TEditObj;
class TMap;
class TMapItem;
class TMatrix3D;
class TStyleFile;
struct TMapDrawParams;

// ElementFlags bits.
constexpr uint16_t EF_PASSWORD = 0x0001;    // map only: password-protected
constexpr uint16_t EF_SLOPE = 0x0010;       // contour layer: draw slopes
constexpr uint16_t EF_SPLINE = 0x0020;      // contour and line layers
constexpr uint16_t EF_OWN_SIGN = 0x0040;    // sign layer: the layer's own sign
constexpr uint16_t EF_SIZE_CORRECT = 0x0080; // text layer: size correction
constexpr uint16_t EF_DRAW_PASS = 0x0F00;   // layer's own draw pass, bits 8..11
constexpr uint16_t EF_PATH_FROM_PARENT = 0x1000;

// Capacities of the element's stored texts (characters = CP1251 bytes).
constexpr int MAP_FILE_NAME_CAPACITY = 127;
constexpr int MAP_NAME_CAPACITY = 63;
constexpr int MAP_NAME_STORED = 60; // the system never keeps longer names
constexpr int MAP_CODE_FIELD_CAPACITY = 12;

// The empty extent: top below bottom and right left of left.
TRectDouble EmptyExtent();

class TMapObj : public TObjList {
public:
    TMapObj();
    ~TMapObj() override;

    // --- Operations of the persisted list (slots 1..12) ---
    // The element header (name, description, access level, code field,
    // flags, extent, scale limits).
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    // Makes the element the child's Parent.
    int Add(std::unique_ptr<TObject> item) override;
    // Copies through a memory stream that carries the source's item-header
    // form; Source must be of exactly this class.
    void Assign(TObjList& source) override;

    // --- Map element operations (slots 13..71) ---
    virtual int32_t GetItemCode();
    virtual void SetItemCode(int32_t code);
    virtual std::string GetFileName();
    // Stores the name cut to 127 characters.
    virtual void SetFileName(const std::string& fileName);
    virtual int32_t GetImageIndex();
    // Takes the child at the index out of the list without freeing it.
    virtual std::unique_ptr<TObject> DeleteItem(int index);
    virtual void Draw(TMapDrawParams& params);
    virtual TRectDouble GetExtent();
    // Snapping: a point (X, Y) or none; `obj` receives the object under edit
    // of the point's object (owned by the caller).
    virtual std::optional<TDblPoint> FindNearestVertex(TEditObjPtr& obj, double x, double y,
                                                       double radius, double scale);
    virtual std::optional<TDblPoint> FindNearestOnOutline(TEditObjPtr& obj, double x, double y,
                                                          double radius, double scale);
    // Finding hands out a new object under edit that the caller owns.
    virtual TEditObjPtr FindFirstAt(double x, double y, double tolerance, double scale);
    virtual TEditObjPtr FindNextAt();
    virtual void EndFind();
    // Mode 0: objects inside the rectangle; 1: objects with a corner inside.
    virtual int32_t SelectInRect(const TRectDouble& rect, int mode);
    virtual void ClearSelection();
    virtual std::string GetKindName();
    virtual uint8_t GetStyleKind();
    // Depth-first over the children in order.
    virtual TMapObj* FindByName(const std::string& name);
    virtual TMapObj* FindByFileName(const std::string& fileName);
    virtual void Close();
    virtual void Open();
    virtual std::string GetFolder();
    virtual void ExportDXFEntities(DxfWriter& out, int32_t& entityCounter, double scale, const TRectDouble& frame);
    // Writes the whole DXF file: the frame of one ENTITIES section around
    // this element's entities.
    virtual void ExportDXF(const std::string& fileName, const TRectDouble& frame, double scale);
    // Asked before each child of the map or a group is written: the child,
    // its place among the children written and their count. False stops
    // the export.
    using DxfChildHook = std::function<bool(TMapItem& child, int index, int count)>;
    // As ExportDXF, the map and a group asking the hook before each child;
    // false when the hook stopped it, the old file then left as it was.
    bool ExportDXF(const std::string& fileName, const TRectDouble& frame, double scale,
                   const DxfChildHook& beforeChild);
    virtual void DeleteSelected();
    virtual TStyleFile* GetStyleFile();
    virtual std::string GetFullName();
    virtual TMapObj* FindByItemCode(int32_t code);
    virtual int32_t GetItemCount();
    virtual void SaveItemHeader(Stream& stream);
    virtual void LoadItemHeader(Stream& stream);
    // The add and the replace answer whether the object was stored: a
    // layer may refuse without an exception (a storage mode without store,
    // an object the store does not take), and the caller must then keep
    // the object.
    virtual bool AddObject(TEditObj& obj);
    virtual void DeleteObject(TEditObj& obj);
    virtual bool ReplaceObject(TEditObj& obj);
    virtual bool IsVisibleInTree();
    virtual bool IsActiveInTree();
    virtual void AppendFile(const std::string& fileName);
    virtual void ImportFile(const std::string& fileName);
    virtual void ExportFile(const std::string& fileName);
    virtual void ExportLinkedObjects(const std::string& fileName);
    // When Ask, asks "Удалить данные из слоя <name>?"; answers true when the
    // store was re-created.
    virtual bool ClearObjects(bool ask);
    virtual int32_t GetObjectCount();
    virtual void CreateFile();
    virtual void OpenFile(const std::string& fileName);
    virtual void TransformByMatrix(TMapObj& target, const TMatrix3D& matrix);
    virtual void TransformAffine(TMapObj& target, double a, double b, double c, double d, double e, double f);
    virtual bool HasViewForms();
    virtual bool IsReadOnly();
    virtual TEditObjPtr FindByCode(int32_t objectCode);
    virtual void UpdateObject(TEditObj& obj);
    virtual bool DrawsInPass(TMapDrawParams& params);
    virtual int32_t GetBlockCount();
    virtual int32_t GetCurrentBlock();
    virtual TEditObjPtr FindFirstObject();
    virtual TEditObjPtr FindNextObject();
    virtual TEditObjPtr FindFirstAtEx(double x, double y, double tolerance);
    virtual TEditObjPtr FindNextAtEx();
    virtual int32_t GetLayerStyleCode();

    // --- Fields ---
    const std::string& FileName() const { return FFileName; }
    double MaxScale() const { return FMaxScale; }
    void SetMaxScale(double v) { FMaxScale = v; }
    double MinScale() const { return FMinScale; }
    void SetMinScale(double v) { FMinScale = v; }
    const std::string& Name() const { return FName; }
    // Cut to 60 characters, as the system keeps names.
    void SetName(const std::string& name);
    TListString& Description() { return FDescription; }
    const TListString& Description() const { return FDescription; }
    FixedTextField& CodeField() { return FCodeField; }
    const FixedTextField& CodeField() const { return FCodeField; }
    uint8_t AccessLevel() const { return FAccessLevel; }
    void SetAccessLevel(uint8_t level) { FAccessLevel = level; }
    uint16_t ElementFlags() const { return FElementFlags; }
    void SetElementFlags(uint16_t flags) { FElementFlags = flags; }
    const TRectDouble& Extent() const { return FExtent; }
    void SetExtent(const TRectDouble& extent) { FExtent = extent; }
    TDateTime FileDate() const { return FFileDate; }
    void SetFileDate(TDateTime date) { FFileDate = date; }
    TMapObj* Parent() const { return FParent; }
    void SetParent(TMapObj* parent) { FParent = parent; }
    int32_t SelectedCount() const { return FSelectedCount; }
    void SetSelectedCount(int32_t count) { FSelectedCount = count; }

    // The child at the index as a map element (none for other objects).
    TMapObj* Child(int index) const;
    // Swaps the children at the two indexes (checked as Items checks them)
    // and marks the list modified: the order of the list is the drawing
    // order and is saved with the map.
    void ExchangeChildren(int a, int b);
    // Puts the item at the index (0..Count; Count appends; out of range
    // raises EStringListError), makes the element the child's Parent like
    // Add and marks the list modified.
    void Insert(int index, std::unique_ptr<TObject> item);

    // --- Non-virtual operations of the tree ---
    bool GetPathFromParent() const { return (FElementFlags & EF_PATH_FROM_PARENT) != 0; }
    void SetPathFromParent(bool on);
    bool GetSpline() const { return (FElementFlags & EF_SPLINE) != 0; }
    void SetSpline(bool on);
    // The CodeField as an integer; empty or blank text counts as 0. Text
    // that is not a decimal integer raises EConvertError.
    int GetStyleSource() const;
    void SetStyleSource(int source);
    // The nearest TMap above the element (the element itself for a map).
    TMap* GetMap();
    const TMap* GetMap() const;
    bool InScaleRange(double scale) const;
    // The element's access level is open to the current user.
    bool AccessOpen() const;
    void RememberFileDate();
    // Only while NetworkMode is on: the file's last-write time differs from
    // FileDate, or the file is gone.
    bool FileChanged();
    // GetFileName mapped to a file of this system (separators, the map's
    // folder for relative names, case-insensitive match).
    std::string LocalFileName();
    // Item codes: every child with code 0 (at any depth) gets the next code
    // of the map; RenumberItems gives every direct child a new one first.
    void AssignMissingItemCodes();
    void RenumberItems();
    // Not for a map: the next code of the map above when Force or the element
    // has none; nothing when it stands in no map.
    void AssignItemCode(bool force);

protected:
    // The walks that containers (the map and groups) share: over the direct
    // children, each child doing its own part.
    // Union of the children's extents, kept as this element's extent.
    TRectDouble ChildrenExtent();
    void ClearChildrenSelection();
    void CloseChildren();
    void OpenChildren();
    // Number of the children and of all items below them.
    int32_t ChildItemCount();
    // The children's DXF entities, of those visible, open to the user,
    // shown at the scale and inside the frame, the hook asked before each;
    // false when it stopped the walk.
    bool ExportDXFChildren(DxfWriter& out, int32_t& entityCounter, double scale, const TRectDouble& frame,
                           const DxfChildHook& beforeChild);

    void WriteElementHeader(Stream& stream);
    void ReadElementHeader(Stream& stream);

    std::string FFileName;
    double FMaxScale = -1.0;
    double FMinScale = -1.0;
    std::string FName;
    TListString FDescription;
    FixedTextField FCodeField{MAP_CODE_FIELD_CAPACITY};
    uint8_t FAccessLevel = 0;
    uint16_t FElementFlags = 0;
    TRectDouble FExtent;
    TDateTime FFileDate = 0;
    TMapObj* FParent = nullptr;
    int32_t FSelectedCount = 0;
};

// The next item code of the map: SetItemCode(GetItemCode + 1) on the map.
int32_t NextItemCode(TMap& map);
