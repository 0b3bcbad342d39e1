#pragma once
// Raster error of the plan sheets: a message and a code (2: the palette
// block of a sheet file does not start with its magic; 3: it declares more
// entries than a palette holds).

#include "platform/core/Exception.h"

#include <cstdint>
#include <string>

class ERastr : public Exception {
public:
    ERastr(const std::string& message, int32_t code) : Exception(message), FCode(code) {}
    int32_t Code() const { return FCode; }

private:
    int32_t FCode;
};
