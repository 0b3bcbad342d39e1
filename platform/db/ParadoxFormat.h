#pragma once
// Private helpers of the Paradox engine (ParadoxTable): the table header, the
// data block chain, the coding of field values and the primary index file.
//
// A table file (.db) is a header of HeaderSize bytes followed by blocks of
// BlockSize bytes numbered from 1. Each data block starts with six bytes:
// the next and the previous block of the chain (0 = none) and the offset of
// its last record (signed; -RecordSize for an empty block); its records
// follow one after another. Record order is the order of the chain from
// FirstBlock, not the order of the blocks in the file.
//
// Numbers in records are big-endian with the sign bit turned over (negative
// reals have every bit turned over), so that byte order is value order; a
// value of all zero bytes is empty (null). Header numbers are little-endian.

#include "platform/core/CodePage.h"
#include "platform/files/Stream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace paradox {

enum FieldType : uint8_t {
    FT_ALPHA = 0x01,
    FT_DATE = 0x02,     // days, 1 = 01.01.0001
    FT_SHORT = 0x03,
    FT_LONG = 0x04,
    FT_CURRENCY = 0x05, // a real shown with two decimals
    FT_NUMBER = 0x06,
    FT_LOGICAL = 0x09,  // 0x80 false, 0x81 true
    FT_MEMO = 0x0C,
    FT_BLOB = 0x0D,
    FT_FMTMEMO = 0x0E,
    FT_OLE = 0x0F,
    FT_GRAPHIC = 0x10,
    FT_TIME = 0x14,      // milliseconds since midnight
    FT_TIMESTAMP = 0x15, // a real: milliseconds since 01.01.0001 less one day
    FT_AUTOINC = 0x16,
    FT_BCD = 0x17,       // header size byte = decimals; 17 bytes in the record
    FT_BYTES = 0x18,
};

// Table file types of header byte 4.
constexpr uint8_t FILE_KEYED_DB = 0;
constexpr uint8_t FILE_PRIMARY_INDEX = 1;
constexpr uint8_t FILE_PLAIN_DB = 2;

constexpr int BLOCK_HEADER_SIZE = 6;
// A blob field keeps its first (size - 10) bytes in the record, then the
// blob's place in the .mb file (4 bytes), its length (4) and a modification
// number (2).
constexpr int BLOB_TRAILER_SIZE = 10;
constexpr int BCD_RECORD_SIZE = 17;
// Day number of 30.12.1899, the zero of TDateTime.
constexpr int DATE_DELPHI_ZERO = 693594;
constexpr double MS_PER_DAY = 86400000.0;

struct Field {
    std::string Name;  // UTF-8
    uint8_t Type = 0;
    int Size = 0;      // bytes in the record
    int Offset = 0;    // of its value in the record
    int Decimals = 0;  // BCD only
};

bool IsBlobType(uint8_t type);

// The parts of a table header the engine uses. The bytes of the header are
// kept (Raw) so that writes change only the counts and leave the rest as the
// program that made the table wrote it.
struct Header {
    int RecordSize = 0;
    int HeaderSize = 0;
    uint8_t FileType = 0;
    int BlockSize = 0;
    uint32_t NumRecords = 0;
    int UsedBlocks = 0;
    int FileBlocks = 0;
    int FirstBlock = 0;
    int LastBlock = 0;
    int KeyFields = 0;
    int FileVersion = 0;
    int32_t AutoInc = 0;
    int CodePageNumber = 0;
    std::vector<Field> Fields;
    std::vector<uint8_t> Raw;

    ::CodePage TextCodePage() const;
    int RecordsPerBlock() const { return (BlockSize - BLOCK_HEADER_SIZE) / RecordSize; }
    int64_t BlockOffset(int number) const { return HeaderSize + int64_t(number - 1) * BlockSize; }
    // Writes the counts, block numbers and the auto-increment value into Raw.
    void StoreCounts();
};

// Reads and checks a header; fileName is for the error. A header that does
// not describe a table this engine can read (sizes that disagree, an unknown
// field type, names past the header) raises ETableError.
Header ReadHeader(Stream& s, const std::string& fileName);

// A new header for a table of these fields (Size = bytes in the record),
// the first keyFields fields forming the primary key; names in UTF-8 are
// stored in `cp`.
Header NewHeader(const std::vector<Field>& fields, int keyFields, uint8_t fileType, CodePage cp);

// Little-endian numbers of headers, block heads and blob references.
uint16_t LoadU16(const uint8_t* p);
uint32_t LoadU32(const uint8_t* p);
void StoreU16(uint8_t* p, uint16_t v);
void StoreU32(uint8_t* p, uint32_t v);

// Number coding of record values.
bool IsNull(const uint8_t* p, int size);
int16_t GetShort(const uint8_t* p);
int32_t GetLong(const uint8_t* p);
double GetDouble(const uint8_t* p);
void PutShort(uint8_t* p, int16_t v);
void PutLong(uint8_t* p, int32_t v);
void PutDouble(uint8_t* p, double v);

// One data block of the chain, in chain order.
struct BlockRef {
    int Number = 0;
    int64_t Offset = 0; // of the block in the file
    int Count = 0;      // records in it
    int FirstRecord = 0; // 0-based index of its first record in the table
};

// Follows the block chain from FirstBlock. A chain that leaves the file,
// repeats a block or holds a block claiming more records than fit raises
// ETableError naming fileName.
std::vector<BlockRef> ReadBlockChain(Stream& s, const Header& h, const std::string& fileName);

// Writes the primary index (.px) of a keyed table: one entry per data block
// (the key of its first record, the block number and its record count),
// under a root level when one index block cannot hold them all.
// firstKeys holds the key bytes of each block's first record. Returns where
// the entries lie, so that a later count change can be written in place.
struct IndexLayout {
    int HeaderSize = 0;
    int EntrySize = 0;
    int KeySize = 0;
    int Entries = 0;      // of data blocks
    bool OneLevel = false;
};
IndexLayout WritePrimaryIndex(const std::string& fileName, const Header& table, const std::vector<BlockRef>& blocks,
                       const std::vector<std::string>& firstKeys);

} // namespace paradox
