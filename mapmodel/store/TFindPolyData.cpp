/*
 * Pairs an editable image of a stored object with a snapshot of its stored form, and moves
 * snapshot and position on after a rewrite.
 */
#include "mapmodel/store/TFindPolyData.h"

#include "mapmodel/store/TAMObject.h"

TFindPolyData::TFindPolyData(const TAMObject& object, int32_t block, int32_t index, TMapLayer* layer)
    : Kind(object.Kind()), Image(object.Image()), Snapshot(object.StoredImage()), Block(block), Index(index),
      Layer(layer)
{
}

void TFindPolyData::Relocate(const TAMObject& stored, int32_t block, int32_t index)
{
    Snapshot = stored.StoredImage();
    Block = block;
    Index = index;
}
