#pragma once
// Small pieces shared by the layer kinds' settings records and answers.

#include "foundation/geometry/TRectDouble.h"

#include <cstdint>
#include <string>

class Stream;

// The extent of a layer that cannot tell where its objects are (a closed
// store, signs, notes, grids): everything.
TRectDouble UnboundedExtent();

// A count read from a record, before anything is allocated or looped over:
// more entries than `minEntrySize` bytes each leave room for is a damaged map
// (EMapLoad naming `what`). A negative count reads no entries, as in every
// list of the older family.
void CheckStoredCount(Stream& stream, int64_t count, int64_t minEntrySize, const std::string& what);

// A text stored as a length byte and that many characters, of which the
// program keeps at most `capacity`: a longer stored text is cut and its
// surplus characters skipped (the bytes are still checked to be there).
std::string ReadCutVarText(Stream& stream, int capacity);
