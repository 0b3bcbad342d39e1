/*
 * Reads and writes the binary layout of Paradox tables: the file header, the stored form of
 * numbers, the chain of data blocks and the primary index file. ReadHeader checks a table's header
 * and keeps its bytes in Raw; ReadBlockChain then uses the sizes found there to walk the blocks.
 * NewHeader builds a header from a field list, and WritePrimaryIndex starts from one for the
 * index. Counts live in the Header's members and reach Raw through StoreCounts, which must run
 * before Raw is written. Header numbers are stored low byte first, numeric field values high byte
 * first with the sign turned over.
 */
#include "platform/db/ParadoxFormat.h"

#include "platform/db/Table.h"
#include "platform/files/FileStream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace paradox {

namespace {

// Header offsets.
constexpr size_t H_RECORD_SIZE = 0x00;
constexpr size_t H_HEADER_SIZE = 0x02;
constexpr size_t H_FILE_TYPE = 0x04;
constexpr size_t H_BLOCK_KB = 0x05;
constexpr size_t H_NUM_RECORDS = 0x06;
constexpr size_t H_USED_BLOCKS = 0x0A;
constexpr size_t H_FILE_BLOCKS = 0x0C;
constexpr size_t H_FIRST_BLOCK = 0x0E;
constexpr size_t H_LAST_BLOCK = 0x10;
constexpr size_t H_INDEX_ROOT = 0x1E;
constexpr size_t H_INDEX_LEVELS = 0x20;
constexpr size_t H_NUM_FIELDS = 0x21;
constexpr size_t H_KEY_FIELDS = 0x23;
constexpr size_t H_FILE_VERSION = 0x39;
constexpr size_t H_MAX_BLOCKS = 0x3A;
constexpr size_t H_AUTO_INC = 0x49;
constexpr size_t H_CODE_PAGE = 0x6A;
// Field descriptors start at 0x78 in data files of Paradox 4 and later,
// which carry 0x20 more header bytes; at 0x58 in older ones and in index
// files.
constexpr size_t H_FIELDS_EXTENDED = 0x78;
constexpr size_t H_FIELDS_BASIC = 0x58;
constexpr int VERSION_EXTENDED = 5;  // Paradox 4
constexpr int VERSION_LONG_NAME = 12; // Paradox 7: table name of 261 bytes
constexpr int TABLE_NAME_SHORT = 79;
constexpr int TABLE_NAME_LONG = 261;
constexpr int HEADER_UNIT = 0x800;
constexpr int VERSION_WRITTEN = 12;
constexpr int MAX_FIELDS = 255;

[[noreturn]] void Damaged(const std::string& fileName)
{
    throw ETableError("Ошибка формата файла " + fileName, fileName);
}

uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return LoadU16(b.data() + at); }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return LoadU32(b.data() + at); }
void SetU16(std::vector<uint8_t>& b, size_t at, uint16_t v) { StoreU16(b.data() + at, v); }
void SetU32(std::vector<uint8_t>& b, size_t at, uint32_t v) { StoreU32(b.data() + at, v); }

// The record size a descriptor's size byte stands for; 0 when the pair is
// no field this engine knows.
int RecordBytes(uint8_t type, int sizeByte)
{
    // Where a type has one fixed width, the size byte must equal it, and another value means a
    // damaged descriptor. Alpha and byte fields take it as their length, 1 to 255.
    switch (type) {
    case FT_ALPHA:
    case FT_BYTES: return sizeByte >= 1 ? sizeByte : 0;
    case FT_DATE:
    case FT_LONG:
    case FT_TIME:
    case FT_AUTOINC: return sizeByte == 4 ? 4 : 0;
    case FT_SHORT: return sizeByte == 2 ? 2 : 0;
    case FT_CURRENCY:
    case FT_NUMBER:
    case FT_TIMESTAMP: return sizeByte == 8 ? 8 : 0;
    case FT_LOGICAL: return sizeByte == 1 ? 1 : 0;
    case FT_MEMO:
    case FT_BLOB:
    case FT_FMTMEMO:
    case FT_OLE:
    case FT_GRAPHIC: return sizeByte >= BLOB_TRAILER_SIZE ? sizeByte : 0;
    // Here the byte counts decimals, 0 to 32, and the width in the record is fixed.
    case FT_BCD: return sizeByte <= 32 ? BCD_RECORD_SIZE : 0;
    default: return 0;
    }
}

