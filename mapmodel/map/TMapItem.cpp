#include "mapmodel/map/TMapItem.h"

#include "mapmodel/map/EMap.h"
#include "mapmodel/map/MapFormatStream.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapItemExt.h"
#include "mapmodel/map/TMapItemExtComponent.h"
#include "mapmodel/map/TMapLayer.h"
#include "platform/files/Path.h"

namespace {

// Groups and layers read themselves recursively; a damaged map must not be
// able to nest them deep enough to exhaust the stack. Maps the editor builds
// have a handful of levels.
constexpr int MAX_TREE_DEPTH = 64;
int treeDepth = 0;

class TreeDepthGuard {
public:
    explicit TreeDepthGuard(Stream& stream)
    {
        if (treeDepth >= MAX_TREE_DEPTH)
            ThrowDamagedMap(stream, "слишком глубокая вложенность групп и слоёв");
        ++treeDepth;
    }
    ~TreeDepthGuard() { --treeDepth; }
    TreeDepthGuard(const TreeDepthGuard&) = delete;
    TreeDepthGuard& operator=(const TreeDepthGuard&) = delete;
};

// The smallest stream of a tree element: list code, element header (name
// length, description count, access level, code field, flags, extent,
// scales), child count, item header without extension.
constexpr int64_t MIN_ITEM_STREAM = 2 + 1 + 2 + 1 + 13 + 2 + 32 + 16 + 2 + 1 + 13 + 1;

} // namespace

TMapItem::TMapItem(TMapObj* owner) : FExtension(std::make_unique<TMapItemExt>())
{
    FParent = owner;
    SetItemCode(0);
}

TMapItem::~TMapItem() = default;

void TMapItem::SaveToStream(Stream& stream)
{
    TObjList::SaveToStream(stream);
    SaveItemHeader(stream);
}

void TMapItem::LoadFromStream(Stream& stream, bool checkCode)
{
    TreeDepthGuard depth(stream);
    uint16_t code = stream.ReadU16();
    if (!checkCode)
        FListCode = code;
    FreeItems();
    FModified = false;
    LoadHeader(stream);
    LoadChildren(stream);
    LoadItemHeader(stream);
}

void TMapItem::LoadChildren(Stream& stream)
{
    int count = stream.ReadI16();
    if (count > 0 && int64_t(count) * MIN_ITEM_STREAM > stream.Remaining())
        ThrowDamagedMap(stream, "число вложенных слоёв " + std::to_string(count) + " больше, чем помещается в файле");
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TObject> item = NewItem();
        if (!item)
            ThrowDamagedMap(stream, "слой такого вида не может иметь вложенных слоёв");
        auto* child = dynamic_cast<TMapObj*>(item.get());
        if (!child)
            ThrowDamagedMap(stream, "слой такого вида не может иметь вложенных слоёв");
        child->SetParent(this);
        // A stand-in for a kind without a class keeps the list code it read,
        // so the map goes back out as it came in.
        bool standIn = typeid(*child) == typeid(TMapLayer);
        child->LoadFromStream(stream, !standIn);
        Add(std::move(item));
    }
}

int32_t TMapItem::GetItemCode()
{
    TMapItemExtComponent& c = FExtension->CodeComponent();
    return c.Type == EXT_INT ? c.IntValue : 0;
}

void TMapItem::SetItemCode(int32_t code)
{
    TMapItemExtComponent& c = FExtension->CodeComponent();
    c.Type = EXT_INT;
    c.IntValue = code;
    FModified = true;
}

std::string TMapItem::GetFileName()
{
    if (!GetPathFromParent())
        return FFileName;
    std::string name = GetFolder() + "\\" + FileNamePart(FFileName);
    return BytesToUtf8(EncodeFieldText(name, MAP_FILE_NAME_CAPACITY));
}

std::string TMapItem::GetFolder()
{
    if (GetPathFromParent())
        return FParent ? FParent->GetFolder() : std::string();
    std::string folder = FolderPart(FFileName);
    if (folder.size() > 1 && IsSeparator(folder.back()) && folder[folder.size() - 2] != ':')
        folder.pop_back();
    return folder;
}

bool TMapItem::FlagInTree(uint8_t bit)
{
    for (TMapObj* e = this; e; e = e->Parent()) {
        auto* item = dynamic_cast<TMapItem*>(e);
        if (!item)
            break;
        if (!(item->FItemFlags & bit))
            return false;
    }
    return true;
}

bool TMapItem::IsVisibleInTree()
{
    return FlagInTree(IF_VISIBLE);
}

bool TMapItem::IsActiveInTree()
{
    return FlagInTree(IF_ACTIVE);
}

void TMapItem::SetFlag(uint8_t bit, bool on)
{
    if (!on) {
        FItemFlags &= uint8_t(~bit);
        return;
    }
    for (TMapObj* e = this; e; e = e->Parent()) {
        auto* item = dynamic_cast<TMapItem*>(e);
        if (!item)
            break;
        item->FItemFlags |= bit;
    }
}

int32_t TMapItem::GetObjectCount()
{
    return 0;
}

bool TMapItem::HasViewForms()
{
    return false;
}

bool TMapItem::HeaderHasFileName(uint8_t itemType)
{
    return itemType == IT_GROUP0 || itemType == IT_RASTER || itemType == IT_GROUP_FILE;
}

void TMapItem::SaveItemHeader(Stream& stream)
{
    stream.WriteU8(FItemType);
    FSpareText.Write(stream);
    stream.WriteU8(FItemFlags);
    if (HeaderHasFileName(FItemType))
        WriteVarText(stream, FFileName, MAP_FILE_NAME_CAPACITY);
    if (ItemHeaderHasExtension(MapListCodeFor(stream, this)))
        FExtension->SaveToStream(stream);
}

void TMapItem::LoadItemHeader(Stream& stream)
{
    FItemType = stream.ReadU8();
    FSpareText.Read(stream);
    FItemFlags = stream.ReadU8();
    if (HeaderHasFileName(FItemType))
        FFileName = ReadVarText(stream, MAP_FILE_NAME_CAPACITY);
    if (ItemHeaderHasExtension(MapListCodeFor(stream, this)))
        FExtension->LoadFromStream(stream, true);
}

TStyleFile* TMapItem::GetStyleFile()
{
    int source = 0;
    try {
        source = GetStyleSource();
    } catch (const EConvertError&) {
        // Only numbers are written there; a field of another writer that
        // holds something else leaves this element without style file
        // instead of stopping the whole map from drawing.
        return nullptr;
    }
    if (source == 0)
        return FParent ? FParent->GetStyleFile() : nullptr;
    if (source == 1) {
        TMap* map = GetMap();
        return map ? map->GetStyleFile() : nullptr;
    }
    if (source >= 2 && Switches().StyleFileRegistryEntry)
        return Switches().StyleFileRegistryEntry(source - 2);
    return nullptr;
}

uint32_t TMapItem::GetLayerColor() const
{
    return FExtension->LayerColor;
}

void TMapItem::SetLayerColor(uint32_t color)
{
    FExtension->LayerColor = color;
    FModified = true;
}
