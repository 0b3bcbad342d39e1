// Per-kind record readers and writers of TTalvLayer, all at the cursor of
// the current block (or of the work block for the Put* appenders). The
// bound checks of each reader come first; the size word, point count and
// text length of a record are then checked against the record and the
// block, so a damaged block raises EReadLayer instead of reading past it.

#include "mapmodel/store/EReadLayer.h"
#include "mapmodel/store/ESaveLayer.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/core/CodePage.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <span>

namespace {

// Words a text of L code-page bytes takes, padded to a whole word.
int32_t TextWords(int64_t length)
{
    // Rounds up to whole words: 5 bytes give (5 + 3) / 4 = 2, and 0 bytes give 0, so an empty text
    // adds nothing to its header.
    return int32_t((length + 3) / 4);
}

// The text of a text or note as stored: OEM bytes, at most 255, ending at
// the first zero byte like the zero-terminated buffer it comes from.
std::string StoredTextBytes(const std::string& utf8)
{
    // The conversion comes first because the length limit counts code-page bytes, not UTF-8 bytes.
    std::string bytes = Utf8ToBytes(utf8, CodePage::Oem);
    size_t zero = bytes.find('\0');
    if (zero != std::string::npos)
        bytes.resize(zero);
    if (bytes.size() > size_t(MAX_TEXT_LENGTH))
        bytes.resize(size_t(MAX_TEXT_LENGTH));
    return bytes;
}

// Makes no bound check of its own: ReadText and ReadNoteRecord have held the length against the
// limit and the block before they call it. A zero byte inside the stored length ends the text
// early.
std::string TextFromBlock(const BlockRecord& block, int32_t word, int32_t length)
{
    const char* p = reinterpret_cast<const char*>(block.Bytes()) + size_t(word) * 4;
    std::string bytes(p, size_t(length));
    size_t zero = bytes.find('\0');
    if (zero != std::string::npos)
        bytes.resize(zero);
    return BytesToUtf8(bytes, CodePage::Oem);
}

// Clears the whole header before copying. An object is reused for record after record and the
// kinds differ in header length, so words of a longer earlier record would otherwise stay behind a
// shorter one. The image's text is not touched; callers that reuse an object clear or set it
// themselves.
void CopyToImage(RecordImage& image, const BlockRecord& block, int32_t word, int bytes)
{
    image.Header.fill(0);
    std::memcpy(image.Header.data(), block.Bytes() + size_t(word) * 4, size_t(bytes));
}

// Trusts its arguments, so each caller tests the cursor or symbol index against the block before
// the copy.
void CopyFromImage(BlockRecord& block, int32_t word, const RecordImage& image, int bytes)
{
    std::memcpy(block.Bytes() + size_t(word) * 4, image.Header.data(), size_t(bytes));
}

// Writes text bytes from `word`, zero-padding the last word.
void PutTextBytes(BlockRecord& block, int32_t word, const std::string& bytes, int32_t words)
{
    uint8_t* p = block.Bytes() + size_t(word) * 4;
    // All reserved words are cleared before the copy, so a 5-byte text in 2 words ends in 3 zero
    // bytes and no earlier block content stays in the padding. The minimum in the copy keeps it
    // inside those words.
    std::memset(p, 0, size_t(words) * 4);
    std::memcpy(p, bytes.data(), std::min(bytes.size(), size_t(words) * 4));
}

} // namespace

// Leaves the cursor on the first point word, not on the next record. Before another record can be
// read, ReadPoints, ReadPointWords or a skip of the rest must follow.
void TTalvLayer::ReadOutlineHeader(TAMObject& object)
{
    RequireCurrent();
    int32_t cursor = FCurrent->Cursor;
    // Word 0 of a block holds its record count, so no record can start below word 1.
    if (cursor < 1 || cursor >= 7992)
        ReadFault(LayerReadCode::ReadPastBlock, cursor);
    int32_t size = FCurrent->Words[size_t(cursor)];
    // Just the header is required here. Whether the size also covers the points is tested in
    // PointWordsAtCursor, so an outline that is skipped never has its point count checked.
    if (size < OUT_HEADER_WORDS)
        ReadFault(LayerReadCode::RecordSize, cursor);
    if (int64_t(cursor) + size > BLOCK_WORDS)
        ReadFault(LayerReadCode::ReadPastBlock, cursor);
    object.SetKind(STORE_OUTLINE);
    object.Image().Text.clear();
    CopyToImage(object.Image(), *FCurrent, cursor, OUT_HEADER_WORDS * 4);
    object.SetStoredImage(object.Image());
    FLastPointCount = object.Image().Word(OUT_COUNT);
    FCurrent->Cursor = cursor + OUT_HEADER_WORDS;
}