uint64_t FlipForStore(uint64_t bits)
{
    // Makes doubles sort as plain bytes. A positive number gets its sign bit set, a negative one
    // has all bits inverted: 1.0 goes from 3FF0... to BFF0..., -1.0 from BFF0... to 400F..., and
    // so -1.0 comes first.
    const uint64_t sign = uint64_t(1) << 63;
    return (bits & sign) ? ~bits : bits ^ sign;
}

} // namespace

uint16_t LoadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

uint32_t LoadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void StoreU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void StoreU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

bool IsBlobType(uint8_t type)
{
    return type == FT_MEMO || type == FT_BLOB || type == FT_FMTMEMO || type == FT_OLE || type == FT_GRAPHIC;
}

::CodePage Header::TextCodePage() const
{
    // Tables made with a DOS language driver keep their texts in the OEM page.
    return CodePageNumber == 866 ? ::CodePage::Oem : ::CodePage::Ansi;
}

void Header::StoreCounts()
{
    // Refreshes only the bytes in Raw; writing them to the file is left to the caller. Block
    // numbers are cut to 16 bits here, so they must not exceed 65535.
    SetU32(Raw, H_NUM_RECORDS, NumRecords);
    SetU16(Raw, H_USED_BLOCKS, uint16_t(UsedBlocks));
    SetU16(Raw, H_FILE_BLOCKS, uint16_t(FileBlocks));
    SetU16(Raw, H_FIRST_BLOCK, uint16_t(FirstBlock));
    SetU16(Raw, H_LAST_BLOCK, uint16_t(LastBlock));
    SetU16(Raw, H_MAX_BLOCKS, uint16_t(FileBlocks));
    SetU32(Raw, H_AUTO_INC, uint32_t(AutoInc));
}

Header ReadHeader(Stream& s, const std::string& fileName)
{
    Header h;
    int64_t size = s.Size();
    // The header is read twice: its first 0x58 bytes tell how long it is, then the whole of it
    // goes into Raw.
    if (size < int64_t(H_FIELDS_BASIC))
        Damaged(fileName);
    s.SetPosition(0);
    std::string head = s.ReadBytes(H_FIELDS_BASIC);
    std::vector<uint8_t> b(head.begin(), head.end());
    h.RecordSize = U16(b, H_RECORD_SIZE);
    h.HeaderSize = U16(b, H_HEADER_SIZE);
    h.FileType = b[H_FILE_TYPE];
    int blockKb = b[H_BLOCK_KB];
    h.FileVersion = b[H_FILE_VERSION];
    bool typeOk = h.FileType == FILE_KEYED_DB || h.FileType == FILE_PLAIN_DB;
    bool extended = h.FileVersion >= VERSION_EXTENDED;
    size_t fieldsAt = extended ? H_FIELDS_EXTENDED : H_FIELDS_BASIC;
    // After these tests Raw reaches at least to the field descriptors, so the fixed offsets read
    // below lie inside it.
    if (!typeOk || blockKb < 1 || blockKb > 32 || h.HeaderSize < int(fieldsAt) || h.HeaderSize > size ||
        h.RecordSize < 1)
        Damaged(fileName);
    h.BlockSize = blockKb * 1024;
    if (h.RecordSize + BLOCK_HEADER_SIZE > h.BlockSize)
        Damaged(fileName);

    s.SetPosition(0);
    std::string all = s.ReadBytes(size_t(h.HeaderSize));
    h.Raw.assign(all.begin(), all.end());
    const std::vector<uint8_t>& r = h.Raw;
    h.NumRecords = U32(r, H_NUM_RECORDS);
    h.UsedBlocks = U16(r, H_USED_BLOCKS);
    h.FileBlocks = U16(r, H_FILE_BLOCKS);
    h.FirstBlock = U16(r, H_FIRST_BLOCK);
    h.LastBlock = U16(r, H_LAST_BLOCK);
    h.AutoInc = int32_t(U32(r, H_AUTO_INC));
    int numFields = U16(r, H_NUM_FIELDS);
    h.KeyFields = U16(r, H_KEY_FIELDS);
    h.CodePageNumber = extended ? U16(r, H_CODE_PAGE) : 0;
    if (numFields < 1 || numFields > MAX_FIELDS || h.KeyFields > numFields)
        Damaged(fileName);

    size_t pos = fieldsAt;
    if (pos + size_t(numFields) * 2 > r.size())
        Damaged(fileName);
    int offset = 0;
    for (int i = 0; i < numFields; ++i) {
        Field f;
        f.Type = r[pos + 2 * i];
        int sizeByte = r[pos + 2 * i + 1];
        f.Size = RecordBytes(f.Type, sizeByte);
        if (f.Size == 0)
            Damaged(fileName);
        if (f.Type == FT_BCD)
            f.Decimals = sizeByte;
        f.Offset = offset;
        offset += f.Size;
        h.Fields.push_back(std::move(f));
    }
    // The widths must add up exactly: fields of 20, 4 and 4 bytes need a record size of 28. A
    // wrong descriptor shows up here, before any record is cut up by these offsets.
    if (offset != h.RecordSize)
        Damaged(fileName);

    // Field names: after the descriptors come a pointer to the table name,
    // one pointer per field name (values of no meaning in the file), the
    // table name in a fixed width and the names, each ended by a NUL.
    pos += size_t(numFields) * 2 + 4 + size_t(numFields) * 4;
    // With version 12 and three fields the names start at 120 + 6 + 4 + 12 + 261 = 403.
    pos += h.FileVersion >= VERSION_LONG_NAME ? TABLE_NAME_LONG : TABLE_NAME_SHORT;
    CodePage cp = h.TextCodePage();
    for (Field& f : h.Fields) {
        // Tested before r.size() - pos is formed, which would otherwise wrap round to a huge
        // length.
        if (pos >= r.size())
            Damaged(fileName);
        const uint8_t* start = r.data() + pos;
        const void* nul = std::memchr(start, 0, r.size() - pos);
        if (!nul)
            Damaged(fileName);
        size_t len = static_cast<const uint8_t*>(nul) - start;
        f.Name = BytesToUtf8(std::string_view(reinterpret_cast<const char*>(start), len), cp);
        pos += len + 1;
    }
    return h;
}

