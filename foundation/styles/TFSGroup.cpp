/*
 * Keeps the children of a style tree: it adds and removes them, finds them by kind or code, and
 * picks a style's variant for a map scale. Each edit passes through the base list, fixes the owner
 * link of the item and then calls TreeChanged, so that the style file at the top drops its lookup
 * index. The typed Find functions share one search, which uses that index at the root group and
 * walks the tree elsewhere. Loading and saving meet in the pair of class code functions, which
 * must stay inverse to each other for kinds 1 to 9.
 */
#include "foundation/styles/TFSGroup.h"

#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSLine.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFSSymText.h"
#include "foundation/styles/TFSSymbol.h"
#include "foundation/styles/TFSSymbolLine.h"
#include "foundation/styles/TFSText.h"
#include "foundation/styles/TStyleFile.h"

#include <cmath>
#include <typeinfo>

TFSGroup::TFSGroup(TObject* owner) : TFSGroup(owner, LIST_CODE, KIND_GROUP, "Группа стилей") {}

TFSGroup::TFSGroup(TObject* owner, uint16_t listCode, uint8_t kind, const char* name) : TFSNameItem(owner)
{
    SetListCode(listCode);
    FCodeMode = 1;
    FSaveType = kind;
    FName = name;
}

int32_t TFSGroup::ItemClassCode(const TObject& item) const
{
    // The styles derive from TFSGroup, so a dynamic_cast to the group class would match them too;
    // comparing the exact type keeps their codes apart.
    const std::type_info& type = typeid(item);
    if (type == typeid(TFSGroup))
        return KIND_GROUP;
    if (type == typeid(TFSPoint))
        return KIND_POINT;
    if (type == typeid(TFSLine))
        return KIND_LINE;
    if (type == typeid(TFSContur))
        return KIND_CONTUR;
    if (type == typeid(TFSText))
        return KIND_TEXT;
    if (type == typeid(TFSSymbol))
        return KIND_SYMBOL;
    if (type == typeid(TFSSymbolLine))
        return KIND_SYMBOL_LINE;
    if (type == typeid(TFSSymContur))
        return KIND_SYM_CONTUR;
    if (type == typeid(TFSSymText))
        return KIND_SYM_TEXT;
    return 0;
}

std::unique_ptr<TObject> TFSGroup::CreateItemByCode(int32_t code, TObjectList* owner) const
{
    switch (code) {
    case KIND_GROUP:
        return std::make_unique<TFSGroup>(owner);
    case KIND_POINT:
        return std::make_unique<TFSPoint>(owner);
    case KIND_LINE:
        return std::make_unique<TFSLine>(owner);
    case KIND_CONTUR:
        return std::make_unique<TFSContur>(owner);
    case KIND_TEXT:
        return std::make_unique<TFSText>(owner);
    case KIND_SYMBOL:
        return std::make_unique<TFSSymbol>(owner);
    case KIND_SYMBOL_LINE:
        return std::make_unique<TFSSymbolLine>(owner);
    case KIND_SYM_CONTUR:
        return std::make_unique<TFSSymContur>(owner);
    case KIND_SYM_TEXT:
        return std::make_unique<TFSSymText>(owner);
    default:
        return std::make_unique<TFSItem>(owner);
    }
}

namespace {
// Items that are not a TStreamList carry no owner link here and are passed over.
void Adopt(TObject* item, TObject* group)
{
    if (auto* list = dynamic_cast<TStreamList*>(item))
        list->SetOwner(group);
}

// The link is cleared only while it still names this group, so an owner set by another list is
// kept.
void Orphan(TObject* item, const TObject* group)
{
    if (auto* list = dynamic_cast<TStreamList*>(item); list && list->Owner() == group)
        list->SetOwner(nullptr);
}
} // namespace

int TFSGroup::Add(std::unique_ptr<TObject> item)
{
    // The link is set first because the move below leaves the pointer empty.
    Adopt(item.get(), this);
    int index = TFSNameItem::Add(std::move(item));
    TreeChanged();
    return index;
}

void TFSGroup::Insert(int index, std::unique_ptr<TObject> item)
{
    Adopt(item.get(), this);
    TFSNameItem::Insert(index, std::move(item));
    TreeChanged();
}

std::unique_ptr<TObject> TFSGroup::Delete(int index)
{
    std::unique_ptr<TObject> item = TFSNameItem::Delete(index);
    Orphan(item.get(), this);
    // The notice climbs from this group, not from the item, so it still reaches the file after the
    // item has been cut loose.
    TreeChanged();
    return item;
}

std::unique_ptr<TObject> TFSGroup::Remove(const TObject* item)
{
    int index = IndexOf(item);
    if (index < 0)
        return nullptr;
    return Delete(index);
}

void TFSGroup::DeleteItem(int index)
{
    // Taken out (and the index dropped) before the item is destroyed.
    std::unique_ptr<TObject> item = Delete(index);
}

