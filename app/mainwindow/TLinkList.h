#pragma once
// The object-link marks of the main window: reference points the user drops
// on the map to measure chains. They live in the window's memory only, from
// its creation to its destruction; nothing of them is saved. The list owns
// its marks (TLinkParam), in the order they were added.
//
// A chain runs from a start mark through intermediate marks to an end mark;
// while a chain is open its last mark is joined to the mouse. Lengths are
// map distances; the running total grows over intermediate and end marks
// and only an end mark sets it back to 0.

#include "app/mainwindow/TLinkParam.h"
#include "foundation/geometry/TDblPoint.h"
#include "foundation/persistence/TObjectList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TLinkList : public TObjectList {
public:
    // One drawn segment of a chain, map units, with its label: empty when
    // the mark's lengths are not labelled. Purple labels are the lengths of
    // the segments into an intermediate mark; the others take the label
    // colour of the window.
    struct Segment {
        TDblPoint From;
        TDblPoint To;
        std::string Label;
        bool Purple = false;
        friend bool operator==(const Segment&, const Segment&) = default;
    };
    struct Chains {
        std::vector<Segment> Segments;
        // The last label written, for the operation line; empty when none.
        std::string OperText;
    };

    TLinkList() = default;

    // The marks are drawn only while this is on; on at creation.
    bool Shown() const { return FShown; }
    void SetShown(bool value) { FShown = value; }
    // The map point under the mouse (map units), followed on every move.
    double CursorX() const { return FCursorX; }
    double CursorY() const { return FCursorY; }
    void SetCursor(double x, double y)
    {
        FCursorX = x;
        FCursorY = y;
    }

    TLinkParam& Mark(int index) const;
    void AddMark(double x, double y, uint8_t kind);
    // The last mark in list order with both |X - mark X| and |Y - mark Y|
    // below the tolerance, as a snap point; none when no mark is that near.
    std::optional<TDblPoint> FindNear(double tolerance, double x, double y) const;
    // The segments and labels of all chains with the mouse at the cursor
    // point.
    Chains BuildChains() const;

    // The label colour after the key A: purple, teal, red, green, blue,
    // magenta, maroon, navy and back to purple (0x00BBGGRR). A colour
    // outside the cycle is kept.
    static uint32_t NextLabelColor(uint32_t color);
    static constexpr uint32_t FIRST_LABEL_COLOR = 0x800080;

private:
    bool FShown = true;
    double FCursorX = 0;
    double FCursorY = 0;
};
