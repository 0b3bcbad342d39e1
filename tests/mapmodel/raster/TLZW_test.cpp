// Both LZW coders: round trips over a table of inputs, the fixed byte forms
// the formats promise, and the behaviour on damaged or oversized streams.
// Interoperation of the TIFF coder with libtiff is checked in
// TTIFFBitMap_test.cpp through whole files.

#include "mapmodel/raster/TLZW.h"
#include "mapmodel/raster/TLZWCompress.h"
#include "platform/core/Exception.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes RandomBytes(size_t n, unsigned seed, int range = 256)
{
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<uint8_t>(gen() % range);
    return b;
}

Bytes FromString(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Hex(const std::string& hex) { return FromString(HexBytes(hex)); }
std::string HexOf(const Bytes& b) { return ToHex(std::string(b.begin(), b.end())); }

Bytes OwnCompress(const Bytes& in)
{
    TLZWCompress coder;
    Bytes out(TLZWCompress::MaxCompressedSize(in.size()));
    out.resize(coder.Compress(in.data(), out.data(), in.size(), out.size()));
    return out;
}

Bytes OwnDecompress(const Bytes& packed, size_t length)
{
    TLZWCompress coder;
    Bytes out(length);
    out.resize(coder.Decompress(packed.data(), out.data(), packed.size(), out.size()));
    return out;
}

struct Case {
    const char* Name;
    Bytes Data;
};

std::vector<Case> Cases()
{
    std::string longText;
    for (int i = 0; i < 3000; ++i)
        longText += "line " + std::to_string(i % 97) + " of the sheet; ";
    // Flat stretches with a stray byte now and then, as in scanned sheets:
    // a string mostly goes on with the byte it went on with last time.
    Bytes runs = RandomBytes(80000, 13);
    for (size_t i = 0; i < runs.size(); ++i)
        if (runs[i] % 20 != 0)
            runs[i] = static_cast<uint8_t>(i / 300 * 7);
    return {
        {"empty", {}},
        {"one byte", {0x41}},
        {"two bytes", {0x00, 0xFF}},
        {"three bytes", {1, 2, 3}},
        {"odd number of codes", FromString("abcab")},
        {"even number of codes", FromString("abcabc")},
        {"run of one byte", Bytes(1000, 0x55)},
        {"text filling the table", FromString(longText)},
        {"noise filling the table", RandomBytes(60000, 7)},
        {"few symbols", RandomBytes(50000, 9, 3)},
        {"runs broken by stray bytes", runs},
    };
}

}  // namespace

TEST(TLZWCompress, RoundTripsTableOfInputs)
{
    for (const Case& c : Cases()) {
        Bytes packed = OwnCompress(c.Data);
        EXPECT_LE(packed.size(), TLZWCompress::MaxCompressedSize(c.Data.size())) << c.Name;
        EXPECT_EQ(OwnDecompress(packed, c.Data.size() + 16), c.Data) << c.Name;
    }
}

TEST(TLZWCompress, OneByteGivesTwelveBitCodeInTwoBytes)
{
    for (int b : {0x00, 0x41, 0xFF}) {
        int code = b ^ 0xFE0;
        Bytes expected = {static_cast<uint8_t>(code >> 4), static_cast<uint8_t>((code & 0x0F) << 4)};
        EXPECT_EQ(OwnCompress({static_cast<uint8_t>(b)}), expected) << b;
    }
    // Two codes share three bytes: "ab" is the codes of 'a' and 'b'.
    EXPECT_EQ(HexOf(OwnCompress(FromString("ab"))), HexOf(Hex("F8 1F 82")));
}

TEST(TLZWCompress, DeclaredLengthCutsOutput)
{
    Bytes data = FromString("the quick brown fox jumps over the lazy dog, the quick brown fox");
    Bytes packed = OwnCompress(data);
    Bytes out = OwnDecompress(packed, 10);
    EXPECT_EQ(out, Bytes(data.begin(), data.begin() + 10));
    // A stream cut short ends the output early, without error.
    Bytes cut(packed.begin(), packed.begin() + 6);
    Bytes partial = OwnDecompress(cut, data.size());
    EXPECT_EQ(partial, Bytes(data.begin(), data.begin() + partial.size()));
}

