/*
 * Serves a dBASE table from a buffer holding the current record. Open checks the structure, works
 * out where each field starts and maps visible record numbers to places in the file; GotoRecord
 * loads a record through that map. Setters check and format a value, lock the record and change
 * the buffer (memo texts go straight to the memo file), and Post writes the buffer back. Append
 * and Delete write at once under a header lock, after taking in records added by others. Create
 * builds empty files from a field list.
 */
#include "platform/db/DbfTable.h"

#include "platform/db/DbfMemoFile.h"

#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int MEMO_REF_LENGTH = 10;   // block number as right-aligned digits
constexpr char END_OF_FILE = 0x1A;    // after the last record
constexpr uint8_t VERSION_PLAIN = 0x03;
constexpr uint8_t VERSION_WITH_MEMO = 0x83;
constexpr uint8_t VERSION_DBASE4_MEMO = 0x8B;
constexpr uint8_t DBASE4_MEMO_BIT = 0x08;
// Header byte 28, bit 0: a production index (.mdx) belongs to the table.
constexpr size_t H_PRODUCTION_INDEX = 28;
// Reading flag bytes in chunks keeps opening a large table to a few reads.
constexpr int64_t SCAN_CHUNK = 1 << 16;

bool IsVisualFoxPro(uint8_t version)
{
    return version == 0x30 || version == 0x31 || version == 0x32;
}

// N with no decimals reads as Integer, while F stays Float even with none. An unlisted type does
// not stop the table from opening: it becomes Unknown, which FieldText shows as trimmed text and
// SetFieldText refuses to change.
FieldKind KindOf(char type, int decimals, uint8_t version)
{
    switch (type) {
    case 'C': return FieldKind::String;
    case 'N': return decimals == 0 ? FieldKind::Integer : FieldKind::Float;
    case 'F': return FieldKind::Float;
    case 'D': return FieldKind::Date;
    case 'L': return FieldKind::Boolean;
    case 'M': return FieldKind::Memo;
    // Visual FoxPro stores doubles under B; those are no memos.
    case 'B': return IsVisualFoxPro(version) ? FieldKind::Unknown : FieldKind::Blob;
    case 'G': return FieldKind::DBaseOle;
    default: return FieldKind::Unknown;
    }
}

// Fields whose record bytes are the number of a memo's first block.
bool InMemoFile(FieldKind kind)
{
    return kind == FieldKind::Memo || kind == FieldKind::Blob || kind == FieldKind::DBaseOle;
}

DbfMemoFormat MemoFormatOf(uint8_t version)
{
    return (version & DBASE4_MEMO_BIT) ? DbfMemoFormat::DBase4 : DbfMemoFormat::DBase3;
}

void StampToday(DbfHeader& header)
{
    int y, m, d;
    DecodeDate(Now(), y, m, d);
    header.SetUpdateDate(y, m, d);
}

bool IsDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Turns the stored year, month, day order around: "20240309" becomes "09.03.2024".
std::string DateText(const std::string& stored)
{
    // Blank and all-zero dates are empty values.
    if (stored.size() != 8 || !IsDigits(stored) || stored == "00000000")
        return {};
    return stored.substr(6, 2) + "." + stored.substr(4, 2) + "." + stored.substr(0, 4);
}

std::string BooleanText(char c)
{
    // strchr also finds the terminating zero of its string, so a zero byte would match without the
    // test of c.
    if (std::strchr("TtYy", c) && c)
        return "True";
    if (std::strchr("FfNn", c) && c)
        return "False";
    return {};
}

} // namespace

DbfTable::DbfTable(std::string fileName) : Table(std::move(fileName))
{
}

DbfTable::~DbfTable()
{
    // Unposted changes are dropped here: a destructor must not throw. Callers
    // that want them kept Close() first.
}

std::string DbfTable::MemoFileName(const std::string& tableName)
{
    // Only the first letter of the extension decides the case: "GOODS.DBF" gives "GOODS.DBT",
    // while "goods.dbf" or a name without an extension gets ".dbt".
    std::string ext = ExtensionPart(tableName);
    bool upper = !ext.empty() && ext.size() > 1 && ext[1] >= 'A' && ext[1] <= 'Z';
    return ChangeExtension(tableName, upper ? ".DBT" : ".dbt");
}

