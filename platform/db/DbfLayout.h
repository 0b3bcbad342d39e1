#pragma once
// The dBASE III file layout shared by the dBASE engine (DbfTable) and the
// system's own table engine (TDataFile, whose ".qz&" files are dBASE III files
// with a long field name in each descriptor):
//
//   32-byte header: version, date of last update (year - 1900, month, day),
//     record count (u32), header length (u16), record length (u16), bytes
//     12..31 reserved for the engine (the own format keeps a table name at 15);
//   32-byte field descriptors: name (bytes 0..10, NUL-ended), type character
//     (11), length (16), decimals (17), bytes 18..31 engine-specific;
//   the terminator 0x0D, then records from offset = header length, each a
//   flag byte (blank, or "*" when deleted) and the fields in descriptor order.
//
// Both engines read the structure through these helpers, so a damaged or
// foreign table is refused the same way: descriptors past the file's end, a
// missing terminator or a record length shorter than the descriptors need
// raise ETableError("Ошибка формата файла " + file name) before any record
// buffer is sized from the header. A longer record length is valid: other
// programs pad their records, and the engines size the record buffer by the
// header, so the padding is read, written back and given to new records.

#include "platform/db/Table.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Stream;

constexpr int DBF_HEADER_SIZE = 32;
constexpr int DBF_DESCRIPTOR_SIZE = 32;
constexpr uint8_t DBF_TERMINATOR = 0x0D;
// Field lengths are one byte and record lengths two in the header.
constexpr int DBF_MAX_FIELD_LENGTH = 255;
constexpr int DBF_MAX_RECORD_LENGTH = 65535;
constexpr char DBF_DELETED_FLAG = '*';

struct DbfHeader {
    std::array<uint8_t, DBF_HEADER_SIZE> Bytes{};

    uint8_t Version() const { return Bytes[0]; }
    uint32_t RecordCount() const;
    void SetRecordCount(uint32_t count);
    uint16_t HeaderLength() const;
    void SetHeaderLength(uint16_t length);
    uint16_t RecordLength() const;
    void SetRecordLength(uint16_t length);
    // Year - 1900 (kept modulo 100 by old writers), month, day.
    void SetUpdateDate(int year, int month, int day);
};

struct DbfDescriptor {
    std::array<uint8_t, DBF_DESCRIPTOR_SIZE> Bytes{};

    // Code-page bytes of the standard name: bytes 0..10 up to the first NUL.
    std::string Name() const;
    // Writes at most 10 bytes and a NUL from byte 0 (byte 10 stays the NUL
    // of a full-length name).
    void SetName(std::string_view bytes);
    char Type() const { return char(Bytes[11]); }
    void SetType(char type) { Bytes[11] = uint8_t(type); }
    int Length() const { return Bytes[16]; }
    int Decimals() const { return Bytes[17]; }
    void SetLength(int length) { Bytes[16] = uint8_t(length); }
    void SetDecimals(int decimals) { Bytes[17] = uint8_t(decimals); }
};

// The message both engines raise for a file that is no table of theirs.
ETableError DbfFormatError(const std::string& fileName);

// Reads the header at the stream's start. A file shorter than a header is a
// format error.
DbfHeader ReadDbfHeader(Stream& stream, const std::string& fileName);

// Reads header length div 32 - 1 descriptors (none when the header is shorter
// than 64 bytes) after the header and checks the terminator after them.
std::vector<DbfDescriptor> ReadDbfDescriptors(Stream& stream, const DbfHeader& header,
                                              const std::string& fileName);

// The record length the descriptors add up to (flag byte included).
int DbfRecordLengthOf(const std::vector<DbfDescriptor>& descriptors);

// Format error unless the header's record length holds at least its
// descriptors' fields (more is padding) and the records start after the
// terminator.
void CheckDbfRecordLayout(const DbfHeader& header, const std::vector<DbfDescriptor>& descriptors,
                          const std::string& fileName);

// Whole records the file holds after its header: 0 for a file shorter than
// its header or a record length of 0; a partial last record is ignored.
int64_t DbfRecordsInFile(int64_t fileSize, const DbfHeader& header);

// Header, descriptors and terminator from offset 0. Leaves the stream after
// the terminator; a short write raises EWriteError.
void WriteDbfStructure(Stream& stream, const DbfHeader& header,
                       const std::vector<DbfDescriptor>& descriptors);

// ETableError unless every length is 1..255 and the record (flag byte
// included) stays within 65535 bytes: the header could not hold more.
void CheckDbfFieldLengths(const std::vector<int>& lengths, const std::string& fileName);

// The stored text of a value: its bytes up to the first NUL, trailing
// blanks dropped (still in the file's code page).
std::string DbfValueBytes(const char* field, int length);
