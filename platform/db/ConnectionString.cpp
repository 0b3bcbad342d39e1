/*
 * Reads a connection string into an ordered list of pairs and writes such a list back as text.
 * Parse walks the text once with a single index and hands each finished pair to SetValue, which
 * settles duplicates. ToString adds the quotes and doubled characters that Parse takes away, so
 * its output can be parsed again. Every access by key goes through IndexOf, which holds the
 * comparison rule.
 */
#include "platform/db/ConnectionString.h"

#include "platform/core/CodePage.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string TrimBlanks(const std::string& s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Errors carry the position only: the text itself may hold a password.
[[noreturn]] void Fail(const char* what, size_t pos)
{
    throw EConnectionStringError(std::string("Неверная строка подключения: ") + what + " (позиция " +
                                 std::to_string(pos + 1) + ")");
}

} // namespace

ConnectionString ConnectionString::Parse(const std::string& text)
{
    ConnectionString result;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        while (i < n && IsBlank(text[i]))
            ++i;
        if (i >= n)
            break;
        // Empty pairs are skipped, so "a=1;;b=2;" gives two pairs and no error.
        if (text[i] == ';') {
            ++i;
            continue;
        }
        const size_t keyStart = i;
        std::string key;
        bool hasEquals = false;
        while (i < n && text[i] != ';') {
            if (text[i] == '=') {
                // A doubled "=" belongs to the key and the first single one ends it: "a==b=c"
                // gives key "a=b" and value "c".
                if (i + 1 < n && text[i + 1] == '=') {
                    key += '=';
                    i += 2;
                    continue;
                }
                hasEquals = true;
                ++i;
                break;
            }
            key += text[i++];
        }
        // Trimmed before the check for an empty name, so " =5" is refused just like "=5".
        key = TrimBlanks(key);
        if (!hasEquals)
            Fail("нет знака \"=\"", keyStart);
        if (key.empty())
            Fail("пустое имя параметра", keyStart);

        while (i < n && IsBlank(text[i]))
            ++i;
        std::string value;
        if (i < n && (text[i] == '"' || text[i] == '\'')) {
            const char quote = text[i];
            const size_t quoteStart = i++;
            bool closed = false;
            while (i < n) {
                if (text[i] == quote) {
                    // A doubled quote is one character of the value; a single one closes it. In
                    // 'it''s' the value is it's.
                    if (i + 1 < n && text[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text[i++];
            }
            if (!closed)
                Fail("кавычка не закрыта", quoteStart);
            // Only blanks may stand between the closing quote and the ";" or the end of the text.
            while (i < n && IsBlank(text[i]))
                ++i;
            if (i < n && text[i] != ';')
                Fail("текст после закрывающей кавычки", i);
        } else {
            const size_t valueStart = i;
            // An unquoted value runs to the next ";", and an "=" inside it is ordinary text:
            // "a=b=c" gives value "b=c".
            while (i < n && text[i] != ';')
                ++i;
            value = TrimBlanks(text.substr(valueStart, i - valueStart));
        }
        if (i < n)
            ++i; // the ";"
        // Going through SetValue makes a repeated key overwrite the earlier value: "a=1;b=2;A=3"
        // gives a=3, then b=2.
        result.SetValue(key, value);
    }
    return result;
}

std::string ConnectionString::ToString() const
{
    std::string out;
    for (const Item& item : FItems) {
        if (!out.empty())
            out += ';';
        for (char c : item.Key) {
            out += c;
            if (c == '=')
                out += '=';
        }
        out += '=';
        const std::string& v = item.Value;
        // A value that begins with "=" would read as a doubled "=" of the key.
        const bool needsQuotes = v.find_first_of(";\"'") != std::string::npos ||
                                 (!v.empty() && (IsBlank(v.front()) || IsBlank(v.back()) || v.front() == '='));
        if (!needsQuotes) {
            out += v;
            continue;
        }
        // The single quote is chosen only when the value holds a double quote and no single one,
        // so nothing needs doubling then. With both kinds present the double quote encloses and
        // its own occurrences are doubled.
        const char quote = v.find('"') != std::string::npos && v.find('\'') == std::string::npos ? '\'' : '"';
        out += quote;
        for (char c : v) {
            out += c;
            if (c == quote)
                out += quote;
        }
        out += quote;
    }
    return out;
}

int ConnectionString::IndexOf(const std::string& key) const
{
    // Stored keys are trimmed already, so only the wanted key needs it here.
    const std::string wanted = TrimBlanks(key);
    for (size_t i = 0; i < FItems.size(); ++i)
        if (AnsiSameText(FItems[i].Key, wanted))
            return static_cast<int>(i);
    return -1;
}

bool ConnectionString::Has(const std::string& key) const
{
    return IndexOf(key) >= 0;
}

std::string ConnectionString::Value(const std::string& key) const
{
    const int i = IndexOf(key);
    return i >= 0 ? FItems[static_cast<size_t>(i)].Value : std::string();
}

std::string ConnectionString::FirstValue(std::initializer_list<const char*> keys) const
{
    for (const char* key : keys) {
        const int i = IndexOf(key);
        if (i >= 0)
            return FItems[static_cast<size_t>(i)].Value;
    }
    return {};
}

void ConnectionString::SetValue(const std::string& key, const std::string& value)
{
    const int i = IndexOf(key);
    // Only the value changes; the key keeps the spelling and place of its first appearance.
    if (i >= 0)
        FItems[static_cast<size_t>(i)].Value = value;
    else
        FItems.push_back({TrimBlanks(key), value});
}

void ConnectionString::Remove(const std::string& key)
{
    const int i = IndexOf(key);
    if (i >= 0)
        FItems.erase(FItems.begin() + i);
}
