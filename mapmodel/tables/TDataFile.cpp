/*
 * Keeps a dBASE table open on one stream, with one record at a time in FBuffer. Opening reads the
 * header and descriptors, turns the descriptors into list items, computes the field offsets and
 * sizes the buffer. Values are then read and set in the buffer alone, and reach the stream only
 * through WriteRecord, Post or Append. FHeader outlives closing, so a table name set earlier is
 * still there when CreateFile writes the file. FItems may hold descriptors the open file lacks, so
 * value access is bounded by FDescCount, not by Count().
 */
#include "mapmodel/tables/TDataFile.h"

#include "platform/core/CodePage.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"
#include "platform/files/Path.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr size_t MAX_FILE_NAME = 128;
constexpr size_t MAX_FIELD_NAME = 12;
constexpr size_t MAX_LOOKUP_NAME = 40;
constexpr size_t MAX_VALUE = 255;
// Bytes of a run of records read at once while reads are held.
constexpr size_t HELD_RUN_BYTES = 64 * 1024;
constexpr size_t TABLE_NAME_AT = 15;
constexpr size_t MAX_TABLE_NAME = 13;
// The date every table the system creates carries (year - 1900, month, day).
constexpr uint8_t CREATED_YEAR = 95, CREATED_MONTH = 5, CREATED_DAY = 17;

const char* const NOT_OPEN = "Файл данных не открыт";
const char* const WRITE_REFUSED = "запись запрещена";

bool IsOwnFormat(const std::string& fileName)
{
    // The extension is compared with its dot and in lower case, so ".QZ&" counts as well.
    return AnsiLowerCase(ExtensionPart(fileName)) == ".qz&";
}

} // namespace

TDataFile::TDataFile(const std::string& fileName)
{
    SetFileName(fileName);
}

TDataFile::~TDataFile()
{
    try {
        Close();
    } catch (const Exception&) {
        // The header write of a closing table failed; the records written
        // before stay, and a destructor cannot report it.
    }
}

void TDataFile::SetFileName(const std::string& fileName)
{
    FFileName = Utf8Left(fileName, MAX_FILE_NAME);
    // Judged from the name after the cut, the same one the file is opened by.
    FLongNames = IsOwnFormat(FFileName);
}

std::string TDataFile::TableName() const
{
    const char* p = reinterpret_cast<const char*>(FHeader.Bytes.data()) + TABLE_NAME_AT;
    // The length is bounded because a name filling all 13 bytes need not have a NUL among them.
    return BytesToUtf8(std::string(p, strnlen(p, MAX_TABLE_NAME)), CodePage::Oem);
}

void TDataFile::RequireOpen() const
{
    if (!FActive)
        throw ETableError(NOT_OPEN, FFileName);
}

void TDataFile::RequireWritable() const
{
    // Tested before RequireOpen: FReadOnly starts as true, so a table never opened reports a
    // refused write, while a writable table since closed reports that it is not open.
    if (FReadOnly)
        throw ETableError(WRITE_REFUSED, FFileName);
    RequireOpen();
}

std::vector<DbfDescriptor> TDataFile::Descriptors() const
{
    std::vector<DbfDescriptor> result;
    for (const auto& item : FItems)
        if (auto* desk = dynamic_cast<const TDeskObj*>(item.get()))
            result.push_back(desk->Desc);
    return result;
}

void TDataFile::ComputeOffsets()
{
    FOffsets.clear();
    // Byte 0 of a dBASE record is the deletion mark, so fields start at 1: lengths 10 and 5 give
    // offsets 1 and 11, and a record of 16 bytes.
    int offset = 1;
    for (int i = 0; i < FDescCount; ++i) {
        FOffsets.push_back(offset);
        offset += GetFieldLength(i);
    }
}

int TDataFile::RecordsInStream() const
{
    if (!FStream)
        return 0;
    // The minimum is taken in 64 bits, so a very large file gives INT_MAX instead of a wrapped,
    // negative count.
    return int(std::min<int64_t>(DbfRecordsInFile(FStream->Size(), FHeader), INT_MAX));
}

int64_t TDataFile::RecordOffset(int n) const
{
    // With a header of 97 bytes and records of 16, record 3 starts at 97 + 2 * 16 = 129. The
    // number count + 1 gives the place where the next record goes.
    return int64_t(FHeader.HeaderLength()) + int64_t(n - 1) * FHeader.RecordLength();
}

