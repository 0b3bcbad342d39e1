#pragma once
// The memo file of a dBASE table (.dbt), in either of its two forms:
//
//   dBASE III (tables of version 0x83): 512-byte blocks; block 0 is the
//     header (bytes 0..3 the next free block); a memo starts at its block
//     and runs to its end mark 0x1A (written twice).
//   dBASE IV and V (tables whose version byte has bit 3 set, 0x8B): blocks
//     of the size the header gives at bytes 20..21 (512 when it gives none
//     we can use); bytes 0..3 the next free block, 8..15 the table's name;
//     a memo starts with FF FF 08 00 and its length (4 bytes, the 8 bytes
//     of this head included), then its bytes. A block without that head is
//     read as a dBASE III memo, as some writers leave them.
//
// Memo fields of the table (M, B, G) hold the number of a memo's first
// block as right-aligned digits. New memos go after the last block the file
// holds; the blocks of a replaced memo are left unused, as dBASE itself
// leaves them until the table is packed.

#include "platform/files/Stream.h"

#include <cstdint>
#include <memory>
#include <string>

enum class DbfMemoFormat { DBase3, DBase4 };

class DbfMemoFile {
public:
    // readOnly: Write raises ETableError. fileName names the file in errors.
    DbfMemoFile(std::unique_ptr<Stream> stream, std::string fileName, DbfMemoFormat format, bool readOnly);

    DbfMemoFormat Format() const { return FFormat; }
    int BlockSize() const { return FBlockSize; }
    bool ReadOnly() const { return FReadOnly; }

    // The bytes of the memo starting at block; empty for block 0 or a block
    // past the file's end. Reads never go past the file's end, whatever the
    // memo's head claims.
    std::string Read(uint32_t block);
    // Writes a memo after the last block and returns its first block.
    uint32_t Write(const std::string& bytes);

    // The header block of a new, empty memo file of a table.
    static std::string NewHeader(DbfMemoFormat format, const std::string& tableName);

private:
    std::string ReadToEndMark(int64_t start);

    std::unique_ptr<Stream> FStream;
    std::string FFileName;
    DbfMemoFormat FFormat;
    bool FReadOnly;
    int FBlockSize = 512;
};
