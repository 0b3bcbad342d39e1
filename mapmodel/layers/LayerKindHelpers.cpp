/*
 * Gives the extent that hides no object, and checks counts and text lengths read from a stream.
 */
#include "mapmodel/layers/LayerKindHelpers.h"

#include "mapmodel/map/EMap.h"
#include "platform/core/CodePage.h"
#include "platform/files/Stream.h"

TRectDouble UnboundedExtent()
{
    return TRectDouble{1.7e307, -1.7e307, 1.7e307, -1.7e307};
}

void CheckStoredCount(Stream& stream, int64_t count, int64_t minEntrySize, const std::string& what)
{
    // With 10 bytes left and 4-byte entries, a count of 2 passes and 3 raises.
    if (count > 0 && count * minEntrySize > stream.Remaining())
        ThrowDamagedMap(stream, what + ": число " + std::to_string(count) + " больше, чем помещается в файле");
}

std::string ReadCutVarText(Stream& stream, int capacity)
{
    size_t length = stream.ReadU8();
    std::string bytes = stream.ReadBytes(length);
    // Cut before conversion, so the capacity counts stored bytes.
    if (bytes.size() > size_t(capacity))
        bytes.resize(size_t(capacity));
    return BytesToUtf8(bytes, CodePage::Ansi);
}
