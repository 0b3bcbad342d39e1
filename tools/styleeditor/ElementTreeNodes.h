#pragma once
// What a node of an element tree (the layer chooser's, the layer
// manager's) carries: its element as a plain address in the node's user
// data, the element's image and its state image, drawn side by side as the
// node's icon. The trees are rebuilt whenever the elements change, and the
// windows live shorter than the map, so the address never outlives its
// element.

class QTreeWidgetItem;
class TMapObj;

void SetNodeElement(QTreeWidgetItem& node, TMapObj* element);
TMapObj* NodeElementOf(const QTreeWidgetItem* node);

// The state image (ilMapState) to the left of the element's image
// (ilMapItem), as one icon; both indices kept on the node.
void SetNodeImages(QTreeWidgetItem& node, int image, int state);
// -1 for no node.
int NodeImageOf(const QTreeWidgetItem* node);
int NodeStateOf(const QTreeWidgetItem* node);
