#pragma once
// Load error of the older stream family. Code 1: the stream does not hold
// the list that was expected (raised by the readers that compare list codes).

#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"

#include <cstdint>
#include <string>

class ERecListLoad : public Exception {
public:
    // The message is a text of at most 255 characters, as the family stores
    // its texts.
    ERecListLoad(const std::string& message, int32_t code) : Exception(Utf8Left(message, 255)), FCode(code) {}
    int32_t Code() const { return FCode; }

private:
    int32_t FCode;
};
