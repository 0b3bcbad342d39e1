/*
 * Splits an SQL text into tokens in one pass from left to right, without checking its grammar.
 * TokenizeSql looks at the character at pos, picks a rule and moves pos past what that rule took;
 * blanks and comments leave no token. Enclosed handles the quoted forms and shares pos with the
 * main loop. The order of the rules matters, since an X can open a blob as well as a word.
 */
#include "platform/db/SqlTokenizer.h"

#include <algorithm>
#include <iterator>

namespace {

bool IsWordStart(unsigned char c)
{
    // Bytes from 0x80 up count as letters, so a UTF-8 name stays in one token.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsWordChar(unsigned char c)
{
    return IsWordStart(c) || (c >= '0' && c <= '9') || c == '$';
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A run enclosed in `close`, where a doubled close mark (when `doubled`)
// stands for one. pos is on the opening mark; it ends after the closing one.
SqlToken Enclosed(std::string_view text, size_t& pos, SqlTokenKind kind, char close, bool doubled)
{
    SqlToken t;
    t.Kind = kind;
    t.Offset = pos;
    ++pos;
    for (;;) {
        // The text ended before the closing mark: what was gathered is kept and the token flagged,
        // with pos left at the end.
        if (pos >= text.size()) {
            t.Unterminated = true;
            return t;
        }
        const char c = text[pos++];
        if (c == close) {
            // With doubling, 'it''s' gives the text it's. Without it the first close mark ends the
            // run.
            if (doubled && pos < text.size() && text[pos] == close) {
                t.Text += close;
                ++pos;
                continue;
            }
            return t;
        }
        t.Text += c;
    }
}

// Literals and quoted names: opening mark, closing mark, whether a doubled
// closing mark stands for one.
struct Quote {
    unsigned char Open;
    char Close;
    SqlTokenKind Kind;
    bool Doubled;
};
const Quote QUOTES[] = {
    {'\'', '\'', SqlTokenKind::String, true},
    {'"', '"', SqlTokenKind::QuotedName, true},
    {'`', '`', SqlTokenKind::OtherName, true},
    {'[', ']', SqlTokenKind::OtherName, false},
};

} // namespace

std::vector<SqlToken> TokenizeSql(std::string_view text)
{
    std::vector<SqlToken> tokens;
    size_t pos = 0;
    const size_t n = text.size();
    // Looking past the end gives 0, which matches no tested character, so the rules can look ahead
    // without their own bounds checks.
    const auto at = [&](size_t i) -> unsigned char { return i < n ? static_cast<unsigned char>(text[i]) : 0; };
    while (pos < n) {
        const unsigned char c = at(pos);
        if (IsBlank(c)) {
            ++pos;
            continue;
        }
        if (c == '-' && at(pos + 1) == '-') {
            const size_t eol = text.find('\n', pos);
            pos = eol == std::string_view::npos ? n : eol + 1;
            continue;
        }
        if (c == '/' && at(pos + 1) == '*') {
            const size_t end = text.find("*/", pos + 2);
            pos = end == std::string_view::npos ? n : end + 2;
            continue;
        }
        const Quote* quote = std::find_if(std::begin(QUOTES), std::end(QUOTES),
            [&](const Quote& q) { return q.Open == c; });
        if (quote != std::end(QUOTES)) {
            tokens.push_back(Enclosed(text, pos, quote->Kind, quote->Close, quote->Doubled));
            continue;
        }
        // Must come before the word rule, which would take the X as a name. Enclosed starts at the
        // quote, so Offset is set back to the X; X'0AFF' gives the text 0AFF.
        if ((c == 'x' || c == 'X') && at(pos + 1) == '\'') {
            const size_t start = pos++;
            SqlToken t = Enclosed(text, pos, SqlTokenKind::Blob, '\'', false);
            t.Offset = start;
            tokens.push_back(std::move(t));
            continue;
        }
        SqlToken t;
        t.Offset = pos;
        if (IsWordStart(c)) {
            t.Kind = SqlTokenKind::Word;
            while (pos < n && IsWordChar(at(pos)))
                ++pos;
        } else if (IsDigit(c) || (c == '.' && IsDigit(at(pos + 1)))) {
            // Digits, hexadecimal digits, a point, an exponent with its sign:
            // SQLite itself rejects a malformed number.
            t.Kind = SqlTokenKind::Number;
            while (pos < n) {
                const unsigned char d = at(pos);
                // A sign belongs to the number only after an exponent: 1e+5 is one token. In a
                // hexadecimal number E is a digit, so 0x1e+5 gives 0x1e, + and 5.
                if ((d == 'e' || d == 'E') && (at(pos + 1) == '+' || at(pos + 1) == '-')
                    && !(at(t.Offset) == '0' && (at(t.Offset + 1) == 'x' || at(t.Offset + 1) == 'X')))
                    pos += 2;
                else if (IsWordChar(d) || d == '.')
                    ++pos;
                else
                    break;
            }
        } else if (c == '?') {
            t.Kind = SqlTokenKind::Parameter;
            ++pos;
            while (pos < n && IsDigit(at(pos)))
                ++pos;
        } else if ((c == ':' || c == '@' || c == '$') && IsWordChar(at(pos + 1))) {
            t.Kind = SqlTokenKind::Parameter;
            ++pos;
            while (pos < n && IsWordChar(at(pos)))
                ++pos;
        } else {
            t.Kind = SqlTokenKind::Symbol;
            ++pos;
        }
        t.Text = std::string(text.substr(t.Offset, pos - t.Offset));
        tokens.push_back(std::move(t));
    }
    return tokens;
}
