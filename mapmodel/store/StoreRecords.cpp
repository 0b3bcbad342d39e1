/*
 * Sizes the record kinds of a store and reads or changes fields in a record's header image. The
 * kind is passed in with each call that depends on it, and it selects the word that holds the code
 * or flags. A kind that lacks a field reads as 0 or false, and setting it does nothing.
 */
#include "mapmodel/store/StoreRecords.h"

#include <cstring>

int HeaderBytes(int kind)
{
    switch (kind) {
    case STORE_OUTLINE: return OUT_HEADER_WORDS * 4;
    case STORE_SEGMENT: return SEG_WORDS * 4;
    case STORE_TEXT: return TXT_HEADER_WORDS * 4;
    case STORE_POINT: return PT_WORDS * 4;
    case STORE_SIGN: return SIGN_WORDS * 4;
    case STORE_NOTE: return NOTE_HEADER_BYTES;
    default: return 0;
    }
}

// 0 means the kind has no fixed length: outlines, texts and notes, and unknown kinds too.
int FixedRecordWords(int kind)
{
    switch (kind) {
    case STORE_SEGMENT: return SEG_WORDS;
    case STORE_POINT: return PT_WORDS;
    case STORE_SIGN: return SIGN_WORDS;
    default: return 0;
    }
}

int MinRecordWords(int kind)
{
    switch (kind) {
    case STORE_OUTLINE: return OUT_HEADER_WORDS;
    case STORE_TEXT: return TXT_HEADER_WORDS;
    case STORE_NOTE: return NOTE_HEADER_WORDS;
    // Fixed-size kinds also land here, so 1 is not their length; FixedRecordWords gives that.
    default: return 1;
    }
}

void StoreI32(uint8_t* bytes, int32_t value)
{
    // Unsigned shifts put the low byte first on any host: -2 becomes FE FF FF FF.
    uint32_t v = uint32_t(value);
    bytes[0] = uint8_t(v);
    bytes[1] = uint8_t(v >> 8);
    bytes[2] = uint8_t(v >> 16);
    bytes[3] = uint8_t(v >> 24);
}

void RecordImage::SetI32At(int byteOffset, int32_t value)
{
    StoreI32(Header.data() + byteOffset, value);
}

double RecordImage::DoubleAt(int byteOffset) const
{
    double v;
    // Copying avoids an aligned double access; byteOffset needs eight bytes of Header from there
    // on.
    std::memcpy(&v, Header.data() + byteOffset, sizeof v);
    return v;
}

void RecordImage::SetDoubleAt(int byteOffset, double value)
{
    std::memcpy(Header.data() + byteOffset, &value, sizeof value);
}

namespace {

// Word index of the code, or -1.
int CodeWord(int kind)
{
    switch (kind) {
    case STORE_OUTLINE: return OUT_CODE;
    case STORE_TEXT: return TXT_CODE;
    // NOTE_CODE counts bytes, unlike the word indexes around it, hence the division.
    case STORE_NOTE: return NOTE_CODE / 4;
    case STORE_SEGMENT: return SEG_CODE;
    case STORE_POINT: return PT_CODE;
    case STORE_SIGN: return SIGN_CODE;
    default: return -1;
    }
}

void SetBit(RecordImage& image, int word, int32_t bit, bool value)
{
    int32_t flags = image.Word(word);
    // Other flags in the word survive: clearing bit 4 in 5 leaves 1.
    image.SetWord(word, value ? (flags | bit) : (flags & ~bit));
}

} // namespace

int32_t RecordImage::Code(int kind) const
{
    int w = CodeWord(kind);
    // A 0 may be a stored code or a kind without one.
    return w < 0 ? 0 : Word(w);
}

void RecordImage::SetCode(int kind, int32_t code)
{
    int w = CodeWord(kind);
    if (w >= 0)
        SetWord(w, code);
}

bool RecordImage::CardKept(int kind) const
{
    return kind == STORE_OUTLINE && (Word(OUT_FLAGS) & FLAG_CARD_KEPT) != 0;
}

void RecordImage::SetCardKept(int kind, bool value)
{
    if (kind == STORE_OUTLINE)
        SetBit(*this, OUT_FLAGS, FLAG_CARD_KEPT, value);
}

bool RecordImage::CardHidden(int kind) const
{
    if (kind == STORE_OUTLINE)
        return (Word(OUT_FLAGS) & FLAG_CARD_HIDDEN) != 0;
    if (kind == STORE_SEGMENT)
        return (Word(SEG_FLAGS) & FLAG_CARD_HIDDEN) != 0;
    return false;
}

void RecordImage::SetCardHidden(int kind, bool value)
{
    if (kind == STORE_OUTLINE)
        SetBit(*this, OUT_FLAGS, FLAG_CARD_HIDDEN, value);
    else if (kind == STORE_SEGMENT)
        SetBit(*this, SEG_FLAGS, FLAG_CARD_HIDDEN, value);
}

bool RecordImage::SameHeader(const RecordImage& other, int kind) const
{
    size_t n = size_t(HeaderBytes(kind));
    // Compares bits, so doubles 0.0 and -0.0 differ; an unknown kind compares zero bytes and
    // answers true.
    return std::memcmp(Header.data(), other.Header.data(), n) == 0;
}
