#pragma once
// One vertex of the object under edit: map coordinates (map units, X north,
// Y east) and its position on the view it is shown in.

#include <cstdint>

// Vertex types.
enum : uint8_t {
    VERTEX_PLAIN = 0,
    VERTEX_FILLET = 1,    // a point of a fillet
    VERTEX_ARC = 3,       // a corner rounded with the radius in ArcValue
    VERTEX_PROJECTED = 4, // a point projected onto an outline
};

struct EditVertex {
    double X = 0;
    double Y = 0;
    // Screen column and row on the object's view; 0 without a view.
    int32_t Col = 0;
    int32_t Row = 0;
    uint8_t Type = VERTEX_PLAIN;
    // Fillet radius at the corner, map units; meaningful for VERTEX_ARC.
    double ArcValue = 0;

    friend bool operator==(const EditVertex&, const EditVertex&) = default;
};
