#pragma once
// A write into a layer object store was refused: the store is read-only
// ("слой только для чтения"), an object cannot be stored as it stands, or a
// locator no longer names the record it was made for. Nothing was changed.

#include "platform/core/Exception.h"

class ESaveLayer : public Exception {
public:
    using Exception::Exception;
};

// Texts of the refusals, shared by the store and its tests.
inline constexpr const char* MSG_LAYER_READ_ONLY = "слой только для чтения";
inline constexpr const char* MSG_OBJECT_TOO_LARGE = "Объект слишком велик для блока слоя";
inline constexpr const char* MSG_COORDINATE_RANGE = "Координаты объекта вне допустимого диапазона";
inline constexpr const char* MSG_OBJECT_NO_POINTS = "Объект без точек";
inline constexpr const char* MSG_STALE_LOCATOR = "Объект в слое изменён или удалён";