const FieldDef& DbfTable::Field(int index) const
{
    if (index < 0 || index >= int(FFields.size()))
        throw ERangeError("Номер поля вне границ: " + std::to_string(index));
    return FFields[size_t(index)];
}

void DbfTable::RequireOpen() const
{
    if (!FStream)
        throw ETableError("Таблица не открыта: " + FFileName, FFileName);
}

void DbfTable::RequireWritable() const
{
    RequireOpen();
    if (FReadOnly)
        throw ETableError("Таблица открыта только для чтения: " + FFileName, FFileName);
}

// FRecNo is 0 when there is no current record, so FPositions[FRecNo - 1] may be used only after
// this test.
void DbfTable::RequireCurrent() const
{
    RequireWritable();
    if (FRecNo <= 0)
        throw ETableError("Нет текущей записи: " + FFileName, FFileName);
}

void DbfTable::CheckIndex(int index) const
{
    if (index < 0 || index >= int(FFields.size()))
        throw ERangeError("Номер поля вне границ: " + std::to_string(index));
}

// Reads and checks the structure into locals first and fills the members only when that has
// passed, so a damaged file leaves the object closed. Opening an open table does nothing.
void DbfTable::Open()
{
    if (FStream)
        return;
    std::unique_ptr<FileStream> stream;
    bool readOnly = false;
    try {
        stream = std::make_unique<FileStream>(FFileName, FileMode::OpenReadWrite);
    } catch (const EFOpenError&) {
        stream = std::make_unique<FileStream>(FFileName, FileMode::OpenRead);
        readOnly = true;
    }
    DbfHeader header = ReadDbfHeader(*stream, FFileName);
    std::vector<DbfDescriptor> descriptors = ReadDbfDescriptors(*stream, header, FFileName);
    CheckDbfRecordLayout(header, descriptors, FFileName);
    // Nothing in this class updates index files, so changing the records would leave them out of
    // step; such a table is reopened for reading only.
    if (!readOnly && HasSecondaryIndexes(FFileName, header)) {
        stream = std::make_unique<FileStream>(FFileName, FileMode::OpenRead);
        readOnly = true;
    }

    std::vector<FieldDef> fields;
    std::vector<int> offsets;
    // Byte 0 of a record is the deletion flag, so fields start at 1: lengths 10, 5 and 8 give
    // offsets 1, 11 and 16.
    int offset = 1;
    bool hasMemo = false;
    for (const auto& d : descriptors) {
        FieldDef f;
        f.Name = BytesToUtf8(d.Name(), CodePage::Oem);
        f.Kind = KindOf(d.Type(), d.Decimals(), header.Version());
        f.Size = d.Length();
        f.Decimals = d.Decimals();
        hasMemo = hasMemo || InMemoFile(f.Kind);
        fields.push_back(std::move(f));
        offsets.push_back(offset);
        offset += d.Length();
    }

    AcquireLock();
    FStream = std::move(stream);
    FReadOnly = readOnly;
    FHeader = header;
    FDescriptors = std::move(descriptors);
    FFields = std::move(fields);
    FOffsets = std::move(offsets);
    FBuffer.assign(header.RecordLength(), ' ');
    FModified = false;
    FReadAhead.SetWindows(FHeader.HeaderLength(), size_t(RecordsPerChunk() * FHeader.RecordLength()));
    try {
        int64_t inFile = DbfRecordsInFile(FStream->Size(), FHeader);
        ReadPositions(std::min<int64_t>(inFile, FHeader.RecordCount()));
        if (hasMemo)
            OpenMemo();
        GotoRecord(1);
    } catch (...) {
        // The members are already filled here. FStream must be emptied again, or Active would
        // report true and a later Open would do nothing.
        FStream.reset();
        FMemo.reset();
        FLock.Release();
        FPositions.clear();
        SetCurrent(0);
        throw;
    }
}

