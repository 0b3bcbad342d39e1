#pragma once
// An exchange text file could not be read or opened. The message is the
// Russian text the user sees; the kind of fault, the file name and the line
// count (groups and comment lines read since the file was opened, the same
// number the message ends with) are separate fields.

#include "platform/core/Exception.h"

#include <string>

enum class ImpFileError {
    NotFound = 1,        // "Файл <name> не найден!"
    Structure = 2,       // "Нарушение структуры файла в строке<n>"
    UnexpectedEnd = 3,   // the file ends inside an object
    BadNumber = 4,       // a code or value is not a number of its kind
    CoordinateRange = 5, // a coordinate beyond the 32-bit range of hundredths
};

class EImpFile : public Exception {
public:
    EImpFile(ImpFileError code, const std::string& fileName, int line);
    ImpFileError Code() const { return FCode; }
    const std::string& FileName() const { return FFileName; }
    // The group count at the fault; 0 for NotFound.
    int Line() const { return FLine; }

    static std::string MessageOf(ImpFileError code, const std::string& fileName, int line);

private:
    ImpFileError FCode;
    std::string FFileName;
    int FLine;
};
