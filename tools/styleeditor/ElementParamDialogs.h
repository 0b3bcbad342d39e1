#pragma once
// The parameter dialogs of the map's elements, opened by the element's
// kind. The layer chooser and the layer manager open them only through
// here: the program registers the map's own dialog (which lives with the
// shell) and the layer manager registers those of groups and layers. A kind
// that has no dialog registered opens nothing.

#include <functional>

class QWidget;
class TMapObj;

// The kind of the map itself; items register under their item type.
inline constexpr int MAP_PARAM_KIND = -1;

// Shows the dialog for the element modally, owned by `owner`, and frees it
// afterwards; true when it was closed with OK.
using ElementParamDialog = std::function<bool(QWidget* owner, TMapObj& element)>;

// Registers the dialog of a kind in place of any before; an empty function
// removes it.
void RegisterParamDialog(int kind, ElementParamDialog dialog);
// MAP_PARAM_KIND for a map, the item type for an item, none (-2) otherwise.
int ParamDialogKind(TMapObj& element);
bool HasParamDialog(TMapObj& element);
// False when the kind has no dialog or the dialog was not closed with OK.
bool OpenParamDialog(QWidget* owner, TMapObj& element);
