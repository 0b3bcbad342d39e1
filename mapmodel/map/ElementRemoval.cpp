#include "mapmodel/map/ElementRemoval.h"

#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/notes/TNoteLayer.h"

#include <memory>
#include <utility>

namespace {

ElementCleanupHook& CleanupHook()
{
    static ElementCleanupHook hook;
    return hook;
}

bool LiesIn(const TMapObj* element, const TMapObj& outer)
{
    for (const TMapObj* e = element; e; e = e->Parent())
        if (e == &outer)
            return true;
    return false;
}

bool HoldsSelection(TMapObj& element)
{
    if (element.SelectedCount() > 0)
        return true;
    for (int i = 0; i < element.Count(); ++i)
        if (TMapObj* child = element.Child(i); child && HoldsSelection(*child))
            return true;
    return false;
}

// The find keeps a chain of last hits from the map down through the groups;
// when the chain passes through the element, the whole find is over.
void EndFindInto(TMap& map, const TMapItem& element)
{
    bool reaches = false;
    for (TMapItem* hit = map.LastHitItem(); hit && !reaches;) {
        reaches = hit == &element;
        auto* group = dynamic_cast<TMapGroup*>(hit);
        hit = group ? group->LastHit() : nullptr;
    }
    if (!reaches)
        return;
    TMapItem* hit = map.LastHitItem();
    map.SetLastHitItem(nullptr);
    while (auto* group = dynamic_cast<TMapGroup*>(hit)) {
        hit = group->LastHit();
        group->SetLastHit(nullptr);
    }
}

// Callout-note layers whose source lies inside the element forget it; those
// whose source is the element itself take the replacement layer, when there
// is one, in its place.
void ForgetNoteSources(TMapObj& list, const TMapItem& element, TMapLayer* replacement)
{
    for (int i = 0; i < list.Count(); ++i) {
        TMapObj* child = list.Child(i);
        if (!child || child == &element)
            continue;
        if (auto* notes = dynamic_cast<TNoteLayer*>(child); notes && LiesIn(notes->SourceLayer, element))
            notes->SourceLayer = notes->SourceLayer == &element ? replacement : nullptr;
        ForgetNoteSources(*child, element, replacement);
    }
}

} // namespace

ElementCleanupHook SetElementCleanupHook(ElementCleanupHook hook)
{
    return std::exchange(CleanupHook(), std::move(hook));
}

bool RemoveMapElement(TMapItem& element, std::unique_ptr<TMapItem> replacement)
{
    TMapObj* parent = element.Parent();
    const int index = parent ? parent->IndexOf(&element) : -1;
    if (index < 0)
        return false;
    TMapItem* successor = replacement.get();
    if (TMap* map = parent->GetMap()) {
        if (LiesIn(map->CurrentItem(), element))
            map->SetCurrentItem(successor ? static_cast<TMapObj*>(successor) : parent);
        if (HoldsSelection(element))
            map->ClearSelection();
        EndFindInto(*map, element);
        ForgetNoteSources(*map, element, dynamic_cast<TMapLayer*>(successor));
    }
    // Remove also runs the map's own forgetting and marks the parent
    // modified; the element stays alive in `taken` until the hook is done.
    std::unique_ptr<TObject> taken = parent->Remove(&element);
    if (replacement)
        parent->Insert(index, std::move(replacement));
    if (const ElementCleanupHook& hook = CleanupHook())
        hook(element);
    taken.reset();
    return true;
}

bool ElementWhollyOpen(const TMapObj& element)
{
    if (!element.AccessOpen())
        return false;
    for (int i = 0; i < element.Count(); ++i)
        if (const TMapObj* child = element.Child(i); child && !ElementWhollyOpen(*child))
            return false;
    return true;
}