TEST(TLZWCompress, EndlessChainIsDataError)
{
    // Code 0x31F names a free slot; the entry added for it lands in that very
    // slot and points at itself, so the third code never reaches a root.
    TLZWCompress coder;
    Bytes packed = Hex("31 F3 1F 31 F0");
    Bytes out(100);
    try {
        coder.Decompress(packed.data(), out.data(), packed.size(), out.size());
        FAIL() << "no error";
    } catch (const ECompressorError& e) {
        EXPECT_STREQ(e.what(), "Data error");
    }
}

TEST(TLZW, RoundTripsTableOfInputs)
{
    TLZW lzw;
    for (const Case& c : Cases()) {
        // The coder writes its bytes whole: what it leaves past them, and the
        // unused bits of its last byte, do not depend on what dest held.
        const size_t capacity = TLZW::EncodedCapacity(c.Data.size());
        Bytes codes(capacity);
        codes.resize(lzw.Encode(c.Data.data(), c.Data.size(), codes.data(), codes.size()));
        Bytes dirty(capacity + 4, 0xEE);
        size_t n = lzw.Encode(c.Data.data(), c.Data.size(), dirty.data(), capacity);
        EXPECT_EQ(Bytes(dirty.begin(), dirty.begin() + n), codes) << c.Name;
        EXPECT_EQ(Bytes(dirty.begin() + n, dirty.end()), Bytes(capacity + 4 - n, 0xEE)) << c.Name;
        Bytes out(c.Data.size());
        EXPECT_EQ(lzw.Decode(codes.data(), codes.size(), out.data(), out.size()), c.Data.size()) << c.Name;
        EXPECT_EQ(out, c.Data) << c.Name;
    }
}

TEST(TLZW, OneByteStripIsClearByteEnd)
{
    // 256, 0x41, 257 in 9 bits each, most significant bit first.
    TLZW lzw;
    uint8_t b = 0x41;
    Bytes codes(TLZW::EncodedCapacity(1));
    codes.resize(lzw.Encode(&b, 1, codes.data(), codes.size()));
    EXPECT_EQ(HexOf(codes), HexOf(Hex("80 10 60 20")));
}

TEST(TLZW, EncoderNeverWritesPastItsBuffer)
{
    TLZW lzw;
    Bytes data = RandomBytes(5000, 3);
    Bytes codes(100);
    EXPECT_THROW(lzw.Encode(data.data(), data.size(), codes.data(), codes.size()), EBlockOverflow);
}

TEST(TLZW, DecoderStopsAtBufferEndAndAtImpossibleCode)
{
    TLZW lzw;
    Bytes data = RandomBytes(3000, 5, 4);
    Bytes codes(TLZW::EncodedCapacity(data.size()));
    codes.resize(lzw.Encode(data.data(), data.size(), codes.data(), codes.size()));
    Bytes small(100, 0xEE);
    EXPECT_EQ(lzw.Decode(codes.data(), codes.size(), small.data(), small.size()), 100u);
    EXPECT_EQ(small, Bytes(data.begin(), data.begin() + 100));

    // A run decodes to long strings and to codes used as soon as they are
    // made; a dest ending inside either gets its first bytes and nothing past.
    Bytes run(1000, 0x55);
    run[500] = 0x56;
    codes.assign(TLZW::EncodedCapacity(run.size()), 0);
    codes.resize(lzw.Encode(run.data(), run.size(), codes.data(), codes.size()));
    for (size_t length : {1u, 2u, 40u, 499u, 501u, 999u}) {
        Bytes out(length + 8, 0xEE);
        EXPECT_EQ(lzw.Decode(codes.data(), codes.size(), out.data(), length), length) << length;
        EXPECT_EQ(Bytes(out.begin(), out.begin() + length), Bytes(run.begin(), run.begin() + length)) << length;
        EXPECT_EQ(Bytes(out.begin() + length, out.end()), Bytes(8, 0xEE)) << length;
    }

    // Clear, 'A', then code 300 while the next free code is 258.
    Bytes bad = Hex("80 10 65 80");
    Bytes out(10, 0xEE);
    EXPECT_EQ(lzw.Decode(bad.data(), bad.size(), out.data(), out.size()), 1u);
    EXPECT_EQ(out[0], 0x41);
    EXPECT_EQ(out[1], 0xEE);
}
