/*
 * Gives every element of the map tree its shared state, its header in the stream and default
 * answers for the operations a kind does not override. Queries mostly answer nothing, while many
 * operations that need a real store or file raise EAbstractError. Add and Insert set the Parent
 * pointer, and GetMap climbs it to reach the map, on which path resolution and item codes depend.
 * The searches and container walks go down through Child, which yields null for objects that are
 * not map elements. DXF export and item numbering build on these two directions.
 */
#include "mapmodel/map/TMapObj.h"

#include "mapmodel/map/MapTree.h"

#include "foundation/persistence/StUtils.h"
#include "mapmodel/draw/DxfWriter.h"
#include "mapmodel/map/EMap.h"
#include "mapmodel/map/MapFormatStream.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapItem.h"
#include "platform/core/EAbstractError.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"
#include "platform/files/Path.h"

#include <typeinfo>
#include <utility>
#include <vector>

TRectDouble EmptyExtent()
{
    // The bounds are inverted at huge magnitudes, so a union taken by minimum and maximum is
    // replaced entirely by the first real extent.
    return TRectDouble{-1.7e307, 1.7e307, -1.7e307, 1.7e307};
}

TMapObj::TMapObj() : FExtent(EmptyExtent())
{
    // With this text GetStyleSource reads 0 on a new element.
    FCodeField.SetText("0");
}

TMapObj::~TMapObj() = default;

void TMapObj::SaveHeader(Stream& stream)
{
    WriteElementHeader(stream);
}

void TMapObj::LoadHeader(Stream& stream)
{
    ReadElementHeader(stream);
}

void TMapObj::WriteElementHeader(Stream& stream)
{
    // The fields carry no tags, so their order and widths are the format: a change here needs the
    // same change in ReadElementHeader, or every later value is misread.
    WriteVarText(stream, FName, MAP_NAME_CAPACITY);
    FDescription.SaveToStream(stream);
    stream.WriteU8(FAccessLevel);
    FCodeField.Write(stream);
    stream.WriteU16(FElementFlags);
    stream.WriteDouble(FExtent.TopX);
    stream.WriteDouble(FExtent.BottomX);
    stream.WriteDouble(FExtent.RightY);
    stream.WriteDouble(FExtent.LeftY);
    stream.WriteDouble(FMaxScale);
    stream.WriteDouble(FMinScale);
}

void TMapObj::ReadElementHeader(Stream& stream)
{
    // Reads in exactly the order WriteElementHeader writes; the name uses the same capacity of 63,
    // not the 60 that SetName cuts to.
    FName = ReadVarText(stream, MAP_NAME_CAPACITY);
    FDescription.LoadFromStream(stream);
    FAccessLevel = stream.ReadU8();
    FCodeField.Read(stream);
    FElementFlags = stream.ReadU16();
    FExtent.TopX = stream.ReadDouble();
    FExtent.BottomX = stream.ReadDouble();
    FExtent.RightY = stream.ReadDouble();
    FExtent.LeftY = stream.ReadDouble();
    FMaxScale = stream.ReadDouble();
    FMinScale = stream.ReadDouble();
}

int TMapObj::Add(std::unique_ptr<TObject> item)
{
    // Parent is set before the move, since item is null afterwards. Objects that are not map
    // elements are stored without one.
    if (auto* element = dynamic_cast<TMapObj*>(item.get()))
        element->FParent = this;
    return TObjList::Add(std::move(item));
}

void TMapObj::Assign(TObjList& source)
{
    // The exact class is required, not a derived one: it makes the static_cast below valid and
    // ensures both sides read and write the same record.
    if (typeid(*this) != typeid(source))
        throw Exception("несовместимые типы заполнения списков");
    auto& element = static_cast<TMapObj&>(source);
    MemoryStream buffer;
    // The form is taken from the source and given to both streams, so that the item headers are
    // read back in the form they were written in.
    uint16_t form = MapListCodeFor(buffer, &element);
    {
        // The inner block ends the writing stream's life before the buffer is rewound and read.
        MapFormatStream out(buffer, form);
        element.SaveToStream(out);
    }
    buffer.SetPosition(0);
    MapFormatStream in(buffer, form);
    LoadFromStream(in, true);
    FModified = true;
}

int32_t TMapObj::GetItemCode()
{
    return -1;
}

void TMapObj::SetItemCode(int32_t) {}