void DbfTable::OpenMemo()
{
    // A table whose memo file is missing still opens; its memos read empty
    // and cannot be written.
    // Tables copied from other systems may carry the memo extension in the
    // other letter case.
    std::string name = MemoFileName(FFileName);
    if (!FileExists(name)) {
        std::string other = ChangeExtension(FFileName, ExtensionPart(name) == ".dbt" ? ".DBT" : ".dbt");
        if (FileExists(other))
            name = other;
    }
    std::unique_ptr<FileStream> stream;
    bool readOnly = FReadOnly;
    try {
        stream = std::make_unique<FileStream>(name, readOnly ? FileMode::OpenRead : FileMode::OpenReadWrite);
    } catch (const EFOpenError&) {
        // With no file to open, FMemo stays empty. A file that exists but refuses writing is
        // opened for reading, so the memo can be read-only under a writable table.
        if (readOnly || !FileExists(name))
            return;
        stream = std::make_unique<FileStream>(name, FileMode::OpenRead);
        readOnly = true;
    }
    FMemo = std::make_unique<DbfMemoFile>(std::move(stream), name, MemoFormatOf(FHeader.Version()), readOnly);
}

bool DbfTable::HasSecondaryIndexes(const std::string& tableName, const DbfHeader& header)
{
    if (header.Bytes[H_PRODUCTION_INDEX] & 0x01)
        return true;
    for (const std::string& ext : SiblingExtensions(tableName))
        if (ext == ".mdx" || ext == ".ndx")
            return true;
    return false;
}

DbfLevel DbfTable::Level() const
{
    bool dbase4 = (FHeader.Version() & DBASE4_MEMO_BIT) != 0;
    // B and G settle the answer at once. F only raises it to dBASE IV, so the search goes on for a
    // later B or G.
    for (const auto& d : FDescriptors) {
        if ((d.Type() == 'B' && !IsVisualFoxPro(FHeader.Version())) || d.Type() == 'G')
            return DbfLevel::DBase5;
        dbase4 = dbase4 || d.Type() == 'F';
    }
    return dbase4 ? DbfLevel::DBase4 : DbfLevel::DBase3;
}

// Builds the map from the first byte of each record. With four records of which the second is
// deleted, FPositions becomes 0, 2, 3 and FPhysicalCount 4, so record number 2 is the third in the
// file.
void DbfTable::ReadPositions(int64_t physicalCount)
{
    FPositions.clear();
    FPhysicalCount = uint32_t(std::max<int64_t>(0, physicalCount));
    const int64_t recLen = FHeader.RecordLength();
    const int64_t perChunk = RecordsPerChunk();
    std::string chunk;
    for (int64_t first = 0; first < FPhysicalCount; first += perChunk) {
        int64_t n = std::min<int64_t>(perChunk, FPhysicalCount - first);
        chunk.resize(size_t(n * recLen));
        FStream->SetPosition(RecordOffset(uint32_t(first)));
        FStream->ReadBuffer(chunk.data(), chunk.size());
        for (int64_t i = 0; i < n; ++i)
            if (chunk[size_t(i * recLen)] != DBF_DELETED_FLAG)
                FPositions.push_back(uint32_t(first + i));
    }
}

int64_t DbfTable::RecordsPerChunk() const
{
    // Records of 100 bytes give 65536 / 100 = 655. The inner max prevents division by zero;
    // without the outer one a result of 0 would keep the loop in ReadPositions from advancing.
    return std::max<int64_t>(1, SCAN_CHUNK / std::max<int64_t>(1, FHeader.RecordLength()));
}

int64_t DbfTable::RecordOffset(uint32_t physical) const
{
    // Computed in 64 bits so that large offsets do not wrap. With a 129-byte header and 24-byte
    // records, physical record 2 starts at 129 + 48 = 177.
    return int64_t(FHeader.HeaderLength()) + int64_t(physical) * FHeader.RecordLength();
}

void DbfTable::Close()
{
    if (!FStream)
        return;
    // Posting comes before anything is released, as it needs the stream, the map and the buffer.
    // If it throws, the table stays open with the change still pending.
    if (FModified)
        Post();
    FStream.reset();
    FMemo.reset();
    FLock.Release();
    FReadAhead.Forget();
    FPositions.clear();
    FPhysicalCount = 0;
    FFields.clear();
    FDescriptors.clear();
    FOffsets.clear();
    FBuffer.clear();
    SetCurrent(0);
}

