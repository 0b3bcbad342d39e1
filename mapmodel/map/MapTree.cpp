/*
 * Free functions that walk lists of map elements by index, pick out the kinds they need with
 * dynamic_cast and read or set them, beside small type tables and tests on extents. The searches
 * stay within the given list and stop at the first match. The raster and picture walks go down
 * through each child, while setting visible or active goes down into groups only, and only when
 * asked to.
 */
#include "mapmodel/map/MapTree.h"

#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/raster/TMapImageLayer.h"
#include "mapmodel/raster/TRastrLayer.h"
#include "platform/core/CodePage.h"
#include "platform/files/Path.h"

#include <algorithm>

int32_t ItemTypeImageIndex(uint8_t itemType)
{
    // The top bit of the byte is dropped, so 0x83 counts as type 3 and gives image 4.
    int type = itemType & 0x7F;
    if (type == 0 || type == 1)
        return 2;
    if (type >= 2 && type <= 6)
        return type + 1;
    // Types 2 to 6 take images 3 to 7 and types 10 to 16 carry on with 8 to 14. Types 7 to 9 and
    // those above 16 get image 0.
    if (type >= 10 && type <= 16)
        return type - 2;
    return 0;
}

std::string GetListCodeName(uint16_t code)
{
    switch (code) {
    case 0xF003: return "слой (базовый)";
    case 0xF004: return "растровый слой";
    case 0xF005: return "слой контуров";
    case 0xF006: return "слой линий";
    case 0xF007: return "слой надписей";
    case 0xF008: return "слой - координатная сетка";
    case 0xF009: return "слой геодезических точек";
    case 0xF00A: return "слой примечаний";
    case 0xF00B: return "слой условных знаков";
    case 0xF00C: return "слой сносок";
    case 0xF021: return "группа слоев";
    case 0xF022: return "группа слоев из файла";
    case 0xF030: return "описание связи с БД";
    case 0xF0FF: return "цифровая карта";
    default: return "неизвестный тип";
    }
}

bool LayerTypeAcceptsObjectKind(uint8_t itemType, int objectKind)
{
    // Object kinds of the object under edit: 1 contour, 2 line, 3 text,
    // 4 sign, 5 data, 6 conventional sign, 7 callout note.
    switch (itemType) {
    case 3:
    case 7:
        return objectKind == 1;
    case 4:
    case 8:
        return objectKind == 2;
    case 5:
    case 9:
        return objectKind == 4 || objectKind == 6;
    case 6:
        return objectKind == 3;
    case 11:
        return objectKind == 5;
    case 13:
        return objectKind == 7;
    default:
        return false;
    }
}

TMapLayer* FindLayerInList(TMapObj& list, const std::string& text, int mode)
{
    // Only mode 0 uses the cut name; mode 1 compares the whole text, so a longer file name can
    // still match there. With any other mode no layer matches.
    std::string name = Utf8Left(text, 60);
    for (int i = 0; i < list.Count(); ++i) {
        auto* layer = dynamic_cast<TMapLayer*>(list.Items(i));
        if (!layer)
            continue;
        if (mode == 0 && layer->Name() == name)
            return layer;
        if (mode == 1 && WithoutExtension(FileNamePart(layer->GetFileName())) == text)
            return layer;
    }
    return nullptr;
}

TMapGroup* FindGroupByName(TMapObj& list, const std::string& name)
{
    for (int i = 0; i < list.Count(); ++i) {
        auto* group = dynamic_cast<TMapGroup*>(list.Items(i));
        if (group && group->Name() == name)
            return group;
    }
    return nullptr;
}

std::string MakeValidFileName(const std::string& text)
{
    // Replacing byte by byte leaves UTF-8 letters whole, since the bytes of multi-byte characters
    // are all above 0x7F. "Plan 1:500" becomes "Plan 1_500".
    std::string out = text;
    for (char& c : out) {
        if (c == '\\' || c == '/' || c == '|' || c == ':' || c == '"' || c == '*' || c == '?')
            c = '_';
    }
    return out;
}

