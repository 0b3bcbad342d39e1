/*
 * Reads the first directory of a little-endian TIFF into plain fields and writes a fixed directory
 * back from such fields. Read collects the raw entries, takes single values straight from them,
 * and fetches the colour map and strip arrays only after checking their counts and types. Each
 * read at an offset goes through ReadAt, which checks the range against the stream's size. Write
 * builds the whole block in memory, and its layout must agree with EntryCount and HeaderSize, from
 * which a caller can learn where the first strip goes.
 */
#include "mapmodel/raster/TIFD.h"

#include "platform/core/Exception.h"


namespace {

constexpr uint16_t TypeByte = 1;
constexpr uint16_t TypeShort = 3;
constexpr uint16_t TypeLong = 4;

[[noreturn]] void Damaged(const char* what)
{
    throw EReadError(std::string("Файл TIFF повреждён: ") + what);
}

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

std::vector<uint8_t> ReadAt(Stream& stream, uint64_t fileSize, uint64_t offset, uint64_t length, const char* what)
{
    // Subtracting from fileSize, once offset is known not to exceed it, cannot wrap as offset +
    // length could. The test also comes before the allocation, so a damaged count cannot ask for
    // more memory than the file has bytes.
    if (offset > fileSize || length > fileSize - offset)
        Damaged(what);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    stream.SetPosition(static_cast<int64_t>(offset));
    if (length > 0)
        stream.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

// A value shorter than four bytes sits in the low end of the little-endian field, and the rest may
// hold anything: a SHORT field of 0x00010008 gives 8.
uint32_t EntryValue(const TIFD::Entry& e)
{
    if (e.Type == TypeByte)
        return e.Value & 0xFF;
    if (e.Type == TypeShort)
        return e.Value & 0xFFFF;
    return e.Value;
}

// The values of an array entry: inline when they fit in four bytes, else at
// the entry's offset.
std::vector<uint32_t> EntryArray(Stream& stream, uint64_t fileSize, const TIFD::Entry& e, const char* what)
{
    uint32_t size = e.Type == TypeShort ? 2 : e.Type == TypeByte ? 1 : 4;
    // Widened to 64 bits first, because a Count near 2^32 times 4 would wrap to a small number and
    // pass the range check.
    uint64_t bytes = static_cast<uint64_t>(e.Count) * size;
    std::vector<uint8_t> raw;
    // Puts the field's bytes back in file order, so that inline and distant arrays are decoded by
    // the same loop. Two SHORTs in Value 0x00100008 become the bytes 08 00 10 00 and then the
    // values 8 and 16.
    if (bytes <= 4) {
        raw.resize(4);
        raw[0] = static_cast<uint8_t>(e.Value);
        raw[1] = static_cast<uint8_t>(e.Value >> 8);
        raw[2] = static_cast<uint8_t>(e.Value >> 16);
        raw[3] = static_cast<uint8_t>(e.Value >> 24);
    } else {
        raw = ReadAt(stream, fileSize, e.Value, bytes, what);
    }
    std::vector<uint32_t> values(e.Count);
    for (uint32_t i = 0; i < e.Count; ++i) {
        const uint8_t* p = raw.data() + static_cast<size_t>(i) * size;
        values[i] = size == 2 ? U16(p) : size == 1 ? *p : U32(p);
    }
    return values;
}

}  // namespace

void TIFD::Read(Stream& stream)
{
    const uint64_t fileSize = static_cast<uint64_t>(stream.Size());
    std::vector<uint8_t> header = ReadAt(stream, fileSize, 0, 8, "нет заголовка");
    if (header[0] == 'M' && header[1] == 'M')
        throw EReadError("Файлы TIFF с порядком байтов «старший первым» (MM) не поддерживаются");
    uint32_t ifd = U32(header.data() + 4);
    uint16_t count = U16(ReadAt(stream, fileSize, ifd, 2, "каталог изображения за концом файла").data());
    if (count == 0)
        Damaged("каталог изображения пуст");
    std::vector<uint8_t> raw =
        ReadAt(stream, fileSize, static_cast<uint64_t>(ifd) + 2, 12ull * count, "каталог изображения за концом файла");
    // A Read that threw may have left its entries here.
    FEntries.clear();
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* p = raw.data() + 12 * i;
        FEntries.push_back(Entry{U16(p), U16(p + 2), U32(p + 4), U32(p + 8)});
    }

    // These point into FEntries, so the list must not change until the arrays have been read. Tags
    // may come in any order, which is why the arrays wait until the loop has seen all entries.
    const Entry* offsets = nullptr;
    const Entry* byteCounts = nullptr;
    const Entry* colorMap = nullptr;
    bool haveRowsPerStrip = false;
    for (const Entry& e : FEntries) {
        uint32_t v = EntryValue(e);
        switch (e.Tag) {
        case 256: ImageWidth = v; break;
        case 257: ImageLength = v; break;
        case 258:
            // With several samples the field usually holds an offset, not a value. The first
            // sample's depth is taken for all of them.
            BitsPerSample = e.Count > 1 ? EntryArray(stream, fileSize, e, "значения BitsPerSample за концом файла")[0] : v;
            break;
        case 259: Compression = v; break;
        case 262: Photometric = v; break;
        case 266: FillOrder = v; break;
        case 273: offsets = &e; break;
        case 274: Orientation = v; break;
        case 277: SamplesPerPixel = v; break;
        case 278: RowsPerStrip = v; haveRowsPerStrip = true; break;
        case 279: byteCounts = &e; break;
        case 284: PlanarConfiguration = v; break;
        case 317: Predictor = v == 2; break;
        case 320: colorMap = &e; break;
        case 322:
        case 323:
        case 324:
        case 325: Tiled = true; break;
        default: break;
        }
    }

