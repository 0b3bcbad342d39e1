#pragma once
// A connection string as the ADO connection keeps it: "key=value" pairs
// split at ";". Keys compare without case (Cyrillic too) and are written back
// as they were first written; blanks around keys and unquoted values do not
// count. A value may be enclosed in " or ' (a doubled enclosing quote inside
// stands for one), which is how it carries ";", "=" or outer blanks. An "="
// inside a key is written "==". A key given twice keeps its first place and
// its last value.
//
// The text may hold a password: it is never put into an error message, a log
// or a command line. Errors say only what is wrong and where.

#include "platform/core/Exception.h"

#include <initializer_list>
#include <string>
#include <vector>

class EConnectionStringError : public Exception {
public:
    using Exception::Exception;
};

class ConnectionString {
public:
    struct Item {
        std::string Key;
        std::string Value;
    };

    ConnectionString() = default;
    // EConnectionStringError on a quote left open, text after a closing quote
    // or a pair without a key.
    static ConnectionString Parse(const std::string& text);
    // The pairs in their order, "key=value;..."; values that need it quoted.
    std::string ToString() const;

    const std::vector<Item>& Items() const { return FItems; }
    bool Empty() const { return FItems.empty(); }
    bool Has(const std::string& key) const;
    // Empty when the key is missing.
    std::string Value(const std::string& key) const;
    // The value of the first of the keys present (aliases such as "Data
    // Source" / "Server"), empty when none is.
    std::string FirstValue(std::initializer_list<const char*> keys) const;
    // Replaces the value in place, or appends the pair.
    void SetValue(const std::string& key, const std::string& value);
    void Remove(const std::string& key);

private:
    int IndexOf(const std::string& key) const;
    std::vector<Item> FItems;
};
