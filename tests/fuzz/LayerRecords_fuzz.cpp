#include "mapmodel/map/MapFormatStream.h"
#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/TMapItem.h"
#include "tests/fuzz/FuzzSupport.h"

#include <iterator>

// One layer stream of any kind: the first byte picks the kind (low four bits,
// as an index into the kinds below) and the item-header form (bit 7: with the
// item extension of the current map format); the rest is the stream. A stream
// that loads is written back and copied.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint8_t KINDS[] = {2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 16};
    if (size < 1)
        return 0;
    uint8_t itemType = KINDS[(data[0] & 0x0F) % std::size(KINDS)];
    uint16_t mapListCode = (data[0] & 0x80) ? MAP_LIST_CODE_NEW : MAP_LIST_CODE_OLD;
    return RunFuzzInput(data + 1, size - 1, [&](Stream& stream) {
        MapFormatStream in(stream, mapListCode);
        std::unique_ptr<TMapItem> item = CreateMapItem(itemType, nullptr);
        item->LoadFromStream(in, true);
        (void)item->GetExtent();
        (void)item->GetObjectCount();
        MemoryStream out;
        MapFormatStream outFormat(out, mapListCode);
        item->SaveToStream(outFormat);
        std::unique_ptr<TObjList> copy = item->Create();
        copy->Assign(*item);
    });
}
