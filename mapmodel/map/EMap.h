#pragma once
// Errors of the map file. EMapLoad carries our own texts for damaged maps
// (a count, text length or component size beyond its field or beyond the
// bytes left); the load errors the older family raises itself
// ("Неизвестный тип слоя", "Несовпадение кода списка при чтении") stay
// ERecListLoad.

#include "platform/core/Exception.h"

#include <string>

class EMap : public Exception {
public:
    using Exception::Exception;
};

class EMapLoad : public EMap {
public:
    using EMap::EMap;
};

class EMapSave : public EMap {
public:
    using EMap::EMap;
};

// "Файл карты повреждён: " followed by what was wrong; the stream's name and
// offset are appended when the stream has a name.
[[noreturn]] void ThrowDamagedMap(class Stream& stream, const std::string& what);