// Pending changes are written first, because the buffer is about to be overwritten. A number out
// of range is clamped: with 10 records, 0 goes to 1 and 99 to 10. Returns the number reached, or 0
// when no record is visible.
int DbfTable::GotoRecord(int n)
{
    RequireOpen();
    if (FModified)
        Post();
    FLock.UnlockRecord();
    int count = RecordCount();
    if (count == 0) {
        SetCurrent(0);
        return 0;
    }
    n = std::clamp(n, 1, count);
    SetCurrent(n);
    ReadCurrent();
    return n;
}

void DbfTable::ReadCurrent()
{
    FReadAhead.Read(*FStream, RecordOffset(FPositions[size_t(FRecNo - 1)]), FBuffer.data(), FBuffer.size());
}

// Reads from the buffer, so changes not yet posted are visible. Numbers come back as stored,
// trimmed but not parsed; binary and OLE fields are read through Blob instead.
std::string DbfTable::FieldText(int index)
{
    RequireOpen();
    CheckIndex(index);
    if (FRecNo <= 0)
        return {};
    const char* p = FBuffer.data() + FOffsets[size_t(index)];
    const int length = FDescriptors[size_t(index)].Length();
    switch (FFields[size_t(index)].Kind) {
    case FieldKind::String:
        return BytesToUtf8(DbfValueBytes(p, length), CodePage::Oem);
    case FieldKind::Date:
        return DateText(Trim(std::string(p, size_t(length))));
    case FieldKind::Boolean:
        return BooleanText(length > 0 ? p[0] : ' ');
    case FieldKind::Memo:
        return BytesToUtf8(Blob(index), CodePage::Oem);
    case FieldKind::Blob:
    case FieldKind::DBaseOle:
        return {};
    default:
        return BytesToUtf8(Trim(std::string(p, size_t(length))), CodePage::Oem);
    }
}

// Returns the memo's bytes without code page conversion. The block number comes from the buffer,
// so a text just set by SetBlob is found before Post.
std::string DbfTable::Blob(int index)
{
    RequireOpen();
    CheckIndex(index);
    if (FRecNo <= 0 || !InMemoFile(FFields[size_t(index)].Kind))
        return {};
    const char* p = FBuffer.data() + FOffsets[size_t(index)];
    return ReadMemo(Trim(std::string(p, size_t(FDescriptors[size_t(index)].Length()))));
}

std::string DbfTable::ReadMemo(const std::string& blockText)
{
    int block = 0;
    // A missing memo file, a field without a number and a block of 0 or less all count as an empty
    // memo, not an error.
    if (!FMemo || !TryStrToInt(blockText, block) || block <= 0)
        return {};
    return FMemo->Read(uint32_t(block));
}

void DbfTable::LockCurrentRecord()
{
    LockRecordRange(RecordOffset(FPositions[size_t(FRecNo - 1)]), FHeader.RecordLength());
}

// The lock comes first, so a refusal leaves the buffer unchanged. The copy stops at the field's
// length to spare the next field; fewer bytes would leave the end of the old value, so callers pad
// to the full length.
void DbfTable::StoreField(int index, const std::string& bytes)
{
    LockCurrentRecord();
    const int length = FDescriptors[size_t(index)].Length();
    std::memcpy(FBuffer.data() + FOffsets[size_t(index)], bytes.data(), std::min<size_t>(bytes.size(), size_t(length)));
    FModified = true;
}

