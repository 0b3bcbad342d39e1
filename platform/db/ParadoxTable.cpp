/*
 * Reads and edits a Paradox table one record at a time. Opening loads the header and the block
 * chain into FHeader and FBlocks, which turn a 1-based record number into a file offset.
 * GotoRecord brings a record into FRecord; the getters decode that buffer and the setters change
 * it, while new blobs wait in FPendingBlobs until Post writes both. Append and Delete change the
 * file at once: blocks first, then the header, then the primary index. With a lock held, Post,
 * Append and Delete first hold the header and reread a changed chain, since offsets from an old
 * one could hit other records.
 */
#include "platform/db/ParadoxTable.h"

#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

using namespace paradox;

namespace {

// Day numbers this engine shows: 01.01.0001 to 31.12.9999.
constexpr int64_t LAST_DAY = 3652059;
// Stored only with blobs that go to the memo file; a blob kept in its record has 0 here.
constexpr uint16_t BLOB_MOD_NUMBER = 1;
// Divided by the block size to get whole blocks: 16 blocks of 4096 bytes, or a single block when
// one is larger than the window.
constexpr int HELD_WINDOW_BYTES = 1 << 16;

// A file beside the table with another extension, in the letter case of an
// existing one, else in the case of the table's own extension.
std::string SiblingFile(const std::string& table, const std::string& lowerExt)
{
    std::string lower = ChangeExtension(table, lowerExt);
    std::string upper = ChangeExtension(table, AnsiUpperCase(lowerExt));
    if (FileExists(lower))
        return lower;
    if (FileExists(upper))
        return upper;
    std::string ext = ExtensionPart(table);
    // The upper-case name is chosen only when the extension has letters and all are capitals:
    // ".DB" gives ".MB", while ".db", ".Db" or an extension without letters gives ".mb".
    return ext == AnsiUpperCase(ext) && ext != AnsiLowerCase(ext) ? upper : lower;
}

// Create holds the opposite mapping, so a type added here must be added there as well, and to the
// switches of FieldText and SetFieldText if it has a text form.
FieldKind KindOf(const paradox::Field& f)
{
    switch (f.Type) {
    case FT_ALPHA: return FieldKind::String;
    case FT_SHORT: return FieldKind::SmallInt;
    case FT_LONG: return FieldKind::Integer;
    case FT_AUTOINC: return FieldKind::AutoInc;
    case FT_NUMBER: return FieldKind::Float;
    case FT_BCD: return FieldKind::BCD;
    case FT_CURRENCY: return FieldKind::Currency;
    case FT_LOGICAL: return FieldKind::Boolean;
    case FT_DATE: return FieldKind::Date;
    case FT_TIME: return FieldKind::Time;
    case FT_TIMESTAMP: return FieldKind::DateTime;
    case FT_MEMO: return FieldKind::Memo;
    case FT_FMTMEMO: return FieldKind::FormattedMemo;
    case FT_GRAPHIC: return FieldKind::Graphic;
    case FT_BLOB: return FieldKind::Blob;
    case FT_OLE: return FieldKind::ParadoxOle;
    case FT_BYTES: return FieldKind::Bytes;
    default: return FieldKind::Unknown;
    }
}

// to_chars gives the shortest digits that read back as the same double and uses a point whatever
// the locale. That text is well under 64 characters, so the result code is not looked at.
std::string NumberText(double v)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// A day outside the range gives an empty text rather than an error. Day 693594 becomes 0, which is
// 30.12.1899.
std::string DayText(int64_t day)
{
    if (day < 1 || day > LAST_DAY)
        return {};
    return DateToText(double(day - DATE_DELPHI_ZERO));
}

// Milliseconds are dropped, not rounded: 45296789 gives 45296 seconds and so 12:34:56. A value
// outside one day gives an empty text.
std::string TimeText(int64_t ms)
{
    if (ms < 0 || ms >= int64_t(MS_PER_DAY))
        return {};
    int64_t s = ms / 1000;
    return Format("%02d:%02d:%02d", int(s / 3600), int(s / 60 % 60), int(s % 60));
}

std::string TimestampText(double ms)
{
    // Day 1 begins at 86400000, so anything lower has no date. The test for finite values must
    // come first, as converting a NaN or an infinity to an integer is undefined.
    if (!std::isfinite(ms) || ms < MS_PER_DAY || ms >= double(LAST_DAY + 1) * MS_PER_DAY)
        return {};
    int64_t total = int64_t(std::floor(ms));
    int64_t day = total / int64_t(MS_PER_DAY);
    return DayText(day) + " " + TimeText(total % int64_t(MS_PER_DAY));
}

// A BCD value: a head byte (bit 7 set for positive numbers, whose digit
// nibbles are turned over when negative; the low six bits the decimals) and
// 32 digit nibbles, the last `decimals` of them after the point. The field's
// own decimals stand in for a head byte that gives more than 32.
std::string BcdText(const uint8_t* p, int fieldDecimals)
{
    // Head 0xC2 is a positive value with 2 decimals; digits ending in 1250 split into "12" and
    // "50" and come out as "12.5".
    bool positive = (p[0] & 0x80) != 0;
    int decimals = p[0] & 0x3F;
    if (decimals > 32)
        decimals = fieldDecimals;
    std::string digits;
    for (int i = 0; i < 32; ++i) {
        int nibble = (p[1 + i / 2] >> (i % 2 == 0 ? 4 : 0)) & 0x0F;
        if (!positive)
            nibble = 0x0F - nibble;
        // A nibble that is no decimal digit makes the whole value unreadable, and it is shown as
        // empty.
        if (nibble > 9)
            return {};
        digits += char('0' + nibble);
    }
    std::string whole = digits.substr(0, size_t(32 - decimals));
    std::string frac = digits.substr(size_t(32 - decimals));
    // For a value below one no other digit is found, and the min turns npos into the full length,
    // so all zeros go and "0" is put back below.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    if (whole.empty())
        whole = "0";
    std::string text = whole + (frac.empty() ? "" : "." + frac);
    return (!positive && text != "0" ? "-" : "") + text;
}

// The 17 record bytes of a BCD value from its text ("-12.5"); false when the
// text is no number or has more whole digits than the field holds. Digits
// past the field's decimals are rounded half away from zero.
bool BcdBytes(const std::string& text, int decimals, uint8_t* p)
{
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    std::string whole, frac;
    bool point = false;
    for (; at < text.size(); ++at) {
        char c = text[at];
        if (c == '.' && !point)
            point = true;
        else if (c >= '0' && c <= '9')
            (point ? frac : whole) += c;
        else
            return false;
    }
    if (whole.empty() && frac.empty())
        return false;
    // Must be decided before the resize, which cuts off the very digit that is looked at.
    bool roundUp = frac.size() > size_t(decimals) && frac[size_t(decimals)] >= '5';
    frac.resize(size_t(decimals), '0');
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    std::string digits = whole + frac;
    // The carry runs left through nines: "0.996" with 2 decimals leaves digits "99", which turn to
    // "00", and the '1' put in front makes "100", that is 1.00.
    for (size_t i = digits.size(); roundUp && i-- > 0;) {
        roundUp = digits[i] == '9';
        digits[i] = roundUp ? '0' : char(digits[i] + 1);
    }
    if (roundUp)
        digits.insert(digits.begin(), '1');
    if (digits.size() > 32)
        return false;
    digits.insert(0, 32 - digits.size(), '0');
    // A value rounded to nothing, such as "-0.001" with 2 decimals, is stored as plain zero
    // without a sign.
    if (digits.find_first_not_of('0') == std::string::npos)
        negative = false;
    // Bit 0x40 keeps the head from being zero, so a stored zero differs from an empty value, which
    // is all zero bytes.
    p[0] = uint8_t((negative ? 0x00 : 0x80) | 0x40 | decimals);
    for (int i = 0; i < 16; ++i) {
        int hi = digits[size_t(2 * i)] - '0', lo = digits[size_t(2 * i + 1)] - '0';
        // With 2 decimals "-12.5" has head 0x42 and ends in the bytes 0xED 0xAF, the digits 1250
        // each taken from 15. Larger negative amounts thus get smaller bytes, which keeps byte
        // order equal to value order.
        if (negative)
            hi = 0x0F - hi, lo = 0x0F - lo;
        p[1 + i] = uint8_t(hi << 4 | lo);
    }
    return true;
}

[[noreturn]] void BadValue(const std::string& text, const FieldDef& f, const std::string& fileName)
{
    throw ETableError("\"" + text + "\" - недопустимое значение поля " + f.Name, fileName);
}

// "hh:nn" or "hh:nn:ss" as milliseconds; -1 when it is no time of day.
int64_t ParseTime(const std::string& text)
{
    int h = -1, m = -1, s = 0;
    char tail = 0;
    // Two numbers are enough, and the seconds then stay 0: "7:05" gives 25500000. The last %c is
    // there to notice a character after the seconds, which makes n 4 and refuses the text.
    int n = std::sscanf(text.c_str(), " %d:%d:%d %c", &h, &m, &s, &tail);
    if (n < 2 || n > 3 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return -1;
    return (int64_t(h) * 3600 + m * 60 + s) * 1000;
}

// "dd.mm.yyyy" as a day number; -1 when it is no date.
int64_t ParseDay(const std::string& text)
{
    try {
        double dt = TextToDate(text);
        // TextToDate counts from 30.12.1899, so 01.01.1900 is 2 and becomes day 693596.
        int64_t day = int64_t(std::floor(dt)) + DATE_DELPHI_ZERO;
        return day >= 1 && day <= LAST_DAY ? day : -1;
    } catch (const EConvertError&) {
        return -1;
    }
}

// The typed text is the prefix and `word` the full form: "t" and "TRU" match "true", while "trues"
// and an empty text do not.
bool IsPrefixOf(const std::string& text, const char* word)
{
    std::string lower = AnsiLowerCase(text);
    return !lower.empty() && std::string_view(word).substr(0, lower.size()) == lower;
}

} // namespace

ParadoxTable::ParadoxTable(std::string fileName) : Table(std::move(fileName)) {}

ParadoxTable::~ParadoxTable()
{
    // Changes of a table never closed are still written; a destructor cannot
    // report a failed write, so callers that need to know Close() first.
    try {
        if (FActive && FModified && !FReadOnly)
            Post();
    } catch (const Exception&) {
    }
}

// The table may still end up read-only, when a file cannot be written or secondary indexes lie
// beside it.
void ParadoxTable::Open()
{
    OpenFiles(false);
}

void ParadoxTable::OpenReadOnly()
{
    OpenFiles(true);
}

void ParadoxTable::OpenFiles(bool readOnly)
{
    // A second call on an open table does nothing, even when it asks for the other mode.
    if (FActive)
        return;
    // A file that cannot be written (rights, read-only medium) opens for
    // reading and turns the flag on.
    auto openFile = [](const std::string& name, bool& fileReadOnly) -> std::unique_ptr<Stream> {
        if (!fileReadOnly) {
            try {
                return std::make_unique<FileStream>(name, FileMode::OpenReadWrite);
            } catch (const EFOpenError&) {
                // A missing file is an error of its own and is passed on; only a file that exists
                // is tried again for reading.
                if (!FileExists(name))
                    throw;
                fileReadOnly = true;
            }
        }
        return std::make_unique<FileStream>(name, FileMode::OpenRead);
    };
    // Secondary indexes (.Xnn/.Ynn, .XGn/.YGn) are not kept: writing would
    // leave them stale for the programs that use them.
    if (!readOnly && HasSecondaryIndexes(FFileName))
        readOnly = true;
    std::unique_ptr<Stream> data = openFile(FFileName, readOnly);
    std::string memoName = SiblingFile(FFileName, ".mb");
    std::unique_ptr<Stream> memo;
    // Copied after the table file was opened, so a table that fell back to reading opens its memo
    // file for reading too.
    bool memoReadOnly = readOnly;
    if (FileExists(memoName))
        memo = openFile(memoName, memoReadOnly);
    AcquireLock();
    try {
        // Either file being read-only makes the whole table so, because posting one record may
        // write to both.
        OpenStreams(std::move(data), std::move(memo), readOnly || memoReadOnly);
    } catch (...) {
        // A damaged header or chain raises here; without the release the table would stay locked
        // though it never opened.
        FLock.Release();
        throw;
    }
    // Must follow OpenStreams, which clears the name. A table opened straight from streams
    // therefore has no index name, and its index is not written.
    FIndexName = FHeader.KeyFields > 0 ? SiblingFile(FFileName, ".px") : std::string();
}

bool ParadoxTable::HasSecondaryIndexes(const std::string& fileName)
{
    // The extensions come with their dot, so four characters are the dot, x or y and two more.
    for (const std::string& ext : SiblingExtensions(fileName))
        if (ext.size() == 4 && (ext[1] == 'x' || ext[1] == 'y'))
            return true;
    return false;
}

void ParadoxTable::SetFileName(const std::string& fileName)
{
    if (FActive)
        throw ETableError("Таблица открыта: " + FFileName, FFileName);
    FFileName = fileName;
}

void ParadoxTable::OpenStreams(std::unique_ptr<Stream> data, std::unique_ptr<Stream> memo, bool readOnly)
{
    if (FActive)
        return;
    std::string name = FFileName.empty() ? data->Name() : FFileName;
    // The header and the chain go into locals first, so a file that fails the checks raises before
    // any member has changed.
    Header header = ReadHeader(*data, name);
    std::vector<BlockRef> blocks = ReadBlockChain(*data, header, name);
    FFields.clear();
    for (const paradox::Field& f : header.Fields) {
        FieldDef d;
        d.Name = f.Name;
        d.Kind = KindOf(f);
        // Callers see only the part kept in the record without the 10-byte trailer: a blob field
        // of 20 bytes reports 10. Create adds the trailer back.
        d.Size = IsBlobType(f.Type) ? f.Size - BLOB_TRAILER_SIZE : f.Size;
        d.Decimals = f.Type == FT_BCD ? f.Decimals : f.Type == FT_CURRENCY ? 2 : 0;
        FFields.push_back(d);
    }
    FHeader = std::move(header);
    FBlocks = std::move(blocks);
    // The count is taken from the blocks, not from the header's NumRecords, so record numbers
    // agree with the offsets RecordOffset finds.
    FRecordCount = FBlocks.empty() ? 0 : FBlocks.back().FirstRecord + FBlocks.back().Count;
    FData = std::move(data);
    FMemoName = SiblingFile(name, ".mb");
    FMemo = memo ? std::make_unique<ParadoxMemoFile>(std::move(memo), FMemoName, readOnly) : nullptr;
    FIndexName.clear();
    FRecord.assign(size_t(FHeader.RecordSize), 0);
    // Held windows of whole blocks, about 64 KiB each.
    FReadAhead.SetWindows(FHeader.HeaderSize,
                          size_t(FHeader.BlockSize) * size_t(std::max(1, HELD_WINDOW_BYTES / FHeader.BlockSize)));
    FReadOnly = readOnly;
    FActive = true;
    FEditing = FModified = false;
    FAutoIncScanned = false;
    FPendingBlobs.clear();
    SetCurrent(0);
    if (FRecordCount > 0)
        ReadRecord(1);
}

void ParadoxTable::Close()
{
    if (!FActive)
        return;
    // If the pending record cannot be written this raises, and the table stays open with its
    // changes, so the caller can correct or cancel them.
    Post();
    FReadAhead.Forget();
    FData.reset();
    FMemo.reset();
    FLock.Release();
    FActive = false;
    FEditing = false;
    SetCurrent(0);
}

void ParadoxTable::RequireActive() const
{
    if (!FActive)
        throw ETableError("Таблица не открыта: " + FFileName, FFileName);
}

// Append does not use this check, since it needs no current record and must work on an empty
// table.
void ParadoxTable::RequireWritableRecord() const
{
    RequireActive();
    if (FReadOnly)
        throw ETableError("Таблица открыта только для чтения: " + FFileName, FFileName);
    if (FRecNo <= 0)
        throw ETableError("Нет текущей записи: " + FFileName, FFileName);
}

const FieldDef& ParadoxTable::Field(int index) const
{
    if (index < 0 || index >= int(FFields.size()))
        throw ERangeError("Номер поля вне диапазона: " + std::to_string(index));
    return FFields[size_t(index)];
}

const paradox::Field& ParadoxTable::Stored(int index) const
{
    // Called only for its range check. FFields and FHeader.Fields are filled in the same order, so
    // one index serves both.
    Field(index);
    return FHeader.Fields[size_t(index)];
}

int ParadoxTable::RecordCount()
{
    RequireActive();
    return FRecordCount;
}

// Needs n from 1 to FRecordCount. The search finds the first block that starts after the record,
// and the one before holds it: with blocks starting at 0, 10 and 25, record 12 has index 11 and is
// the second record of the middle block. An empty block shares its start with the next one, and
// the last of such equals is taken, which is the one with the record.
int64_t ParadoxTable::RecordOffset(int n) const
{
    int index = n - 1;
    auto it = std::upper_bound(FBlocks.begin(), FBlocks.end(), index,
                               [](int i, const BlockRef& b) { return i < b.FirstRecord; });
    const BlockRef& b = *(it - 1);
    return b.Offset + BLOCK_HEADER_SIZE + int64_t(index - b.FirstRecord) * FHeader.RecordSize;
}

void ParadoxTable::ReadRecord(int n)
{
    FReadAhead.Read(*FData, RecordOffset(n), FRecord.data(), FRecord.size());
    SetCurrent(n);
}

int ParadoxTable::GotoRecord(int n)
{
    RequireActive();
    // Done before FRecordCount is used, because Post may reread the chain and change the count.
    // When it raises, the position stays where it was.
    if (FModified)
        Post();
    FEditing = false;
    FLock.UnlockRecord();
    if (FRecordCount == 0) {
        SetCurrent(0);
        return 0;
    }
    // Numbers outside the table go to the nearest end, so 0 is returned only for an empty table.
    n = std::clamp(n, 1, FRecordCount);
    // While reads are held the record is read again even when it is the
    // current one: the first read of a draw then sees what others changed.
    if (n != FRecNo || ReadsHeld())
        ReadRecord(n);
    else
        SetCurrent(n);
    return n;
}

std::string ParadoxTable::FieldText(int index)
{
    RequireActive();
    const paradox::Field& f = Stored(index);
    if (FRecNo <= 0)
        return {};
    // Blobs are handled before the null test, since a new value waits in FPendingBlobs while the
    // record bytes still hold the old one. Binary kinds have no text.
    if (IsBlobType(f.Type)) {
        if (f.Type != FT_MEMO && f.Type != FT_FMTMEMO)
            return {};
        return BytesToUtf8(Blob(index), FHeader.TextCodePage());
    }
    const uint8_t* p = FRecord.data() + f.Offset;
    if (IsNull(p, f.Size))
        return {};
    switch (f.Type) {
    case FT_ALPHA: {
        // Short texts are padded with zero bytes; one that fills the whole field has no
        // terminator, so the field size is the limit.
        const void* nul = std::memchr(p, 0, size_t(f.Size));
        size_t len = nul ? size_t(static_cast<const uint8_t*>(nul) - p) : size_t(f.Size);
        return BytesToUtf8(std::string_view(reinterpret_cast<const char*>(p), len), FHeader.TextCodePage());
    }
    case FT_SHORT: return std::to_string(GetShort(p));
    case FT_LONG:
    case FT_AUTOINC: return std::to_string(GetLong(p));
    case FT_NUMBER: return NumberText(GetDouble(p));
    case FT_CURRENCY: return Format("%.2f", GetDouble(p));
    case FT_LOGICAL: return p[0] == 0x81 ? "True" : p[0] == 0x80 ? "False" : "";
    case FT_DATE: return DayText(GetLong(p));
    case FT_TIME: return TimeText(GetLong(p));
    case FT_TIMESTAMP: return TimestampText(GetDouble(p));
    case FT_BCD: return BcdText(p, f.Decimals);
    default: return {};
    }
}

void ParadoxTable::SetFieldText(int index, const std::string& text)
{
    RequireWritableRecord();
    const paradox::Field& f = Stored(index);
    const FieldDef& def = FFields[size_t(index)];
    // Memo text becomes a pending blob, and an empty one clears the field when posted.
    if (f.Type == FT_MEMO || f.Type == FT_FMTMEMO) {
        SetBlob(index, Utf8ToBytes(text, FHeader.TextCodePage()));
        return;
    }
    if (f.Type == FT_AUTOINC)
        throw ETableError("Поле " + def.Name + " не может быть изменено", FFileName);
    // The value is built beside the record, so a text that is refused leaves the record unchanged
    // and unlocked. Empty text leaves all bytes zero, which is the null value for every type
    // handled below.
    std::vector<uint8_t> value(size_t(f.Size), 0);
    uint8_t* p = value.data();
    std::string trimmed = Trim(text);
    if (f.Type == FT_ALPHA) {
        std::string bytes = EncodeFieldText(text, size_t(f.Size), FHeader.TextCodePage());
        std::memcpy(p, bytes.data(), std::min(bytes.size(), value.size()));
    } else if (!trimmed.empty()) {
        switch (f.Type) {
        case FT_SHORT: {
            int v = 0;
            // -32768 is refused because turning over its sign bit gives two zero bytes, which
            // would read back as null.
            if (!TryStrToInt(trimmed, v) || v < -32767 || v > 32767)
                BadValue(text, def, FFileName);
            PutShort(p, int16_t(v));
            break;
        }
        case FT_LONG: {
            int v = 0;
            if (!TryStrToInt(trimmed, v))
                BadValue(text, def, FFileName);
            PutLong(p, v);
            break;
        }
        case FT_NUMBER:
        case FT_CURRENCY: {
            double v = 0;
            if (!TryStrToFloat(trimmed, v) || !std::isfinite(v))
                BadValue(text, def, FFileName);
            PutDouble(p, v);
            break;
        }
        case FT_LOGICAL:
            if (IsPrefixOf(trimmed, "true"))
                p[0] = 0x81;
            else if (IsPrefixOf(trimmed, "false"))
                p[0] = 0x80;
            else
                BadValue(text, def, FFileName);
            break;
        case FT_DATE: {
            int64_t day = ParseDay(trimmed);
            if (day < 0)
                BadValue(text, def, FFileName);
            PutLong(p, int32_t(day));
            break;
        }
        case FT_TIME: {
            int64_t ms = ParseTime(trimmed);
            if (ms < 0)
                BadValue(text, def, FFileName);
            PutLong(p, int32_t(ms));
            break;
        }
        case FT_BCD:
            if (!BcdBytes(trimmed, f.Decimals, p))
                BadValue(text, def, FFileName);
            break;
        case FT_TIMESTAMP: {
            // Without a blank the time is midnight. "02.01.0001 06:00" is day 2 and 21600000 ms,
            // stored as 2 * 86400000 + 21600000 = 194400000.
            size_t blank = trimmed.find(' ');
            int64_t day = ParseDay(trimmed.substr(0, blank));
            int64_t ms = blank == std::string::npos ? 0 : ParseTime(trimmed.substr(blank + 1));
            if (day < 0 || ms < 0)
                BadValue(text, def, FFileName);
            PutDouble(p, double(day) * MS_PER_DAY + double(ms));
            break;
        }
        default:
            throw ETableError("Поле " + def.Name + " не задаётся текстом", FFileName);
        }
    }
    StoreValue(f, value.data());
}

// The locked range is the record's own bytes in the file, so it is the right record only while
// FBlocks matches the file.
void ParadoxTable::LockCurrentRecord()
{
    LockRecordRange(RecordOffset(FRecNo), FHeader.RecordSize);
}

void ParadoxTable::StoreValue(const paradox::Field& f, const uint8_t* value)
{
    // Locked before the buffer changes, so when the lock is refused with an exception the old
    // value is still in place. Nothing reaches the file until Post.
    LockCurrentRecord();
    std::memcpy(FRecord.data() + f.Offset, value, size_t(f.Size));
    FEditing = true;
    FModified = true;
}

std::optional<double> ParadoxTable::FieldNumber(int index)
{
    RequireActive();
    const paradox::Field& f = Stored(index);
    if (f.Type != FT_NUMBER && f.Type != FT_CURRENCY)
        throw ETableError("Поле " + FFields[size_t(index)].Name + " не является числовым", FFileName);
    const uint8_t* p = FRecord.data() + f.Offset;
    // No current record and an empty field both give nullopt. A currency value comes back in full,
    // not cut to the two decimals FieldText shows.
    if (FRecNo <= 0 || IsNull(p, f.Size))
        return std::nullopt;
    return GetDouble(p);
}

void ParadoxTable::SetFieldNumber(int index, double value)
{
    RequireWritableRecord();
    const paradox::Field& f = Stored(index);
    const FieldDef& def = FFields[size_t(index)];
    if (f.Type != FT_NUMBER && f.Type != FT_CURRENCY)
        throw ETableError("Поле " + def.Name + " не является числовым", FFileName);
    if (!std::isfinite(value))
        BadValue(NumberText(value), def, FFileName);
    uint8_t stored[8];
    PutDouble(stored, value);
    StoreValue(f, stored);
}

// A date-time below zero counts its days back from 30.12.1899 while its
// fraction still runs forward through that day (-1.25 is 29.12.1899 06:00).
std::optional<TDateTime> ParadoxTable::FieldDateTime(int index)
{
    RequireActive();
    const paradox::Field& f = Stored(index);
    if (f.Type != FT_TIMESTAMP)
        throw ETableError("Поле " + FFields[size_t(index)].Name + " не является полем даты и времени", FFileName);
    const uint8_t* p = FRecord.data() + f.Offset;
    if (FRecNo <= 0 || IsNull(p, f.Size))
        return std::nullopt;
    double ms = GetDouble(p);
    // A stored value outside the supported days is treated like an empty one rather than reported.
    if (!std::isfinite(ms) || ms < MS_PER_DAY || ms >= double(LAST_DAY + 1) * MS_PER_DAY)
        return std::nullopt;
    double day = std::floor(ms / MS_PER_DAY);
    double fraction = (ms - day * MS_PER_DAY) / MS_PER_DAY;
    // For 29.12.1899 06:00 the day is 693593 and the fraction 0.25, so days is -1 and the result
    // -1.25; adding the fraction instead would give -0.75.
    double days = day - DATE_DELPHI_ZERO;
    return days < 0 ? days - fraction : days + fraction;
}

void ParadoxTable::SetFieldDateTime(int index, TDateTime value)
{
    RequireWritableRecord();
    const paradox::Field& f = Stored(index);
    const FieldDef& def = FFields[size_t(index)];
    if (f.Type != FT_TIMESTAMP)
        throw ETableError("Поле " + def.Name + " не является полем даты и времени", FFileName);
    // Truncation goes toward zero, so -1.25 splits into day -1 and a quarter day forward, the
    // reverse of FieldDateTime. The time is rounded to whole milliseconds, and a value that is not
    // finite becomes 0, which the range check below refuses.
    double days = std::trunc(value);
    double ms = std::isfinite(value)
                    ? (days + DATE_DELPHI_ZERO) * MS_PER_DAY + std::nearbyint(std::fabs(value - days) * MS_PER_DAY)
                    : 0;
    if (ms < MS_PER_DAY || ms >= double(LAST_DAY + 1) * MS_PER_DAY)
        BadValue(NumberText(value), def, FFileName);
    uint8_t stored[8];
    PutDouble(stored, ms);
    StoreValue(f, stored);
}

std::string ParadoxTable::StoredBlob(int index)
{
    const paradox::Field& f = Stored(index);
    const uint8_t* p = FRecord.data() + f.Offset;
    // A field of 20 bytes has its first 10 for blob bytes; the place is then at 10 and the length
    // at 14.
    int leader = f.Size - BLOB_TRAILER_SIZE;
    const uint8_t* t = p + leader;
    uint32_t place = LoadU32(t);
    uint32_t length = LoadU32(t + 4);
    if (length == 0)
        return {};
    if (place == 0) {
        // Short enough to live in the record alone.
        if (length > uint32_t(leader))
            throw ETableError("Ошибка формата файла " + FFileName, FFileName);
        return std::string(reinterpret_cast<const char*>(p), length);
    }
    if (!FMemo)
        throw ETableError("Нет файла примечаний " + FMemoName, FMemoName);
    // The memo file holds the whole blob, including the first bytes that are also in the record,
    // so nothing is joined here.
    return FMemo->Read(place, length);
}

std::string ParadoxTable::Blob(int index)
{
    RequireActive();
    const paradox::Field& f = Stored(index);
    if (FRecNo <= 0)
        return {};
    // Bytes fields lie wholly in the record. They come back at full field size with their zero
    // padding, or empty when all bytes are zero.
    if (f.Type == FT_BYTES) {
        const uint8_t* p = FRecord.data() + f.Offset;
        return IsNull(p, f.Size) ? std::string() : std::string(reinterpret_cast<const char*>(p), size_t(f.Size));
    }
    if (!IsBlobType(f.Type))
        return {};
    // An unposted value comes first, so the caller reads back what it has just set.
    auto pending = FPendingBlobs.find(index);
    return pending != FPendingBlobs.end() ? pending->second : StoredBlob(index);
}

void ParadoxTable::SetBlob(int index, const std::string& bytes)
{
    RequireWritableRecord();
    const paradox::Field& f = Stored(index);
    if (f.Type == FT_BYTES) {
        std::vector<uint8_t> value(size_t(f.Size), 0);
        // Longer input is cut to the field, shorter input is filled up with zeros.
        std::memcpy(value.data(), bytes.data(), std::min(bytes.size(), value.size()));
        StoreValue(f, value.data());
        return;
    }
    if (!IsBlobType(f.Type))
        throw ETableError("Поле " + FFields[size_t(index)].Name + " не является полем примечаний", FFileName);
    LockCurrentRecord();
    // Kept in memory until Post, so that Cancel leaves no unused blob in the memo file and setting
    // a field twice stores only the last value.
    FPendingBlobs[index] = bytes;
    FEditing = true;
    FModified = true;
}

// Works on FRecord only, so Post must call it before it writes the record. The field is cleared
// first, which makes an empty blob null.
void ParadoxTable::StoreBlob(int index, const std::string& bytes)
{
    const paradox::Field& f = Stored(index);
    uint8_t* p = FRecord.data() + f.Offset;
    int leader = f.Size - BLOB_TRAILER_SIZE;
    std::memset(p, 0, size_t(f.Size));
    if (bytes.empty())
        return;
    std::memcpy(p, bytes.data(), std::min(bytes.size(), size_t(leader)));
    uint32_t place = 0;
    uint16_t mod = 0;
    // With 10 bytes of room, a blob of 10 stays in the record with place 0, while one of 11 goes
    // whole to the memo file and its first 10 bytes are kept here as well.
    if (bytes.size() > size_t(leader)) {
        if (!FMemo)
            throw ETableError("Нет файла примечаний " + FMemoName, FMemoName);
        mod = BLOB_MOD_NUMBER;
        place = FMemo->Write(bytes, mod);
    }
    uint8_t* t = p + leader;
    StoreU32(t, place);
    StoreU32(t + 4, uint32_t(bytes.size()));
    StoreU16(t + 8, mod);
}

// Takes the lock without marking a change, so a Post that follows with nothing set only releases
// it.
void ParadoxTable::Edit()
{
    RequireWritableRecord();
    LockCurrentRecord();
    FEditing = true;
}

// The key fields are the first of the record and lie side by side, so the key is simply its
// leading bytes. They are read from the file, not from FRecord, and so show what is stored even
// during an edit.
std::string ParadoxTable::KeyBytes(int n)
{
    int size = 0;
    for (int i = 0; i < FHeader.KeyFields; ++i)
        size += FHeader.Fields[size_t(i)].Size;
    std::string key(size_t(size), '\0');
    FData->SetPosition(RecordOffset(n));
    FData->ReadBuffer(key.data(), key.size());
    return key;
}

void ParadoxTable::CheckKeyOrder()
{
    if (FHeader.KeyFields == 0)
        return;
    // Stored numbers and dates compare as bytes; texts follow the table's
    // language order, which this engine does not know, so they are not checked.
    for (int i = 0; i < FHeader.KeyFields; ++i)
        if (FHeader.Fields[size_t(i)].Type == FT_ALPHA)
            return;
    std::string key = KeyBytes(FRecNo);
    // The call above serves only to get a string of the right length; the edited key replaces its
    // bytes.
    std::memcpy(key.data(), FRecord.data(), key.size());
    // The record keeps its place, so comparing it with its two neighbours is enough in an ordered
    // table. The comparison is strict, which also refuses a duplicate key next to it.
    bool ok = (FRecNo == 1 || KeyBytes(FRecNo - 1) < key) && (FRecNo == FRecordCount || key < KeyBytes(FRecNo + 1));
    if (!ok)
        throw ETableError("Нарушение ключа: " + FFileName, FFileName);
}

void ParadoxTable::Post()
{
    RequireActive();
    // An appended or edited record with nothing set ends here: the lock goes and the file is not
    // touched.
    if (!FModified) {
        FEditing = false;
        FLock.UnlockRecord();
        return;
    }
    if (FReadOnly || FRecNo <= 0)
        throw ETableError("Таблица открыта только для чтения: " + FFileName, FFileName);
    // Another open's delete may have moved the record within its block; the
    // header stays held until the record is written, so it cannot move
    // between the check and the write.
    std::optional<HeaderHold> hold;
    if (FLock.Held()) {
        hold.emplace(FLock, FHeader.HeaderSize);
        if (CatchUpChanges())
            DropMovedRecord();
    }
    bool keyChanged = false;
    if (FHeader.KeyFields > 0) {
        std::string stored = KeyBytes(FRecNo);
        keyChanged = std::memcmp(stored.data(), FRecord.data(), stored.size()) != 0;
        // Raised before anything is written and with FModified still set, so the caller can
        // correct the key or call Cancel.
        if (keyChanged)
            CheckKeyOrder();
    }
    FReadAhead.Forget();
    // Before the record write, because this puts the places and lengths into FRecord; the blobs
    // are also in the memo file before a record refers to them.
    for (const auto& [index, bytes] : FPendingBlobs)
        StoreBlob(index, bytes);
    FData->SetPosition(RecordOffset(FRecNo));
    FData->WriteBuffer(FRecord.data(), FRecord.size());
    FPendingBlobs.clear();
    FModified = false;
    FEditing = false;
    FLock.UnlockRecord();
    // The index holds the key of each block's first record only.
    if (keyChanged && FirstOfBlock(FRecNo))
        WritePrimaryIndex();
}

bool ParadoxTable::FirstOfBlock(int n) const
{
    // Empty blocks are passed over, as they share FirstRecord with the block after them and have
    // no key of their own.
    return std::any_of(FBlocks.begin(), FBlocks.end(),
                       [n](const BlockRef& b) { return b.Count > 0 && b.FirstRecord == n - 1; });
}

// Rereads the record to drop the edits. A record made by Append is already in the file, so
// cancelling leaves it there as Append wrote it; Delete is needed to remove it.
void ParadoxTable::Cancel()
{
    RequireActive();
    FPendingBlobs.clear();
    FModified = false;
    FEditing = false;
    FLock.UnlockRecord();
    if (FRecNo > 0)
        ReadRecord(FRecNo);
}

void ParadoxTable::ScanAutoInc()
{
    // The header's counter is not kept by every writer of the format, so the
    // numbers already in the table count too (read once).
    if (FAutoIncScanned)
        return;
    // A buffer of its own, since FRecord may hold the current record.
    std::vector<uint8_t> record(FRecord.size());
    for (int n = 1; n <= FRecordCount; ++n) {
        FData->SetPosition(RecordOffset(n));
        FData->ReadBuffer(record.data(), record.size());
        for (const paradox::Field& f : FHeader.Fields)
            if (f.Type == FT_AUTOINC && !IsNull(record.data() + f.Offset, 4))
                FHeader.AutoInc = std::max(FHeader.AutoInc, GetLong(record.data() + f.Offset));
    }
    FAutoIncScanned = true;
}

// One counter serves the whole table. It is raised in memory and reaches the file with the header
// that Append writes.
int32_t ParadoxTable::NextAutoInc()
{
    ScanAutoInc();
    if (FHeader.AutoInc == INT32_MAX)
        throw ETableError("Таблица переполнена: " + FFileName, FFileName);
    return ++FHeader.AutoInc;
}

void ParadoxTable::DropMovedRecord()
{
    // Records moved under this open: the current number may now stand for
    // another record, so the change or delete is not made, and the record
    // of that number is read as it now is.
    const int n = FRecNo;
    // Ends in an exception even when the record was reread well, which is what stops Post and
    // Delete before they write.
    FLock.UnlockRecord();
    FPendingBlobs.clear();
    FModified = FEditing = false;
    // No record is current while the new one is read, so a failed read does not leave the old
    // number standing.
    SetCurrent(0);
    if (FRecordCount > 0)
        ReadRecord(std::min(n, FRecordCount));
    throw ETableError("Таблица изменена другим пользователем: " + FFileName, FFileName);
}

// True only when existing numbers may name other records; growth at the end is taken over but
// gives false. Without a lock the chain in memory is kept as it is.
bool ParadoxTable::CatchUpChanges()
{
    // Under the header lock: when another open has added or removed records
    // since this one read the chain, the chain is read again, so a write
    // goes where the file now has room rather than over others' records.
    if (!FLock.Held())
        return false;
    Header onDisk = ReadHeader(*FData, FFileName);
    if (onDisk.NumRecords == FHeader.NumRecords && onDisk.FileBlocks == FHeader.FileBlocks &&
        onDisk.FirstBlock == FHeader.FirstBlock && onDisk.LastBlock == FHeader.LastBlock &&
        onDisk.UsedBlocks == FHeader.UsedBlocks)
        return false;
    std::vector<BlockRef> blocks = ReadBlockChain(*FData, onDisk, FFileName);
    // Records only added after the end leave every number as it was: the
    // old chain is the start of the new one, its last block perhaps fuller.
    bool moved = blocks.size() < FBlocks.size();
    // From blocks of 10 and 3 records, a new chain of 10, 7 and 2 counts as not moved, while 9 and
    // 3 does, since a record has left the first block.
    for (size_t i = 0; !moved && i < FBlocks.size(); ++i) {
        const BlockRef& a = FBlocks[i];
        const BlockRef& b = blocks[i];
        moved = a.Number != b.Number || a.FirstRecord != b.FirstRecord ||
                (i + 1 < FBlocks.size() ? a.Count != b.Count : a.Count > b.Count);
    }
    FHeader = std::move(onDisk);
    FBlocks = std::move(blocks);
    FRecordCount = FBlocks.empty() ? 0 : FBlocks.back().FirstRecord + FBlocks.back().Count;
    // The header just taken over carries its own counter, and the added records may have higher
    // numbers, so the next use scans again.
    FAutoIncScanned = false;
    FReadAhead.Forget();
    return moved;
}

int ParadoxTable::Append()
{
    RequireActive();
    if (FReadOnly)
        throw ETableError("Таблица открыта только для чтения: " + FFileName, FFileName);
    if (FModified)
        Post();
    FLock.UnlockRecord();
    HeaderHold hold(FLock, FHeader.HeaderSize);
    // The result is not needed: the record goes to the end of whatever chain the file has now, and
    // no older number is used afterwards.
    CatchUpChanges();
    FReadAhead.Forget();
    bool hasAutoInc = std::any_of(FHeader.Fields.begin(), FHeader.Fields.end(),
                                  [](const paradox::Field& f) { return f.Type == FT_AUTOINC; });
    std::fill(FRecord.begin(), FRecord.end(), 0);
    if (hasAutoInc) {
        int32_t number = NextAutoInc();
        for (const paradox::Field& f : FHeader.Fields)
            if (f.Type == FT_AUTOINC)
                PutLong(FRecord.data() + f.Offset, number);
    }

    int perBlock = FHeader.RecordsPerBlock();
    const int rs = FHeader.RecordSize;
    bool newBlock = FBlocks.empty() || FBlocks.back().Count >= perBlock;
    // A last block without records has no index entry yet, so filling it calls for a full index
    // write just as a new block does.
    bool newIndexEntry = newBlock || FBlocks.back().Count == 0;
    if (!newBlock) {
        BlockRef& b = FBlocks.back();
        // The record is written before the block head that makes it count, so a failure in between
        // leaves the block with its old records.
        FData->SetPosition(b.Offset + BLOCK_HEADER_SIZE + int64_t(b.Count) * rs);
        FData->WriteBuffer(FRecord.data(), FRecord.size());
        ++b.Count;
        uint8_t last[2];
        // The head stores the offset of the last record, not a count: with records of 100 bytes
        // the third one gives 200.
        StoreU16(last, uint16_t((b.Count - 1) * rs));
        FData->SetPosition(b.Offset + 4);
        FData->WriteBuffer(last, 2);
    } else {
        // A new block after every block the file holds, chained after the
        // last one.
        int64_t size = FData->Size();
        // Rounded up, so a partly written block at the end of the file is not taken again; the
        // larger of this and the header's figure is used.
        int64_t inFile = size > FHeader.HeaderSize
                             ? (size - FHeader.HeaderSize + FHeader.BlockSize - 1) / FHeader.BlockSize
                             : 0;
        int64_t number = std::max<int64_t>(FHeader.FileBlocks, inFile) + 1;
        // Block links are 16 bits wide, which ends the numbering at 65535.
        if (number > 0xFFFF)
            throw ETableError("Таблица переполнена: " + FFileName, FFileName);
        // The zeros already say what a last block with one record needs: no next block, and the
        // last record at offset 0.
        std::vector<uint8_t> block(size_t(FHeader.BlockSize), 0);
        int prev = FBlocks.empty() ? 0 : FBlocks.back().Number;
        StoreU16(block.data() + 2, uint16_t(prev));
        std::memcpy(block.data() + BLOCK_HEADER_SIZE, FRecord.data(), FRecord.size());
        int64_t offset = FHeader.BlockOffset(int(number));
        FData->SetPosition(offset);
        FData->WriteBuffer(block.data(), block.size());
        // The new block is written before the old last one points to it, so the chain does not
        // lead to a block that is not there yet.
        if (prev != 0) {
            uint8_t next[2];
            StoreU16(next, uint16_t(number));
            FData->SetPosition(FBlocks.back().Offset);
            FData->WriteBuffer(next, 2);
        } else {
            FHeader.FirstBlock = int(number);
        }
        // FRecordCount has not been raised yet, so it is the 0-based index of the new record.
        FBlocks.push_back({int(number), offset, 1, FRecordCount});
        FHeader.LastBlock = int(number);
        FHeader.FileBlocks = int(number);
        FHeader.UsedBlocks = int(FBlocks.size());
    }
    ++FRecordCount;
    FHeader.NumRecords = uint32_t(FRecordCount);
    WriteHeader();
    if (FHeader.KeyFields > 0) {
        if (newIndexEntry)
            WritePrimaryIndex();
        else
            UpdateLastIndexCount();
    }
    SetCurrent(FRecordCount);
    FEditing = true;
    // The new record is in the edit state, and locked as such.
    LockCurrentRecord();
    return FRecordCount;
}

void ParadoxTable::Delete()
{
    RequireWritableRecord();
    // A record another open is editing is not taken from under it.
    LockCurrentRecord();
    HeaderHold hold(FLock, FHeader.HeaderSize);
    if (CatchUpChanges())
        DropMovedRecord();
    // The deleted record's number must not come back with the next append:
    // links and notes may still name it.
    if (std::any_of(FHeader.Fields.begin(), FHeader.Fields.end(),
                    [](const paradox::Field& f) { return f.Type == FT_AUTOINC; }))
        ScanAutoInc();
    FPendingBlobs.clear();
    FModified = false;
    FEditing = false;
    FReadAhead.Forget();

    const int index = FRecNo - 1;
    auto it = std::upper_bound(FBlocks.begin(), FBlocks.end(), index,
                               [](int i, const BlockRef& b) { return i < b.FirstRecord; });
    // The block before the first one that starts after the record, found as in RecordOffset but
    // kept as an index because the neighbours are needed too.
    const size_t bi = size_t(it - FBlocks.begin()) - 1;
    BlockRef& b = FBlocks[bi];
    const int rs = FHeader.RecordSize;
    const int at = index - b.FirstRecord;

    // The records after it move up by one; the freed place is cleared.
    std::vector<uint8_t> bytes(size_t(b.Count - at) * size_t(rs), 0);
    if (b.Count - at > 1) {
        FData->SetPosition(b.Offset + BLOCK_HEADER_SIZE + int64_t(at + 1) * rs);
        FData->ReadBuffer(bytes.data(), size_t(b.Count - at - 1) * size_t(rs));
    }
    FData->SetPosition(b.Offset + BLOCK_HEADER_SIZE + int64_t(at) * rs);
    FData->WriteBuffer(bytes.data(), bytes.size());
    --b.Count;

    uint8_t head[BLOCK_HEADER_SIZE];
    FData->SetPosition(b.Offset);
    FData->ReadBuffer(head, sizeof head);
    // An emptied block gets -RecordSize, which is why the value passes through a signed type.
    StoreU16(head + 4, uint16_t(int16_t((b.Count - 1) * rs)));
    const bool emptied = b.Count == 0;
    if (emptied) {
        // Out of the chain: its neighbours point at each other.
        const int prev = bi > 0 ? FBlocks[bi - 1].Number : 0;
        const int next = bi + 1 < FBlocks.size() ? FBlocks[bi + 1].Number : 0;
        if (prev != 0) {
            uint8_t link[2];
            StoreU16(link, uint16_t(next));
            FData->SetPosition(FBlocks[bi - 1].Offset);
            FData->WriteBuffer(link, 2);
        } else {
            FHeader.FirstBlock = next;
        }
        if (next != 0) {
            uint8_t link[2];
            StoreU16(link, uint16_t(prev));
            FData->SetPosition(FBlocks[bi + 1].Offset + 2);
            FData->WriteBuffer(link, 2);
        } else {
            FHeader.LastBlock = prev;
        }
        // The block stays in the file without links. FileBlocks is not lowered, and Append numbers
        // past it, so its space is not used again.
        StoreU16(head, 0);
        StoreU16(head + 2, 0);
    }
    FData->SetPosition(b.Offset);
    FData->WriteBuffer(head, sizeof head);
    // Only here, after the last use of `b`, which refers into the vector and would dangle. The
    // erase also moves the following block to `bi`, hence the two starting points of the loop.
    if (emptied)
        FBlocks.erase(FBlocks.begin() + long(bi));
    for (size_t i = emptied ? bi : bi + 1; i < FBlocks.size(); ++i)
        --FBlocks[i].FirstRecord;

    --FRecordCount;
    FHeader.NumRecords = uint32_t(FRecordCount);
    FHeader.UsedBlocks = int(FBlocks.size());
    WriteHeader();
    FLock.UnlockRecord();
    // The index lists each block's first key and its count; deletes are
    // rare, so it is written anew.
    if (FHeader.KeyFields > 0)
        WritePrimaryIndex();

    if (FRecordCount == 0) {
        std::fill(FRecord.begin(), FRecord.end(), 0);
        SetCurrent(0);
        return;
    }
    // The number stays the same, so the record after the deleted one becomes current, or the new
    // last one when the end was deleted.
    ReadRecord(std::min(FRecNo, FRecordCount));
}

void ParadoxTable::WriteHeader()
{
    // Raw is written whole, so bytes the engine does not use go back as they were read.
    FHeader.StoreCounts();
    FData->SetPosition(0);
    FData->WriteBuffer(FHeader.Raw.data(), FHeader.Raw.size());
}

void ParadoxTable::WritePrimaryIndex()
{
    if (FIndexName.empty())
        return;
    std::vector<std::string> firstKeys;
    // An empty block still gets an entry, an empty string, so that the keys stay in step with
    // FBlocks.
    for (const BlockRef& b : FBlocks)
        firstKeys.push_back(b.Count > 0 ? KeyBytes(b.FirstRecord + 1) : std::string());
    FIndexLayout = paradox::WritePrimaryIndex(FIndexName, FHeader, FBlocks, firstKeys);
}

void ParadoxTable::UpdateLastIndexCount()
{
    // A record added to the last block changes only that block's count; an
    // index this object did not write is rewritten whole instead.
    int entries = int(std::count_if(FBlocks.begin(), FBlocks.end(), [](const BlockRef& b) { return b.Count > 0; }));
    // The short way works only when there is no root level and the number of entries is unchanged,
    // as the offset below is computed from both.
    if (FIndexName.empty() || !FIndexLayout || !FIndexLayout->OneLevel || FIndexLayout->Entries != entries) {
        WritePrimaryIndex();
        return;
    }
    const IndexLayout& l = *FIndexLayout;
    uint8_t count[2];
    PutShort(count, int16_t(std::min(FBlocks.back().Count, 0x7FFF)));
    FileStream index(FIndexName, FileMode::OpenReadWrite);
    // Skips the index header, the block head and the earlier entries, then the key and the 2-byte
    // block number. With a header of 2048, 3 entries of 10 bytes and a 4-byte key, the count lies
    // at 2048 + 6 + 20 + 4 + 2 = 2080.
    index.SetPosition(l.HeaderSize + BLOCK_HEADER_SIZE + int64_t(l.Entries - 1) * l.EntrySize + l.KeySize + 2);
    index.WriteBuffer(count, sizeof count);
}

void ParadoxTable::Create(const std::string& fileName, const std::vector<FieldDef>& fields, int keyFields)
{
    // Each call raises. All the checks come before the first file is written, so refused fields
    // leave an existing table as it was.
    auto refuse = [&](const std::string& why) { throw ETableError(why + ": " + fileName, fileName); };
    if (fields.empty() || fields.size() > 255)
        refuse("Недопустимое число полей таблицы");
    if (keyFields < 0 || keyFields > int(fields.size()))
        refuse("Недопустимое число ключевых полей");
    const CodePage cp = CodePage::Ansi;
    std::vector<paradox::Field> stored;
    bool needsMemo = false;
    int recordSize = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& d = fields[i];
        // The 25-byte limit applies to the name as stored in the code page, not to its UTF-8 form.
        std::string nameBytes = Utf8ToBytes(d.Name, cp);
        if (Trim(d.Name).empty() || nameBytes.size() > 25 || nameBytes.find('\0') != std::string::npos)
            refuse("Недопустимое имя поля \"" + d.Name + "\"");
        for (size_t j = 0; j < i; ++j)
            if (AnsiSameText(fields[j].Name, d.Name))
                refuse("Поле \"" + d.Name + "\" задано дважды");
        paradox::Field f;
        f.Name = d.Name;
        switch (d.Kind) {
        case FieldKind::String: f.Type = FT_ALPHA; f.Size = d.Size; break;
        case FieldKind::SmallInt: f.Type = FT_SHORT; f.Size = 2; break;
        case FieldKind::Integer: f.Type = FT_LONG; f.Size = 4; break;
        case FieldKind::AutoInc: f.Type = FT_AUTOINC; f.Size = 4; break;
        case FieldKind::Float: f.Type = FT_NUMBER; f.Size = 8; break;
        case FieldKind::Currency: f.Type = FT_CURRENCY; f.Size = 8; break;
        case FieldKind::Boolean: f.Type = FT_LOGICAL; f.Size = 1; break;
        case FieldKind::Date: f.Type = FT_DATE; f.Size = 4; break;
        case FieldKind::Time: f.Type = FT_TIME; f.Size = 4; break;
        case FieldKind::DateTime: f.Type = FT_TIMESTAMP; f.Size = 8; break;
        case FieldKind::Memo: f.Type = FT_MEMO; f.Size = d.Size + BLOB_TRAILER_SIZE; break;
        case FieldKind::FormattedMemo: f.Type = FT_FMTMEMO; f.Size = d.Size + BLOB_TRAILER_SIZE; break;
        case FieldKind::Graphic: f.Type = FT_GRAPHIC; f.Size = d.Size + BLOB_TRAILER_SIZE; break;
        case FieldKind::Blob: f.Type = FT_BLOB; f.Size = d.Size + BLOB_TRAILER_SIZE; break;
        case FieldKind::ParadoxOle: f.Type = FT_OLE; f.Size = d.Size + BLOB_TRAILER_SIZE; break;
        case FieldKind::Bytes: f.Type = FT_BYTES; f.Size = d.Size; break;
        case FieldKind::BCD:
            // 17 bytes in the record whatever the digits; the size byte
            // holds the decimals.
            f.Type = FT_BCD;
            f.Size = BCD_RECORD_SIZE;
            f.Decimals = d.Decimals;
            if (d.Decimals < 0 || d.Decimals > 32)
                refuse("Недопустимое число знаков поля \"" + d.Name + "\"");
            break;
        default: refuse("Поле \"" + d.Name + "\" такого вида не хранится в таблице Paradox");
        }
        bool blob = IsBlobType(f.Type);
        // Alpha and bytes fields hold 1 to 255 bytes; the part kept in the
        // record of a memo is 1 to 240 bytes (a graphic, binary or OLE field
        // may keep none).
        if (((f.Type == FT_ALPHA || f.Type == FT_BYTES) && (d.Size < 1 || d.Size > 255)) ||
            (blob && (d.Size < (f.Type == FT_GRAPHIC || f.Type == FT_BLOB || f.Type == FT_OLE ? 0 : 1) || d.Size > 240)))
            refuse("Недопустимый размер поля \"" + d.Name + "\"");
        // The record bytes of a blob include its place in the memo file, so they give no usable
        // key order.
        if (blob && int(i) < keyFields)
            refuse("Поле \"" + d.Name + "\" не может входить в ключ");
        needsMemo = needsMemo || blob;
        recordSize += f.Size;
        stored.push_back(f);
    }
    // Leaves room for at least one record beside the 6-byte head in a block of 32 KiB: 32762 bytes
    // pass, 32763 do not.
    if (recordSize + BLOCK_HEADER_SIZE > 32 * 1024)
        refuse("Слишком длинная запись таблицы");

    Header h = NewHeader(stored, keyFields, keyFields > 0 ? FILE_KEYED_DB : FILE_PLAIN_DB, cp);
    std::string memoName = SiblingFile(fileName, ".mb");
    std::string indexName = SiblingFile(fileName, ".px");
    {
        SafeSaveStream out(fileName);
        out.WriteBuffer(h.Raw.data(), h.Raw.size());
        out.Commit();
    }
    // Files left by an older table of the same name would describe other
    // records.
    if (needsMemo)
        ParadoxMemoFile::CreateEmpty(memoName);
    else if (FileExists(memoName))
        RemoveFile(memoName);
    if (keyFields > 0)
        paradox::WritePrimaryIndex(indexName, h, {}, {});
    else if (FileExists(indexName))
        RemoveFile(indexName);
}
