#pragma once
// One map note as the notes window and the notes table exchange it. The
// note's text is not part of it: the window edits the table's memo field of
// the current record directly. Texts are UTF-8, kept within the capacities of
// their table fields (characters of the table's single-byte code page).

#include "platform/core/DateTime.h"

#include <cstdint>
#include <string>

constexpr int MEMO_LOGIN_CAPACITY = 12; // "Who", "WhoEdit"
constexpr int MEMO_TEXT_CAPACITY = 40;  // "Whu", "Type"

struct TMemoData {
    double X = 0; // north, map units
    double Y = 0; // east
    int32_t Tag = 0; // the window's own; not stored in the table
    std::string Who;     // author, capacity 12
    std::string WhoEdit; // author of the last change, capacity 12
    TDateTime DateIn = 0;   // when the note was written
    TDateTime DateEdit = 0; // when it was last changed
    std::string Whu;  // recipient, capacity 40
    std::string Type; // note type, capacity 40
};