void TDataFile::OpenFileStream()
{
    // FReadOnly is set only after the stream exists. A failure of the second, read-only attempt
    // goes on to the caller.
    try {
        FStream = std::make_unique<FileStream>(FFileName, FileMode::OpenReadWrite);
        FReadOnly = false;
    } catch (const EFOpenError&) {
        FStream = std::make_unique<FileStream>(FFileName, FileMode::OpenRead);
        FReadOnly = true;
    }
}

void TDataFile::Open(bool inMemory)
{
    if (FActive)
        return;
    FInMemory = inMemory;
    if (inMemory) {
        // Open only while it is copied: the file closes at the end of this block and the table
        // goes on with the copy.
        FileStream file(FFileName, FileMode::OpenRead);
        auto copy = std::make_unique<MemoryStream>();
        copy->SetName(FFileName);
        copy->LoadFromStream(file);
        FStream = std::move(copy);
        FReadOnly = true;
    } else {
        OpenFileStream();
    }
    Activate();
}

void TDataFile::Activate()
{
    try {
        // Taken before the structure is read: if another program writes in between, the file's
        // time differs from this one and GetRecordCount reopens the table.
        FFileDate = FileModTime(FFileName);
        ReadStructure();
    } catch (...) {
        // Undoes a half-read structure (items, offsets, buffer), so the table is plainly closed
        // when the exception leaves.
        ReleaseStream();
        throw;
    }
    FCurRec = -1;
    FActive = true;
}

void TDataFile::ReadStructure()
{
    FHeader = ReadDbfHeader(*FStream, FFileName);
    // Descriptors from AddDesk or an earlier opening go first; otherwise the file's fields would
    // be added behind them and the indexes would no longer match FOffsets.
    FreeItems();
    std::vector<DbfDescriptor> descriptors = ReadDbfDescriptors(*FStream, FHeader, FFileName);
    // The record buffer is sized from the header: a header whose record
    // length disagrees with its fields would let values run past it.
    CheckDbfRecordLayout(FHeader, descriptors, FFileName);
    for (const auto& d : descriptors) {
        auto desk = std::make_unique<TDeskObj>();
        desk->Desc = d;
        Add(std::move(desk));
    }
    FDescCount = int(descriptors.size());
    ComputeOffsets();
    FBuffer.assign(FHeader.RecordLength(), ' ');
}

void TDataFile::ReleaseStream()
{
    DropHeldRecords();
    FStream.reset();
    FreeItems();
    FBuffer.clear();
    FOffsets.clear();
    FDescCount = 0;
    FCurRec = 0;
    FActive = false;
}

void TDataFile::Close()
{
    if (!FActive)
        return;
    // A table opened read-only from the file cannot take the header; in the
    // memory copy it changes only the copy.
    if (!FReadOnly || FInMemory) {
        // Only the fixed header part is written, not the descriptors. It must happen before
        // ReleaseStream, which destroys the stream.
        FStream->SetPosition(0);
        FStream->WriteBuffer(FHeader.Bytes.data(), DBF_HEADER_SIZE);
    }
    ReleaseStream();
}

// The new descriptor joins the list only. FDescCount and FOffsets stay as they are, so GetValue
// and SetValue do not reach the field until the structure is written and read again.
TDeskObj& TDataFile::AddDesk(const std::string& name, const std::string& longName, int length,
                             int decimals, char type)
{
    if (length < 1 || length > DBF_MAX_FIELD_LENGTH)
        throw ETableError("Недопустимая длина поля: " + std::to_string(length), FFileName);
    if (decimals < 0 || decimals > 255)
        throw ETableError("Недопустимое число знаков поля: " + std::to_string(decimals), FFileName);
    auto desk = std::make_unique<TDeskObj>();
    SetDeskName(*desk, Utf8ToBytes(name, CodePage::Oem));
    SetDeskLongName(*desk, Utf8ToBytes(longName, CodePage::Oem));
    desk->Desc.SetType(type);
    desk->Desc.SetLength(length);
    desk->Desc.SetDecimals(decimals);
    // Taken before the move empties desk. The object belongs to the list and dies with FreeItems,
    // which both closing and CreateFile reach, so the reference must not be kept beyond them.
    TDeskObj& ref = *desk;
    Add(std::move(desk));
    return ref;
}

