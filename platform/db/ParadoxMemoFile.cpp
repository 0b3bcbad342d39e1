/*
 * Stores and fetches blobs in a memo file built of 4096-byte units. A blob is named by one 32-bit
 * place: the offset of its block with the low byte replaced by an entry number or a mark, so
 * blocks must begin where that byte is zero, and both writers keep them on unit bounds. Write
 * chooses the shared or the single form by size alone. Read finds the form from the place and
 * compares the length kept in the record with the one kept here before it returns bytes.
 */
#include "platform/db/ParadoxMemoFile.h"

#include "platform/db/ParadoxFormat.h"

#include "platform/db/Table.h"
#include "platform/files/FileStream.h"

#include <algorithm>
#include <vector>

using paradox::LoadU16;
using paradox::LoadU32;
using paradox::StoreU16;
using paradox::StoreU32;

namespace {

// 64 bits wide, so that offsets computed from it do not overflow near the 4 GB end of the place
// range.
constexpr int64_t UNIT = 4096;
constexpr uint8_t BLOCK_HEADER = 0;
constexpr uint8_t BLOCK_SINGLE = 2;
constexpr uint8_t BLOCK_SHARED = 3;
constexpr int SINGLE_HEAD = 9;
constexpr int SHARED_HEAD = 12;
constexpr int SHARED_ENTRIES = 64;
constexpr int ENTRY_SIZE = 5;
// The entry table ends at byte 12 + 64 * 5 = 332, which rounds up to 336, so paragraph 21 is the
// first that can hold data.
constexpr int PARAGRAPH = 16;
// First paragraph after the head and the entry table.
constexpr int SHARED_DATA = (SHARED_HEAD + SHARED_ENTRIES * ENTRY_SIZE + PARAGRAPH - 1) / PARAGRAPH * PARAGRAPH;
// Cannot be mistaken for an entry number, since those run from 0 to 63.
constexpr uint32_t SINGLE_MARK = 0xFF;

// What other writers of the format put in the header unit.
const uint8_t HEADER_BYTES[] = {0x00, 0x01, 0x00, 0x01, 0x00, 0x82, 0x73, 0x02, 0x00, 0x29, 0x00,
                                0x00, 0x10, 0x00, 0x10, 0x00, 0x10, 0x40, 0x00, 0x00, 0x08};

} // namespace

ParadoxMemoFile::ParadoxMemoFile(std::unique_ptr<Stream> stream, std::string fileName, bool readOnly)
    : FStream(std::move(stream)), FFileName(std::move(fileName)), FReadOnly(readOnly)
{
}

// The file is exactly one unit long, so the first blob stored in it goes to offset 4096 or beyond.
// Place 0 thus stays free to mean "kept in the record alone" in the table.
void ParadoxMemoFile::CreateEmpty(const std::string& fileName)
{
    std::vector<uint8_t> unit(size_t(UNIT), 0);
    std::copy(std::begin(HEADER_BYTES), std::end(HEADER_BYTES), unit.begin());
    SafeSaveStream out(fileName);
    out.WriteBuffer(unit.data(), unit.size());
    out.Commit();
}

void ParadoxMemoFile::Damaged() const
{
    throw ETableError("Ошибка формата файла " + FFileName, FFileName);
}

std::string ParadoxMemoFile::Read(uint32_t place, uint32_t length)
{
    int64_t size = FStream->Size();
    // Place 0x2003, for example, is entry 3 of the block at 0x2000. A block below 4096 would be
    // the file header and is refused.
    int64_t block = int64_t(place & ~uint32_t(0xFF));
    uint32_t index = place & 0xFF;
    if (block < UNIT || block + SHARED_HEAD > size || length > size)
        Damaged();
    FStream->SetPosition(block);
    uint8_t head[SHARED_HEAD];
    FStream->ReadBuffer(head, sizeof head);
    if (index == SINGLE_MARK) {
        if (head[0] != BLOCK_SINGLE || LoadU32(head + 3) != length || block + SINGLE_HEAD + int64_t(length) > size)
            Damaged();
        FStream->SetPosition(block + SINGLE_HEAD);
        return FStream->ReadBytes(length);
    }
    if (head[0] != BLOCK_SHARED || index >= SHARED_ENTRIES)
        Damaged();
    uint8_t entry[ENTRY_SIZE];
    FStream->SetPosition(block + SHARED_HEAD + int64_t(index) * ENTRY_SIZE);
    FStream->ReadBuffer(entry, sizeof entry);
    int paragraphs = entry[1];
    int rest = entry[4];
    // The entry counts paragraphs and the bytes used in the last one, where 0 stands for a full
    // paragraph: 3 paragraphs with rest 5 are 2 * 16 + 5 = 37 bytes, with rest 0 they are 48.
    uint32_t stored = paragraphs == 0 ? 0 : uint32_t((paragraphs - 1) * PARAGRAPH + (rest == 0 ? PARAGRAPH : rest));
    int64_t start = int64_t(entry[0]) * PARAGRAPH;
    if (stored != length || start < SHARED_DATA || start + length > UNIT || block + start + int64_t(length) > size)
        Damaged();
    FStream->SetPosition(block + start);
    return FStream->ReadBytes(length);
}

