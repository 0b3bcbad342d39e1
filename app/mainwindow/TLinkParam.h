#pragma once
// One object-link mark: a map point (map units) and its place in a
// measuring chain. Kept in memory only, by TLinkList.

#include "platform/core/TObject.h"

#include <cstdint>

enum : uint8_t {
    LINK_START = 1,        // Z: starts a chain
    LINK_INTERMEDIATE = 2, // S: a point inside a chain
    LINK_END = 3,          // X: ends a chain and its running total
};

// The flag bit that has the lengths at the mark labelled.
constexpr uint8_t LINK_LABELLED = 2;

class TLinkParam : public TObject {
public:
    TLinkParam() = default;
    TLinkParam(double x, double y, uint8_t kind) : X(x), Y(y), Kind(kind) {}

    double X = 0;
    double Y = 0;
    uint8_t Reserved = 0;
    uint8_t Flags = LINK_LABELLED;
    uint8_t Kind = LINK_START;
};
