#pragma once
// Which parameter dialog edits an element of an item type, and their
// registration in the dispatch through which the layer chooser and the
// layer manager open them.

#include <cstdint>
#include <memory>

class QWidget;
class TMapItemParam;

// A new dialog for elements of the item type (groups of type 0 and 1 share
// one); none for a type that has no dialog (a group from a file, unknown
// types). The caller sets the element and, for the kinds that need it, the
// map or the view scale before showing it.
std::unique_ptr<TMapItemParam> MakeItemParamDialog(uint8_t itemType, QWidget* owner);

// Registers a dialog for every item type MakeItemParamDialog knows; run once
// at start-up. The map's own dialog is registered by the program.
void RegisterItemParamDialogs();