void TDataFile::CalcRecordSize()
{
    // Capped before the cast, so that a sum too large for 16 bits does not wrap to a small record
    // length.
    FHeader.SetRecordLength(uint16_t(std::min(DbfRecordLengthOf(Descriptors()), DBF_MAX_RECORD_LENGTH)));
}

void TDataFile::CreateFile()
{
    std::vector<DbfDescriptor> descriptors = Descriptors();
    std::vector<int> lengths;
    for (const auto& d : descriptors)
        lengths.push_back(d.Length());
    // Checked before Close, so a refused structure leaves an open table open and its file
    // untouched.
    CheckDbfFieldLengths(lengths, FFileName);
    if (FActive) {
        // The descriptors held are the new structure: keep them over Close.
        std::vector<std::unique_ptr<TObject>> kept = std::move(FItems);
        Close();
        FItems = std::move(kept);
    }
    FHeader.Bytes[0] = 3;
    FHeader.Bytes[1] = CREATED_YEAR;
    FHeader.Bytes[2] = CREATED_MONTH;
    FHeader.Bytes[3] = CREATED_DAY;
    FHeader.SetRecordCount(0);
    // Header, descriptors and one terminating byte: three fields give 32 + 3 * 32 + 1 = 129.
    // RewriteStructure derives the field count back from this number.
    FHeader.SetHeaderLength(uint16_t(DBF_HEADER_SIZE + DBF_DESCRIPTOR_SIZE * descriptors.size() + 1));
    CalcRecordSize();
    {
        // The braces end the save stream before the file is opened again below.
        SafeSaveStream file(FFileName);
        WriteDbfStructure(file, FHeader, descriptors);
        file.Commit();
    }
    FInMemory = false;
    OpenFileStream();
    // Reads back the structure just written and makes new items from it, so pointers got from
    // AddDesk or GetDesk before are no longer valid.
    Activate();
}

void TDataFile::SetTableName(const std::string& name)
{
    std::string bytes = Utf8ToBytes(name, CodePage::Oem).substr(0, MAX_TABLE_NAME);
    std::memcpy(FHeader.Bytes.data() + TABLE_NAME_AT, bytes.data(), bytes.size());
    // A name of 5 bytes fills bytes 15..19 and has its NUL at 20; the longest has it at 28. Only
    // the header in memory changes here; a later header write takes it to the file.
    FHeader.Bytes[TABLE_NAME_AT + bytes.size()] = 0;
}

TDeskObj* TDataFile::GetDesk(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    // An item of another type gives nullptr too, which the field getters turn into an empty name,
    // '\0' or 0.
    return dynamic_cast<TDeskObj*>(FItems[size_t(index)].get());
}

std::string TDataFile::GetFieldName(int index) const
{
    const TDeskObj* desk = GetDesk(index);
    if (!desk)
        return {};
    std::string bytes = FLongNames ? DeskLongName(*desk) : DeskName(*desk);
    // Cut after the conversion, so that the limit counts characters, not UTF-8 bytes.
    return Utf8Left(Trim(BytesToUtf8(bytes, CodePage::Oem)), MAX_FIELD_NAME);
}

int TDataFile::FieldIndex(const std::string& name) const
{
    std::string wanted = Utf8Left(Trim(name), MAX_LOOKUP_NAME);
    // With duplicate names the first field wins. Callers may pass the -1 straight on: GetValue
    // answers it with an empty text and SetValue ignores it.
    for (int i = 0; i < Count(); ++i)
        if (GetFieldName(i) == wanted)
            return i;
    return -1;
}

char TDataFile::GetFieldType(int index) const
{
    const TDeskObj* desk = GetDesk(index);
    return desk ? desk->Desc.Type() : '\0';
}

int TDataFile::GetFieldLength(int index) const
{
    const TDeskObj* desk = GetDesk(index);
    return desk ? desk->Desc.Length() : 0;
}

int TDataFile::GetFieldDecimals(int index) const
{
    const TDeskObj* desk = GetDesk(index);
    return desk ? desk->Desc.Decimals() : 0;
}

