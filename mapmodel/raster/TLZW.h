#pragma once
// The LZW coder of the TIFF standard (compression 5): clear code 256, end
// code 257, codes of 9 to 12 bits packed most significant bit first, and the
// "early change" of the code width that TIFF writers use. One object serves
// every strip of one picture.

#include "platform/core/TObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TLZW : public TObject {
public:
    TLZW();

    // Decodes one strip into dest; stops at the end code, at an impossible
    // code, at the end of the codes or when dest is full. Bytes of dest past
    // the decoded ones keep what they held. Returns the bytes decoded.
    size_t Decode(const uint8_t* codes, size_t codesLength, uint8_t* dest, size_t destLength);

    // Room the encoder needs for count input bytes whatever the data: one
    // code of at most 12 bits per byte, the clear codes and the end code.
    static size_t EncodedCapacity(size_t count);

    // Encodes count bytes into dest, which must hold destLength bytes; bytes
    // past the ones written keep what they held. Returns the bytes written,
    // the partly filled last byte included (its unused bits zero). A dest
    // smaller than EncodedCapacity(count) may be refused with EBlockOverflow;
    // no byte is ever written past it.
    size_t Encode(const uint8_t* data, size_t count, uint8_t* dest, size_t destLength);

private:
    static constexpr int ClearCode = 256;
    static constexpr int EndCode = 257;
    static constexpr int FirstFree = 258;
    static constexpr int MaxCodes = 4096;

    void ResetEncoder();

    // Decoding table: where in the destination the string of each code
    // (258 and up) was first written, and the length of every code's string.
    std::vector<size_t> FStart;
    std::vector<uint16_t> FLength;
    // Encoding: the codes that extend a prefix code, found by hashing
    // (prefix, byte); emptied at every clear. A slot holds the 20-bit key
    // (prefix << 8 | byte) above the 12-bit code, so one load finds both.
    // At most 3836 codes live in 8192 slots, so probing stays short.
    static constexpr uint32_t HashSize = 8192;
    // Prefix 4095 is never a code the encoder extends.
    static constexpr uint32_t FreeSlot = 0xFFFFFFFFu;
    std::vector<uint32_t> FHash;
    // The child of each code found or made last, looked up by the code alone
    // (no hash on the way): in flat areas a code mostly has one child, and
    // the encoder walks from code to child at every byte. FChildByte holds
    // the child's last byte plus one (0: none), FChildCode its code.
    std::vector<uint16_t> FChildByte;
    std::vector<uint16_t> FChildCode;
};
