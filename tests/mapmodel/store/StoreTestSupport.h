#pragma once
// Helpers of the layer store tests: objects built from plain values, store
// files written from words, and a scoped cache-mode setting.

#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TTalvLayer.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct PointSpec {
    double X = 0;
    double Y = 0;
    double Real = 0;
};

// An outline of store kind 0 with the points (hundredths) and code.
TAMObject MakeOutline(const std::vector<PointSpec>& points, int32_t code = 0);
TAMObject MakeSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t code = 0);
TAMObject MakeSign(int32_t x, int32_t y, double angle, int32_t number, int32_t code = 0);
TAMObject MakeText(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& text, int32_t code = 0);

// Bytes of little-endian 32-bit words.
std::string WordBytes(const std::vector<int32_t>& words);
// A directory file: the kind, then entries of five words each.
std::string DirectoryBytes(uint16_t kind, const std::vector<DirectoryEntry>& entries);
// One block: the bytes given, zero-filled to 32000.
std::string BlockBytes(const std::string& prefix);

// The stored points of an object (X, Y, real), the card points aside.
std::vector<PointSpec> PointsOf(const TAMObject& object);
bool SamePoints(const std::vector<PointSpec>& a, const std::vector<PointSpec>& b);

// Sets the cache-mode setting for the lifetime of the object.
class CacheModeScope {
public:
    explicit CacheModeScope(int mode);
    ~CacheModeScope();

private:
    int FOld;
};

// Makes a file unwritable for this process (also for root, through the
// immutable attribute) and undoes it on destruction. Ok() is false where the
// file system refuses.
class UnwritableFile {
public:
    explicit UnwritableFile(std::string fileName);
    ~UnwritableFile();
    bool Ok() const { return FOk; }

private:
    std::string FFileName;
    bool FOk = false;
    bool FImmutable = false;
};