Header NewHeader(const std::vector<Field>& fields, int keyFields, uint8_t fileType, CodePage cp)
{
    Header h;
    h.FileType = fileType;
    h.KeyFields = keyFields;
    h.FileVersion = VERSION_WRITTEN;
    h.CodePageNumber = cp == CodePage::Oem ? 866 : 1251;
    int offset = 0;
    for (Field f : fields) {
        f.Offset = offset;
        offset += f.Size;
        h.Fields.push_back(std::move(f));
    }
    h.RecordSize = offset;
    int blockKb = 2;
    // Tries 2, 4, 8, 16 and 32 KB until a record and the block header fit: a record of 3000 bytes
    // gets 4 KB.
    while (blockKb < 32 && h.RecordSize + BLOCK_HEADER_SIZE > blockKb * 1024)
        blockKb *= 2;
    h.BlockSize = blockKb * 1024;

    bool index = fileType == FILE_PRIMARY_INDEX;
    const std::string sortOrder = "ANCYRR";
    size_t n = fields.size();
    // An index header ends with the table name; field name pointers, names, field numbers and the
    // sort order are counted for tables only. The sum must cover what is written below, or the
    // copies would run past Raw.
    size_t needed = (index ? H_FIELDS_BASIC : H_FIELDS_EXTENDED) + 2 * n + 4 + TABLE_NAME_LONG;
    if (!index) {
        needed += 4 * n + 2 * n + sortOrder.size() + 1;
        for (const Field& f : h.Fields)
            needed += Utf8ToBytes(f.Name, cp).size() + 1;
    }
    // Rounded up to whole units of 0x800: the 355 bytes of an index with one key field take 2048.
    h.HeaderSize = int((needed + HEADER_UNIT - 1) / HEADER_UNIT * HEADER_UNIT);

    std::vector<uint8_t>& r = h.Raw;
    r.assign(size_t(h.HeaderSize), 0);
    SetU16(r, H_RECORD_SIZE, uint16_t(h.RecordSize));
    SetU16(r, H_HEADER_SIZE, uint16_t(h.HeaderSize));
    r[H_FILE_TYPE] = fileType;
    r[H_BLOCK_KB] = uint8_t(blockKb);
    SetU16(r, H_NUM_FIELDS, uint16_t(n));
    SetU16(r, H_KEY_FIELDS, uint16_t(keyFields));
    r[H_FILE_VERSION] = uint8_t(VERSION_WRITTEN);
    // The bytes below have no meaning for this engine; they hold what other
    // writers of the format put there (no encryption, the sort order, the
    // change counters), so that other readers accept the table.
    r[0x29] = 0x62;
    r[0x2D] = 2;
    r[0x2E] = 1;
    if (index) {
        r[H_INDEX_LEVELS] = 1;
        r[0x2C] = 0x66;
        // Set in the member, not in r, because StoreCounts at the end overwrites those bytes.
        h.AutoInc = 1;
        r[0x51] = 0x69;
        r[0x52] = 1;
    } else {
        SetU32(r, 0x25, 0xff00ff00);
        r[0x3E] = 0x1f;
        r[0x3F] = 0x0f;
        r[0x51] = 0x14;
        r[0x52] = 0x02;
        r[0x55] = 0xf0;
        r[0x56] = 0x20;
        SetU16(r, 0x58, 0x010c);
        SetU16(r, 0x5A, 0x010c);
        SetU16(r, 0x64, uint16_t(n + 1));
        SetU16(r, 0x66, 0x019b);
        SetU16(r, H_CODE_PAGE, uint16_t(h.CodePageNumber));
        SetU32(r, 0x6C, 0x01b30101);
    }
    size_t pos = index ? H_FIELDS_BASIC : H_FIELDS_EXTENDED;
    for (const Field& f : h.Fields) {
        r[pos++] = f.Type;
        // The counterpart of RecordBytes: a BCD descriptor carries its decimals instead of its
        // width.
        r[pos++] = uint8_t(f.Type == FT_BCD ? f.Decimals : f.Size);
    }
    pos += 4; // table name pointer
    if (!index)
        pos += 4 * n; // field name pointers
    pos += TABLE_NAME_LONG;
    if (!index) {
        for (const Field& f : h.Fields) {
            std::string name = Utf8ToBytes(f.Name, cp);
            std::memcpy(r.data() + pos, name.data(), name.size());
            pos += name.size() + 1;
        }
        for (size_t i = 0; i < n; ++i) {
            SetU16(r, pos, uint16_t(i + 1));
            pos += 2;
        }
        std::memcpy(r.data() + pos, sortOrder.data(), sortOrder.size());
    }
    h.StoreCounts();
    return h;
}