    if (ImageWidth == 0 || ImageLength == 0)
        Damaged("неверный размер изображения");
    if (SamplesPerPixel == 0 || SamplesPerPixel > 4 || BitsPerSample == 0 || BitsPerSample > 16)
        Damaged("неверное число бит на точку");
    // Without a usable RowsPerStrip one strip is taken to cover the whole image.
    if (!haveRowsPerStrip || RowsPerStrip == 0 || RowsPerStrip > ImageLength)
        RowsPerStrip = ImageLength;

    if (colorMap) {
        if (colorMap->Count % 3 != 0 || colorMap->Count > 3 * 256 || colorMap->Count == 0)
            Damaged("неверный размер таблицы цветов");
        // SHORT values also fit the 16-bit ColorMap without loss.
        if (colorMap->Type != TypeShort)
            Damaged("неверный тип таблицы цветов");
        std::vector<uint32_t> values = EntryArray(stream, fileSize, *colorMap, "таблица цветов за концом файла");
        ColorMap.assign(values.begin(), values.end());
        ColorMapSize = colorMap->Count / 3;
    }

    if (Tiled && !offsets)
        throw EReadError("Файлы TIFF, разбитые на плитки, не поддерживаются");
    if (!offsets || offsets->Count == 0)
        Damaged("нет полос изображения");
    StripCount = offsets->Count;
    // More strips than rows cannot be right.
    if (StripCount > ImageLength)
        Damaged("число полос больше числа строк");
    // EntryArray takes four bytes per value for every type but BYTE and SHORT, so other types are
    // refused before it is called.
    if (offsets->Type != TypeShort && offsets->Type != TypeLong)
        Damaged("неверный тип StripOffsets");
    StripOffsets = EntryArray(stream, fileSize, *offsets, "массив StripOffsets за концом файла");
    if (byteCounts) {
        if (byteCounts->Count != StripCount)
            Damaged("число StripByteCounts не равно числу полос");
        if (byteCounts->Type != TypeShort && byteCounts->Type != TypeLong)
            Damaged("неверный тип StripByteCounts");
        StripByteCounts = EntryArray(stream, fileSize, *byteCounts, "массив StripByteCounts за концом файла");
    } else {
        // Keeps both arrays at StripCount elements. A zero count makes the loop below check the
        // strip's offset alone.
        StripByteCounts.assign(StripCount, 0);
    }
    for (uint32_t k = 0; k < StripCount; ++k)
        if (StripOffsets[k] > fileSize || StripByteCounts[k] > fileSize - StripOffsets[k])
            Damaged("полоса изображения за концом файла");
    // Comes last, since offsets, byteCounts and colorMap point into this list.
    FEntries.clear();
}

void TIFD::Write(Stream& stream, int64_t base) const
{
    auto put16 = [](std::vector<uint8_t>& b, uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&](std::vector<uint8_t>& b, uint32_t v) {
        put16(b, v & 0xFFFF);
        put16(b, v >> 16);
    };
    // The arrays follow the directory directly. For 3 uncompressed strips DirectoryEnd is 8 + 2 +
    // 12 * 13 + 4 = 170, so the offsets start at 170, the counts at 182, and HeaderSize is 194.
    // These positions count from the block's first byte, not from base.
    uint32_t offsetsAt = DirectoryEnd();
    uint32_t countsAt = offsetsAt + 4 * StripCount;
    // TIFF wants the tags in ascending order, and the number of entries must match EntryCount, or
    // the array positions above are wrong. A single strip has its offset and count inline, so both
    // vectors need an element even then; at() throws if one is empty.
    std::vector<Entry> entries = {
        {254, TypeLong, 1, 0},
        {256, TypeShort, 1, ImageWidth},
        {257, TypeShort, 1, ImageLength},
        {258, TypeShort, 1, BitsPerSample},
        {259, TypeShort, 1, Compression},
        {262, TypeShort, 1, Photometric},
        {266, TypeShort, 1, FillOrder},
        {273, TypeLong, StripCount, StripCount > 1 ? offsetsAt : StripOffsets.at(0)},
        {274, TypeShort, 1, Orientation},
        {277, TypeShort, 1, SamplesPerPixel},
        {278, TypeShort, 1, RowsPerStrip},
        {279, TypeLong, StripCount, StripCount > 1 ? countsAt : StripByteCounts.at(0)},
        {284, TypeShort, 1, PlanarConfiguration},
    };
    // Tag 317 is the highest, so appending it keeps the order.
    if (Compression == 5)
        entries.push_back({317, TypeShort, 1, Predictor ? 2u : 1u});
    std::vector<uint8_t> b;
    b.reserve(HeaderSize());
    b.push_back('I');
    b.push_back('I');
    put16(b, 42);
    put32(b, 8);
    put16(b, static_cast<uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        put16(b, e.Tag);
        put16(b, e.Type);
        put32(b, e.Count);
        // A SHORT value sits in the first two bytes of the field.
        if (e.Type == TypeShort && e.Count == 1) {
            put16(b, e.Value);
            put16(b, 0);
        } else {
            put32(b, e.Value);
        }
    }
    // A zero offset says that no further directory follows.
    put32(b, 0);
    // Both vectors must hold exactly StripCount values here, or the block's length departs from
    // HeaderSize.
    if (StripCount > 1) {
        for (uint32_t v : StripOffsets)
            put32(b, v);
        for (uint32_t v : StripByteCounts)
            put32(b, v);
    }
    stream.SetPosition(base);
    stream.WriteBuffer(b.data(), b.size());
}
