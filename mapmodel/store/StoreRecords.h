#pragma once
// Record kinds of the layer object store and the record image through which
// objects, locators and the store exchange a record's fixed part.
//
// Every record is a run of 32-bit little-endian words; coordinates are
// hundredths of the map unit and a point is stored Y (east) first, then X
// (north). Texts are kept in the OEM code page in the block; in the image
// they are UTF-8 like every text inside the program.

#include <array>
#include <cstdint>
#include <string>

// Store kinds (the record kind of every record of a store).
enum : uint8_t {
    STORE_OUTLINE = 0, // contours and lines: variable, size word first
    STORE_SEGMENT = 1, // 6 words
    STORE_TEXT = 2,    // variable, size word first
    STORE_POINT = 3,   // 4 words; stepped over, never read or added
    STORE_SIGN = 4,    // 7 words
    STORE_NOTE = 6,    // callout notes: variable, size word first
};

constexpr int BLOCK_SIZE = 32000;
constexpr int BLOCK_WORDS = BLOCK_SIZE / 4;
// Points of the outline proper in one record; longer outlines are cut into
// several records when the caller allows it (imports), else refused.
constexpr int MAX_OUTLINE_POINTS = 3968;
// The readers refuse a stored point count of this or more.
constexpr int MAX_STORED_POINTS = 4000;
// Texts of texts and notes, in code-page bytes.
constexpr int MAX_TEXT_LENGTH = 255;
constexpr int HEADER_BYTES_MAX = 68;
constexpr int TEXT_BUFFER_BYTES = 257;
constexpr int RECORD_IMAGE_BYTES = HEADER_BYTES_MAX + TEXT_BUFFER_BYTES;

// Stripe keys and directory bounds: the empty range of a new entry.
constexpr int32_t KEY_LOW = -2147483647;
constexpr int32_t KEY_HIGH = 2147483647;

// Outline flags (word 7); segments carry the card-hidden bit in word 5.
constexpr int32_t FLAG_CARD_KEPT = 0x400;
constexpr int32_t FLAG_CARD_HIDDEN = 0x1000;
constexpr int32_t FLAG_AUX2 = 0x2000;

// A real value (fillet radius, map units) counts only above this.
constexpr double REAL_EPSILON = 1e-7;

// Outline header words (8 words).
enum : int {
    OUT_SIZE = 0, // 8 + 2P + 3R
    OUT_CODE = 1,
    OUT_COUNT = 2, // P, card points included
    OUT_YMIN = 3,
    OUT_XMIN = 4,
    OUT_YMAX = 5,
    OUT_XMAX = 6,
    OUT_FLAGS = 7,
    OUT_HEADER_WORDS = 8,
};

// Segment record words.
enum : int { SEG_Y1 = 0, SEG_X1 = 1, SEG_Y2 = 2, SEG_X2 = 3, SEG_CODE = 4, SEG_FLAGS = 5, SEG_WORDS = 6 };

// Point record words.
enum : int { PT_Y = 0, PT_X = 1, PT_CODE = 2, PT_EXTRA = 3, PT_WORDS = 4 };

// Sign record words; the angle is a double over words 2 and 3 (radians).
enum : int { SIGN_Y = 0, SIGN_X = 1, SIGN_ANGLE = 2, SIGN_NUMBER = 4, SIGN_CODE = 5, SIGN_FLAGS = 6, SIGN_WORDS = 7 };

// Text header words; the text follows from word 8, padded to a whole word.
enum : int {
    TXT_SIZE = 0, // 8 + ceil(L / 4)
    TXT_CODE = 1,
    TXT_LENGTH = 2,
    TXT_Y1 = 3, // start of the base line
    TXT_X1 = 4,
    TXT_Y2 = 5, // end of the base line
    TXT_X2 = 6,
    TXT_FLAGS = 7,
    TXT_HEADER_WORDS = 8,
};

// Callout note header, byte offsets (68 bytes, not word-aligned after 44);
// the text follows from byte 68 (word 17).
enum : int {
    NOTE_SIZE = 0, // 17 + ceil(L / 4)
    NOTE_CODE = 4,
    NOTE_LENGTH = 8,
    NOTE_ANCHOR_Y = 12,
    NOTE_ANCHOR_X = 16,
    NOTE_TARGET_X = 20, // X before Y here, unlike the anchor
    NOTE_TARGET_Y = 24,
    NOTE_ATTACH = 28, // tenths of the line under the text: 0 start, 5 middle, 10 end
    NOTE_HEIGHT = 32, // text height x 100
    NOTE_ANGLE = 36,  // double, radians, counter-clockwise
    NOTE_HALIGN = 44, // byte: left 0, centre 6, right 2
    NOTE_VALIGN = 45, // byte: top 0, base line 24, bottom 8
    NOTE_YMIN = 46,
    NOTE_XMIN = 50,
    NOTE_YMAX = 54,
    NOTE_XMAX = 58,
    NOTE_KEPT = 62,  // 32-bit value kept from the object's previous version
    NOTE_EXTRA = 66, // two bytes carried unchanged
    NOTE_HEADER_BYTES = 68,
    NOTE_HEADER_WORDS = 17,
};

// Bytes of the fixed part of a record of the kind in the image (outline and
// text 32, segment 24, point 16, sign 28, note 68); 0 for an unknown kind.
int HeaderBytes(int kind);
// Words of a fixed-size record (segment 6, point 4, sign 7); 0 for the
// variable kinds and unknown kinds.
int FixedRecordWords(int kind);
// The smallest size word a variable record of the kind can carry (outline
// and text 8, note 17); 1 for unknown kinds, which are walked by size word.
int MinRecordWords(int kind);

// Little-endian words of a block or record held as bytes (StoreI32 below).
// Inline: the draws read the header words of every object in view.
inline int32_t LoadI32(const uint8_t* bytes)
{
    uint32_t v = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return int32_t(v);
}

// The fixed part of one record (the record header, or the whole record of a
// fixed-size kind) and the text of a text or note. Header bytes beyond the
// kind's header size stay zero.
struct RecordImage {
    std::array<uint8_t, HEADER_BYTES_MAX> Header{};
    // UTF-8; at most 255 code-page bytes are stored.
    std::string Text;

    int32_t Word(int index) const { return I32At(index * 4); }
    void SetWord(int index, int32_t value) { SetI32At(index * 4, value); }
    int32_t I32At(int byteOffset) const { return LoadI32(Header.data() + byteOffset); }
    void SetI32At(int byteOffset, int32_t value);
    double DoubleAt(int byteOffset) const;
    void SetDoubleAt(int byteOffset, double value);

    // Object code by kind: outline, text, note word 1; segment word 4; point
    // word 2; sign word 5; other kinds 0 / no change.
    int32_t Code(int kind) const;
    void SetCode(int kind, int32_t code);
    // Bit 0x400 of an outline's flags; false / no change for other kinds.
    bool CardKept(int kind) const;
    void SetCardKept(int kind, bool value);
    // Bit 0x1000 of an outline's (word 7) or a segment's (word 5) flags.
    bool CardHidden(int kind) const;
    void SetCardHidden(int kind, bool value);
    // The header bytes of the kind are equal (the text is not compared).
    bool SameHeader(const RecordImage& other, int kind) const;

    friend bool operator==(const RecordImage&, const RecordImage&) = default;
};

// Little-endian words of a block or record held as bytes.
void StoreI32(uint8_t* bytes, int32_t value);

// (a + b) div 2 in 64 bits, truncated toward zero like every stripe key.
inline int32_t MidKey(int32_t a, int32_t b)
{
    return int32_t((int64_t(a) + int64_t(b)) / 2);
}
