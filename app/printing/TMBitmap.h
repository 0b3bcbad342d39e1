#pragma once
// The two headers of a BMP file, read and rewritten in place: the bitmap
// export and the map copy write their files first and then set the
// resolution in the info header this way.

#include <array>
#include <cstdint>
#include <string>

class TMBitmap {
public:
    // Info-header versions: the 12-byte core header, the 40-byte info
    // header, the 108-byte version 4 and the 124-byte version 5 header.
    static constexpr uint8_t CORE_HEADER = 0;
    static constexpr uint8_t INFO_HEADER = 1;
    static constexpr uint8_t V4_HEADER = 2;
    static constexpr uint8_t V5_HEADER = 3;

    // Bytes of the info header of a kind; 0 for a kind not listed.
    static int HeaderSize(uint8_t kind);

    uint8_t HeaderKind = INFO_HEADER;
    std::array<uint8_t, 124> InfoHeader{};
    std::array<uint8_t, 14> FileHeader{};

    // Reads both headers; HeaderKind follows the size read, so SaveToFile
    // writes back the header it found. Raises "неизвестный тип файла" when
    // the file does not start with "BM", "неизвестная версия BMP" for an
    // info header other than 12, 40, 108 or 124 bytes; EFOpenError when the
    // file cannot be opened. On failure the object is left as it was.
    void LoadFromFile(const std::string& fileName);
    // Writes the file header and the info header of HeaderKind's size over
    // the start of the file (created when missing); what follows them stays
    // as it was. Any other kind writes the file header alone.
    void SaveToFile(const std::string& fileName) const;

    // Pixels per metre of the 40-byte and later layouts (bytes 24 and 28 of
    // the info header); the core header has no such fields and reads 0.
    int32_t PixelsPerMetreX() const;
    int32_t PixelsPerMetreY() const;
    void SetPixelsPerMetre(int32_t x, int32_t y);
};
