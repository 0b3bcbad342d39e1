#pragma once
// Operations on lists of map elements that belong to no one element.

#include "foundation/TRectDouble.h"

#include <cstdint>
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
// The first layer of the list (not recursive) named by the first 60
// characters of the text (mode 0), or whose file name without folder and
// extension equals the text (mode 1).
TMapLayer* FindLayerInList(TMapObj& list, const std::string& text, int mode);
TMapGroup* FindGroupByName(TMapObj& list, const std::string& name);
// Each of \ / | : " * ? becomes "_".
std::string MakeValidFileName(const std::string& text);
// Through the setters, so that setting propagates upwards.
void SetItemsVisible(TMapObj& list, bool value, bool recursive);
void SetItemsActive(TMapObj& list, bool value, bool recursive);
// Union of two extents; an empty extent adds nothing.
TRectDouble UnionExtent(const TRectDouble& a, const TRectDouble& b);
bool IsEmptyExtent(const TRectDouble& r);
// Touching counts as overlapping.
bool ExtentsOverlap(const TRectDouble& a, const TRectDouble& b, double tolerance = 0);
