#pragma once
// The one way an element (a layer, or a group with everything it holds)
// leaves the map's tree for good: the layer chooser's and the layer
// manager's delete, conversions and loads that replace a layer all go
// through RemoveMapElement, so that nothing is left pointing into the freed
// subtree. Files of the removed layers stay on disk.

#include <functional>
#include <memory>

class TMapItem;
class TMapObj;

// What the program itself keeps pointing into the map (the main window's
// object slots and last layers, its tool windows) is dropped by this hook,
// which the program installs at start-up; the model cannot see it. It is
// called with the element already out of the tree but not yet freed.
using ElementCleanupHook = std::function<void(TMapItem& element)>;
// Installs the hook (none: no hook) and returns the one installed before.
ElementCleanupHook SetElementCleanupHook(ElementCleanupHook hook);

// Takes the element out of its parent's list (the parent group, or the map
// for a top-level element, is marked modified) and frees it. Before it is
// freed: the map's current item, when inside the element, passes to the
// element's parent; the group selection is cleared when the element held
// selected objects; a running find that has reached into the element ends;
// callout-note layers whose source layer lies inside forget it; then the
// installed clean-up hook runs. False (nothing done) when the element
// stands in no list.
// With a replacement (a conversion's new layer), the replacement takes the
// element's place in the list, becomes the map's current item where the
// element's subtree held it, and callout-note layers whose source was the
// element itself point at it instead of forgetting their source.
bool RemoveMapElement(TMapItem& element, std::unique_ptr<TMapItem> replacement = nullptr);

// The element and everything inside it are open to the current user: a
// delete must not take with it what the user may not see.
bool ElementWhollyOpen(const TMapObj& element);
