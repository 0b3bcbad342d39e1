/*
 * Picks the layer's reader by store kind, so that callers can go through a block without knowing
 * the record layouts. The layer holds the cursor; the object passed in receives what is read and
 * can be used again for the next record.
 */
#include "mapmodel/store/StoreWalk.h"

#include "foundation/geometry/TRectDouble.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/core/Numbers.h"

#include <cmath>

bool HasRecordReader(int storeKind)
{
    switch (storeKind) {
    case STORE_OUTLINE:
    case STORE_SEGMENT:
    case STORE_TEXT:
    case STORE_SIGN:
    case STORE_NOTE: return true;
    default: return false;
    }
}

bool ReadRecordAtCursor(TTalvLayer& layer, TAMObject& object)
{
    switch (layer.StoreKind()) {
    case STORE_OUTLINE:
        layer.ReadOutlineHeader(object);
        layer.ReadPoints(object);
        break;
    case STORE_SEGMENT: layer.ReadSegment(object); break;
    case STORE_TEXT: layer.ReadText(object); break;
    case STORE_SIGN: layer.ReadSymbol(object); break;
    case STORE_NOTE: layer.ReadNoteRecord(object); break;
    default: return false;
    }
    // The object's accessors choose their header fields by this kind.
    object.SetKind(uint8_t(layer.StoreKind()));
    return true;
}

void SkipRecordAtCursor(TTalvLayer& layer, TAMObject& scratch)
{
    // The header's size word tells how far to step, so a long outline costs no more than a short
    // one.
    if (layer.StoreKind() == STORE_OUTLINE) {
        layer.ReadOutlineHeader(scratch);
        layer.SkipRecordRest(scratch.Image().Word(OUT_SIZE));
        return;
    }
    // For a kind without a reader the cursor does not move, so a loop must test HasRecordReader
    // first.
    ReadRecordAtCursor(layer, scratch);
}

TRectDouble WindowAround(int64_t x, int64_t y, int64_t radius)
{
    return TRectDouble{double(x + radius), double(x - radius), double(y + radius), double(y - radius)};
}

int32_t SearchHundredths(double value)
{
    if (std::isnan(value))
        return 0;
    return RoundClamped(value * 100);
}