std::string TMapObj::GetFileName()
{
    return FFileName;
}

void TMapObj::SetFileName(const std::string& fileName)
{
    // The round trip through the stored encoding cuts the name by encoded bytes, so memory holds
    // what fits the 127-byte field and not a longer text.
    FFileName = BytesToUtf8(EncodeFieldText(fileName, MAP_FILE_NAME_CAPACITY));
}

int32_t TMapObj::GetImageIndex()
{
    return 0;
}

void TMapObj::ExchangeChildren(int a, int b)
{
    (void)Items(a); // range checks
    (void)Items(b);
    // The swap uses unchecked indexing, which is why both indexes go through Items first. Parent
    // needs no change, as both children stay in this list.
    std::swap(FItems[size_t(a)], FItems[size_t(b)]);
    FModified = true;
}

void TMapObj::Insert(int index, std::unique_ptr<TObject> item)
{
    if (index < 0 || index > Count())
        throw EStringListError("Индекс списка вне диапазона (" + std::to_string(index) + ")");
    if (auto* element = dynamic_cast<TMapObj*>(item.get()))
        element->FParent = this;
    FItems.insert(FItems.begin() + index, std::move(item));
    FModified = true;
}

std::unique_ptr<TObject> TMapObj::DeleteItem(int index)
{
    (void)Items(index); // range check
    // Ownership passes to the caller. The child's Parent still points to this element until the
    // child is added elsewhere or SetParent changes it.
    std::unique_ptr<TObject> taken = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    return taken;
}

void TMapObj::Draw(TMapDrawParams&) {}

TRectDouble TMapObj::GetExtent()
{
    return FExtent;
}

std::optional<TDblPoint> TMapObj::FindNearestVertex(TEditObjPtr&, double, double, double, double)
{
    // The base offers no snapping point and leaves the caller's object pointer untouched.
    return std::nullopt;
}

std::optional<TDblPoint> TMapObj::FindNearestOnOutline(TEditObjPtr&, double, double, double, double)
{
    return std::nullopt;
}

TEditObjPtr TMapObj::FindFirstAt(double, double, double, double)
{
    return nullptr;
}

TEditObjPtr TMapObj::FindNextAt()
{
    return nullptr;
}

void TMapObj::EndFind() {}

int32_t TMapObj::SelectInRect(const TRectDouble&, int)
{
    return 0;
}

void TMapObj::ClearSelection()
{
    FSelectedCount = 0;
}

std::string TMapObj::GetKindName()
{
    return "Элемент карты";
}

uint8_t TMapObj::GetStyleKind()
{
    return 0;
}

TMapObj* TMapObj::FindByName(const std::string& name)
{
    for (int i = 0; i < Count(); ++i) {
        TMapObj* child = Child(i);
        if (!child)
            continue;
        // A child is tested before its own subtree, and the subtree before the next sibling, so
        // with duplicate names the first in that order wins. The element the search starts on is
        // not tested itself.
        if (child->FName == name)
            return child;
        if (TMapObj* found = child->FindByName(name))
            return found;
    }
    return nullptr;
}

TMapObj* TMapObj::FindByFileName(const std::string& fileName)
{
    for (int i = 0; i < Count(); ++i) {
        TMapObj* child = Child(i);
        if (!child)
            continue;
        // Goes through the virtual GetFileName, so a kind that overrides it is matched by the name
        // it reports, not by the stored field.
        if (child->GetFileName() == fileName)
            return child;
        if (TMapObj* found = child->FindByFileName(fileName))
            return found;
    }
    return nullptr;
}

void TMapObj::Close() {}

void TMapObj::Open()
{
    // Unlike Close, which does nothing by default, Open must be overridden by a kind before
    // OpenChildren may reach it.
    throw EAbstractError("Open");
}

std::string TMapObj::GetFolder()
{
    throw EAbstractError("GetFolder");
}

void TMapObj::ExportDXFEntities(DxfWriter&, int32_t&, double, const TRectDouble&) {}

void TMapObj::ExportDXF(const std::string& fileName, const TRectDouble& frame, double scale)
{
    // The empty hook sends the export to ExportDXFEntities, which the kinds override.
    ExportDXF(fileName, frame, scale, {});
}

