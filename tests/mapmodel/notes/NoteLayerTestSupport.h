#pragma once
// Fixtures of the callout-note layer tests: the program's simple style file
// with the layer's text style, a note layer on a fresh store, note records
// built from plain values and the store's notes read back.
//
// The view of the drawing tests: map units 0..100 in X and Y on a 400 × 400
// device, so a store point (X, Y) in hundredths is drawn at (Y / 25,
// (10000 − X) / 25), and 25 hundredths make one pixel.

#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TTextStyle.h"
#include "mapmodel/notes/TNoteLayer.h"
#include "mapmodel/store/TAMObject.h"
#include "tests/support/TestSupport.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class TTalvLayer;

constexpr int32_t NOTE_STYLE = 399999;
constexpr uint32_t NOTE_TEXT_COLOR = 0x0000FF;  // red
constexpr uint32_t NOTE_LEADER_COLOR = 0xFF0000; // blue
constexpr int NOTE_DEVICE = 400;

// The program's simple style file with one text style, for one test.
class NoteStyleScope {
public:
    explicit NoteStyleScope(bool transparent = true, uint32_t backColor = 0xFFFFFF);
    ~NoteStyleScope();
    NoteStyleScope(const NoteStyleScope&) = delete;
    NoteStyleScope& operator=(const NoteStyleScope&) = delete;

private:
    TFileStyle FFile;
    TFileStyle* FOld;
};

// A note record's values, hundredths of the map unit where they are
// coordinates.
struct NoteValues {
    int32_t Code = 0;
    std::string Text;
    int32_t AnchorX = 0, AnchorY = 0;
    int32_t TargetX = 0, TargetY = 0;
    int32_t Attach = 0;
    int32_t Height = 0;
    double Angle = 0;
    uint8_t HAlign = 0, VAlign = 24;
    int32_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    int32_t Kept = 0;

    friend bool operator==(const NoteValues&, const NoteValues&) = default;
};
std::ostream& operator<<(std::ostream& os, const NoteValues& n);

TAMObject MakeNote(const NoteValues& values);
// Every note of the store in block and record order.
std::vector<NoteValues> StoredNotes(TTalvLayer& store);

// A visible note layer named "Сноски" on a new store <dir>/notes.&qz holding
// the notes (added through the store, so their boxes are as given).
struct NoteLayerOn {
    explicit NoteLayerOn(const std::vector<NoteValues>& notes = {});
    TempDir dir;
    std::unique_ptr<TNoteLayer> layer;
};
