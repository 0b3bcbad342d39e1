/*
 * Builds the Russian messages of the stream and file errors and keeps the names they concern, so
 * that a handler can query them without parsing the text.
 */
#include "platform/core/Exception.h"

// The wanted and delivered byte counts go into the message only; an empty stream name is left out
// of it.
EReadError::EReadError(const std::string& streamName, int64_t offset, size_t wanted, size_t got)
    : Exception("Ошибка чтения потока" + (streamName.empty() ? std::string() : " " + streamName) +
                ": смещение " + std::to_string(offset) + ", нужно байт " + std::to_string(wanted) +
                ", прочитано " + std::to_string(got)),
      FStreamName(streamName),
      FOffset(offset)
{
}

EWriteError::EWriteError(const std::string& streamName)
    : Exception("Ошибка записи в поток" + (streamName.empty() ? std::string() : " " + streamName)),
      FStreamName(streamName)
{
}

EFOpenError::EFOpenError(const std::string& fileName, const std::string& reason)
    : Exception("Не удается открыть файл " + fileName + (reason.empty() ? std::string() : ": " + reason)),
      FFileName(fileName)
{
}