void DbfTable::SetFieldText(int index, const std::string& text)
{
    RequireCurrent();
    CheckIndex(index);
    const FieldDef& f = FFields[size_t(index)];
    const size_t length = size_t(FDescriptors[size_t(index)].Length());
    std::string value = Trim(text);
    std::string stored;
    switch (f.Kind) {
    case FieldKind::String:
        // Uses text, not the trimmed value, so leading blanks are kept. The length applies after
        // conversion, in OEM bytes: longer text is cut, shorter text padded.
        stored = Utf8ToBytes(text, CodePage::Oem);
        stored.resize(length, ' ');
        break;
    case FieldKind::Integer:
    case FieldKind::Float:
        if (!value.empty()) {
            double v = 0;
            if (!TryStrToFloat(value, v))
                throw ETableError("\"" + text + "\" не является числом (поле " + f.Name + ")", FFileName);
            // In a field 6 wide with 2 decimals, 3.14159 is stored as two blanks and "3.14", while
            // 12345.6 becomes "12345.60", 8 characters, and is refused.
            stored = Format("%.*f", f.Decimals, v);
            if (stored.size() > length)
                throw ETableError("Значение " + value + " не помещается в поле " + f.Name, FFileName);
        }
        stored.insert(0, length - stored.size(), ' ');
        break;
    case FieldKind::Date:
        if (!value.empty()) {
            int y, m, d;
            try {
                DecodeDate(TextToDate(value), y, m, d);
            } catch (const EConvertError&) {
                throw ETableError("\"" + text + "\" не является датой (поле " + f.Name + ")", FFileName);
            }
            stored = Format("%04d%02d%02d", y, m, d);
        }
        stored.resize(length, ' ');
        break;
    case FieldKind::Boolean: {
        std::string upper = AnsiUpperCase(value);
        if (upper.empty())
            stored = " ";
        else if (upper == "TRUE" || upper == "T" || upper == "Y" || upper == "ДА")
            stored = "T";
        else if (upper == "FALSE" || upper == "F" || upper == "N" || upper == "НЕТ")
            stored = "F";
        else
            throw ETableError("\"" + text + "\" не является логическим значением (поле " + f.Name + ")", FFileName);
        stored.resize(length, ' ');
        break;
    }
    case FieldKind::Memo:
        SetBlob(index, Utf8ToBytes(text, CodePage::Oem));
        return;
    default:
        throw ETableError("Поле " + f.Name + " не может быть изменено", FFileName);
    }
    StoreField(index, stored);
}

// Writes the bytes to the memo file at once, but the record in the file keeps its old block number
// until Post. Empty bytes clear the number and need no memo file.
void DbfTable::SetBlob(int index, const std::string& bytes)
{
    RequireCurrent();
    CheckIndex(index);
    if (!InMemoFile(FFields[size_t(index)].Kind))
        throw ETableError("Поле " + FFields[size_t(index)].Name + " не является полем примечаний", FFileName);
    if (!bytes.empty() && !FMemo)
        throw ETableError("Нет файла примечаний " + MemoFileName(FFileName), FFileName);
    // The record is locked before the memo is written, so a refused edit
    // leaves no memo behind.
    LockCurrentRecord();
    // The block number, right-aligned in the field; an empty text has none.
    const size_t length = size_t(FDescriptors[size_t(index)].Length());
    std::string ref = bytes.empty() ? std::string() : std::to_string(FMemo->Write(bytes));
    // Tested before the padding, since length - ref.size() is unsigned and would wrap. Block 12 in
    // a field of 10 becomes eight blanks and "12".
    if (ref.size() > length)
        throw ETableError("Файл примечаний переполнен: " + MemoFileName(FFileName), FFileName);
    ref.insert(0, length - ref.size(), ' ');
    StoreField(index, ref);
}

void DbfTable::Edit()
{
    RequireCurrent();
    LockCurrentRecord();
}

// Writes only the current record; the header and its date are left alone. The read-ahead data is
// dropped first because it may hold the old bytes.
void DbfTable::Post()
{
    if (!FModified) {
        FLock.UnlockRecord();
        return;
    }
    RequireCurrent();
    // FRecNo is 1..RecordCount here, so the record lies past the header.
    FReadAhead.Forget();
    FStream->SetPosition(RecordOffset(FPositions[size_t(FRecNo - 1)]));
    FStream->WriteBytes(FBuffer);
    // Cleared only after the write, so a failed write keeps the change pending and does not reach
    // the unlock.
    FModified = false;
    FLock.UnlockRecord();
}

