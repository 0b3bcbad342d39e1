#pragma once
// The memo file (.mb) of a Paradox table: blobs too long for their record.
// The file is made of 4096-byte units. Unit 0 is the file header. A blob of
// up to SMALL_BLOB bytes lives in a shared block (type 3) that holds up to
// 64 blobs in 16-byte paragraphs, listed in a table of 5-byte entries after
// the block's 12-byte head; a record refers to it by the block's offset with
// the entry's number in the low byte. A longer blob has blocks of its own
// (type 2: a 9-byte head with its length, then the bytes), referred to by
// the block's offset with 0xFF in the low byte.
//
// Owned by the ParadoxTable that opened it. Blobs are added at the end of
// the file; the space of a replaced blob is not reused.

#include "platform/files/Stream.h"

#include <cstdint>
#include <memory>
#include <string>

class ParadoxMemoFile {
public:
    ParadoxMemoFile(std::unique_ptr<Stream> stream, std::string fileName, bool readOnly);

    // Writes an empty memo file (its header unit), replacing any file.
    static void CreateEmpty(const std::string& fileName);

    // The blob at `place` of `length` bytes. A place or length the file
    // does not hold raises ETableError naming the memo file.
    std::string Read(uint32_t place, uint32_t length);
    // Stores a blob and returns its place.
    uint32_t Write(const std::string& bytes, uint16_t modNumber);

    bool ReadOnly() const { return FReadOnly; }

    static constexpr size_t SMALL_BLOB = 2048;

private:
    [[noreturn]] void Damaged() const;
    uint32_t WriteSmall(const std::string& bytes, uint16_t modNumber);
    uint32_t WriteLarge(const std::string& bytes, uint16_t modNumber);

    std::unique_ptr<Stream> FStream;
    std::string FFileName;
    bool FReadOnly;
};
