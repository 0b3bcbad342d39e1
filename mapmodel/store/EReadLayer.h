#pragma once
// A layer object store could not be read: a record runs past its block, a
// size word, point count or text length does not fit the block, or the data
// file is not open. The message is the store's own Russian text; the code,
// the data file's name and the absolute byte offset of the failing word are
// separate fields. Layers end the walk of one block at this error and go on
// with the next block, so a damaged block hides only its own objects.

#include "platform/core/Exception.h"

#include <cstdint>
#include <string>

enum class LayerReadCode {
    ReadPastBlock = 1,    // "чтение за пределами блока"
    WritePastBlock = 2,   // "запись за пределами блока"
    DataFileClosed = 3,   // "не открыт файл данных"
    NoCurrentBlock = 4,   // "Блок данных не определен"
    RecordOutOfBlock = 5, // "Номер объекта за пределами блока"
    PointCount = 6,       // "Ошибка количества точек в объекте"
    BlockNotCached = 7,   // "блок данных не найден"
    RecordSize = 8,       // "Ошибка размера объекта в блоке"
    TextLength = 9,       // "Ошибка длины текста в объекте"
};

class EReadLayer : public Exception {
public:
    // offset: absolute byte offset in the data file, -1 when none applies.
    EReadLayer(LayerReadCode code, const std::string& fileName = std::string(), int64_t offset = -1);
    LayerReadCode Code() const { return FCode; }
    const std::string& FileName() const { return FFileName; }
    int64_t Offset() const { return FOffset; }

    static const char* MessageOf(LayerReadCode code);

private:
    LayerReadCode FCode;
    std::string FFileName;
    int64_t FOffset;
};