namespace {

// A group is set before its members, so whatever the members' setters pass upwards comes after the
// group's own value and is not overwritten by it.
template <class Setter>
void SetItems(TMapObj& list, bool recursive, Setter set)
{
    for (int i = 0; i < list.Count(); ++i) {
        auto* item = dynamic_cast<TMapItem*>(list.Items(i));
        if (!item)
            continue;
        set(*item);
        if (recursive && dynamic_cast<TMapGroup*>(item))
            SetItems(*item, recursive, set);
    }
}

} // namespace

void SetItemsVisible(TMapObj& list, bool value, bool recursive)
{
    SetItems(list, recursive, [value](TMapItem& item) { item.SetVisible(value); });
}

void SetItemsActive(TMapObj& list, bool value, bool recursive)
{
    SetItems(list, recursive, [value](TMapItem& item) { item.SetActive(value); });
}

bool IsEmptyExtent(const TRectDouble& r)
{
    // Empty means that the bounds are the wrong way round. A single point or a straight line, with
    // equal bounds, is not empty and still counts in a union.
    return r.TopX < r.BottomX || r.RightY < r.LeftY;
}

TRectDouble UnionExtent(const TRectDouble& a, const TRectDouble& b)
{
    // Empty extents must drop out before the minimum and maximum are taken: X from 5 to 6 joined
    // with an empty extent of BottomX 1 and TopX -1 would become 1 to 6. When both are empty the
    // result is empty too.
    if (IsEmptyExtent(b))
        return a;
    if (IsEmptyExtent(a))
        return b;
    return TRectDouble{std::max(a.TopX, b.TopX), std::min(a.BottomX, b.BottomX), std::max(a.RightY, b.RightY),
                       std::min(a.LeftY, b.LeftY)};
}

bool ExtentsOverlap(const TRectDouble& a, const TRectDouble& b, double tolerance)
{
    // Both directions must meet. X ranges 0 to 10 and 10.5 to 20 meet with a tolerance of 0.5,
    // since 10.5 <= 10 + 0.5.
    return a.BottomX <= b.TopX + tolerance && b.BottomX <= a.TopX + tolerance && a.LeftY <= b.RightY + tolerance &&
           b.LeftY <= a.RightY + tolerance;
}

bool LayerAcceptsObject(const TMapItem& layer, const TEditObj& obj)
{
    return LayerTypeAcceptsObjectKind(layer.ItemType(), obj.Kind());
}

TEditObjPtr FindObjectByCodeInLayers(TMapObj& list, int32_t code)
{
    for (int i = 0; i < list.Count(); ++i) {
        auto* layer = dynamic_cast<TMapLayer*>(list.Child(i));
        // Tested before the search, so an object in a hidden layer, or in one closed to the user,
        // is passed over and a later layer may still supply the code.
        if (!layer || !layer->GetVisible() || !layer->AccessOpen())
            continue;
        if (TEditObjPtr found = layer->FindByCode(code))
            return found;
    }
    return nullptr;
}

void SetAllRasterParams(TMapObj& group, uint32_t imageColor, uint32_t backColor, uint32_t rasterOp,
                        int32_t stretchMode, bool transparency)
{
    for (int i = 0; i < group.Count(); ++i) {
        TMapObj* child = group.Child(i);
        if (!child)
            continue;
        if (auto* raster = dynamic_cast<TRastrLayer*>(child)) {
            raster->ImageColor = imageColor;
            raster->BackColor = backColor;
            raster->Rop = rasterOp;
            raster->SetTransparent(transparency);
            switch (stretchMode) {
            case 0: raster->StretchMode = 1; break;
            case 1: raster->StretchMode = 3; break;
            case 2: raster->StretchMode = 2; break;
            default: break;
            }
        }
        SetAllRasterParams(*child, imageColor, backColor, rasterOp, stretchMode, transparency);
    }
}

void UnloadHiddenPictures(TMapObj& tree)
{
    for (int i = 0; i < tree.Count(); ++i) {
        TMapObj* child = tree.Child(i);
        if (!child)
            continue;
        if (auto* picture = dynamic_cast<TMapImageLayer*>(child)) {
            // A picture layer answers IsActiveInTree with whether its picture
            // is loaded.
            if (picture->IsActiveInTree() && !picture->IsVisibleInTree())
                picture->Close();
        }
        // Picture layers are descended into as well, whether or not they were just closed.
        UnloadHiddenPictures(*child);
    }
}
