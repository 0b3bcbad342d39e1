#pragma once
// What drawing the database card of a stored contour or line object needs
// from the database side: the linked dataset, positioned by object code,
// and the view form that holds the card placement settings and draws the
// card.

#include <cstdint>

// Card placement settings of a view form. Distances in map units.
struct DBCardPlacement {
    // 0 the middle of the line, 1 Distance from the start, 2 Distance from
    // the end, 3 Percent of the length, 4 from Start every Step, 5 the line
    // cut into pieces of about Step, a card in the middle of each.
    int Mode = 0;
    double Start = 0;
    double Step = 0;
    double Distance = 0;
    double Percent = 50;
    bool AlongLine = false;
    bool Upright = false;
};

// One card as the form draws it: position (map units), leader offsets (map
// units) and angle (radians).
struct DBCard {
    double X = 0;
    double Y = 0;
    double dX = 0;
    double dY = 0;
    double Angle = 0;
};

class DBCardDataSet {
public:
    virtual ~DBCardDataSet() = default;
    virtual void GotoRecordCode(int32_t code) = 0;
    virtual int32_t GetRecordCode() = 0;
};

class DBCardForm {
public:
    virtual ~DBCardForm() = default;
    virtual DBCardPlacement Placement() const = 0;
    virtual void DrawCard(const DBCard& card) = 0;
};

// A tiny step would otherwise place millions of cards along one line.
constexpr int MAX_CARDS_PER_OBJECT = 1000;