// Has to follow ReadOutlineHeader with the same object and an unmoved cursor, because the start of
// the record is found by stepping back over the header. For a record at word 1 with 3 points the
// cursor comes in at 9 and passes the points to 15. A size word of 17 then puts the next record at
// 18.
void TTalvLayer::ReadPoints(TAMObject& object)
{
    // The pointer is tested here because RequireCurrent runs only inside the next call.
    int32_t start = FCurrent ? FCurrent->Cursor - OUT_HEADER_WORDS : 0;
    std::span<const int32_t> words = PointWordsAtCursor(object);
    object.LoadPoints(words);
    FCurrent->Cursor += int32_t(words.size());
    if (object.HasPointReals())
        ReadPointReals(object, object.GetRealCount());
    // A size word longer than points and triples need is stepped over whole.
    FCurrent->Cursor = start + object.Image().Word(OUT_SIZE);
}

// Returns a view into the current block, not a copy, so it must be used before that block is
// changed or released. The cursor goes to the end of the record, past any real values, which are
// not read.
std::span<const int32_t> TTalvLayer::ReadPointWords(const TAMObject& object)
{
    int32_t start = FCurrent ? FCurrent->Cursor - OUT_HEADER_WORDS : 0;
    std::span<const int32_t> words = PointWordsAtCursor(object);
    FCurrent->Cursor = start + object.Image().Word(OUT_SIZE);
    return words;
}

// Checks and returns the point words without moving the cursor; both callers do that themselves.
// Count and size come from the object's image, not from the block, so the image must be the header
// just read.
std::span<const int32_t> TTalvLayer::PointWordsAtCursor(const TAMObject& object)
{
    RequireCurrent();
    int32_t cursor = FCurrent->Cursor;
    int32_t count = object.Image().Word(OUT_COUNT);
    int32_t size = object.Image().Word(OUT_SIZE);
    if (count <= 0)
        ReadFault(LayerReadCode::PointCount, cursor);
    // The count is limited and the sum formed in 64 bits, so a huge count from a damaged header
    // cannot wrap around and pass.
    if (count >= MAX_STORED_POINTS || cursor < OUT_HEADER_WORDS + 1 || int64_t(cursor) + 2 * int64_t(count) > 7999)
        ReadFault(LayerReadCode::ReadPastBlock, cursor);
    // The record began 8 words back; its size word must hold the points and
    // end inside the block.
    int32_t start = cursor - OUT_HEADER_WORDS;
    // With 3 points the size must be at least 8 + 6 = 14 words. A larger size is accepted, since
    // real values may follow the points.
    if (int64_t(size) < OUT_HEADER_WORDS + 2 * int64_t(count))
        ReadFault(LayerReadCode::RecordSize, start);
    if (int64_t(start) + size > BLOCK_WORDS)
        ReadFault(LayerReadCode::ReadPastBlock, start);
    return std::span<const int32_t>(FCurrent->Words.data() + cursor, size_t(2 * count));
}

// Each triple is a point index in one word and a double in the next two. With the cursor at 20,
// the second triple has its index in word 23 and its value in words 24 and 25. The points must be
// loaded first, because the index refers to them.
void TTalvLayer::ReadPointReals(TAMObject& object, int count)
{
    RequireCurrent();
    int32_t cursor = FCurrent->Cursor;
    if (count < 0 || cursor < 1 || int64_t(cursor) + 3 * int64_t(count) > BLOCK_WORDS)
        ReadFault(LayerReadCode::ReadPastBlock, cursor);
    for (int i = 0; i < count; ++i) {
        int32_t w = cursor + 3 * i;
        int32_t index = FCurrent->Words[size_t(w)];
        double value;
        // Copied bytewise because a double that starts on any 4-byte word need not have the
        // alignment a direct access requires.
        std::memcpy(&value, &FCurrent->Words[size_t(w + 1)], sizeof value);
        // An index outside the points raises the list index error.
        object.SetReal(index, value);
    }
    FCurrent->Cursor = cursor + 3 * count;
}

