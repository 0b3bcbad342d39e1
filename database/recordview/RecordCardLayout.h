#pragma once
// The record card as a layout without widgets or documents: sheets in
// millimetres holding labels, map frames and the outline of the record's
// object. The record view fills a RecordCardInput from its bound data and
// the main window, builds the layout with the card settings and hands it to
// the record-card print handler, which turns it into a document and prints
// it. Tests build layouts from an input of their own.
//
// Positions are in millimetres from the inner top-left corner of the sheet
// (or of the map frame for a label placed in it); map coordinates are in
// metres, X north and Y east.

#include "foundation/geometry/TDblPoint.h"
#include "foundation/persistence/DBPrintSettings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One field row of the card.
struct RecordCardRow {
    std::string Caption;
    std::string Value;
    // A memo gets a row of 9 mm with its value wrapped over two lines and a
    // bit; a memo that links to a file gets no row on a dataset's card.
    bool Memo = false;
    bool Link = false;
};

// The record's map object, as far as the card needs it.
struct RecordCardObject {
    // The object kind of the object under edit (contour 1, line 2, ...).
    uint8_t Kind = 0;
    // Bounding box, metres.
    double XMin = 0;
    double YMin = 0;
    double XMax = 0;
    double YMax = 0;
    std::vector<TDblPoint> Vertices;
};

// What the card is made from.
struct RecordCardInput {
    // A dataset's card: values in the caption height and memo rows; a set's
    // card: the value font keeps its default height.
    bool FromDataSet = false;
    // The dataset's name or the set's display name; empty prints no title.
    std::string Title;
    // Below 0: the id is not known.
    int32_t RecordId = -1;
    std::vector<RecordCardRow> Rows;
    std::optional<RecordCardObject> Object;
    // The main window's scale denominator and its map file.
    double CurrentScale = 0;
    std::string MapFileName;
    // The date and time printed beside the sheet number.
    std::string DateTimeText;
};

enum class CardAlign : uint8_t { Left = 0, Center = 1, Right = 2 };
enum class CardVAlign : uint8_t { Top = 0, Center = 1, Bottom = 2 };

// Anchor bits of a label.
enum : uint8_t {
    CARD_ANCHOR_TOP = 1,
    CARD_ANCHOR_RIGHT = 2,
    CARD_ANCHOR_CENTER_H = 4,
};

struct CardLabel {
    std::string Text;
    std::string FontName = "Arial";
    double FontHeight = 3.5;
    bool Bold = false;
    bool Italic = false;
    CardAlign Align = CardAlign::Left;
    CardVAlign VAlign = CardVAlign::Top;
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
    uint8_t Anchors = 0;
    bool WordWrap = false;
    // The four border lines, all visible or all hidden.
    bool Borders = false;
    double BorderWidth = 0;
    double MarginLeft = 0;
    double MarginRight = 0;
    bool Opaque = false;
};

// A map frame: the map of MapFileName at the scale, centred on the point.
// A frame has no inner margins: its inner size is its size.
struct CardMapFrame {
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
    double ScaleDenominator = 0;
    double CenterX = 0;
    double CenterY = 0;
    bool Borders = false;
    double BorderWidth = 0;
    std::string MapFileName;
    // Labels placed in the frame (the scale label when it lies inside).
    std::vector<CardLabel> Labels;
};

// The record's object drawn over its map frame, transparent.
struct CardOutline {
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
    double ScaleDenominator = 0;
    double MapX = 0;
    double MapY = 0;
    bool IsLine = false;
    std::vector<TDblPoint> Vertices;
};

struct CardSheet {
    // A new document's sheet.
    double Width = 210;
    double Height = 297;
    double MarginLeft = 15;
    double MarginTop = 15;
    double MarginRight = 15;
    double MarginBottom = 15;
    std::vector<CardLabel> Labels;
    std::vector<CardMapFrame> Frames;
    std::vector<CardOutline> Outlines;

    double InnerWidth() const { return Width - MarginLeft - MarginRight; }
    double InnerHeight() const { return Height - MarginTop - MarginBottom; }
};

struct RecordCardLayout {
    std::vector<CardSheet> Sheets;
};

// The card of one record by the settings.
RecordCardLayout BuildRecordCard(const RecordCardInput& input, const DBPrintSettings& settings);

// The scale denominator of a map frame of the given inner size (mm) by the
// settings: the window's scale, fitted to the object, or the fixed scale.
// A fitted or window scale below MapScale becomes MapScale when the settings
// ask for a least scale, and one of 0 or less (an object without extent)
// always does.
double CardMapScale(const DBPrintSettings& settings, const RecordCardInput& input, double frameWidth,
                    double frameHeight);

// What prints a record card: the settings and the built layout. The main
// window installs it; empty does nothing.
using RecordCardPrintHandler = std::function<void(const RecordCardLayout&, const DBPrintSettings&)>;
RecordCardPrintHandler& RecordCardPrinter();
