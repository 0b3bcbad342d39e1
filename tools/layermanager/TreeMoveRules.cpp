/*
 * Turns a requested tree move into a verdict without changing the tree. The three checks first
 * filter the element through MovableItem, then test the conditions of their own command, and last
 * ask CheckPlacement whether the item fits the new list. VerdictOf translates that answer, and
 * MoveVerdictMessage gives the text to show.
 */
#include "tools/layermanager/TreeMoveRules.h"

#include "mapmodel/map/ElementMoves.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapItem.h"

namespace {

bool LiesBelow(const TMapObj& element, const TMapObj& outer)
{
    // The walk starts at the parent, so an element does not lie below itself; CheckDrop tests that
    // case separately.
    for (const TMapObj* e = element.Parent(); e; e = e->Parent())
        if (e == &outer)
            return true;
    return false;
}

// The element as an item that stands in a list; none for the map.
TMapItem* MovableItem(TMapObj* element)
{
    if (!element || dynamic_cast<TMap*>(element))
        return nullptr;
    auto* item = dynamic_cast<TMapItem*>(element);
    // An item without a parent is refused because the callers use item->Parent() without a null
    // check.
    return item && item->Parent() ? item : nullptr;
}

// A move that fits moves; one that nests too deep is refused; one into the
// wrong list gets the command's own answer.
MoveVerdict VerdictOf(Placement placement, MoveVerdict wrongList)
{
    switch (placement) {
    case Placement::Fits:
        return MoveVerdict::Move;
    case Placement::TooDeep:
        return MoveVerdict::NotAllowed;
    case Placement::WrongList:
        break;
    }
    // WrongList ends here: CheckDrop passes Ignore, CheckUpGroup CannotMoveUp, CheckDownGroup
    // NotAllowed.
    return wrongList;
}

} // namespace

const char* MoveVerdictMessage(MoveVerdict verdict)
{
    switch (verdict) {
    case MoveVerdict::NotAllowed:
        return "Операция не допустима!";
    case MoveVerdict::CannotMoveUp:
        return "Выше переместить нельзя!";
    case MoveVerdict::LastInGroup:
        return "Слой последний в группе!";
    case MoveVerdict::NextNotGroup:
        return "Следующий слой должен быть группой!";
    case MoveVerdict::Move:
    case MoveVerdict::Ignore:
        break;
    }
    return "";
}

MoveVerdict CheckDrop(TMapObj* dragged, TMapObj* target)
{
    TMapItem* item = MovableItem(dragged);
    // Dropping a group into its own subtree would cut that branch off from the map, hence
    // LiesBelow.
    if (!item || !target || target == dragged || dynamic_cast<TMap*>(target) || !target->Parent() ||
        LiesBelow(*target, *dragged))
        return MoveVerdict::Ignore;
    // The item goes into the list that holds the target, so the placement is checked against the
    // target's parent, even when the target is a group.
    return VerdictOf(CheckPlacement(*item, *target->Parent()), MoveVerdict::Ignore);
}

MoveVerdict CheckUpGroup(TMapObj& element)
{
    TMapItem* item = MovableItem(&element);
    if (!item)
        return MoveVerdict::Ignore;
    // For an element in the map's own list the parent is the map, which has no parent, so there is
    // no higher list.
    TMapObj* grandparent = item->Parent()->Parent();
    if (!grandparent || item->ItemType() == IT_DBOFORM)
        return MoveVerdict::CannotMoveUp;
    return VerdictOf(CheckPlacement(*item, *grandparent), MoveVerdict::CannotMoveUp);
}

MoveVerdict CheckDownGroup(TMapObj& element)
{
    TMapItem* item = MovableItem(&element);
    if (!item)
        return MoveVerdict::Ignore;
    TMapObj* list = item->Parent();
    int index = list->IndexOf(item);
    if (index < 0)
        return MoveVerdict::Ignore;
    // This must come before the next child is read: with 3 children, index 2 has no neighbour at
    // 3.
    if (index == list->Count() - 1)
        return MoveVerdict::LastInGroup;
    auto* next = dynamic_cast<TMapGroup*>(list->Child(index + 1));
    if (!next)
        return MoveVerdict::NextNotGroup;
    return VerdictOf(CheckPlacement(*item, *next), MoveVerdict::NotAllowed);
}
