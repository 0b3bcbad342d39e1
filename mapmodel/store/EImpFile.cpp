/*
 * Builds the user's message for a fault in an exchange file and keeps code, file name and line as
 * separate fields, so a handler need not parse the text.
 */
#include "mapmodel/store/EImpFile.h"

#include <string>

std::string EImpFile::MessageOf(ImpFileError code, const std::string& fileName, int line)
{
    std::string n = std::to_string(line);
    switch (code) {
    case ImpFileError::NotFound: return "Файл " + fileName + " не найден!";
    // The count follows the text without a blank, as the user has always
    // seen it.
    case ImpFileError::Structure: return "Нарушение структуры файла в строке" + n;
    case ImpFileError::UnexpectedEnd: return "Файл обмена оборван внутри объекта в строке " + n;
    case ImpFileError::BadNumber: return "Ошибка записи числа в строке " + n;
    case ImpFileError::CoordinateRange: return "Координаты вне допустимого диапазона в строке " + n;
    }
    // Reached only by a code outside the enumerators, such as one cast from an integer; the line
    // number is still reported.
    return "Ошибка файла обмена в строке " + n;
}

EImpFile::EImpFile(ImpFileError code, const std::string& fileName, int line)
    : Exception(MessageOf(code, fileName, line)), FCode(code), FFileName(fileName), FLine(line)
{
}
