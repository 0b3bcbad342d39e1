/*
 * Converts between the raw bytes of a DBF file's header and descriptors and the values they hold,
 * and checks that the sizes agree. The structs keep the bytes as read, so parts no setter touches
 * are written back unchanged. Reading goes in steps: ReadDbfHeader, then ReadDbfDescriptors, which
 * needs the header's length, then CheckDbfRecordLayout on both results. For writing,
 * CheckDbfFieldLengths tests the lengths before they are cut to the width of their fields, and
 * WriteDbfStructure puts out the bytes.
 */
#include "platform/db/DbfLayout.h"

#include "platform/files/Stream.h"

#include <cstring>

namespace {

// Low byte first, whatever the machine's own order: 0x41 0x01 gives 0x0141, or 321.
uint16_t GetU16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

} // namespace

uint32_t DbfHeader::RecordCount() const
{
    // Each byte is widened before the shift; a plain uint8_t would become an int, and a high byte
    // of 0x80 or more would reach its sign bit.
    return uint32_t(Bytes[4]) | uint32_t(Bytes[5]) << 8 | uint32_t(Bytes[6]) << 16 | uint32_t(Bytes[7]) << 24;
}

void DbfHeader::SetRecordCount(uint32_t count)
{
    for (int i = 0; i < 4; ++i)
        Bytes[4 + i] = uint8_t(count >> (8 * i));
}

uint16_t DbfHeader::HeaderLength() const
{
    return GetU16(&Bytes[8]);
}

void DbfHeader::SetHeaderLength(uint16_t length)
{
    PutU16(&Bytes[8], length);
}

uint16_t DbfHeader::RecordLength() const
{
    return GetU16(&Bytes[10]);
}

void DbfHeader::SetRecordLength(uint16_t length)
{
    PutU16(&Bytes[10], length);
}

void DbfHeader::SetUpdateDate(int year, int month, int day)
{
    // One byte holds the year: 2024 is stored as 124.
    Bytes[1] = uint8_t((year - 1900) % 256);
    Bytes[2] = uint8_t(month);
    Bytes[3] = uint8_t(day);
}

std::string DbfDescriptor::Name() const
{
    const char* p = reinterpret_cast<const char*>(Bytes.data());
    // The limit of 11 stops the search when a file fills all the name bytes without a NUL.
    return std::string(p, strnlen(p, 11));
}

void DbfDescriptor::SetName(std::string_view bytes)
{
    size_t n = std::min<size_t>(bytes.size(), 10);
    std::memcpy(Bytes.data(), bytes.data(), n);
    // Bytes after the NUL keep what they held before.
    Bytes[n] = 0;
}

ETableError DbfFormatError(const std::string& fileName)
{
    return ETableError("Ошибка формата файла " + fileName, fileName);
}

DbfHeader ReadDbfHeader(Stream& stream, const std::string& fileName)
{
    DbfHeader header;
    stream.SetPosition(0);
    if (stream.Read(header.Bytes.data(), DBF_HEADER_SIZE) != size_t(DBF_HEADER_SIZE))
        throw DbfFormatError(fileName);
    return header;
}

std::vector<DbfDescriptor> ReadDbfDescriptors(Stream& stream, const DbfHeader& header,
                                              const std::string& fileName)
{
    // The division drops the terminator byte and the 1 taken off is the header itself: a length of
    // 97 gives 3 - 1 = 2 descriptors. A length below 32 gives -1, hence the clamp.
    int count = header.HeaderLength() / DBF_DESCRIPTOR_SIZE - 1;
    if (count < 0)
        count = 0;
    // Count × 32 is at most 65535 bytes; still check it is there before
    // allocating, so a short file is a format error, not a long read.
    stream.SetPosition(DBF_HEADER_SIZE);
    if (stream.Remaining() < int64_t(count) * DBF_DESCRIPTOR_SIZE + 1)
        throw DbfFormatError(fileName);
    std::vector<DbfDescriptor> descriptors(static_cast<size_t>(count));
    for (auto& d : descriptors)
        stream.ReadBuffer(d.Bytes.data(), DBF_DESCRIPTOR_SIZE);
    if (stream.ReadU8() != DBF_TERMINATOR)
        throw DbfFormatError(fileName);
    return descriptors;
}

int DbfRecordLengthOf(const std::vector<DbfDescriptor>& descriptors)
{
    // Starts at 1 for the flag byte, so fields of 10 and 8 bytes make a record of 19.
    int length = 1;
    for (const auto& d : descriptors)
        length += d.Length();
    return length;
}

void CheckDbfRecordLayout(const DbfHeader& header, const std::vector<DbfDescriptor>& descriptors,
                          const std::string& fileName)
{
    // Catches what the descriptor count lets through: a header length of 96 also yields 2
    // descriptors, but their terminator is byte 96, so the structure ends at 97 and records at 96
    // would overlap it.
    int64_t structureEnd = DBF_HEADER_SIZE + int64_t(descriptors.size()) * DBF_DESCRIPTOR_SIZE + 1;
    if (header.RecordLength() < DbfRecordLengthOf(descriptors) || header.HeaderLength() < structureEnd)
        throw DbfFormatError(fileName);
}

int64_t DbfRecordsInFile(int64_t fileSize, const DbfHeader& header)
{
    // The zero test also guards the division below. With a header of 97 and records of 19, a file
    // of 145 bytes holds 48 / 19 = 2 records.
    if (header.RecordLength() == 0 || fileSize <= header.HeaderLength())
        return 0;
    return (fileSize - header.HeaderLength()) / header.RecordLength();
}

// The header is written as given, not derived from the descriptors, so the caller sets its header
// and record lengths first.
void WriteDbfStructure(Stream& stream, const DbfHeader& header,
                       const std::vector<DbfDescriptor>& descriptors)
{
    stream.SetPosition(0);
    stream.WriteBuffer(header.Bytes.data(), DBF_HEADER_SIZE);
    for (const auto& d : descriptors)
        stream.WriteBuffer(d.Bytes.data(), DBF_DESCRIPTOR_SIZE);
    stream.WriteU8(DBF_TERMINATOR);
}

// The sum is kept in 64 bits and compared after the loop, so the message can name the full length.
// The last check allows 2046 fields (65505 bytes); one more would need 65537.
void CheckDbfFieldLengths(const std::vector<int>& lengths, const std::string& fileName)
{
    int64_t record = 1;
    for (int length : lengths) {
        if (length < 1 || length > DBF_MAX_FIELD_LENGTH)
            throw ETableError("Недопустимая длина поля: " + std::to_string(length), fileName);
        record += length;
    }
    if (record > DBF_MAX_RECORD_LENGTH)
        throw ETableError("Слишком длинная запись: " + std::to_string(record) + " байт", fileName);
    // The header length (33 + 32 per field) is a 16-bit value too.
    if (DBF_HEADER_SIZE + 1 + int64_t(lengths.size()) * DBF_DESCRIPTOR_SIZE > 65535)
        throw ETableError("Слишком много полей: " + std::to_string(lengths.size()), fileName);
}

// The field needs no NUL, as the length bounds the search. Leading blanks stay, and a field of
// blanks gives an empty string.
std::string DbfValueBytes(const char* field, int length)
{
    size_t n = strnlen(field, size_t(length));
    while (n > 0 && field[n - 1] == ' ')
        --n;
    return std::string(field, n);
}
