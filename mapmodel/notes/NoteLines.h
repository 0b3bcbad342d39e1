#pragma once
// The lines of a callout note's text as the note layer lays them out: the
// text is split at carriage returns and line feeds are dropped.

#include <string>
#include <vector>

struct NoteLines {
    // One entry per carriage return and one after the last (possibly
    // empty): the origin of entry i is i line steps from the anchor.
    std::vector<std::string> Lines;
    // Lines that count for the text's height: every line ended by a
    // carriage return, and a last line when it has characters.
    int Counted = 0;

    static NoteLines Split(const std::string& text);
    // The text without carriage returns and line feeds.
    static std::string Joined(const std::string& text);
};