bool TMapObj::ExportDXF(const std::string& fileName, const TRectDouble& frame, double scale,
                        const DxfChildHook& beforeChild)
{
    // Failures to create or write the text file reach the caller as the
    // platform's input/output error; the old file, if any, stays as it was.
    try {
        // The new text replaces the old file at Commit. A stop by the hook or an exception leaves
        // this block earlier, so the old file survives.
        SafeSaveStream file(fileName);
        DxfWriter out(file, WithoutExtension(FileNamePart(GetFileName())));
        // DXF text comes in pairs of lines, a group code and then its value: 0 starts a section
        // and 2 names it.
        out.WriteLine("0");
        out.WriteLine("SECTION");
        out.WriteLine("2");
        out.WriteLine("ENTITIES");
        int32_t counter = 0;
        // The map and group walks test the access level of each child; an
        // export started on a layer or group tests the element itself, so
        // one the user may not see writes only the frame.
        if (GetMap() == this || AccessOpen()) {
            // The hook applies to a map or a group; for a single layer it is ignored and the layer
            // writes its entities directly.
            const bool walk = GetMap() == this || dynamic_cast<TMapGroup*>(this);
            if (walk && beforeChild) {
                if (!ExportDXFChildren(out, counter, scale, frame, beforeChild))
                    return false;
            } else {
                ExportDXFEntities(out, counter, scale, frame);
            }
        }
        out.WriteLine("0");
        out.WriteLine("ENDSEC");
        out.WriteLine("0");
        out.WriteLine("EOF");
        file.Commit();
        return true;
    } catch (const EWriteError& e) {
        // Both stream errors are turned into the one type callers expect, with the message kept;
        // other exceptions pass through unchanged.
        throw EInOutError(e.Message());
    } catch (const EFOpenError& e) {
        throw EInOutError(e.Message());
    }
}

bool TMapObj::ExportDXFChildren(DxfWriter& out, int32_t& entityCounter, double scale, const TRectDouble& frame,
                                const DxfChildHook& beforeChild)
{
    // The children are gathered before anything is written because the hook is told their final
    // count from its first call on.
    std::vector<TMapItem*> children;
    for (int i = 0; i < Count(); ++i) {
        auto* child = dynamic_cast<TMapItem*>(Items(i));
        // All the tests must pass: a layer item, visible, open to the user, within its scale
        // limits, and with a stored extent that meets the frame to within 1e-5.
        if (child && child->GetVisible() && child->AccessOpen() && child->InScaleRange(scale) &&
            ExtentsOverlap(child->Extent(), frame, 1e-5))
            children.push_back(child);
    }
    const int count = int(children.size());
    for (int i = 0; i < count; ++i) {
        // A refusal may come after earlier children were written to the stream; ExportDXF discards
        // that text by not committing.
        if (beforeChild && !beforeChild(*children[i], i, count))
            return false;
        children[i]->ExportDXFEntities(out, entityCounter, scale, frame);
        // The counter is shared by reference through the whole walk and moves on by one after each
        // child, besides what the child itself adds.
        ++entityCounter;
    }
    return true;
}

void TMapObj::DeleteSelected() {}

TStyleFile* TMapObj::GetStyleFile()
{
    return nullptr;
}

std::string TMapObj::GetFullName()
{
    if (!FParent)
        return FName;
    // Recursion puts the topmost name first: a layer L in group G of map M gives M\G\L.
    return FParent->GetFullName() + "\\" + FName;
}

TMapObj* TMapObj::FindByItemCode(int32_t code)
{
    for (int i = 0; i < Count(); ++i) {
        TMapObj* child = Child(i);
        if (!child)
            continue;
        // Kinds that keep the base GetItemCode answer -1, so a search for -1 would stop at the
        // first of them.
        if (child->GetItemCode() == code)
            return child;
        if (TMapObj* found = child->FindByItemCode(code))
            return found;
    }
    return nullptr;
}

int32_t TMapObj::GetItemCount()
{
    return 0;
}

void TMapObj::SaveItemHeader(Stream&)
{
    throw EAbstractError("SaveItemHeader");
}

void TMapObj::LoadItemHeader(Stream&)
{
    throw EAbstractError("LoadItemHeader");
}

bool TMapObj::AddObject(TEditObj&)
{
    throw EAbstractError("AddObject");
}

void TMapObj::DeleteObject(TEditObj&)
{
    throw EAbstractError("DeleteObject");
}

