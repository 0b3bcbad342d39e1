#pragma once
// Operations on lists of map elements that belong to no one element.

#include "foundation/geometry/TRectDouble.h"
#include "mapmodel/store/EditObjPtr.h"

#include <cstdint>
#include <memory>
#include <string>

class TEditObj;
class TMapGroup;
class TMapLayer;
class TMapObj;
class TMapItem;

// Image index of a type given as a byte (low seven bits).
int32_t ItemTypeImageIndex(uint8_t itemType);
// Russian name of a list code ("неизвестный тип" when unknown).
std::string GetListCodeName(uint16_t code);
// Object kinds of the object under edit that a layer of the item type takes.
bool LayerTypeAcceptsObjectKind(uint8_t itemType, int objectKind);
// Whether the object under edit may be stored in the layer (by its kind).
bool LayerAcceptsObject(const TMapItem& layer, const TEditObj& obj);
// The first layer of the list (not recursive) named by the first 60
// characters of the text (mode 0), or whose file name without folder and
// extension equals the text (mode 1).
TMapLayer* FindLayerInList(TMapObj& list, const std::string& text, int mode);
TMapGroup* FindGroupByName(TMapObj& list, const std::string& name);
// Each of \ / | : " * ? becomes "_".
std::string MakeValidFileName(const std::string& text);
// Over the elements of the list in order (not recursive): the object of the
// code found by the first visible layer open to the user that has it; none
// when no layer has.
TEditObjPtr FindObjectByCodeInLayers(TMapObj& list, int32_t code);
// Every raster layer of the tree, at any depth, takes the image colour,
// background colour, raster operation and transparency; the stretch mode is
// translated 0 → 1, 1 → 3, 2 → 2 (other values leave it as it was).
void SetAllRasterParams(TMapObj& group, uint32_t imageColor, uint32_t backColor, uint32_t rasterOp,
                        int32_t stretchMode, bool transparency);
// Closes every picture layer of the tree whose picture is loaded but which is
// not visible in the tree, so hidden pictures do not hold their memory.
void UnloadHiddenPictures(TMapObj& tree);
// Through the setters, so that setting propagates upwards.
void SetItemsVisible(TMapObj& list, bool value, bool recursive);
void SetItemsActive(TMapObj& list, bool value, bool recursive);
// Union of two extents; an empty extent adds nothing.
TRectDouble UnionExtent(const TRectDouble& a, const TRectDouble& b);
bool IsEmptyExtent(const TRectDouble& r);
// Touching counts as overlapping.
bool ExtentsOverlap(const TRectDouble& a, const TRectDouble& b, double tolerance = 0);
