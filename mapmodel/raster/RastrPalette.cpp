#include "mapmodel/raster/RastrPalette.h"

#include "mapmodel/raster/ERastr.h"
#include "platform/files/Stream.h"

#include <memory>

PaletteHandle ReadPalette(Stream& stream)
{
    if (stream.ReadU16() != RASTR_PALETTE_MAGIC)
        throw ERastr("Не совпадает код палитры", 2);
    uint16_t count = stream.ReadU16();
    // The entries go into a 256-place table; a larger count would write
    // past it.
    if (count > ColorPalette::SIZE)
        throw ERastr("Слишком много цветов в палитре: " + std::to_string(count), 3);
    // One read for all entries: through the file block cache every read
    // becomes a cached block of its own.
    std::array<uint8_t, 3 * ColorPalette::SIZE> rgb{};
    stream.ReadBuffer(rgb.data(), size_t(count) * 3);
    std::array<uint32_t, ColorPalette::SIZE> entries{};
    for (size_t i = 0; i < count; ++i)
        entries[i] = uint32_t(rgb[3 * i]) | uint32_t(rgb[3 * i + 1]) << 8 | uint32_t(rgb[3 * i + 2]) << 16;
    return MakePalette(entries);
}

PaletteHandle MakePalette(const std::array<uint32_t, ColorPalette::SIZE>& entries)
{
    auto palette = std::make_shared<ColorPalette>();
    for (int i = 0; i < ColorPalette::SIZE; ++i)
        palette->SetEntry(i, entries[size_t(i)]);
    return palette;
}

PaletteHandle CopyPalette(const PaletteHandle& palette)
{
    if (!palette)
        return nullptr;
    return std::make_shared<ColorPalette>(*palette);
}
