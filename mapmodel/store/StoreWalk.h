#pragma once
// Walking the records of a store's current block, for the searches and the
// transfers: each call reads the record at the cursor with the reader of the
// store kind and leaves the cursor on the next record.

#include <cstdint>

class TAMObject;
class TTalvLayer;
struct TRectDouble;

// Store kinds whose records can be read (outline, segment, text, sign,
// note); point stores and unknown kinds have no reader.
bool HasRecordReader(int storeKind);
// The whole record into the object (outlines with their points and reals,
// card points aside). False, nothing read, for a kind without a reader.
bool ReadRecordAtCursor(TTalvLayer& layer, TAMObject& object);
// Steps over the record; an outline's points are not read.
void SkipRecordAtCursor(TTalvLayer& layer, TAMObject& scratch);
// A search window in hundredths, X and Y each +/- the radius.
TRectDouble WindowAround(int64_t x, int64_t y, int64_t radius);
// Map units to hundredths for a search, rounded and kept inside the 32-bit
// range (a point far outside the map finds nothing).
int32_t SearchHundredths(double value);