bool IsNull(const uint8_t* p, int size)
{
    // A null field is all zero bytes. A real 0 differs, as its sign bit is turned over: a short 0
    // is 80 00. The lowest integer, -32768 for a short, shares the bytes of null.
    return std::all_of(p, p + size, [](uint8_t c) { return c == 0; });
}

int16_t GetShort(const uint8_t* p)
{
    // High byte first, sign bit inverted: 80 05 is 5 and 7F FF is -1.
    return int16_t(uint16_t(((p[0] << 8) | p[1]) ^ 0x8000));
}

int32_t GetLong(const uint8_t* p)
{
    uint32_t u = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    return int32_t(u ^ 0x80000000u);
}

double GetDouble(const uint8_t* p)
{
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u = (u << 8) | p[i];
    const uint64_t sign = uint64_t(1) << 63;
    // Undoes FlipForStore: a set top bit means a positive number, where only that bit is turned
    // back; a clear one means that all bits were inverted.
    u = (u & sign) ? u ^ sign : ~u;
    return std::bit_cast<double>(u);
}

void PutShort(uint8_t* p, int16_t v)
{
    // In this form byte order is number order, so keys can be compared as raw bytes: -1 is 7F FF,
    // 1 is 80 01.
    uint16_t u = uint16_t(v) ^ 0x8000;
    p[0] = uint8_t(u >> 8);
    p[1] = uint8_t(u);
}

void PutLong(uint8_t* p, int32_t v)
{
    uint32_t u = uint32_t(v) ^ 0x80000000u;
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(u >> (24 - 8 * i));
}