namespace {

// Triples of the points with a real value above 1e-7, at `cursor` of the
// block; the cursor moves past them.
void PutPointReals(BlockRecord& block, int32_t& cursor, const TAMObject& object, int32_t faultWordBase,
                   const std::function<void(int32_t)>& fault)
{
    // The room check relies on CountReals counting the same points that the loop below selects. It
    // comes before the first write, and the fault callback must throw, since the loop would run on
    // if it returned.
    int reals = object.CountReals();
    if (int64_t(cursor) + 3 * int64_t(reals) > BLOCK_WORDS)
        fault(faultWordBase);
    for (int i = 0; i < object.Count(); ++i) {
        double value = object.GetReal(i);
        // Negative values and NaN fail this comparison as well, so they are not stored.
        if (value > REAL_EPSILON) {
            block.Words[size_t(cursor)] = i;
            std::memcpy(&block.Words[size_t(cursor + 1)], &value, sizeof value);
            cursor += 3;
        }
    }
}

} // namespace

void TTalvLayer::WritePointReals(const TAMObject& object)
{
    RequireCurrent();
    FCurrent->Cursor = PointRealsInto(*FCurrent, FCurrent->Cursor, object);
}

// Works on its own copy of the cursor and returns the new position, so after a fault the block's
// cursor still stands where it was.
int32_t TTalvLayer::PointRealsInto(BlockRecord& block, int32_t cursor, const TAMObject& object) const
{
    // The cursor is passed twice: by reference as the running position, and by value as the word
    // to report in a fault.
    PutPointReals(block, cursor, object, cursor, [this](int32_t w) { ReadFault(LayerReadCode::WritePastBlock, w); });
    return cursor;
}

// A segment has a fixed length and no size word to check, so the range of the cursor is the whole
// test.
void TTalvLayer::ReadSegment(TAMObject& object)
{
    RequireCurrent();
    int32_t cursor = FCurrent->Cursor;
    if (cursor < 1 || cursor >= 7994)
        ReadFault(LayerReadCode::ReadPastBlock, cursor);
    object.SetKind(STORE_SEGMENT);
    object.Image().Text.clear();
    CopyToImage(object.Image(), *FCurrent, cursor, SEG_WORDS * 4);
    object.SetStoredImage(object.Image());
    FCurrent->Cursor = cursor + SEG_WORDS;
}

void TTalvLayer::ReadSymbol(TAMObject& object)
{
    RequireCurrent();
    int32_t cursor = FCurrent->Cursor;
    if (cursor < 1 || cursor >= 7993)
        ReadFault(LayerReadCode::ReadPastBlock, cursor);
    object.SetKind(STORE_SIGN);
    object.Image().Text.clear();
    CopyToImage(object.Image(), *FCurrent, cursor, SIGN_WORDS * 4);
    object.SetStoredImage(object.Image());
    FCurrent->Cursor = cursor + SIGN_WORDS;
}

// Overwrites the record at the cursor and steps past it; the record count in word 0 is not
// changed.
void TTalvLayer::WriteSymbol(const TAMObject& object)
{
    RequireWritable();
    EnsureCurrentCached();
    int32_t cursor = FCurrent->Cursor;
    if (cursor < 1 || cursor >= 7993)
        ReadFault(LayerReadCode::WritePastBlock, cursor);
    CopyFromImage(*FCurrent, cursor, object.Image(), SIGN_WORDS * 4);
    FCurrent->Cursor = cursor + SIGN_WORDS;
    WriteCurrentIfThrough();
}

