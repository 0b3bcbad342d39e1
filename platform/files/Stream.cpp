/*
 * Builds the checked, typed and text transfers on the raw Read, Write and Seek of a concrete
 * stream. The raw calls may move fewer bytes than asked; ReadBuffer and WriteBuffer turn that into
 * an exception, and the string and copy methods go through them. Text is UTF-8 on the caller's
 * side and is converted to or from the code page as it crosses the stream.
 */
#include "platform/files/Stream.h"

#include <algorithm>
#include <vector>

int64_t Stream::Size()
{
    // Measures by seeking to the end, then goes back, so the caller's position survives.
    int64_t pos = Seek(0, SeekOrigin::Current);
    int64_t end = Seek(0, SeekOrigin::End);
    Seek(pos, SeekOrigin::Begin);
    return end;
}

void Stream::SetSize(int64_t)
{
    throw EWriteError(Name());
}

void Stream::ReadBuffer(void* buffer, size_t count)
{
    if (count == 0)
        return;
    // Taken before the read, because Read moves the position and the error reports where the
    // transfer began.
    int64_t at = Position();
    size_t got = Read(buffer, count);
    if (got != count)
        throw EReadError(Name(), at, count, got);
}

void Stream::WriteBuffer(const void* buffer, size_t count)
{
    if (count == 0)
        return;
    if (Write(buffer, count) != count)
        throw EWriteError(Name());
}

size_t Stream::ReadAt(int64_t offset, void* buffer, size_t count)
{
    Seek(offset, SeekOrigin::Begin);
    return Read(buffer, count);
}

size_t Stream::WriteAt(int64_t offset, const void* buffer, size_t count)
{
    Seek(offset, SeekOrigin::Begin);
    return Write(buffer, count);
}

void Stream::Require(int64_t count)
{
    int64_t left = Remaining();
    // A size_t too large for int64_t arrives from ReadBytes as a negative count and is refused
    // here as well.
    if (count < 0 || count > left)
        throw EReadError(Name(), Position(), size_t(std::max<int64_t>(count, 0)), size_t(std::max<int64_t>(left, 0)));
}

std::string Stream::ReadBytes(size_t count)
{
    Require(int64_t(count));
    std::string s(count, '\0');
    ReadBuffer(s.data(), count);
    return s;
}

std::string Stream::ReadShortString(int capacity, CodePage cp)
{
    // The whole field is consumed even for a short text, so that the next field lines up. With
    // capacity 15, 16 bytes are read, and a length byte of 200 counts as 15.
    std::string raw = ReadBytes(size_t(capacity) + 1);
    size_t len = std::min<size_t>(uint8_t(raw[0]), size_t(capacity));
    return BytesToUtf8(std::string_view(raw).substr(1, len), cp);
}

std::string EncodeFieldText(std::string_view text, size_t capacity, CodePage cp)
{
    std::string bytes = Utf8ToBytes(text, cp);
    // The cut follows the encoding, so the capacity counts stored bytes, not UTF-8 ones.
    if (bytes.size() > capacity)
        bytes.resize(capacity);
    return bytes;
}

void Stream::WriteShortString(std::string_view text, int capacity, CodePage cp)
{
    // The length byte can count no further than 255, so the text is held to that even in a larger
    // field; the record still takes capacity + 1 bytes.
    std::string bytes = EncodeFieldText(text, size_t(std::min(capacity, 255)), cp);
    std::string rec(size_t(capacity) + 1, '\0');
    rec[0] = char(uint8_t(bytes.size()));
    std::memcpy(rec.data() + 1, bytes.data(), bytes.size());
    WriteBytes(rec);
}

std::string Stream::ReadPascalString(CodePage cp)
{
    uint8_t len = ReadU8();
    return BytesToUtf8(ReadBytes(len), cp);
}

void Stream::WritePascalString(std::string_view text, CodePage cp)
{
    std::string bytes = EncodeFieldText(text, 255, cp);
    WriteU8(uint8_t(bytes.size()));
    WriteBytes(bytes);
}

void Stream::CopyFrom(Stream& source, int64_t count)
{
    if (count < 0)
        count = source.Remaining();
    std::vector<char> buf(64 * 1024);
    while (count > 0) {
        // Goes block by block: 150000 bytes move as 65536, 65536 and 18928. If the source runs
        // short, the blocks before that are already written.
        size_t n = size_t(std::min<int64_t>(count, int64_t(buf.size())));
        source.ReadBuffer(buf.data(), n);
        WriteBuffer(buf.data(), n);
        count -= int64_t(n);
    }
}
