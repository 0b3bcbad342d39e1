/*
 * Splits note text into lines, or strips its line breaks.
 */
#include "mapmodel/notes/NoteLines.h"

NoteLines NoteLines::Split(const std::string& text)
{
    NoteLines out;
    out.Lines.emplace_back();
    for (char c : text) {
        if (c == '\r')
            out.Lines.emplace_back();
        else if (c != '\n')
            out.Lines.back() += c;
    }
    // "A\rB\r" gives three entries, the last empty, so Counted is 2; empty text gives 0.
    out.Counted = int(out.Lines.size()) - (out.Lines.back().empty() ? 1 : 0);
    return out;
}

std::string NoteLines::Joined(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}
