/*
 * Words damage reports alike and throws them as EMapLoad, giving the stream's position at the
 * call.
 */
#include "mapmodel/map/EMap.h"

#include "platform/files/Stream.h"

void ThrowDamagedMap(Stream& stream, const std::string& what)
{
    std::string text = "Файл карты повреждён: " + what;
    std::string name = stream.Name();
    if (!name.empty())
        text += " (" + name + ", смещение " + std::to_string(stream.Position()) + ")";
    throw EMapLoad(text);
}