// Goes back to the record as the file has it. What is already written stays: the blank record of
// Append and memo blocks written by SetBlob.
void DbfTable::Cancel()
{
    FLock.UnlockRecord();
    if (!FModified)
        return;
    FModified = false;
    if (FRecNo > 0)
        ReadCurrent();
}

// Rewrites only the fixed part of the header, so the field descriptors after it are untouched. The
// caller brings the record count in FHeader up to date first.
void DbfTable::WriteHeaderBytes()
{
    StampToday(FHeader);
    FStream->SetPosition(0);
    FStream->WriteBuffer(FHeader.Bytes.data(), DBF_HEADER_SIZE);
}

void DbfTable::CatchUpAppends()
{
    // Under the header lock: records another open appended since this one
    // read the header are taken in, so an append goes after them rather
    // than over them.
    DbfHeader onDisk = ReadDbfHeader(*FStream, FFileName);
    const int64_t inFile = DbfRecordsInFile(FStream->Size(), FHeader);
    const int64_t physical = std::min<int64_t>(inFile, onDisk.RecordCount());
    if (physical <= FPhysicalCount)
        return;
    // New records go to the end of the map, so existing record numbers keep their meaning. If 10
    // were known and 12 are there, the flags of physical records 10 and 11 are read.
    for (int64_t i = FPhysicalCount; i < physical; ++i) {
        char flag = 0;
        FStream->SetPosition(RecordOffset(uint32_t(i)));
        FStream->ReadBuffer(&flag, 1);
        if (flag != DBF_DELETED_FLAG)
            FPositions.push_back(uint32_t(i));
    }
    FPhysicalCount = uint32_t(physical);
    FHeader.SetRecordCount(FPhysicalCount);
}

// Adds a blank record, makes it current and returns its number. The record is written before the
// header counts it, so a failure between the two leaves the old count in the file.
int DbfTable::Append()
{
    RequireWritable();
    if (FModified)
        Post();
    FLock.UnlockRecord();
    HeaderHold hold(FLock, FHeader.HeaderLength());
    FReadAhead.Forget();
    CatchUpAppends();
    if (FPhysicalCount >= UINT32_MAX - 1)
        throw ETableError("Таблица переполнена: " + FFileName, FFileName);
    const uint32_t physical = FPhysicalCount;
    // The leading blank is the deletion flag of a live record. The old end mark sits where the new
    // record starts, so this write covers it and puts a new one after.
    std::string record(FHeader.RecordLength(), ' ');
    record += END_OF_FILE;
    FStream->SetPosition(RecordOffset(physical));
    FStream->WriteBytes(record);
    FPhysicalCount = physical + 1;
    FHeader.SetRecordCount(FPhysicalCount);
    WriteHeaderBytes();
    FPositions.push_back(physical);
    SetCurrent(RecordCount());
    FBuffer = record.substr(0, record.size() - 1);
    // The new record is in the edit state, and locked as such.
    LockCurrentRecord();
    return FRecNo;
}

void DbfTable::Delete()
{
    RequireCurrent();
    // A record another open is editing is not taken from under it.
    LockCurrentRecord();
    // Unposted changes of the record go with it.
    FModified = false;
    const uint32_t physical = FPositions[size_t(FRecNo - 1)];
    {
        HeaderHold hold(FLock, FHeader.HeaderLength());
        FReadAhead.Forget();
        // The header written back keeps the count of records others added.
        CatchUpAppends();
        FStream->SetPosition(RecordOffset(physical));
        FStream->WriteBuffer(&DBF_DELETED_FLAG, 1);
        WriteHeaderBytes();
    }
    FLock.UnlockRecord();
    // Later records move down by one number: with the map 0, 2, 3, deleting number 2 leaves 0, 3,
    // and number 2 is now physical record 3.
    FPositions.erase(FPositions.begin() + long(FRecNo - 1));
    const int count = RecordCount();
    if (count == 0) {
        SetCurrent(0);
        return;
    }
    // The number stays and now means the following record; after deleting the last one it steps
    // back to the new last.
    SetCurrent(std::min(FRecNo, count));
    ReadCurrent();
}

