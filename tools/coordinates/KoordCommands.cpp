/*
 * Turns one typed line into a list of commands and plays that list on a catalogue object. The
 * parser eats the line from the front, and its helpers for angles and coordinates take their
 * characters off the same string, so each must leave it at the start of the next token. Running
 * the list steps one traverse state, which RunKoordTraverse seeds from the current vertex and its
 * heading. Parsing does not touch the object, so a line that raises has laid nothing.
 */
#include "tools/coordinates/KoordCommands.h"

#include "foundation/persistence/TextHelpers.h"
#include "foundation/survey/KrdAngles.h"
#include "mapmodel/map/MapGeometry.h"
#include "mapmodel/store/TEditObj.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"

#include <cmath>

TStringList KoordCommandList;

void AddKoordCommandToHistory(TStringList& history, const std::string& line)
{
    if (history.Count() == 0) {
        history.Insert(0, line);
    } else if (history[0] != line) {
        // Walks from the end so that a deletion does not shift entries still to be visited.
        for (int i = history.Count() - 1; i >= 0; --i)
            if (AnsiSameText(history[i], line))
                history.Delete(i);
        history.Insert(0, line);
    }
    // Runs even when the line was already on top, so a history that was too long beforehand is cut
    // as well.
    while (history.Count() > KOORD_HISTORY_SIZE)
        history.Delete(history.Count() - 1);
}

namespace {

// Degrees, then optional "/minutes" and "/seconds".
double CutAngle(std::string& rest)
{
    double degrees = CutNumber(rest);
    double minutes = 0;
    double seconds = 0;
    // Seconds are looked for only after minutes: "45/30/15" gives 45, 30 and 15, while "45" leaves
    // both parts at zero.
    if (!rest.empty() && rest[0] == '/') {
        rest.erase(0, 1);
        minutes = CutNumber(rest);
        if (!rest.empty() && rest[0] == '/') {
            rest.erase(0, 1);
            seconds = CutNumber(rest);
        }
    }
    return KrdDmsToRad(degrees, minutes, seconds);
}

// The coordinate commands: "x"/"y" and, with a lower-case "d" after them,
// the increments.
void CutCoordinate(std::string& rest, TKoordCommand& command, uint8_t absolute, uint8_t increment)
{
    if (rest.size() > 1 && rest[1] == 'd') {
        command.Kind = increment;
        rest.erase(0, 2);
    } else {
        command.Kind = absolute;
        rest.erase(0, 1);
    }
    command.Value = CutNumber(rest);
}

} // namespace

void ParseKoordCommands(const std::string& line, TKoordCommandList& list)
{
    std::string rest = line;
    for (;;) {
        rest = Trim(rest);
        if (rest.empty())
            return;
        size_t keyEnd = 0;
        Utf8Next(rest, keyEnd);
        const std::string key = AnsiLowerCase(std::string_view(rest).substr(0, keyEnd));
        // Appended before the key is known: "(" and "=" rely on the default KOORD_NONE, and an
        // unknown character leaves such an entry at the end of the list when it raises.
        TKoordCommand& command = list.emplace_back();
        if (key == "u") {
            // A sign right after the letter makes it a turn, so "u-30" turns by 30 degrees and
            // does not set a bearing of minus 30.
            const bool turn = rest.size() > 1 && (rest[1] == '+' || rest[1] == '-');
            if (turn) {
                const bool negative = rest[1] == '-';
                command.Kind = KOORD_TURN;
                rest.erase(0, 2);
                command.Value = CutAngle(rest);
                // The sign was cut off first so that it covers the whole angle: "u-10/30" becomes
                // minus 10.5 degrees, not minus 10 degrees plus 30 minutes.
                if (negative)
                    command.Value = -command.Value;
            } else {
                command.Kind = KOORD_DIRECTION;
                rest.erase(0, 1);
                command.Value = CutAngle(rest);
            }
        } else if (key == "x") {
            CutCoordinate(rest, command, KOORD_X, KOORD_DX);
        } else if (key == "y") {
            CutCoordinate(rest, command, KOORD_Y, KOORD_DY);
        } else if (key == "*") {
            command.Kind = KOORD_LAY;
            rest.erase(0, 1);
        } else if (key == "(" || key == "=") {
            rest.erase(0, 1);
        } else if (key.size() == 1 && std::string_view("-0123456789").find(key[0]) != std::string_view::npos) {
            // Nothing is erased here because the character belongs to the number. A negative
            // distance moves against the direction.
            command.Kind = KOORD_DISTANCE;
            command.Value = CutNumber(rest);
        } else {
            // "\n\r" in this order, and a Latin "C" in "Cимвол", are the
            // message as users know it.
            throw Exception("Ошибка в синтаксисе строки!\n\rCимвол " + key + " не допустим!");
        }
    }
}

void RunKoordCommands(const TKoordCommandList& list, TEditObj& obj, KoordTraverse& state)
{
    for (const TKoordCommand& command : list) {
        switch (command.Kind) {
        case KOORD_DISTANCE:
            // A position that was only set becomes a vertex before the move. With Theta 0, "x100
            // y200 50" lays (100, 200) and then (150, 200).
            if (state.Pending)
                obj.SetNextPoint(state.X, state.Y);
            state.X += command.Value * std::cos(state.Theta);
            state.Y += command.Value * std::sin(state.Theta);
            obj.SetNextPoint(state.X, state.Y);
            state.Pending = false;
            break;
        case KOORD_DIRECTION:
            state.Theta = command.Value;
            break;
        case KOORD_TURN:
            state.Theta += command.Value;
            break;
        case KOORD_X:
            state.X = command.Value;
            state.Pending = true;
            break;
        case KOORD_Y:
            state.Y = command.Value;
            state.Pending = true;
            break;
        case KOORD_DX:
            state.X += command.Value;
            state.Pending = true;
            break;
        case KOORD_DY:
            state.Y += command.Value;
            state.Pending = true;
            break;
        case KOORD_LAY:
            obj.SetNextPoint(state.X, state.Y);
            state.Pending = false;
            break;
        default:
            break;
        }
    }
}

bool RunKoordTraverse(const TKoordCommandList& list, TEditObj& obj)
{
    const int count = obj.Count();
    const int start = obj.Current();
    if (list.empty() || count == 0 || start < 0 || start >= count)
        return false;
    const bool startIsLast = start == count - 1;
    const TDblPoint p{obj.GetX(start), obj.GetY(start)};
    const int markIndex = startIsLast ? 0 : start + 1;
    const TDblPoint q{obj.GetX(markIndex), obj.GetY(markIndex)};
    KoordTraverse state;
    double distance = 0;
    // Only the direction is used, so a distance typed without a "u" before it runs along the side
    // P to Q.
    PointDistanceDirection(p, q, distance, state.Theta);
    state.X = p.X;
    state.Y = p.Y;
    // Overwriting walks over the vertices after P, the mark among them:
    // there is no untouched mark left to remove, and removing the vertex
    // after the last one laid would take one the traverse never reached.
    const bool overwrites = obj.EditMode() == EDIT_OVERWRITE && count > 1;
    // The overwrite test is settled before this call because laying vertices can change Count.
    RunKoordCommands(list, obj, state);
    if (overwrites)
        return true;
    // In insert mode the laid vertices went in between P and Q, so the
    // vertex after the last one laid is Q.
    obj.SetCurrent(startIsLast ? 0 : obj.NextIndex(obj.Current()));
    // Example: P is vertex 1 and two vertices were laid as 2 and 3, so Q moved from 2 to 4 and is
    // deleted there.
    obj.DeleteCurrentPoint();
    return true;
}