void PutDouble(uint8_t* p, double v)
{
    uint64_t u = FlipForStore(std::bit_cast<uint64_t>(v));
    for (int i = 0; i < 8; ++i)
        p[i] = uint8_t(u >> (56 - 8 * i));
}

std::vector<BlockRef> ReadBlockChain(Stream& s, const Header& h, const std::string& fileName)
{
    std::vector<BlockRef> chain;
    int64_t size = s.Size();
    // Only blocks that begin inside the file can hold records; block numbers
    // are 16-bit, which bounds the walk as well.
    int64_t blocksInFile = size > h.HeaderSize ? (size - h.HeaderSize + h.BlockSize - 1) / h.BlockSize : 0;
    blocksInFile = std::min<int64_t>(blocksInFile, 0xFFFF);
    std::vector<bool> seen(size_t(blocksInFile) + 1, false);
    int perBlock = h.RecordsPerBlock();
    int records = 0;
    int number = h.FirstBlock;
    // Follows the next links, so the result is in chain order, which need not be the order in the
    // file; block number 0 ends it.
    while (number != 0) {
        // A block met twice would make the walk circle for ever. The range test has to stand
        // first, as it guards the index into seen.
        if (number > blocksInFile || seen[size_t(number)])
            Damaged(fileName);
        seen[size_t(number)] = true;
        int64_t offset = h.BlockOffset(number);
        s.SetPosition(offset);
        uint8_t bh[BLOCK_HEADER_SIZE];
        if (s.Read(bh, sizeof bh) != sizeof bh)
            Damaged(fileName);
        int next = LoadU16(bh);
        // The offset of the last record from the first, not a count. With 28-byte records 56 means
        // three records, 0 means one, and a negative value an empty block.
        int16_t lastOffset = int16_t(LoadU16(bh + 4));
        int count = 0;
        if (lastOffset >= 0) {
            if (lastOffset % h.RecordSize != 0)
                Damaged(fileName);
            count = lastOffset / h.RecordSize + 1;
        }
        if (count > perBlock || offset + BLOCK_HEADER_SIZE + int64_t(count) * h.RecordSize > size)
            Damaged(fileName);
        // records still holds the total before this block, which is the position of the block's
        // first record counted from 0: blocks of 3 and 2 records get 0 and 3.
        chain.push_back({number, offset, count, records});
        records += count;
        number = next;
    }
    return chain;
}