void TDataFile::ClearRecord()
{
    std::fill(FBuffer.begin(), FBuffer.end(), ' ');
}

void TDataFile::ReadRecord(int n)
{
    RequireOpen();
    // With 7 records, 9 becomes 7; in an empty table any number becomes 0 or less and falls into
    // the blank case below.
    n = std::min(n, RecordsToRead());
    if (n < 1) {
        ClearRecord();
        FCurRec = -1;
        return;
    }
    FReadAhead.Read(*FStream, RecordOffset(n), FBuffer.data(), FBuffer.size());
    FCurRec = n;
}

void TDataFile::HoldReads(bool on)
{
    if (on) {
        // Windows of whole records, so that none is cut between two.
        const size_t length = std::max<size_t>(1, FBuffer.size());
        // Records of 100 bytes give 655 to a window, 65500 bytes. The lower bound on length avoids
        // a division by zero when the table is closed and the buffer empty.
        FReadAhead.SetWindows(RecordOffset(1), std::max<size_t>(1, HELD_RUN_BYTES / length) * length);
    }
    FReadAhead.Hold(on);
    FHeldCount = -1;
}

void TDataFile::DropHeldRecords()
{
    FReadAhead.Forget();
    // The count goes with the records, since an append changes both; RecordsToRead takes it anew
    // when next asked.
    FHeldCount = -1;
}

int TDataFile::RecordsToRead()
{
    if (!FReadAhead.Held())
        return RecordsInStream();
    if (FHeldCount < 0)
        FHeldCount = RecordsInStream();
    return FHeldCount;
}

void TDataFile::SeekRecord(int n)
{
    RequireOpen();
    if (n < 1)
        throw ETableError("Неверный номер записи " + std::to_string(n), FFileName);
    // Takes the fresh count even while reads are held. The place after the last record is allowed
    // so that a write there extends the file. Only the position and FCurRec move; FBuffer is not
    // loaded.
    n = std::min(n, RecordsInStream() + 1);
    FStream->SetPosition(RecordOffset(n));
    FCurRec = n;
}

void TDataFile::WriteRecord(int n)
{
    RequireWritable();
    DropHeldRecords();
    SeekRecord(n);
    FStream->WriteBytes(FBuffer);
}

void TDataFile::Post()
{
    if (FReadOnly)
        throw ETableError(WRITE_REFUSED, FFileName);
    RequireOpen();
    // If the table has records but none was read, FCurRec is still below 1 and SeekRecord refuses
    // the write.
    if (FCurRec < 1 && RecordsInStream() == 0) {
        // Nothing to overwrite yet: the values set become the first record.
        std::string values = FBuffer;
        // Append blanks FBuffer, hence the copy. It also sets FCurRec to 1, the record that
        // WriteRecord below then fills with the values.
        Append();
        FBuffer = values;
    }
    WriteRecord(FCurRec);
}

void TDataFile::Append()
{
    RequireWritable();
    DropHeldRecords();
    // Counted from the stream's size, not from the header, so records another program has added
    // are not overwritten.
    int n = RecordsInStream() + 1;
    FStream->SetPosition(RecordOffset(n));
    ClearRecord();
    FStream->WriteBytes(FBuffer);
    // Counted only after the record is written, so a failed write does not leave the header
    // claiming it.
    FHeader.SetRecordCount(uint32_t(n));
    FCurRec = n;
    WriteHeader();
    FStream->SetPosition(RecordOffset(n));
}

void TDataFile::First()
{
    if (!FActive)
        Open(false);
    // When record 1 is already current nothing is read, and values set but not posted stay in the
    // buffer.
    if (FCurRec != 1)
        ReadRecord(1);
}

void TDataFile::Next()
{
    // Does nothing on the last record. Right after opening, FCurRec is -1 and this would ask for
    // record 0, so a walk has to begin with First.
    RequireOpen();
    // While reads are held the count is the one taken at the hold: a walk
    // asks the file's size once, not once per record.
    if (FCurRec < RecordsToRead())
        ReadRecord(FCurRec + 1);
}

void TDataFile::Last()
{
    if (!FActive)
        Open(false);
    int count = RecordsInStream();
    if (FCurRec < count)
        ReadRecord(count);
}

