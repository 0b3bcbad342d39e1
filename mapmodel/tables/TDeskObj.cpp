/*
 * Reads and writes a field's two names directly in the descriptor's bytes, so that writing the
 * descriptor stores them.
 */
#include "mapmodel/tables/TDeskObj.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t LONG_NAME_AT = 18;
constexpr size_t LONG_NAME_LENGTH = 12;

} // namespace

std::string DeskName(const TDeskObj& desk)
{
    return desk.Desc.Name();
}

void SetDeskName(TDeskObj& desk, std::string_view name)
{
    desk.Desc.SetName(name);
}

std::string DeskLongName(const TDeskObj& desk)
{
    const char* p = reinterpret_cast<const char*>(desk.Desc.Bytes.data()) + LONG_NAME_AT;
    return std::string(p, strnlen(p, LONG_NAME_LENGTH));
}

void SetDeskLongName(TDeskObj& desk, std::string_view name)
{
    size_t n = std::min(name.size(), LONG_NAME_LENGTH);
    std::memcpy(desk.Desc.Bytes.data() + LONG_NAME_AT, name.data(), n);
    // A shorter name leaves the rest of the old one behind this NUL, where DeskLongName, stopping
    // at the first NUL, does not read.
    desk.Desc.Bytes[LONG_NAME_AT + n] = 0;
}