// Checks the whole field list before a file is created, so a refused list touches nothing on disk.
void DbfTable::Create(const std::string& fileName, const std::vector<FieldDef>& fields, DbfLevel level)
{
    for (const auto& f : fields)
        if (f.Kind == FieldKind::Blob || f.Kind == FieldKind::DBaseOle)
            level = DbfLevel::DBase5;
    const bool dbase4 = level != DbfLevel::DBase3;
    std::vector<DbfDescriptor> descriptors;
    std::vector<int> lengths;
    std::vector<std::string> names;
    bool hasMemo = false;
    for (const auto& f : fields) {
        DbfDescriptor d;
        std::string name = Utf8ToBytes(Trim(f.Name), CodePage::Oem);
        if (name.empty() || name.size() > 10)
            throw ETableError("Недопустимое имя поля \"" + f.Name + "\"", fileName);
        for (const auto& other : names)
            if (AnsiSameText(BytesToUtf8(other, CodePage::Oem), BytesToUtf8(name, CodePage::Oem)))
                throw ETableError("Повторное имя поля \"" + f.Name + "\"", fileName);
        names.push_back(name);
        d.SetName(name);
        int length = f.Size;
        int decimals = 0;
        switch (f.Kind) {
        case FieldKind::String: d.SetType('C'); break;
        // These kinds share N with no decimals, so KindOf reads all of them back as Integer.
        case FieldKind::SmallInt:
        case FieldKind::Integer:
        case FieldKind::Word:
        case FieldKind::AutoInc: d.SetType('N'); break;
        case FieldKind::Float:
        case FieldKind::Currency:
            d.SetType(dbase4 && f.Kind == FieldKind::Float ? 'F' : 'N');
            decimals = f.Decimals;
            // Room for the point and a digit before it.
            if (decimals < 0 || (decimals > 0 && decimals > length - 2))
                throw ETableError("Недопустимое число знаков поля \"" + f.Name + "\"", fileName);
            break;
        case FieldKind::Date: d.SetType('D'); length = 8; break;
        case FieldKind::Boolean: d.SetType('L'); length = 1; break;
        case FieldKind::Memo:
        case FieldKind::Blob:
        case FieldKind::DBaseOle:
            d.SetType(f.Kind == FieldKind::Memo ? 'M' : f.Kind == FieldKind::Blob ? 'B' : 'G');
            length = MEMO_REF_LENGTH;
            hasMemo = true;
            break;
        default:
            throw ETableError("Тип поля \"" + f.Name + "\" не поддерживается таблицами dBASE", fileName);
        }
        lengths.push_back(length);
        if (length >= 1 && length <= DBF_MAX_FIELD_LENGTH) {
            d.SetLength(length);
            d.SetDecimals(decimals);
        }
        descriptors.push_back(d);
    }
    CheckDbfFieldLengths(lengths, fileName);

    DbfHeader header;
    header.Bytes[0] = !hasMemo ? VERSION_PLAIN : dbase4 ? VERSION_DBASE4_MEMO : VERSION_WITH_MEMO;
    StampToday(header);
    header.SetRecordCount(0);
    // The + 1 is the terminator byte after the descriptors: with a 32-byte header and 32-byte
    // descriptors, three fields give 32 + 96 + 1 = 129.
    header.SetHeaderLength(uint16_t(DBF_HEADER_SIZE + DBF_DESCRIPTOR_SIZE * descriptors.size() + 1));
    header.SetRecordLength(uint16_t(DbfRecordLengthOf(descriptors)));

    // Both files are written before either replaces an old one, so a failed
    // write leaves the old table and its memos together.
    std::unique_ptr<SafeSaveStream> memo;
    if (hasMemo) {
        memo = std::make_unique<SafeSaveStream>(MemoFileName(fileName));
        memo->WriteBytes(DbfMemoFile::NewHeader(dbase4 ? DbfMemoFormat::DBase4 : DbfMemoFormat::DBase3, fileName));
    }
    SafeSaveStream table(fileName);
    WriteDbfStructure(table, header, descriptors);
    table.WriteU8(uint8_t(END_OF_FILE));
    table.Commit();
    if (memo)
        memo->Commit();
}
