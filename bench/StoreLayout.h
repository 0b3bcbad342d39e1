#pragma once
// Outline stores written straight in the stored layout, for the benchmarks
// that need a large store in a moment: small closed five-point outlines
// over a survey map of 10 x 10 km (X about 6.1e6 m north), the blocks
// filled in stripe order as the store's own splitting leaves them.

#include "mapmodel/store/StoreRecords.h"
#include "platform/files/FileStream.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace store_layout {

constexpr int POINTS = 5;
constexpr int32_t RECORD_WORDS = OUT_HEADER_WORDS + 2 * POINTS;
// Hundredths: X 6 100 000 m .. + 10 km, Y 430 000 m .. + 10 km.
constexpr int32_t X0 = 610000000;
constexpr int32_t Y0 = 43000000;
constexpr int32_t SPAN = 1000000;

struct Outline {
    int32_t Key;
    std::vector<int32_t> Words;
};

// `count` outlines of 2 .. 20 m with the codes firstCode, firstCode + 1, ...,
// sorted by stripe key.
inline std::vector<Outline> MakeOutlines(std::mt19937& rng, int count, int32_t firstCode = 1)
{
    std::uniform_int_distribution<int32_t> at(0, SPAN);
    std::uniform_int_distribution<int32_t> size(200, 2000);
    std::vector<Outline> outlines(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        int32_t x = X0 + at(rng);
        int32_t y = Y0 + at(rng);
        int32_t dx = size(rng);
        int32_t dy = size(rng);
        // A closed five-point ring: Y then X per point.
        int32_t pts[POINTS][2] = {{x, y}, {x + dx, y}, {x + dx, y + dy}, {x, y + dy}, {x, y}};
        std::vector<int32_t>& w = outlines[size_t(i)].Words;
        w.assign(size_t(RECORD_WORDS), 0);
        w[OUT_SIZE] = RECORD_WORDS;
        w[OUT_CODE] = firstCode + i;
        w[OUT_COUNT] = POINTS;
        w[OUT_YMIN] = y;
        w[OUT_XMIN] = x;
        w[OUT_YMAX] = y + dy;
        w[OUT_XMAX] = x + dx;
        for (int p = 0; p < POINTS; ++p) {
            w[size_t(OUT_HEADER_WORDS + 2 * p)] = pts[p][1];
            w[size_t(OUT_HEADER_WORDS + 2 * p + 1)] = pts[p][0];
        }
        outlines[size_t(i)].Key = MidKey(x, x + dx);
    }
    std::sort(outlines.begin(), outlines.end(), [](const Outline& a, const Outline& b) { return a.Key < b.Key; });
    return outlines;
}

inline void PutI32(std::string& bytes, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
}

// Writes <name>.&qz and <name>.q&z; returns the number of blocks. No
// outlines give the one empty block of a new store.
inline int WriteStore(const std::string& name, const std::vector<Outline>& outlines)
{
    std::string directory;
    directory.push_back(char(STORE_OUTLINE));
    directory.push_back(0);
    FileStream data(name + ".q&z", FileMode::Create);
    std::vector<int32_t> block(BLOCK_WORDS, 0);
    int blocks = 0;
    size_t next = 0;
    int32_t keyLow = KEY_LOW;
    do {
        std::fill(block.begin(), block.end(), 0);
        int32_t used = 1;
        int32_t xMin = KEY_HIGH, xMax = KEY_LOW;
        // The fit test of outlines keeps two words spare.
        while (next < outlines.size() && BLOCK_WORDS - used - 2 >= RECORD_WORDS) {
            const Outline& o = outlines[next++];
            std::copy(o.Words.begin(), o.Words.end(), block.begin() + used);
            used += RECORD_WORDS;
            ++block[0];
            xMin = std::min(xMin, o.Words[OUT_XMIN]);
            xMax = std::max(xMax, o.Words[OUT_XMAX]);
        }
        int32_t keyHigh = next < outlines.size() ? outlines[next - 1].Key : KEY_HIGH;
        PutI32(directory, keyLow);
        PutI32(directory, keyHigh);
        PutI32(directory, xMin);
        PutI32(directory, xMax);
        PutI32(directory, 0);
        keyLow = keyHigh;
        data.WriteBuffer(block.data(), BLOCK_SIZE);
        ++blocks;
    } while (next < outlines.size());
    FileStream dir(name + ".&qz", FileMode::Create);
    dir.WriteBytes(directory);
    return blocks;
}

} // namespace store_layout
