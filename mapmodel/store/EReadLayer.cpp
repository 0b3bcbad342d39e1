/*
 * Turns a layer read code into fixed text for the exception base, while the code, file name and
 * offset stay in fields. The message holds neither name nor offset, so a handler that wants them
 * must ask the accessors.
 */
#include "mapmodel/store/EReadLayer.h"

const char* EReadLayer::MessageOf(LayerReadCode code)
{
    switch (code) {
    case LayerReadCode::ReadPastBlock: return "чтение за пределами блока";
    case LayerReadCode::WritePastBlock: return "запись за пределами блока";
    case LayerReadCode::DataFileClosed: return "не открыт файл данных";
    case LayerReadCode::NoCurrentBlock: return "Блок данных не определен";
    case LayerReadCode::RecordOutOfBlock: return "Номер объекта за пределами блока";
    case LayerReadCode::PointCount: return "Ошибка количества точек в объекте";
    case LayerReadCode::BlockNotCached: return "блок данных не найден";
    case LayerReadCode::RecordSize: return "Ошибка размера объекта в блоке";
    case LayerReadCode::TextLength: return "Ошибка длины текста в объекте";
    }
    // A value outside the enumerators gives an empty message, not a null pointer.
    return "";
}

EReadLayer::EReadLayer(LayerReadCode code, const std::string& fileName, int64_t offset)
    : Exception(MessageOf(code)), FCode(code), FFileName(fileName), FOffset(offset)
{
}
