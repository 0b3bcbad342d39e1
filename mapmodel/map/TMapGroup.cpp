/*
 * Stores a group of layers with its children and passes whole-tree operations on to them. Each
 * child is written behind a type byte, from which loading picks the class to create; a nested
 * group loads through the same method, so the recursion is counted and limited. Removing a child
 * first clears the pointers to it held by the map and by the group's own last hit.
 */
#include "mapmodel/map/TMapGroup.h"

#include "foundation/persistence/ERecListLoad.h"
#include "mapmodel/map/EMap.h"
#include "mapmodel/map/ElementMoves.h"
#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/MapTree.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "platform/files/Stream.h"

#include <typeinfo>

namespace {

// Number of group loads now running one inside another.
int groupDepth = 0;

class GroupDepthGuard {
public:
    explicit GroupDepthGuard(Stream& stream)
    {
        // Tested before the increment: when this throws, the destructor does not run, so the
        // counter must not have changed yet.
        if (groupDepth >= MAX_GROUP_NESTING)
            ThrowDamagedMap(stream, "слишком глубокая вложенность групп");
        ++groupDepth;
    }
    ~GroupDepthGuard() { --groupDepth; }
    GroupDepthGuard(const GroupDepthGuard&) = delete;
    GroupDepthGuard& operator=(const GroupDepthGuard&) = delete;
};

// Item-type byte and the smallest stream of an element (see TMapItem).
constexpr int64_t MIN_CHILD_STREAM = 1 + 2 + 1 + 2 + 1 + 13 + 2 + 32 + 16 + 2 + 1 + 13 + 1;

// The item types a group makes by their class. Thematic data layers (14)
// stand below layers, not in groups: in a group they load as plain layers,
// like the types that have no class.
bool IsGroupChildType(uint8_t type)
{
    // The top bit is ignored when the class is chosen: 138 is tested as 10 and accepted.
    int t = type & 0x7F;
    return t <= 6 || (t >= 10 && t <= 13) || t == 15 || t == 16;
}

} // namespace

TMapGroup::TMapGroup(TMapObj* owner) : TMapItem(owner)
{
    FListCode = LC_MAP_GROUP;
    FItemType = IT_GROUP;
}

TMapGroup::~TMapGroup() = default;

std::unique_ptr<TObjList> TMapGroup::Create() const
{
    return std::make_unique<TMapGroup>(nullptr);
}

void TMapGroup::SaveToStream(Stream& stream)
{
    // The count is stored in 16 signed bits, so 32767 children is the limit. Testing it first
    // means that nothing has been written when it fails.
    if (Count() > INT16_MAX)
        throw ERangeError("Слишком много элементов в группе для записи: " + std::to_string(Count()));
    stream.WriteU16(FListCode);
    SaveHeader(stream);
    SaveItemHeader(stream);
    stream.WriteI16(int16_t(Count()));
    for (int i = 0; i < Count(); ++i) {
        auto* child = dynamic_cast<TMapItem*>(Items(i));
        if (!child)
            continue;
        // The loader needs this byte before the child's stream, to know which class to create.
        stream.WriteU8(child->ItemType());
        child->SaveToStream(stream);
    }
    FModified = false;
}

void TMapGroup::LoadFromStream(Stream& stream, bool)
{
    GroupDepthGuard depth(stream);
    uint16_t code = stream.ReadU16();
    // A wrong code throws before FreeItems, so the present children survive.
    if (code != FListCode)
        throw ERecListLoad("Несовпадение кода списка при чтении", 1);
    FreeItems();
    FModified = false;
    LoadHeader(stream);
    LoadItemHeader(stream);
    int count = stream.ReadI16();
    // A child takes at least 87 bytes with its type byte, so 10 children need 870. A negative
    // count loads none.
    if (count > 0 && int64_t(count) * MIN_CHILD_STREAM > stream.Remaining())
        ThrowDamagedMap(stream, "число элементов группы " + std::to_string(count) + " больше, чем помещается в файле");
    for (int i = 0; i < count; ++i) {
        uint8_t type = stream.ReadU8();
        std::unique_ptr<TMapItem> child = IsGroupChildType(type) ? CreateMapItem(type, this) : nullptr;
        // A type without a class (7, 8, 9, 14, 17 and above, or a kind not
        // registered) loads as a plain layer that keeps the list code read.
        bool standIn = !child;
        if (standIn)
            child = std::make_unique<TMapLayer>(this);
        // The byte is kept as read, top bit included, so that saving writes the same type back
        // even for a child loaded as a plain layer.
        child->SetItemType(type);
        child->LoadFromStream(stream, !standIn);
        Add(std::move(child));
    }
}

std::unique_ptr<TObject> TMapGroup::NewItem()
{
    // The class of a child depends on its type byte, which is not known here; LoadFromStream
    // creates the children itself.
    return nullptr;
}

int32_t TMapGroup::GetImageIndex()
{
    return 2;
}

std::string TMapGroup::GetKindName()
{
    return "Группа слоев";
}

TRectDouble TMapGroup::GetExtent()
{
    return ChildrenExtent();
}

void TMapGroup::ClearSelection()
{
    ClearChildrenSelection();
}

void TMapGroup::Close()
{
    CloseChildren();
}

void TMapGroup::Open()
{
    OpenChildren();
}

void TMapGroup::EndFind()
{
    if (FLastHit)
        FLastHit->EndFind();
}

int32_t TMapGroup::GetItemCount()
{
    return ChildItemCount();
}

int32_t TMapGroup::GetObjectCount()
{
    return Count();
}

bool TMapGroup::ClearObjects(bool)
{
    // The children are left alone, and false is reported.
    return false;
}

void TMapGroup::CreateFile() {}

void TMapGroup::SaveItemHeader(Stream& stream)
{
    TMapItem::SaveItemHeader(stream);
    // These two bytes follow the common item header and must keep the order in which
    // LoadItemHeader reads them.
    stream.WriteU8(FIndependent);
    stream.WriteU8(FFileLinkType);
}

void TMapGroup::LoadItemHeader(Stream& stream)
{
    TMapItem::LoadItemHeader(stream);
    FIndependent = stream.ReadU8();
    FFileLinkType = stream.ReadU8();
}

void TMapGroup::ExportDXFEntities(DxfWriter& out, int32_t& entityCounter, double scale, const TRectDouble& frame)
{
    ExportDXFChildren(out, entityCounter, scale, frame, {});
}

std::unique_ptr<TObject> TMapGroup::Remove(TObject* item)
{
    if (auto* element = dynamic_cast<TMapObj*>(item)) {
        // A group made by Create has no owner, so there may be no map to tell. The group's own
        // last hit is cleared either way, but only when it is the removed child itself.
        if (TMap* map = GetMap())
            map->ForgetElement(element);
        if (FLastHit == item)
            FLastHit = nullptr;
    }
    return TMapItem::Remove(item);
}

std::unique_ptr<TObject> TMapGroup::DeleteItem(int index)
{
    // The pointers are cleared while the child still exists; the base call then takes it out of
    // the list.
    if (auto* element = Child(index)) {
        if (TMap* map = GetMap())
            map->ForgetElement(element);
        if (FLastHit == element)
            FLastHit = nullptr;
    }
    return TMapItem::DeleteItem(index);
}
