#pragma once
// Load error of simple style files (*.mst): the file does not start with the
// style-file magic. The styles held before the load stay as they were.

#include "platform/core/Exception.h"

#include <string>

class EFileStyleLoad : public Exception {
public:
    explicit EFileStyleLoad(const std::string& fileName)
        : Exception("Неверный формат файла стилей" + (fileName.empty() ? std::string() : " " + fileName)),
          FFileName(fileName)
    {
    }
    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
};
