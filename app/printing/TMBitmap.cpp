/*
 * Holds the two headers of a BMP file in memory so that its resolution can be read and changed
 * without touching the pixels. LoadFromFile fills both headers and HeaderKind, which tells the
 * other methods how many bytes are valid; SaveToFile writes just those bytes back.
 */
#include "app/printing/TMBitmap.h"

#include "platform/core/Exception.h"
#include "platform/files/FileStream.h"

namespace {

constexpr uint16_t BMP_TYPE = 0x4D42; // "BM"

// Assembles the value low byte first whatever the machine's byte order; the unsigned casts keep
// the shift by 24 from overflowing int.
int32_t Get32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void Put32(uint8_t* p, int32_t value)
{
    auto v = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

} // namespace

int TMBitmap::HeaderSize(uint8_t kind)
{
    switch (kind) {
    case CORE_HEADER:
        return 12;
    case INFO_HEADER:
        return 40;
    case V4_HEADER:
        return 108;
    case V5_HEADER:
        return 124;
    default:
        return 0;
    }
}

void TMBitmap::LoadFromFile(const std::string& fileName)
{
    FileStream file(fileName, FileMode::OpenRead);
    std::array<uint8_t, 14> fileHeader{};
    // A file too short for the file header is no bitmap either.
    if (file.Read(fileHeader.data(), fileHeader.size()) != fileHeader.size() ||
        uint16_t(fileHeader[0] | fileHeader[1] << 8) != BMP_TYPE)
        throw Exception("неизвестный тип файла");
    std::array<uint8_t, 4> sizeBytes{};
    if (file.Read(sizeBytes.data(), sizeBytes.size()) != sizeBytes.size())
        throw Exception("неизвестная версия BMP");
    const int32_t size = Get32(sizeBytes.data());
    uint8_t kind = 0;
    switch (size) {
    case 12:
        kind = CORE_HEADER;
        break;
    case 40:
        kind = INFO_HEADER;
        break;
    case 108:
        kind = V4_HEADER;
        break;
    case 124:
        kind = V5_HEADER;
        break;
    default:
        throw Exception("неизвестная версия BMP");
    }
    // The size field just read is itself the start of the info header, so reading resumes right
    // after the 14-byte file header.
    file.SetPosition(int64_t(fileHeader.size()));
    std::array<uint8_t, 124> info{};
    file.ReadBuffer(info.data(), size_t(size));
    // The members change only once the reads are done, so a load that throws leaves the object as
    // it was.
    FileHeader = fileHeader;
    InfoHeader = info;
    HeaderKind = kind;
}

void TMBitmap::SaveToFile(const std::string& fileName) const
{
    // The file must not be truncated on opening: only the headers are written, and the pixels
    // behind them have to stay.
    FileStream file(fileName, FileMode::OpenOrCreate);
    file.WriteBuffer(FileHeader.data(), FileHeader.size());
    const int size = HeaderSize(HeaderKind);
    if (size > 0)
        file.WriteBuffer(InfoHeader.data(), size_t(size));
    file.Sync();
}

// The 12-byte core header ends before offset 24 and has no resolution, so 0 is returned.
int32_t TMBitmap::PixelsPerMetreX() const
{
    return HeaderKind == CORE_HEADER ? 0 : Get32(InfoHeader.data() + 24);
}

int32_t TMBitmap::PixelsPerMetreY() const
{
    return HeaderKind == CORE_HEADER ? 0 : Get32(InfoHeader.data() + 28);
}

void TMBitmap::SetPixelsPerMetre(int32_t x, int32_t y)
{
    if (HeaderKind == CORE_HEADER)
        return;
    Put32(InfoHeader.data() + 24, x);
    Put32(InfoHeader.data() + 28, y);
}