bool TMapObj::ReplaceObject(TEditObj&)
{
    throw EAbstractError("ReplaceObject");
}

bool TMapObj::IsVisibleInTree()
{
    return true;
}

bool TMapObj::IsActiveInTree()
{
    return true;
}

void TMapObj::AppendFile(const std::string&)
{
    throw EAbstractError("AppendFile");
}

void TMapObj::ImportFile(const std::string&)
{
    throw EAbstractError("ImportFile");
}

void TMapObj::ExportFile(const std::string&)
{
    throw EAbstractError("ExportFile");
}

void TMapObj::ExportLinkedObjects(const std::string&)
{
    throw EAbstractError("ExportLinkedObjects");
}

bool TMapObj::ClearObjects(bool)
{
    throw EAbstractError("ClearObjects");
}

int32_t TMapObj::GetObjectCount()
{
    return 0;
}

void TMapObj::CreateFile()
{
    throw EAbstractError("CreateFile");
}

void TMapObj::OpenFile(const std::string&)
{
    throw EAbstractError("OpenFile");
}

void TMapObj::TransformByMatrix(TMapObj&, const TMatrix3D&)
{
    throw EAbstractError("TransformByMatrix");
}

void TMapObj::TransformAffine(TMapObj&, double, double, double, double, double, double)
{
    throw EAbstractError("TransformAffine");
}

bool TMapObj::HasViewForms()
{
    return false;
}

bool TMapObj::IsReadOnly()
{
    return false;
}

TEditObjPtr TMapObj::FindByCode(int32_t)
{
    throw EAbstractError("FindByCode");
}

void TMapObj::UpdateObject(TEditObj&) {}

bool TMapObj::DrawsInPass(TMapDrawParams&)
{
    return true;
}

int32_t TMapObj::GetBlockCount()
{
    return 0;
}

int32_t TMapObj::GetCurrentBlock()
{
    return 0;
}

TEditObjPtr TMapObj::FindFirstObject()
{
    return nullptr;
}

TEditObjPtr TMapObj::FindNextObject()
{
    return nullptr;
}

TEditObjPtr TMapObj::FindFirstAtEx(double, double, double)
{
    return nullptr;
}

TEditObjPtr TMapObj::FindNextAtEx()
{
    return nullptr;
}

int32_t TMapObj::GetLayerStyleCode()
{
    return -1;
}

void TMapObj::SetName(const std::string& name)
{
    // The cut to 60 keeps the name within the 63 characters the header field can hold.
    FName = Utf8Left(name, MAP_NAME_STORED);
}

TMapObj* TMapObj::Child(int index) const
{
    return dynamic_cast<TMapObj*>(Items(index));
}

void TMapObj::SetPathFromParent(bool on)
{
    // Sets or clears the one bit and keeps the others: flags 0x0020 become 0x1020 when switched
    // on.
    FElementFlags = on ? (FElementFlags | EF_PATH_FROM_PARENT) : (FElementFlags & ~EF_PATH_FROM_PARENT);
}

void TMapObj::SetSpline(bool on)
{
    FElementFlags = on ? (FElementFlags | EF_SPLINE) : (FElementFlags & ~EF_SPLINE);
}

int TMapObj::GetStyleSource() const
{
    // Blanks around the number are accepted, so " 12 " gives 12, while "12a" raises the error
    // below.
    std::string text = Trim(FCodeField.Text());
    if (text.empty())
        return 0;
    int value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError("'" + text + "' не является целым числом");
    return value;
}

void TMapObj::SetStyleSource(int source)
{
    FCodeField.SetText(std::to_string(source));
}

TMap* TMapObj::GetMap()
{
    // The climb starts at the element itself, so a map finds itself; an element outside a map ends
    // with null.
    for (TMapObj* e = this; e; e = e->FParent) {
        if (auto* map = dynamic_cast<TMap*>(e))
            return map;
    }
    return nullptr;
}

const TMap* TMapObj::GetMap() const
{
    // The cast is sound because the other overload only follows pointers and changes nothing.
    return const_cast<TMapObj*>(this)->GetMap();
}

bool TMapObj::InScaleRange(double scale) const
{
    // A negative limit means no limit, which is the default of both. The bounds are inclusive:
    // with minimum -1 and maximum 2000, a scale of 2000 passes and 2500 does not.
    return (FMinScale < 0 || scale >= FMinScale) && (FMaxScale < 0 || scale <= FMaxScale);
}

