#pragma once
// Moving an element (a layer, a group with everything it holds, a thematic
// data layer) to another place of the map's tree. A move keeps the element
// and everything pointing at it; only the lists change. Every move leaves a
// tree that the map file can hold and the loader reads back: the map and
// groups hold groups and layers, a layer holds only its thematic data
// layers, and groups nest at most MAX_GROUP_NESTING deep.

class TMapItem;
class TMapObj;

// The deepest nesting of groups the map loader reads.
inline constexpr int MAX_GROUP_NESTING = 64;

// Groups from the map down to the list, the list included when it is a
// group: 0 for the map, 1 for a top-level group.
int GroupLevel(const TMapObj& list);
// The longest chain of groups inside the element, the element included
// when it is a group: 0 for a layer, 1 for a group of layers.
int GroupHeight(const TMapObj& element);

enum class Placement {
    Fits,
    // A thematic data layer outside a layer's list, a group or layer in a
    // layer's list, or the list lies inside the element itself.
    WrongList,
    // The groups would nest deeper than the loader reads.
    TooDeep,
};
// Whether the element may stand in the list (the list it stands in now
// included).
Placement CheckPlacement(const TMapItem& element, const TMapObj& list);

// Takes the element out of the list it stands in and inserts it into the
// list at the index, counted after it has been taken out (Count: the end).
// The element's parent becomes the list; both lists are marked modified;
// the map's current item stays what it was. False, with nothing changed,
// when the element stands in no list, the placement does not fit or the
// index is out of range.
bool MoveMapElement(TMapItem& element, TMapObj& list, int index);
// Moves the element right before another element of any list.
bool MoveMapElementBefore(TMapItem& element, TMapItem& before);