uint32_t ParadoxMemoFile::Write(const std::string& bytes, uint16_t modNumber)
{
    if (FReadOnly)
        throw ETableError("Таблица открыта только для чтения: " + FFileName, FFileName);
    return bytes.size() <= SMALL_BLOB ? WriteSmall(bytes, modNumber) : WriteLarge(bytes, modNumber);
}

// Rewrites a whole unit, either the last one with the blob added or a new one. A small blob is at
// most 2048 bytes, 128 paragraphs, so it fits a new unit, which has 3760 bytes for data.
uint32_t ParadoxMemoFile::WriteSmall(const std::string& bytes, uint16_t modNumber)
{
    int paragraphs = int((bytes.size() + PARAGRAPH - 1) / PARAGRAPH);
    int64_t size = FStream->Size();
    int64_t end = (size + UNIT - 1) / UNIT * UNIT;
    std::vector<uint8_t> block(size_t(UNIT), 0);

    // The last unit of the file is used again when it is a shared block with
    // a free entry and room for the blob.
    int64_t at = -1;
    int entryIndex = -1;
    int start = SHARED_DATA;
    if (size >= 2 * UNIT && size % UNIT == 0) {
        FStream->SetPosition(size - UNIT);
        FStream->ReadBuffer(block.data(), block.size());
        if (block[0] == BLOCK_SHARED && LoadU16(block.data() + 1) == 1) {
            for (int i = 0; i < SHARED_ENTRIES; ++i) {
                const uint8_t* e = block.data() + SHARED_HEAD + i * ENTRY_SIZE;
                if (e[1] == 0) {
                    if (entryIndex < 0)
                        entryIndex = i;
                } else {
                    // The blob goes after the furthest paragraph in use: an entry at 21 with 3
                    // paragraphs moves the start to 24 * 16 = 384. Gaps between entries are not
                    // filled.
                    start = std::max(start, (e[0] + e[1]) * PARAGRAPH);
                }
            }
            if (entryIndex >= 0 && start + paragraphs * PARAGRAPH <= UNIT)
                at = size - UNIT;
        }
    }
    if (at < 0) {
        if (end + UNIT > int64_t(0xFFFFFF00))
            throw ETableError("Файл примечаний переполнен: " + FFileName, FFileName);
        // The buffer may still hold the last unit read above, whose entries must not be copied
        // into the new block.
        std::fill(block.begin(), block.end(), 0);
        block[0] = BLOCK_SHARED;
        StoreU16(block.data() + 1, 1);
        at = end;
        entryIndex = 0;
        start = SHARED_DATA;
    }
    uint8_t* e = block.data() + SHARED_HEAD + entryIndex * ENTRY_SIZE;
    e[0] = uint8_t(start / PARAGRAPH);
    e[1] = uint8_t(paragraphs);
    StoreU16(e + 2, modNumber);
    e[4] = uint8_t(bytes.size() % PARAGRAPH);
    std::copy(bytes.begin(), bytes.end(), block.begin() + start);
    FStream->SetPosition(at);
    FStream->WriteBuffer(block.data(), block.size());
    return uint32_t(at) | uint32_t(entryIndex);
}

uint32_t ParadoxMemoFile::WriteLarge(const std::string& bytes, uint16_t modNumber)
{
    // The 9-byte head counts too: 4087 bytes fit one unit, 4088 need two.
    int64_t units = (SINGLE_HEAD + int64_t(bytes.size()) + UNIT - 1) / UNIT;
    int64_t at = (FStream->Size() + UNIT - 1) / UNIT * UNIT;
    // Places are 32-bit with the low byte taken by the entry number.
    if (units > 0xFFFF || at + units * UNIT > int64_t(0xFFFFFF00))
        throw ETableError("Файл примечаний переполнен: " + FFileName, FFileName);
    // Padded with zeros to whole units, so that the next block again begins on a unit bound.
    std::vector<uint8_t> data(size_t(units * UNIT), 0);
    data[0] = BLOCK_SINGLE;
    StoreU16(data.data() + 1, uint16_t(units));
    StoreU32(data.data() + 3, uint32_t(bytes.size()));
    StoreU16(data.data() + 7, modNumber);
    std::copy(bytes.begin(), bytes.end(), data.begin() + SINGLE_HEAD);
    FStream->SetPosition(at);
    FStream->WriteBuffer(data.data(), data.size());
    return uint32_t(at) | SINGLE_MARK;
}