void TTalvLayer::ReadText(TAMObject& object)
{
    RequireCurrent();
    int32_t cursor = FCurrent->Cursor;
    if (cursor < 1 || cursor >= 7992)
        ReadFault(LayerReadCode::ReadPastBlock, cursor);
    int32_t size = FCurrent->Words[size_t(cursor + TXT_SIZE)];
    int32_t length = FCurrent->Words[size_t(cursor + TXT_LENGTH)];
    // Tested before the length is used, because a negative value turned into size_t would become
    // an enormous string length.
    if (length < 0 || length > MAX_TEXT_LENGTH)
        ReadFault(LayerReadCode::TextLength, cursor);
    if (cursor + length / 4 >= 7992)
        ReadFault(LayerReadCode::ReadPastBlock, cursor);
    // A length of 5 needs the header and 2 more words; a smaller size word would put the next
    // record inside this text.
    if (size < TXT_HEADER_WORDS + TextWords(length))
        ReadFault(LayerReadCode::RecordSize, cursor);
    if (int64_t(cursor) + size > BLOCK_WORDS)
        ReadFault(LayerReadCode::ReadPastBlock, cursor);
    object.SetKind(STORE_TEXT);
    CopyToImage(object.Image(), *FCurrent, cursor, TXT_HEADER_WORDS * 4);
    object.Image().Text = TextFromBlock(*FCurrent, cursor + TXT_HEADER_WORDS, length);
    object.SetStoredImage(object.Image());
    // Steps by the size word, not by the text length, because a record may be longer than its text
    // needs.
    FCurrent->Cursor = cursor + size;
}

// Shared by texts and notes, which differ in header length and in where size and length lie. Both
// offsets are in bytes. The size is worked out afresh from the text, unlike in PutTextRecord,
// which keeps a larger size word.
int32_t TTalvLayer::TextRecordInto(BlockRecord& block, int32_t cursor, const TAMObject& object, int32_t headerWords,
                                   int sizeOffset, int lengthOffset) const
{
    std::string bytes = StoredTextBytes(object.Text());
    int32_t length = int32_t(bytes.size());
    int32_t size = headerWords + TextWords(length);
    if (cursor < 1 || int64_t(cursor) + size > 7999)
        ReadFault(LayerReadCode::WritePastBlock, cursor);
    // The new size and length go into a copy of the image, so the caller's object stays as it was.
    RecordImage header = object.Image();
    header.SetI32At(sizeOffset, size);
    header.SetI32At(lengthOffset, length);
    CopyFromImage(block, cursor, header, headerWords * 4);
    PutTextBytes(block, cursor + headerWords, bytes, size - headerWords);
    return cursor + size;
}

void TTalvLayer::WriteText(const TAMObject& object)
{
    RequireWritable();
    EnsureCurrentCached();
    // The text offsets count words and are multiplied by 4 here; the note offsets are already in
    // bytes and are passed unchanged by WriteNoteRecord.
    FCurrent->Cursor = TextRecordInto(*FCurrent, FCurrent->Cursor, object, TXT_HEADER_WORDS, TXT_SIZE * 4,
                                      TXT_LENGTH * 4);
    WriteCurrentIfThrough();
}

void TTalvLayer::ReadNoteRecord(TAMObject& object)
{
    RequireCurrent();
    int32_t cursor = FCurrent->Cursor;
    if (cursor < 1 || cursor >= 7983)
        ReadFault(LayerReadCode::ReadPastBlock, cursor);
    int32_t size = FCurrent->Words[size_t(cursor)];
    // NOTE_LENGTH is a byte offset, so it is divided by 4 to index the words.
    int32_t length = FCurrent->Words[size_t(cursor + NOTE_LENGTH / 4)];
    if (length < 0 || length > MAX_TEXT_LENGTH)
        ReadFault(LayerReadCode::TextLength, cursor);
    if (cursor + length / 4 >= 7983)
        ReadFault(LayerReadCode::ReadPastBlock, cursor);
    if (size < NOTE_HEADER_WORDS + TextWords(length))
        ReadFault(LayerReadCode::RecordSize, cursor);
    if (int64_t(cursor) + size > BLOCK_WORDS)
        ReadFault(LayerReadCode::ReadPastBlock, cursor);
    object.SetKind(STORE_NOTE);
    CopyToImage(object.Image(), *FCurrent, cursor, NOTE_HEADER_BYTES);
    object.Image().Text = TextFromBlock(*FCurrent, cursor + NOTE_HEADER_WORDS, length);
    object.SetStoredImage(object.Image());
    FCurrent->Cursor = cursor + size;
}

