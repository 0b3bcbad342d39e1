#include "platform/db/DbfMemoFile.h"

#include "platform/core/CodePage.h"
#include "platform/db/Table.h"
#include "platform/files/Path.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int DEFAULT_BLOCK = 512;
constexpr char END_MARK = 0x1A;
// dBASE IV writes this after a memo's bytes; some readers stop at it.
constexpr char DBASE4_TRAILER = 0x1F;
constexpr uint8_t DBASE4_HEAD[4] = {0xFF, 0xFF, 0x08, 0x00};
constexpr int DBASE4_HEAD_SIZE = 8;
constexpr size_t H_BLOCK_SIZE = 20;
constexpr size_t H_TABLE_NAME = 8;
constexpr size_t H_VERSION = 16;

uint32_t GetU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutU32(char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char(uint8_t(v >> (8 * i)));
}

} // namespace

DbfMemoFile::DbfMemoFile(std::unique_ptr<Stream> stream, std::string fileName, DbfMemoFormat format,
                         bool readOnly)
    : FStream(std::move(stream)), FFileName(std::move(fileName)), FFormat(format), FReadOnly(readOnly)
{
    if (FFormat != DbfMemoFormat::DBase4)
        return;
    uint8_t head[H_BLOCK_SIZE + 2] = {};
    FStream->SetPosition(0);
    if (FStream->Read(head, sizeof head) != sizeof head)
        return;
    // Sizes other programs use are multiples of 512 up to 32 KiB; anything
    // else is a damaged header and the usual size is taken.
    int size = head[H_BLOCK_SIZE] | (head[H_BLOCK_SIZE + 1] << 8);
    if (size >= DEFAULT_BLOCK && size <= 32768 && size % DEFAULT_BLOCK == 0)
        FBlockSize = size;
}

std::string DbfMemoFile::ReadToEndMark(int64_t start)
{
    // The memo runs to its end mark; a damaged file without one ends at the
    // file's end, so the read is bounded by the file.
    const int64_t size = FStream->Size();
    std::string text;
    std::string chunk;
    FStream->SetPosition(start);
    for (int64_t at = start; at < size; at += FBlockSize) {
        chunk.resize(size_t(std::min<int64_t>(FBlockSize, size - at)));
        FStream->ReadBuffer(chunk.data(), chunk.size());
        size_t end = chunk.find(END_MARK);
        if (end != std::string::npos) {
            text.append(chunk, 0, end);
            return text;
        }
        text += chunk;
    }
    return text;
}

std::string DbfMemoFile::Read(uint32_t block)
{
    const int64_t start = int64_t(block) * FBlockSize;
    const int64_t size = FStream->Size();
    if (block == 0 || start >= size)
        return {};
    if (FFormat == DbfMemoFormat::DBase4 && size - start >= DBASE4_HEAD_SIZE) {
        uint8_t head[DBASE4_HEAD_SIZE];
        FStream->SetPosition(start);
        FStream->ReadBuffer(head, sizeof head);
        if (std::memcmp(head, DBASE4_HEAD, sizeof DBASE4_HEAD) == 0) {
            const int64_t length = int64_t(GetU32(head + 4)) - DBASE4_HEAD_SIZE;
            const int64_t available = size - start - DBASE4_HEAD_SIZE;
            std::string bytes(size_t(std::clamp<int64_t>(length, 0, available)), '\0');
            FStream->ReadBuffer(bytes.data(), bytes.size());
            return bytes;
        }
    }
    return ReadToEndMark(start);
}

uint32_t DbfMemoFile::Write(const std::string& bytes)
{
    if (FReadOnly)
        throw ETableError("Файл примечаний открыт только для чтения: " + FFileName, FFileName);
    // The free-block number in the header is written for other programs but
    // not trusted: one lagging behind would overwrite memos, a damaged one
    // far ahead would grow the file without bound.
    const int64_t size = FStream->Size();
    const int64_t used = std::max<int64_t>(1, (size + FBlockSize - 1) / FBlockSize);
    std::string data;
    if (FFormat == DbfMemoFormat::DBase4) {
        if (bytes.size() > UINT32_MAX - DBASE4_HEAD_SIZE)
            throw ETableError("Файл примечаний переполнен: " + FFileName, FFileName);
        data.assign(reinterpret_cast<const char*>(DBASE4_HEAD), sizeof DBASE4_HEAD);
        data.resize(DBASE4_HEAD_SIZE);
        PutU32(data.data() + 4, uint32_t(bytes.size() + DBASE4_HEAD_SIZE));
        data += bytes;
        data += DBASE4_TRAILER;
        data += END_MARK;
    } else {
        data = bytes;
        data += END_MARK;
        data += END_MARK;
    }
    const uint64_t blocks = (data.size() + size_t(FBlockSize) - 1) / size_t(FBlockSize);
    if (used + int64_t(blocks) >= int64_t(UINT32_MAX))
        throw ETableError("Файл примечаний переполнен: " + FFileName, FFileName);
    data.resize(size_t(blocks) * size_t(FBlockSize), '\0');
    FStream->SetPosition(used * FBlockSize);
    FStream->WriteBytes(data);
    FStream->SetPosition(0);
    FStream->WriteU32(uint32_t(used + int64_t(blocks)));
    return uint32_t(used);
}

std::string DbfMemoFile::NewHeader(DbfMemoFormat format, const std::string& tableName)
{
    std::string block(DEFAULT_BLOCK, '\0');
    block[0] = 1; // the first free block
    if (format == DbfMemoFormat::DBase3) {
        block[H_VERSION] = 0x03;
        return block;
    }
    // The table's name without folder and extension, at most 8 bytes.
    std::string name = Utf8ToBytes(AnsiUpperCase(WithoutExtension(FileNamePart(tableName))), CodePage::Oem);
    std::memcpy(block.data() + H_TABLE_NAME, name.data(), std::min<size_t>(name.size(), 8));
    block[H_BLOCK_SIZE] = char(DEFAULT_BLOCK & 0xFF);
    block[H_BLOCK_SIZE + 1] = char(DEFAULT_BLOCK >> 8);
    return block;
}
