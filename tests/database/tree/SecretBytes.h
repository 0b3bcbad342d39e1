#pragma once
// Looking for a secret in stored bytes: in the ANSI text fields and in the
// UTF-16LE wide string fields of a record.

#include <string>

inline std::string WideBytes(const std::string& ascii)
{
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

inline bool HoldsSecret(const std::string& bytes, const std::string& secret)
{
    return bytes.find(secret) != std::string::npos || bytes.find(WideBytes(secret)) != std::string::npos;
}
