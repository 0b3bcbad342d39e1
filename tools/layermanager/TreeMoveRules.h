#pragma once
// What the layer manager does with a move the user asks for on the tree:
// whether it moves, does nothing, or refuses with a warning. Plain functions
// of the elements, so that every rule is tested without the window.

class TMapObj;

enum class MoveVerdict {
    Move,
    // Does nothing and shows nothing.
    Ignore,
    // "Операция не допустима!"
    NotAllowed,
    // "Выше переместить нельзя!"
    CannotMoveUp,
    // "Слой последний в группе!"
    LastInGroup,
    // "Следующий слой должен быть группой!"
    NextNotGroup,
};

// The warning of the verdict; empty for Move and Ignore.
const char* MoveVerdictMessage(MoveVerdict verdict);

// Dropping the dragged element before the target (either may be none; the
// map is the tree's root). Ignore: no dragged element or target, the target
// is the dragged element, lies below it or is the map, or the drop would
// put a thematic data layer outside a layer's list or a group or layer into
// a layer's list; NotAllowed: groups would nest too deep.
MoveVerdict CheckDrop(TMapObj* dragged, TMapObj* target);
// "на уровень выше": Ignore for the map; CannotMoveUp when the element
// stands in the map's list or is a thematic data layer.
MoveVerdict CheckUpGroup(TMapObj& element);
// "внутрь группы": Ignore for the map; LastInGroup when it is the last of
// its list; NextNotGroup when the next element is not a group; NotAllowed
// when groups would nest too deep.
MoveVerdict CheckDownGroup(TMapObj& element);
