#pragma once
// The lexical shape of an SQL text, as SQLite reads it: enough to tell the
// words and names of a query from its literals and comments. Local SQL uses
// it to find the tables a query names and to refuse texts that do more than
// read before anything of them runs.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class SqlTokenKind {
    Word,       // a plain name or keyword: letters, digits, "_", "$", any non-ASCII
    QuotedName, // "name" (quotes doubled inside)
    OtherName,  // [name] or `name` (back quotes doubled inside)
    String,     // 'text' (quotes doubled inside)
    Blob,       // X'hex'
    Number,
    Parameter,  // ?, ?7, :name, @name, $name
    Symbol,     // any other single character (";", "(", ",", "=", ...)
};

struct SqlToken {
    SqlTokenKind Kind = SqlTokenKind::Symbol;
    // Words, numbers, parameters and symbols as written; names and strings
    // without their quotes, doubled quotes made single.
    std::string Text;
    size_t Offset = 0; // byte offset of the token in the text
    // A literal or quoted name that ran to the end of the text without its
    // closing mark. (A block comment left open hides the rest of the text
    // from SQLite as well, so it ends the tokens silently.)
    bool Unterminated = false;
};

// The tokens in text order; blanks and comments ("-- to the line end",
// "/* ... */") are skipped. Never throws.
std::vector<SqlToken> TokenizeSql(std::string_view text);
