/*
 * Picks the list code in order of precedence: the stream wrapper's, then the element's map's, then
 * the old form.
 */
#include "mapmodel/map/MapFormatStream.h"

#include "mapmodel/map/TMap.h"

uint16_t MapListCodeFor(Stream& stream, const TMapObj* element)
{
    if (auto* wrapped = dynamic_cast<MapFormatStream*>(&stream))
        return wrapped->MapListCode();
    if (element) {
        if (const TMap* map = element->GetMap())
            return map->MapListCode();
    }
    return MAP_LIST_CODE_OLD;
}
