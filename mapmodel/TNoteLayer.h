#pragma once
// The callout-note layer: text blocks at an anchor, joined by a leader line
// to a target point, kept in an object store (store kind 6). A text layer
// with item type 13 and list code 0xF00C.
//
// Settings record: the text layer's record, then note type (1), leader base
// (1), leader line (12), text template (256, written whole), text-from-
// database flag (1), source layer name (256, written whole), horizontal and
// vertical alignment (int32 each), stem height, stem width, arrow size, text
// angle (doubles), show text background (1), background colour (4), text
// height (double). The two texts keep the bytes after them as read.

#include "mapmodel/FixedTextField.h"
#include "mapmodel/NoteLeaderLine.h"
#include "mapmodel/TTextLayer.h"

#include <cstdint>
#include <string>

constexpr uint16_t LC_NOTE_LAYER = 0xF00C;
constexpr int NOTE_TEXT_CAPACITY = 255;

class TNoteLayer : public TTextLayer {
public:
    explicit TNoteLayer(TMapObj* owner);

    static void RegisterKind();

    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    std::string GetKindName() override { return "Сноска"; }

    double GetTextHeight() const { return TextHeight; }
    void SetTextHeight(double height) { TextHeight = height; }

    // Frame kind: 0 shelf, 1 leg, 2 rectangle, 3 rounded rectangle, 4 none
    // chosen (drawn as a shelf).
    uint8_t NoteType = 0;
    // Mark at the target: 0 point, 1 circle, 2 arrow, 3 none chosen.
    uint8_t LeaderBase = 0;
    NoteLeaderLine LeaderLine;
    // Literal characters and field names in square brackets.
    FixedTextField TextTemplate{NOTE_TEXT_CAPACITY};
    // Kept for the layer dialog; the layer does not consult it.
    uint8_t TextFromDataBase = 1;
    FixedTextField SourceLayerName{NOTE_TEXT_CAPACITY};
    // For new notes: GDI alignment values (0 left, 6 centre, 2 right; 0 top,
    // 24 baseline, 8 bottom).
    int32_t HorzAlign = 0;
    int32_t VertAlign = 24;
    // Offset of a generated note's anchor from its target, north and east,
    // map units.
    double StemHeight = 10.0;
    double StemWidth = 10.0;
    // Length of the arrow barbs, map units.
    double ArrowSize = 5.0;
    // Radians counter-clockwise from east.
    double TextAngle = 0;
    uint8_t ShowTextBackground = 0;
    uint32_t BackgroundColor = 0xFFFFFF;
    // Map units.
    double TextHeight = 10.0;
    // Every note drawn with TextHeight; not stored.
    bool SameHeight = false;
    // The layer whose objects get notes; found by name by the layer dialog,
    // not stored, not owned.
    TMapLayer* SourceLayer = nullptr;
};
