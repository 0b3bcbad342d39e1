#pragma once
// Load error of the stream objects and stream lists. Callers tell the causes
// apart by Code: 1 = the stream starts with another list's code, 4 = no item
// could be made for a stored item.

#include "platform/core/Exception.h"

#include <string>

class EListStreamLoad : public Exception {
public:
    EListStreamLoad(const std::string& message, int code) : Exception(message), FCode(code) {}
    int Code() const { return FCode; }

private:
    int FCode;
};