bool TDataFile::Eof() const
{
    // True on the last record itself, not after it: with 7 records it turns true at record 7,
    // which a loop still has to process.
    return FCurRec >= (FReadAhead.Held() && FHeldCount >= 0 ? FHeldCount : RecordsInStream());
}

std::string TDataFile::GetValue(int index) const
{
    if (!FActive || index < 0 || index >= FDescCount)
        return {};
    return BytesToUtf8(DbfValueBytes(FBuffer.data() + FOffsets[size_t(index)], GetFieldLength(index)),
                       CodePage::Oem);
}

void TDataFile::SetValue(int index, const std::string& text)
{
    if (!FActive || index < 0 || index >= FDescCount)
        return;
    std::string bytes = Utf8ToBytes(text, CodePage::Oem);
    if (bytes.size() > MAX_VALUE)
        bytes.resize(MAX_VALUE);
    char* field = FBuffer.data() + FOffsets[size_t(index)];
    size_t length = size_t(GetFieldLength(index));
    // In a field of 5 bytes "AB" writes A, B and a NUL, "ABCDE" fills it without a NUL, and
    // "ABCDEFG" is cut to "ABCDE".
    if (bytes.size() < length) {
        // The bytes after the NUL keep what they held.
        std::memcpy(field, bytes.data(), bytes.size());
        field[bytes.size()] = '\0';
    } else {
        std::memcpy(field, bytes.data(), length);
    }
}

std::string TDataFile::GetValueByName(const std::string& name) const
{
    return GetValue(FieldIndex(name));
}

void TDataFile::SetValueByName(const std::string& name, const std::string& text)
{
    SetValue(FieldIndex(name), text);
}

int TDataFile::GetRecordCount()
{
    // A table never opened has no file date and is opened here.
    if (!FFileDate || FileModTime(FFileName) != FFileDate) {
        // Kept because Close resets FCurRec. Rereading the record replaces values set but not
        // posted.
        int kept = FCurRec;
        Close();
        // A table held in memory goes over to the file itself here.
        Open(false);
        if (kept >= 1 && kept <= RecordsInStream())
            ReadRecord(kept);
    }
    int64_t size = FileSizeBytes(FFileName).value_or(0);
    int count = int(std::min<int64_t>(DbfRecordsInFile(size, FHeader), INT_MAX));
    FHeader.SetRecordCount(uint32_t(count));
    return count;
}

void TDataFile::WriteHeader()
{
    RequireOpen();
    // Restored afterwards, so that writing the structure does not move the place a caller has
    // sought.
    int64_t position = FStream->Position();
    WriteDbfStructure(*FStream, FHeader, Descriptors());
    FStream->SetPosition(position);
}

void TDataFile::RewriteStructure()
{
    std::vector<DbfDescriptor> descriptors = Descriptors();
    // A padded record (longer than its fields) keeps its padding.
    if (FHeader.RecordLength() < DbfRecordLengthOf(descriptors)
        || FHeader.HeaderLength() / DBF_DESCRIPTOR_SIZE - 1 != int(descriptors.size()))
        throw ETableError("Структура таблицы изменилась: " + FFileName, FFileName);
    // Opened into a local first: if this fails, the table keeps its present stream and state.
    auto stream = std::make_unique<FileStream>(FFileName, FileMode::OpenReadWrite);
    WriteDbfStructure(*stream, FHeader, descriptors);
    DropHeldRecords();
    FStream = std::move(stream);
    FInMemory = false;
    FReadOnly = false;
    FCurRec = -1;
    FFileDate = FileModTime(FFileName);
    FDescCount = int(descriptors.size());
    ComputeOffsets();
    FBuffer.assign(FHeader.RecordLength(), ' ');
    FActive = true;
}

void TDataFile::ResetFieldNames()
{
    if (!FActive)
        return;
    for (int i = 0; i < Count(); ++i) {
        if (TDeskObj* desk = GetDesk(i)) {
            // Both names become Pole1, Pole2 and so on, so lookups work whichever of the two
            // FLongNames selects. Plain Latin letters and digits need no conversion to the OEM
            // page.
            std::string name = "Pole" + std::to_string(i + 1);
            SetDeskName(*desk, name);
            SetDeskLongName(*desk, name);
        }
    }
    SetModified(true);
    RewriteStructure();
}
