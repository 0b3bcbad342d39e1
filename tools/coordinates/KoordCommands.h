#pragma once
// The traverse command line of the coordinate catalogue: a line of short
// commands (directions, turns, distances, absolute or relative coordinates,
// "lay a point") parsed into a list and run against the catalogue object
// from its current vertex. Directions are bearings in radians from the
// X axis (north) turning towards Y (east); distances and coordinates are
// map units (metres).

#include "platform/core/TStringList.h"
#include "tools/coordinates/LoadKoordCommands.h"

#include <cstdint>
#include <string>
#include <vector>

class TEditObj;

// Command kinds.
enum : uint8_t {
    KOORD_NONE = 0,      // "(" or "=": does nothing
    KOORD_DISTANCE = 1,  // a number: move along the direction and lay
    KOORD_DIRECTION = 2, // u angle
    KOORD_TURN = 3,      // u+angle, u-angle (stored negated)
    KOORD_X = 4,         // x number
    KOORD_Y = 5,         // y number
    KOORD_DX = 6,        // xd number
    KOORD_DY = 7,        // yd number
    KOORD_LAY = 8,       // *
};

struct TKoordCommand {
    uint8_t Kind = KOORD_NONE;
    // Metres for distances and coordinates, radians for directions and
    // turns; nothing for the other kinds.
    double Value = 0;
};
// One run's commands, in the order typed.
using TKoordCommandList = std::vector<TKoordCommand>;

// The program-wide history of lines run, most recent first, at most
// KOORD_HISTORY_SIZE lines; every catalogue window shows it. Filled at
// start-up by LoadKoordCommands, never saved.
extern TStringList KoordCommandList;
constexpr int KOORD_HISTORY_SIZE = 20;

// Puts a line run at the top of a history: an equal line at the top stays
// as it is; otherwise entries equal to it regardless of letter case go and
// it is inserted first. The oldest entries then go beyond
// KOORD_HISTORY_SIZE. An empty line is an entry like any other.
void AddKoordCommandToHistory(TStringList& history, const std::string& line);

// Appends one command per token of the line. A character that is no
// command raises Exception "Ошибка в синтаксисе строки!\n\rCимвол <c> не
// допустим!"; a number that does not convert raises the conversion's
// EConvertError. Commands parsed before the error stay in the list.
void ParseKoordCommands(const std::string& line, TKoordCommandList& list);

// The traverse state of one run.
struct KoordTraverse {
    double X = 0;
    double Y = 0;
    double Theta = 0; // radians
    // A position set by x, y, xd or yd and not yet laid.
    bool Pending = false;
};

// Runs the commands in order, laying vertices with TEditObj::SetNextPoint.
// A position still pending at the end lays nothing.
void RunKoordCommands(const TKoordCommandList& list, TEditObj& obj, KoordTraverse& state);

// The whole traverse on the object, without the marks and the table: from
// its current vertex P heading towards the next vertex Q (vertex 0 after the
// last), runs the commands and then removes the direction mark Q, so the
// laid vertices replace the side P -> Q. When the vertices were laid by
// overwriting (replace mode, more than one vertex) nothing is removed.
// False, with nothing changed, for an empty list, an object without
// vertices or without a current vertex.
bool RunKoordTraverse(const TKoordCommandList& list, TEditObj& obj);