// Builds the index bottom up, numbers its blocks top down and writes it root first. firstKeys runs
// parallel to blocks and holds the stored key bytes of each block's first record. With room for
// 100 entries in a block, 250 data blocks give 3 blocks at the lowest level and a root with 3
// entries: the root is block 1, the others are 2 to 4.
IndexLayout WritePrimaryIndex(const std::string& fileName, const Header& table, const std::vector<BlockRef>& blocks,
                              const std::vector<std::string>& firstKeys)
{
    std::vector<Field> fields(table.Fields.begin(), table.Fields.begin() + table.KeyFields);
    int keySize = 0;
    for (const Field& f : fields)
        keySize += f.Size;
    // Each entry: the key fields (the only fields the index header lists),
    // then block number, record count and a spare number as short integers.
    Header h = NewHeader(fields, table.KeyFields, FILE_PRIMARY_INDEX, table.TextCodePage());
    h.RecordSize += 6;
    SetU16(h.Raw, H_RECORD_SIZE, uint16_t(h.RecordSize));
    const int entrySize = h.RecordSize;
    const size_t per = size_t((h.BlockSize - BLOCK_HEADER_SIZE) / entrySize);

    struct Entry {
        std::string Key;
        int Block; // data block (lowest level) or index block below
        int Count; // records under it
    };
    // levels[0]: one entry per data block; each level above has one entry
    // per index block of the level below, until one block holds a level.
    std::vector<std::vector<std::vector<Entry>>> levels(1);
    std::vector<Entry> current;
    // Empty blocks get no entry, as they have no first key; i still runs over all blocks to stay
    // in step with firstKeys.
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].Count > 0)
            current.push_back({firstKeys[i], blocks[i].Number, blocks[i].Count});
    const size_t dataEntries = current.size();
    while (true) {
        std::vector<std::vector<Entry>>& level = levels.back();
        for (size_t i = 0; i < current.size(); i += per)
            level.emplace_back(current.begin() + long(i), current.begin() + long(std::min(current.size(), i + per)));
        // Also ends at once for a table without records: the level stays empty and no index block
        // is written.
        if (level.size() <= 1)
            break;
        // Block numbers go top down (the root is block 1); they are filled in
        // below once the number of levels is known.
        current.clear();
        for (const std::vector<Entry>& part : level) {
            int sum = 0;
            for (const Entry& e : part)
                sum += e.Count;
            current.push_back({part.front().Key, 0, sum});
        }
        // May move the elements of levels, so the reference level must not be used after this.
        levels.emplace_back();
    }
    std::vector<const std::vector<Entry>*> fileOrder; // root first, the data level last
    std::vector<int> firstNumber(levels.size());
    int numbered = 0;
    for (size_t l = levels.size(); l-- > 0;) {
        firstNumber[l] = numbered + 1;
        for (const std::vector<Entry>& b : levels[l])
            fileOrder.push_back(&b);
        numbered += int(levels[l].size());
    }
    if (numbered > 0xFFFF)
        throw ETableError("Слишком большая таблица для первичного индекса: " + fileName, fileName);
    // Works because the parent entries were made in the order of the blocks below, and those are
    // numbered without gaps.
    for (size_t l = 1; l < levels.size(); ++l) {
        int child = firstNumber[l - 1];
        for (std::vector<Entry>& b : levels[l])
            for (Entry& e : b)
                e.Block = child++;
    }

    size_t allEntries = 0;
    for (const std::vector<Entry>* b : fileOrder)
        allEntries += b->size();
    // Entries of all levels count: 250 + 3 = 253 in the example above.
    h.NumRecords = uint32_t(allEntries);
    h.FileBlocks = h.UsedBlocks = numbered;
    h.FirstBlock = numbered > 0 ? 1 : 0;
    h.LastBlock = numbered;
    h.StoreCounts();
    SetU16(h.Raw, H_INDEX_ROOT, uint16_t(numbered > 0 ? 1 : 0));
    // Replaces the 1 set by NewHeader: 2 in the example, 0 for an empty index.
    h.Raw[H_INDEX_LEVELS] = uint8_t(numbered > 0 ? levels.size() : 0);

    SafeSaveStream out(fileName);
    out.WriteBuffer(h.Raw.data(), h.Raw.size());
    for (size_t l = levels.size(); l-- > 0;) {
        // Like a table's, the index file's blocks form one chain, here in
        // file order: the root, then each level below it.
        for (size_t i = 0; i < levels[l].size(); ++i) {
            const std::vector<Entry>& entries = levels[l][i];
            int number = firstNumber[l] + int(i);
            std::vector<uint8_t> block(size_t(h.BlockSize), 0);
            SetU16(block, 0, uint16_t(number < numbered ? number + 1 : 0));
            SetU16(block, 2, uint16_t(number - 1));
            // The same last-entry offset that ReadBlockChain expects in a table: three entries of
            // 14 bytes give 28.
            SetU16(block, 4, uint16_t(int16_t((int(entries.size()) - 1) * entrySize)));
            size_t at = BLOCK_HEADER_SIZE;
            for (const Entry& e : entries) {
                // A shorter key is filled up by the block's zeros and a longer one cut at keySize,
                // so the numbers behind it keep their place.
                std::memcpy(block.data() + at, e.Key.data(), std::min<size_t>(e.Key.size(), size_t(keySize)));
                PutShort(block.data() + at + keySize, int16_t(e.Block));
                // The sums of the upper levels can pass what a short holds, so they stop at 32767.
                PutShort(block.data() + at + keySize + 2, int16_t(std::min(e.Count, 0x7FFF)));
                PutShort(block.data() + at + keySize + 4, 0);
                at += size_t(entrySize);
            }
            out.WriteBuffer(block.data(), block.size());
        }
    }
    // Comes last, so an exception while the blocks are written leaves the save uncommitted.
    out.Commit();
    // With one level the data entries lie in block 1, in data block order.
    return {h.HeaderSize, entrySize, keySize, int(dataEntries), levels.size() <= 1};
}

} // namespace paradox
