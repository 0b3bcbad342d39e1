/*
 * Writes and reads length-prefixed, NUL-terminated strings on a stream, computes the space they
 * take, and fetches file times for comparison.
 */
#include "foundation/persistence/StreamUtils.h"

#include "platform/core/CodePage.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Stream.h"

#include <cmath>
#include <cstring>

void WriteStreamStr(std::string_view s, Stream& stream)
{
    std::string bytes = Utf8ToBytes(s);
    stream.WriteI32(int32_t(bytes.size() + 1));
    bytes.push_back('\0');
    stream.WriteBytes(bytes);
}

int32_t ReadStreamStr(std::string& s, Stream& stream)
{
    // Taken before the length is read, so the error names where the string begins.
    int64_t at = stream.Position();
    int32_t len = stream.ReadI32();
    if (len < 0)
        throw EReadError("Неверная длина строки в потоке " + stream.Name() + ": смещение " + std::to_string(at));
    stream.Require(len);
    std::string bytes = stream.ReadBytes(size_t(len));
    bytes.resize(strnlen(bytes.data(), bytes.size()));
    s = BytesToUtf8(bytes);
    return len;
}

int32_t StrSize(std::string_view s)
{
    // Four length bytes plus the NUL make up the 5.
    return int32_t(Utf8ToBytes(s).size() + 5);
}

TDateTime GetFileDate(const std::string& fileName)
{
    std::optional<double> t = FileModTime(fileName);
    if (!t)
        throw EConvertError("Неверная дата файла " + fileName);
    // Rounds down to a multiple of two seconds: 1001.7 becomes 1000.
    return UnixToDateTime(std::floor(*t / 2) * 2);
}