bool TMapObj::AccessOpen() const
{
    return IsAccessOpen(FAccessLevel);
}

std::string TMapObj::LocalFileName()
{
    std::string base;
    // Relative names are resolved against the folder of the map's file, so the result depends on
    // where the element stands in the tree.
    if (TMap* map = GetMap())
        base = FolderPart(map->FileName());
    return ResolveStoredPath(GetFileName(), base);
}

void TMapObj::RememberFileDate()
{
    // For a missing file the current time is remembered, so a file that appears later with another
    // date counts as changed.
    std::string name = LocalFileName();
    if (FileExists(name))
        FFileDate = FileDateOf(name);
    else
        FFileDate = Now();
}

bool TMapObj::FileChanged()
{
    // Outside network mode the disk is not consulted, and even a deleted file is reported as
    // unchanged.
    if (!Switches().NetworkMode)
        return false;
    std::string name = LocalFileName();
    if (!FileExists(name))
        return true;
    // Any difference counts, so restoring an older copy of the file is noticed too.
    return FileDateOf(name) != FFileDate;
}

void TMapObj::AssignMissingItemCodes()
{
    TMap* map = GetMap();
    if (!map)
        return;
    for (int i = 0; i < Count(); ++i) {
        TMapObj* child = Child(i);
        if (!child)
            continue;
        // Code 0 means not yet numbered. Kinds answering the base's -1 are passed over, but the
        // walk still goes below them and below children already numbered.
        if (child->GetItemCode() == 0)
            child->SetItemCode(NextItemCode(*map));
        child->AssignMissingItemCodes();
    }
}

void TMapObj::RenumberItems()
{
    TMap* map = GetMap();
    if (!map)
        return;
    // Two passes let the direct children take consecutive codes before anything deeper: with the
    // map's counter at 10, three children get 11, 12 and 13, and the first unnumbered descendant
    // gets 14.
    for (int i = 0; i < Count(); ++i) {
        if (TMapObj* child = Child(i))
            child->SetItemCode(NextItemCode(*map));
    }
    for (int i = 0; i < Count(); ++i) {
        if (TMapObj* child = Child(i))
            child->AssignMissingItemCodes();
    }
}

void TMapObj::AssignItemCode(bool force)
{
    // The map's own item code serves as the counter that NextItemCode advances, so it must not be
    // assigned like an element's code.
    if (dynamic_cast<TMap*>(this))
        return;
    TMap* map = GetMap();
    if (!map)
        return;
    if (force || GetItemCode() == 0)
        SetItemCode(NextItemCode(*map));
}

int32_t NextItemCode(TMap& map)
{
    // The counter is advanced before it is read, so each call uses up a code even if the caller
    // then drops it.
    map.SetItemCode(map.GetItemCode() + 1);
    return map.GetItemCode();
}

TRectDouble TMapObj::ChildrenExtent()
{
    // With no child elements the result stays the empty extent, and it overwrites whatever extent
    // was stored before.
    TRectDouble extent = EmptyExtent();
    for (int i = 0; i < Count(); ++i) {
        if (TMapObj* child = Child(i))
            extent = UnionExtent(extent, child->GetExtent());
    }
    FExtent = extent;
    return FExtent;
}

void TMapObj::ClearChildrenSelection()
{
    // Resets this element's count, then lets each child clear through its own override, so
    // containers carry the call further down.
    FSelectedCount = 0;
    for (int i = 0; i < Count(); ++i) {
        if (TMapObj* child = Child(i))
            child->ClearSelection();
    }
}

void TMapObj::CloseChildren()
{
    for (int i = 0; i < Count(); ++i) {
        if (TMapObj* child = Child(i))
            child->Close();
    }
}

void TMapObj::OpenChildren()
{
    // An exception from one child's Open ends the loop: the children before it stay open and those
    // after it are not tried.
    for (int i = 0; i < Count(); ++i) {
        if (TMapObj* child = Child(i))
            child->Open();
    }
}

int32_t TMapObj::ChildItemCount()
{
    // Starts from the direct children and adds what lies below each: two children reporting 3 and
    // 0 items give 2 + 3 + 0 = 5.
    int32_t n = Count();
    for (int i = 0; i < Count(); ++i) {
        if (TMapObj* child = Child(i))
            n += child->GetItemCount();
    }
    return n;
}