void TTalvLayer::WriteNoteRecord(const TAMObject& object)
{
    RequireWritable();
    EnsureCurrentCached();
    FCurrent->Cursor = TextRecordInto(*FCurrent, FCurrent->Cursor, object, NOTE_HEADER_WORDS, NOTE_SIZE, NOTE_LENGTH);
}

// Symbols have a fixed length, so record n is found without reading those before it: n = 3 starts
// at word 1 + 7 * 3 = 22. The cursor is neither used nor moved. The index is tested against the
// block, not the record count, so the caller keeps it below that count.
RecordImage TTalvLayer::ReadSymbolAt(int32_t n)
{
    RequireCurrent();
    if (n < 0 || 7 * int64_t(n) >= 7992)
        ReadFault(LayerReadCode::ReadPastBlock, 1);
    RecordImage image;
    CopyToImage(image, *FCurrent, 1 + SIGN_WORDS * n, SIGN_WORDS * 4);
    return image;
}

// Replaces one symbol in place and leaves cursor and record count alone, so a walk through the
// block can go on afterwards.
void TTalvLayer::WriteSymbolAt(int32_t n, const RecordImage& record)
{
    RequireWritable();
    EnsureCurrentCached();
    if (n < 0 || 7 * int64_t(n) >= 7992)
        ReadFault(LayerReadCode::WritePastBlock, 1);
    CopyFromImage(*FCurrent, 1 + SIGN_WORDS * n, record, SIGN_WORDS * 4);
    WriteCurrentIfThrough();
}

void TTalvLayer::WriteCurrentBlock()
{
    RequireWritable();
    EnsureCurrentCached();
    try {
        WriteCurrent();
    } catch (...) {
        // The reload runs before the rethrow, so the caller still receives the original error once
        // the reload has finished.
        ReloadAfterFailure();
        throw;
    }
}

// --- work block -----------------------------------------------------------

void TTalvLayer::NewWorkBlock()
{
    // Any work block not yet committed is dropped here. Records are then appended with the Put*
    // methods and counted with IncRecordCount, until CommitWorkBlock or FreeWorkBlock ends the
    // sequence.
    FWorkBlock = std::make_unique<BlockRecord>();
    // Word 0 is left for the record count.
    FWorkBlock->Cursor = 1;
}

namespace {

// The error carries a byte position inside the block, so word 100 is reported as 400.
[[noreturn]] void WorkFault(const std::string& file, int32_t word)
{
    throw EReadLayer(LayerReadCode::WritePastBlock, file, int64_t(word) * 4);
}

} // namespace

// Copies the header as it stands, so its size and point count must already match what PutPoints
// will append. Room for the points is not tested here but in PutPoints.
void TTalvLayer::PutHeader(const TAMObject& object)
{
    if (!FWorkBlock)
        throw EReadLayer(LayerReadCode::NoCurrentBlock, DataFileName());
    int32_t cursor = FWorkBlock->Cursor;
    if (cursor < 1 || cursor >= 7992)
        WorkFault(DataFileName(), cursor);
    CopyFromImage(*FWorkBlock, cursor, object.Image(), OUT_HEADER_WORDS * 4);
    FWorkBlock->Cursor = cursor + OUT_HEADER_WORDS;
}

void TTalvLayer::PutSegment(const TAMObject& object)
{
    if (!FWorkBlock)
        throw EReadLayer(LayerReadCode::NoCurrentBlock, DataFileName());
    int32_t cursor = FWorkBlock->Cursor;
    if (cursor < 1 || cursor >= 7994)
        WorkFault(DataFileName(), cursor);
    CopyFromImage(*FWorkBlock, cursor, object.Image(), SEG_WORDS * 4);
    FWorkBlock->Cursor = cursor + SEG_WORDS;
}

void TTalvLayer::PutSymbol(const TAMObject& object)
{
    if (!FWorkBlock)
        throw EReadLayer(LayerReadCode::NoCurrentBlock, DataFileName());
    int32_t cursor = FWorkBlock->Cursor;
    if (cursor < 1 || cursor >= 7993)
        WorkFault(DataFileName(), cursor);
    CopyFromImage(*FWorkBlock, cursor, object.Image(), SIGN_WORDS * 4);
    FWorkBlock->Cursor = cursor + SIGN_WORDS;
}

