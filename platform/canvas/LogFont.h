#pragma once
// The font description record of the device interface. Drawing objects keep
// it whole and store it raw in style files (60 bytes, see ReadFrom/WriteTo).
//
// Height in pixels: negative = character height (the em size), positive =
// cell height (ascent + descent), 0 = the device's default size.
// Escapement and Orientation in tenths of a degree, counter-clockwise on the
// screen; the canvas turns text by Escapement.

#include <cstdint>
#include <string>

class Stream;

struct LogFont {
    static constexpr size_t STORED_SIZE = 60;
    // Bytes of the stored face name including the terminating zero.
    static constexpr size_t FACE_SIZE = 32;

    int32_t Height = 0;
    int32_t Width = 0; // average character width in pixels; 0 = natural
    int32_t Escapement = 0;
    int32_t Orientation = 0;
    int32_t Weight = 0; // 0 = normal (400), 700 bold
    uint8_t Italic = 0;
    uint8_t Underline = 0;
    uint8_t StrikeOut = 0;
    uint8_t CharSet = 0;
    uint8_t OutPrecision = 0;
    uint8_t ClipPrecision = 0;
    uint8_t Quality = 0;
    uint8_t PitchAndFamily = 0;
    std::string FaceName; // UTF-8

    friend bool operator==(const LogFont&, const LogFont&) = default;

    // The stored form: five int32, eight bytes, then the face name as 32
    // CP1251 bytes ending in a zero (the name is cut to 31 bytes on writing;
    // reading stops at the first zero).
    static LogFont ReadFrom(Stream& stream);
    void WriteTo(Stream& stream) const;
};
