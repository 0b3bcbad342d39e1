#pragma once
// The callout-note layer: text blocks at an anchor, joined by a leader line
// to a target point, kept in an object store (store kind 6). A text layer
// with item type 13 and list code 0xF00C; notes are usually generated, one
// per object of a source layer, their text taken from the object's
// attribute card through a template.
//
// Settings record: the text layer's record, then note type (1), leader base
// (1), leader line (12), text template (256, written whole), text-from-
// database flag (1), source layer name (256, written whole), horizontal and
// vertical alignment (int32 each), stem height, stem width, arrow size, text
// angle (doubles), show text background (1), background colour (4), text
// height (double). The two texts keep the bytes after them as read.
//
// A note record (StoreRecords.h, NOTE_*) holds the object code, anchor (the
// origin of the first text line), target, leader attach value, text height
// (hundredths), angle (radians), alignment bytes, the note's box (hundredths)
// and a 32-bit value carried from the located object; the text's lines are
// separated by carriage returns.
//
// The class is split by topic:
//   TNoteLayer.cpp        settings, record hooks, editing, the note box
//   TNoteLayer_Draw.cpp   DrawToDC
//   TNoteLayer_Cards.cpp  texts from the cards, CreateNotes, UpdateTexts

#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/FixedTextField.h"
#include "mapmodel/notes/NoteLeaderLine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>

constexpr uint16_t LC_NOTE_LAYER = 0xF00C;
constexpr int NOTE_TEXT_CAPACITY = 255;

// Texts the layer gives generated notes.
inline constexpr const char* NOTE_NO_DATA = "Нет данных!";
inline constexpr const char* NOTE_NO_CARD = "Нет паспорта!";
inline constexpr const char* NOTE_REPEATED_CARD = "Повторная сноска!";

class TNoteLayer : public TTextLayer {
public:
    explicit TNoteLayer(TMapObj* owner);

    static void RegisterKind();

    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    std::string GetKindName() override { return "Сноска"; }

    // Draws the notes of the store (store kind 6) in the layer's text style;
    // nothing without a store or without the style. `pixelsPerMM` is not
    // used.
    void DrawToDC(Canvas& dc, const TRectDouble& frame, double pixelsPerMM, int32_t x1, int32_t y1, int32_t x2,
                  int32_t y2) override;

    // A hit resets the caller's object to an empty note (making one when the
    // caller passed none); the caller keeps owning it.
    std::optional<TDblPoint> FindNearestVertex(TEditObjPtr& obj, double x, double y, double radius,
                                               double scale) override;
    // The first note with that object code, with its stored height (not the
    // layer's, whatever the same-height flag) and no box.
    TEditObjPtr FindByCode(int32_t objectCode) override;
    // Notes are not exported to DXF.
    void ExportDXFEntities(DxfWriter&, int32_t&, double, const TRectDouble&) override {}

    // The text layer's checks and messages; the note's box is laid out
    // (ComputeNoteBox) and stored with it.
    bool AddObject(TEditObj& obj) override;
    // As the text layer's, the new version's box laid out first.
    bool ReplaceObject(TEditObj& obj) override;

    // Generates one note per object of the source layer (contour or line
    // layer; nothing for other kinds or without a source layer): with
    // `recreate` the store is made empty first; an object whose code already
    // has a note gets a "Повторная сноска!" note only with `recreate` and
    // `repeatedCard`, an object without a card a "Нет паспорта!" note only
    // with `recreate` and `noCard`. The source's name becomes the stored
    // source layer name.
    void CreateNotes(bool recreate, bool noCard, bool repeatedCard);
    // Refills the text of the first note of each card code from the card and
    // writes it back. Nothing without a source layer.
    void UpdateTexts();

    // The note's text from the card of its object code through the text
    // template: "Нет данных!" when the card cannot be reached or the
    // expansion is empty (also without a linked table).
    void FillNoteTextFromCard(TAMObject& note);
    // Adds the note built from a generated record when the rules of
    // CreateNotes allow it; `codes` are the object codes that have notes and
    // grow by each note added. True when a note was added.
    bool AddNoteFromCard(const TAMObject& note, bool recreate, bool noCard, bool repeatedCard,
                         std::unordered_set<int32_t>& codes);
    // Lays the note's lines out in map units and sets its box: the last
    // line's band of the text's total height, and the target.
    void ComputeNoteBox(TEditObj& obj) const;

    double GetTextHeight() const { return TextHeight; }
    void SetTextHeight(double height) { TextHeight = height; }

    // Frame kind: 0 shelf, 1 leg, 2 rectangle, 3 rounded rectangle, 4 none
    // chosen (drawn as a shelf).
    uint8_t NoteType = 0;
    // Mark at the target: 0 point, 1 circle, 2 arrow, 3 none chosen (drawn
    // as a point).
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
    // Kept for the note editor.
    uint8_t ShowTextBackground = 0;
    uint32_t BackgroundColor = 0xFFFFFF;
    // Map units.
    double TextHeight = 10.0;
    // Every note drawn with TextHeight; not stored.
    bool SameHeight = false;
    // The layer whose objects get notes; found by name by the layer dialog,
    // not stored, not owned.
    TMapLayer* SourceLayer = nullptr;

protected:
    uint8_t EditKind() const override;
    uint16_t NewStoreKind() const override;
    void FillEditObj(TEditObj& obj, TAMObject& object, int32_t block, int32_t record, bool withLocator) override;
    // The note as laid out by ComputeNoteBox: its box is taken from the
    // object.
    TAMObject StoredObjectFrom(const TEditObj& obj) const override;
    // The store is a note store and writable; anchor, target, height and box
    // within its range.
    bool CheckStorable(const TEditObj& obj) override;
    // A note kept by a delete of the selection goes back whole, its header
    // and text. (A selection tests the note's stored box: the text layer's
    // RecordBox reads the box of the record's kind.)
    void PutKeptRecord(TAMObject& object) override;
    // Moves anchor and target; the box becomes the box of its moved corners
    // (the directory places a note by its box). Height, angle and text are
    // kept.
    void TransformRecord(TAMObject& object, const AffineMap& map) const override;

private:
    // The store's note records, read in order (a damaged block ends there).
    template <typename Each> void ForEachNote(Each each);
    // Object codes of every stored note.
    std::unordered_set<int32_t> StoredCodes();
    // Adds the generated note of the source object (its code and target in
    // hundredths).
    bool GenerateNote(int32_t code, int32_t targetX, int32_t targetY, bool recreate, bool noCard,
                      bool repeatedCard, std::unordered_set<int32_t>& codes);
};

// The template's expansion: every character copied, except that "[" starts
// a field name ending at "]" or at the end of the template, replaced by
// `fieldText` of that name. Cut at 255 characters, the capacity of a stored
// note text (single-byte code page: one byte each).
std::string ExpandNoteTemplate(const std::string& pattern,
                               const std::function<std::string(const std::string& field)>& fieldText);