void TFSGroup::FreeItems()
{
    TFSNameItem::FreeItems();
    TreeChanged();
}

TFSItem* TFSGroup::GetItem(int index) const
{
    return dynamic_cast<TFSItem*>(Items(index));
}

bool TFSGroup::FindByKindAndCode(int32_t code, uint8_t kind, TFSItem*& item) const
{
    for (const std::unique_ptr<TObject>& child : FItems) {
        auto* treeItem = dynamic_cast<TFSItem*>(child.get());
        if (!treeItem)
            continue;
        // The item itself is tested before its contents, so a group matching kind 1 wins over
        // groups nested in it. On failure the output argument is left as it was.
        if (treeItem->SaveType() == kind && treeItem->Cod() == code) {
            item = treeItem;
            return true;
        }
        if (auto* group = dynamic_cast<TFSGroup*>(treeItem); group && group->SaveType() == KIND_GROUP)
            if (group->FindByKindAndCode(code, kind, item))
                return true;
    }
    return false;
}

TFSGroup* TFSGroup::WalkFind(const std::type_info& styleClass, int32_t code) const
{
    for (const std::unique_ptr<TObject>& child : FItems) {
        if (!child)
            continue;
        const TObject& item = *child;
        const std::type_info& type = typeid(item);
        // The cast below relies on styleClass naming a class derived from TFSGroup. A style with
        // another code is not entered, and the walk goes on with its next sibling.
        if (type == styleClass) {
            auto* style = static_cast<TFSGroup*>(child.get());
            if (style->Cod() == code)
                return style;
        } else if (type == typeid(TFSGroup)) {
            if (TFSGroup* found = static_cast<TFSGroup*>(child.get())->WalkFind(styleClass, code))
                return found;
        }
    }
    return nullptr;
}

TFSGroup* TFSGroup::FindStyle(const std::type_info& styleClass, int32_t code) const
{
    // Only the root may ask the file, whose lookup is not limited to one branch; a nested group
    // must walk, or it could return a style from outside itself.
    if (auto* file = dynamic_cast<TStyleFile*>(Owner()); file && &file->Root() == this)
        return file->FindStyle(styleClass, code);
    return WalkFind(styleClass, code);
}

TFSPoint* TFSGroup::FindPoint(int32_t code) const
{
    return static_cast<TFSPoint*>(FindStyle(typeid(TFSPoint), code));
}

TFSText* TFSGroup::FindText(int32_t code) const
{
    return static_cast<TFSText*>(FindStyle(typeid(TFSText), code));
}

TFSLine* TFSGroup::FindLine(int32_t code) const
{
    return static_cast<TFSLine*>(FindStyle(typeid(TFSLine), code));
}

TFSContur* TFSGroup::FindContur(int32_t code) const
{
    return static_cast<TFSContur*>(FindStyle(typeid(TFSContur), code));
}

bool TFSGroup::HasKinds(uint16_t kinds) const
{
    // Kind 3 tests bit 0x0008. SaveType can hold values up to 255, so the bound keeps the shift
    // within the 16 bits of the mask.
    auto inSet = [kinds](int kind) { return kind < 16 && (kinds & (1u << kind)) != 0; };
    for (const std::unique_ptr<TObject>& child : FItems) {
        auto* item = dynamic_cast<TFSItem*>(child.get());
        if (!item)
            continue;
        // Only groups are entered: variants inside a style are not seen from the group above it,
        // but are when the style itself is asked.
        if (item->SaveType() == KIND_GROUP) {
            if (inSet(KIND_GROUP))
                return true;
            if (auto* group = dynamic_cast<TFSGroup*>(item); group && group->HasKinds(kinds))
                return true;
        } else if (inSet(item->SaveType())) {
            return true;
        }
    }
    return false;
}

TFSItem* TFSGroup::VariantForScale(double mapScale) const
{
    if (FItems.empty())
        return nullptr;
    if (FItems.size() == 1)
        return dynamic_cast<TFSItem*>(FItems[0].get());
    // The first variant within the tolerance wins, even when a later one is closer still.
    for (const std::unique_ptr<TObject>& child : FItems)
        if (auto* variant = dynamic_cast<TFSItem*>(child.get()))
            if (std::fabs(mapScale - variant->Scale()) < 0.01)
                return variant;
    double best = 1.7e308;
    TFSItem* answer = nullptr;
    for (const std::unique_ptr<TObject>& child : FItems)
        if (auto* variant = dynamic_cast<TFSItem*>(child.get())) {
            double difference = std::fabs(mapScale - variant->Scale());
            // Distance is the plain difference, not the ratio: for 1000 with variants 500 and 2000
            // the differences are 500 and 1000, so 500 is chosen. The strict comparison keeps the
            // earlier of two equals: for 1500, variants 1000 and 2000 both differ by 500 and the
            // first listed stays.
            if (difference < best) {
                best = difference;
                answer = variant;
            }
        }
    return answer;
}
