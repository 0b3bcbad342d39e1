#pragma once
// Load error of stored M-objects: a class code that does not match, more
// stored sub-objects than the object has, an item class that no allowed class
// answers to, or nesting past the reader's limit. Offset is the stream
// position at which the fault was found.

#include "platform/core/Exception.h"

#include <cstdint>
#include <string>

class EMObjectLoad : public Exception {
public:
    EMObjectLoad(const std::string& message, std::string streamName, int64_t offset)
        : Exception(message), FStreamName(std::move(streamName)), FOffset(offset)
    {
    }
    const std::string& StreamName() const { return FStreamName; }
    int64_t Offset() const { return FOffset; }

private:
    std::string FStreamName;
    int64_t FOffset;
};