void TTalvLayer::PutText(const TAMObject& object)
{
    PutTextRecord(object, TXT_HEADER_WORDS, TXT_SIZE * 4, TXT_LENGTH * 4);
}

void TTalvLayer::PutNote(const TAMObject& object)
{
    PutTextRecord(object, NOTE_HEADER_WORDS, NOTE_SIZE, NOTE_LENGTH);
}

// Appends a text or note to the work block; the offsets are in bytes, as in TextRecordInto.
void TTalvLayer::PutTextRecord(const TAMObject& object, int32_t headerWords, int sizeOffset, int lengthOffset)
{
    if (!FWorkBlock)
        throw EReadLayer(LayerReadCode::NoCurrentBlock, DataFileName());
    int32_t cursor = FWorkBlock->Cursor;
    std::string bytes = StoredTextBytes(object.Text());
    int32_t length = int32_t(bytes.size());
    // The record keeps its size word; it is never shorter than its text.
    int32_t size = std::max(object.Image().I32At(sizeOffset), headerWords + TextWords(length));
    if (cursor < 1 || int64_t(cursor) + size > 7999)
        WorkFault(DataFileName(), cursor);
    RecordImage header = object.Image();
    header.SetI32At(sizeOffset, size);
    header.SetI32At(lengthOffset, length);
    CopyFromImage(*FWorkBlock, cursor, header, headerWords * 4);
    // Passes all words after the header, not just those the text needs. If the kept size leaves 4
    // words and the text takes 2, the other 2 are zeroed.
    PutTextBytes(*FWorkBlock, cursor + headerWords, bytes, size - headerWords);
    FWorkBlock->Cursor = cursor + size;
}

void TTalvLayer::PutPoints(TAMObject& object)
{
    if (!FWorkBlock)
        throw EReadLayer(LayerReadCode::NoCurrentBlock, DataFileName());
    int32_t cursor = FWorkBlock->Cursor;
    // Restoring comes before any counting, because the room check, the span length and the indexes
    // of the triples must all refer to the same list of points. This is why the object is not
    // const.
    if (object.GetCardKept())
        object.RestoreCardPoints();
    // Points and triples are checked together before anything is written: 4 points, one with a
    // real value, need 8 + 3 = 11 words.
    int64_t words = 2 * int64_t(object.Count()) + 3 * int64_t(object.CountReals());
    if (cursor < 1 || cursor + words > BLOCK_WORDS)
        WorkFault(DataFileName(), cursor);
    object.WritePoints(std::span<int32_t>(FWorkBlock->Words.data() + cursor, size_t(2 * object.Count())));
    cursor += 2 * object.Count();
    std::string file = DataFileName();
    PutPointReals(*FWorkBlock, cursor, object, cursor, [&](int32_t w) { WorkFault(file, w); });
    FWorkBlock->Cursor = cursor;
}

// Kept apart from the Put* methods because an outline takes two calls, header and points, yet
// counts as one record. Without a work block it does nothing.
void TTalvLayer::IncRecordCount()
{
    if (FWorkBlock)
        ++FWorkBlock->Words[0];
}

void TTalvLayer::CommitWorkBlock()
{
    RequireWritable();
    // Returns without an error if there is nothing to commit or the current block is not the
    // cached one of the selected number. The work block is then kept.
    if (!FWorkBlock || !FCurrent || !FCache->Holds(FCurrent) || FCurrent->Number != FCurrentNumber)
        return;
    // The address is taken before the move, which leaves FWorkBlock empty.
    BlockRecord* committed = FWorkBlock.get();
    std::unique_ptr<BlockRecord> old = FCache->Replace(FCurrent, std::move(FWorkBlock));
    // FCurrent still points at the replaced block until this line. The local `old` takes what
    // Replace returns and holds it until the method ends.
    FCurrent = committed;
    FCurrentCount = committed->Words[0];
    DataOpenGuard guard(*this);
    FCache->WriteBlockRecord(*committed);
}

// Does no harm when there is no work block, for example after a successful commit.
void TTalvLayer::FreeWorkBlock()
{
    FWorkBlock.reset();
}
