// Reading and adding objects of TTalvLayer: ReadObject, AddObject with the
// placement of a record (stripe, fit test, split, widening of the entry),
// SplitBlock, DeleteRecord.

#include "mapmodel/store/EReadLayer.h"
#include "mapmodel/store/ESaveLayer.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/core/CodePage.h"
#include "platform/core/Numbers.h"
#include "platform/core/UiHooks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A placement that splits this often without making room gives up on the
// stripes and puts the record into a fresh block of its own. Every split of
// the loop moves records out of the block the key leads to, so the limit is
// met only by directories whose stripes overlap in odd ways.
constexpr int MAX_SPLIT_ROUNDS = 16;

// The largest record an empty block takes (free words 7999, the fit test of
// outlines keeps 2 words spare).
constexpr int32_t MAX_RECORD_WORDS = BLOCK_WORDS - 1 - 2;

int32_t TextWordsFor(const std::string& utf8)
{
    std::string bytes = Utf8ToBytes(utf8, CodePage::Oem);
    size_t zero = bytes.find('\0');
    if (zero != std::string::npos)
        bytes.resize(zero);
    int64_t length = std::min<int64_t>(int64_t(bytes.size()), MAX_TEXT_LENGTH);
    return int32_t((length + 3) / 4);
}

bool InStoreRange(double v)
{
    if (!std::isfinite(v))
        return false;
    double r = std::nearbyint(v);
    return r >= -2147483648.0 && r <= 2147483647.0;
}

// Scoped write-through off: the add writes its block once, at the end.
class WriteThroughOff {
public:
    explicit WriteThroughOff(TTalvLayer& layer) : FLayer(layer), FWas(layer.WriteThrough())
    {
        layer.SetWriteThrough(false);
    }
    ~WriteThroughOff() { FLayer.SetWriteThrough(FWas); }
    WriteThroughOff(const WriteThroughOff&) = delete;
    WriteThroughOff& operator=(const WriteThroughOff&) = delete;

private:
    TTalvLayer& FLayer;
    bool FWas;
};

} // namespace

std::unique_ptr<TAMObject> TTalvLayer::ReadObject(int32_t block, int32_t index)
{
    if (FKind != STORE_OUTLINE && FKind != STORE_SEGMENT && FKind != STORE_TEXT && FKind != STORE_SIGN &&
        FKind != STORE_NOTE)
        return nullptr;
    SelectBlock(block);
    SeekRecord(index);
    auto object = std::make_unique<TAMObject>();
    switch (FKind) {
    case STORE_OUTLINE:
        ReadOutlineHeader(*object);
        ReadPoints(*object);
        break;
    case STORE_SEGMENT: ReadSegment(*object); break;
    case STORE_TEXT: ReadText(*object); break;
    case STORE_SIGN: ReadSymbol(*object); break;
    case STORE_NOTE: ReadNoteRecord(*object); break;
    }
    object->SetKind(uint8_t(FKind));
    return object;
}

int32_t TTalvLayer::RecordKey(const BlockRecord& block, int32_t cursor) const
{
    const int32_t* w = block.Words.data() + cursor;
    switch (FKind) {
    case STORE_OUTLINE: return MidKey(w[OUT_XMIN], w[OUT_XMAX]);
    case STORE_SEGMENT: return MidKey(w[SEG_X1], w[SEG_X2]);
    case STORE_TEXT: return MidKey(w[TXT_X1], w[TXT_X2]);
    case STORE_POINT: return w[PT_X];
    case STORE_SIGN: return w[SIGN_X];
    case STORE_NOTE: {
        const uint8_t* b = block.Bytes() + size_t(cursor) * 4;
        return MidKey(LoadI32(b + NOTE_XMIN), LoadI32(b + NOTE_XMAX));
    }
    default: return 0;
    }
}

void TTalvLayer::RecordXRange(const BlockRecord& block, int32_t cursor, int32_t& xMin, int32_t& xMax) const
{
    const int32_t* w = block.Words.data() + cursor;
    switch (FKind) {
    case STORE_OUTLINE:
        xMin = w[OUT_XMIN];
        xMax = w[OUT_XMAX];
        break;
    case STORE_SEGMENT:
        xMin = std::min(w[SEG_X1], w[SEG_X2]);
        xMax = std::max(w[SEG_X1], w[SEG_X2]);
        break;
    case STORE_TEXT:
        xMin = std::min(w[TXT_X1], w[TXT_X2]);
        xMax = std::max(w[TXT_X1], w[TXT_X2]);
        break;
    case STORE_POINT:
        xMin = xMax = w[PT_X];
        break;
    case STORE_SIGN:
        xMin = xMax = w[SIGN_X];
        break;
    case STORE_NOTE: {
        const uint8_t* b = block.Bytes() + size_t(cursor) * 4;
        xMin = LoadI32(b + NOTE_XMIN);
        xMax = LoadI32(b + NOTE_XMAX);
        break;
    }
    default:
        xMin = KEY_HIGH;
        xMax = KEY_LOW;
        break;
    }
}

bool TTalvLayer::Fits(int32_t freeWords, int32_t size) const
{
    switch (FKind) {
    case STORE_OUTLINE: return freeWords - 2 >= size;
    case STORE_TEXT:
    case STORE_NOTE: return freeWords - 2 > size;
    case STORE_SEGMENT: return freeWords - 2 >= 24;
    case STORE_SIGN: return freeWords - 2 > 28;
    default: return freeWords - 2 >= size;
    }
}

int TTalvLayer::AppendEmptyEntry(const DirectoryEntry& entry)
{
    int index = AddEntry(entry);
    // The data file may hold bytes past the directory's last block (another
    // program's leftovers): the new block starts zeroed whatever is there.
    DataOpenGuard guard(*this);
    BlockRecord* record = FCache->GetBlock(index);
    record->Words.fill(0);
    FCache->WriteBlockRecord(*record);
    return index;
}

int TTalvLayer::SplitBlock(int entry, int32_t newKey)
{
    RequireWritable();
    if (entry < 0 || entry >= Count())
        throw Exception("Ошибочный номер блока в слое");
    DataOpenGuard guard(*this);
    SelectBlock(entry);
    const BlockRecord& old = *FCurrent;
    int32_t n = FCurrentCount;
    if (n < 0)
        ReadFault(LayerReadCode::RecordSize, 0);

    struct Rec {
        int32_t Start;
        int32_t Words;
        int32_t Key;
    };
    std::vector<Rec> records;
    records.reserve(size_t(std::min(n, BLOCK_WORDS)));
    int32_t cursor = 1;
    for (int32_t i = 0; i < n; ++i) {
        int32_t words = RecordWordsAt(old, cursor);
        records.push_back({cursor, words, RecordKey(old, cursor)});
        cursor += words;
    }

    int32_t d;
    if (records.empty()) {
        d = newKey;
    } else {
        auto [lo, hi] = std::minmax_element(records.begin(), records.end(),
                                            [](const Rec& a, const Rec& b) { return a.Key < b.Key; });
        // A single outline, like a block whose records all share one key,
        // splits between its key and the new one: the midpoint of the
        // records' keys would leave one half empty.
        if ((FKind == STORE_OUTLINE && records.size() == 1) || lo->Key == hi->Key)
            d = MidKey(lo->Key, newKey);
        else
            d = MidKey(lo->Key, hi->Key);
    }

    auto upper = std::make_unique<BlockRecord>();
    auto lower = std::make_unique<BlockRecord>();
    DirectoryEntry upperEntry{d, FItems[size_t(entry)]->KeyHigh, KEY_HIGH, KEY_LOW, 0};
    DirectoryEntry lowerEntry{FItems[size_t(entry)]->KeyLow, d, KEY_HIGH, KEY_LOW, 0};
    int32_t upperAt = 1;
    int32_t lowerAt = 1;
    for (const Rec& r : records) {
        bool up = r.Key > d;
        BlockRecord& target = up ? *upper : *lower;
        DirectoryEntry& e = up ? upperEntry : lowerEntry;
        int32_t& at = up ? upperAt : lowerAt;
        std::memcpy(target.Words.data() + at, old.Words.data() + r.Start, size_t(r.Words) * 4);
        int32_t xMin, xMax;
        RecordXRange(old, r.Start, xMin, xMax);
        e.XMin = std::min(e.XMin, xMin);
        e.XMax = std::max(e.XMax, xMax);
        at += r.Words;
        ++target.Words[0];
    }

    // On disk, in an order that a stop at any write survives: the new block
    // with the records that move; its directory entry; the old block cut to
    // the records that stay; the old entry narrowed. After the new block's
    // records the old block's new image is staged with a check word, so that
    // a cut old block can be finished from it (see DetectUnfinishedSplit);
    // it is zeroed last, which leaves both blocks as a plain split writes
    // them.
    int g = Count();
    upper->Number = entry;
    lower->Number = g;
    BlockRecord staged = *lower;
    bool staging = int64_t(lowerAt) + 2 + upperAt <= BLOCK_WORDS;
    if (staging) {
        staged.Words[size_t(lowerAt)] = entry;
        staged.Words[size_t(lowerAt + 1)] = StageCheck(entry, *upper, upperAt);
        std::copy_n(upper->Words.begin(), upperAt, staged.Words.begin() + lowerAt + 2);
    }
    try {
        FCache->WriteBlockRecord(staged);
        AddEntry(lowerEntry);
        WriteDirectoryEntry(g);
        FCache->WriteBlockRecord(*upper);
        SetEntry(entry, upperEntry);
        WriteDirectoryEntry(entry);
        if (staging) {
            std::vector<int32_t> cleared(size_t(upperAt) + 2, 0);
            FCache->WriteWords(g, lowerAt, cleared);
        }
    } catch (...) {
        ReloadAfterFailure();
        throw;
    }

    BlockRecord* upperRecord = upper.get();
    FCache->Replace(FCurrent, std::move(upper));
    FCurrent = upperRecord;
    FCurrentNumber = entry;
    FCurrentCount = upperRecord->Words[0];
    FCurrent->Cursor = 1;
    FCache->GetBlock(g);
    return g;
}

int TTalvLayer::PlaceRecord(const TAMObject& object, int32_t size)
{
    int32_t key = object.GetKeyPoint().X;
    for (int round = 0;; ++round) {
        int e = FindStripe(key);
        if (e < 0)
            throw Exception("Ошибка построения индекса");
        SelectBlock(e);
        if (Fits(GetFreeWords(*FCurrent), size))
            return e;
        if (round >= MAX_SPLIT_ROUNDS) {
            int fresh = AppendEmptyEntry(DirectoryEntry{key, key, KEY_HIGH, KEY_LOW, 0});
            SelectBlock(fresh);
            return fresh;
        }
        int32_t before = FCurrentCount;
        int g = SplitBlock(e, key);
        int t = FindStripe(key);
        if (t == e || t == g) {
            SelectBlock(t);
            if (FCurrentCount == before && !Fits(GetFreeWords(*FCurrent), size)) {
                // Every record stayed with the key (equal keys, or a key one
                // below the only record's): the other half is empty and
                // takes the record, whatever its stripe says.
                int other = t == e ? g : e;
                SelectBlock(other);
                return other;
            }
        }
    }
}

int32_t TTalvLayer::RecordSizeOf(const TAMObject& object) const
{
    switch (FKind) {
    case STORE_OUTLINE: return object.Image().Word(OUT_SIZE);
    case STORE_TEXT: return TXT_HEADER_WORDS + TextWordsFor(object.Text());
    case STORE_NOTE: return NOTE_HEADER_WORDS + TextWordsFor(object.Text());
    default: return FixedRecordWords(FKind);
    }
}

int32_t TTalvLayer::RecordInto(BlockRecord& block, int32_t cursor, TAMObject& object) const
{
    switch (FKind) {
    case STORE_OUTLINE: {
        std::memcpy(block.Words.data() + cursor, object.Image().Header.data(), OUT_HEADER_WORDS * 4);
        cursor += OUT_HEADER_WORDS;
        object.WritePoints(std::span<int32_t>(block.Words.data() + cursor, size_t(BLOCK_WORDS - cursor)));
        cursor += 2 * object.Count();
        if (object.HasPointReals())
            cursor = PointRealsInto(block, cursor, object);
        return cursor;
    }
    case STORE_SEGMENT:
    case STORE_SIGN:
    case STORE_POINT: {
        int words = FixedRecordWords(FKind);
        std::memcpy(block.Words.data() + cursor, object.Image().Header.data(), size_t(words) * 4);
        return cursor + words;
    }
    case STORE_TEXT: return TextRecordInto(block, cursor, object, TXT_HEADER_WORDS, TXT_SIZE * 4, TXT_LENGTH * 4);
    case STORE_NOTE: return TextRecordInto(block, cursor, object, NOTE_HEADER_WORDS, NOTE_SIZE, NOTE_LENGTH);
    default: return cursor;
    }
}

void TTalvLayer::StoreRecord(TAMObject& object)
{
    if (FKind == STORE_OUTLINE) {
        if (object.GetCardKept())
            object.RestoreCardPoints();
        object.UpdateHeader();
    }
    int32_t size = RecordSizeOf(object);
    // A block that is not cached but whose fill the last add to it left
    // known takes the record without being read.
    int e = FindStripe(object.GetKeyPoint().X);
    BlockFill fill;
    bool unread = e >= 0 && FCache->UncachedFill(e, fill) && Fits(BLOCK_WORDS - fill.Used, size);
    if (!unread)
        e = PlaceRecord(object, size);

    // The entry widens to the object's X range before the record is
    // written (a wider range than the records need is harmless); it is
    // written only when it changes, as itself.
    int32_t xMin, xMax;
    object.GetXRange(xMin, xMax);
    DirectoryEntry& entry = *FItems[size_t(e)];
    if (xMin < entry.XMin || xMax > entry.XMax) {
        entry.XMin = std::min(entry.XMin, xMin);
        entry.XMax = std::max(entry.XMax, xMax);
        WriteDirectoryEntry(e);
    }

    DataOpenGuard guard(*this);
    BlockRecord* block;
    if (unread) {
        if (!FScratch)
            FScratch = std::make_unique<BlockRecord>();
        block = FScratch.get();
        block->Words[0] = fill.Count;
    } else {
        EnsureCurrentCached();
        block = FCurrent;
        fill = {block->Words[0], GetUsedWords(*block)};
    }
    int32_t start = fill.Used;
    int32_t end = RecordInto(*block, start, object);
    end = std::max(end, start + RecordWordsAt(*block, start));
    // The record's words first, past the records the count takes in; then
    // the raised count, as a write of its own. Cut anywhere, the block holds
    // its records with the old count or the new one. The rest of the block
    // is on disk as the cache holds it: every other change of a block is
    // written when it is made (or, with write-through off, by the caller
    // before it adds).
    FCache->WriteWords(e, start, std::span<const int32_t>(block->Words.data() + start, size_t(end - start)));
    int32_t index = block->Words[0]++;
    FCache->WriteWords(e, 0, std::span<const int32_t>(block->Words.data(), 1));
    FCache->SetFill(e, BlockFill{block->Words[0], end});
    FFound = FoundPosition{e, index, -1};
    if (unread) {
        if (FCurrentNumber == e)
            FCurrentCount = block->Words[0];
    } else {
        FCurrent->Cursor = end;
        FCurrentCount = block->Words[0];
    }

    // The image as the record now stands in the block (the writers set the
    // size and text length words).
    RecordImage stored = object.Image();
    std::memcpy(stored.Header.data(), block->Words.data() + start, size_t(HeaderBytes(FKind)));
    object.Image() = stored;
    object.SetStoredImage(stored);
}

bool TTalvLayer::AddObject(TAMObject& object, bool splitAllowed)
{
    RequireWritable();
    if (object.Kind() != FKind)
        throw Exception("Не соответствие типа объекта и слоя!");
    if (FKind != STORE_OUTLINE && FKind != STORE_SEGMENT && FKind != STORE_TEXT && FKind != STORE_SIGN &&
        FKind != STORE_NOTE)
        return false;
    if (FKind != STORE_OUTLINE) {
        StoreOne(object);
        return true;
    }

    // Outlines: the card points go aside so that every piece carries them,
    // and nothing is stored unless every piece can be.
    if (object.GetCardKept() && !object.KeptAside())
        object.StripCardPoints();
    int n = object.Count();
    if (n == 0)
        throw ESaveLayer(MSG_OBJECT_NO_POINTS);
    for (int i = 0; i < n; ++i)
        if (!InStoreRange(object.GetX(i)) || !InStoreRange(object.GetY(i)))
            throw ESaveLayer(MSG_COORDINATE_RANGE);
    if (n > MAX_OUTLINE_POINTS && !splitAllowed) {
        ShowError("Слишком много точек!\n" + std::to_string(n));
        return false;
    }
    int card = object.GetCardKept() ? 3 : 0;
    // Pieces [first, first + count): at most 3968 points, and a record that
    // an empty block takes.
    std::vector<std::pair<int, int>> pieces;
    for (int first = 0; first < n;) {
        int count = 0;
        int64_t size = OUT_HEADER_WORDS + 2 * card;
        while (first + count < n && count < MAX_OUTLINE_POINTS) {
            int64_t next = size + 2 + (object.GetReal(first + count) > REAL_EPSILON ? 3 : 0);
            if (next > MAX_RECORD_WORDS)
                break;
            size = next;
            ++count;
        }
        if (first + count < n && count < MAX_OUTLINE_POINTS && !splitAllowed)
            throw ESaveLayer(MSG_OBJECT_TOO_LARGE);
        pieces.emplace_back(first, count);
        first += count;
    }

    std::vector<std::unique_ptr<TAMObject>> rest;
    for (size_t p = 1; p < pieces.size(); ++p) {
        auto piece = std::make_unique<TAMObject>();
        piece->SetKind(object.Kind());
        piece->Image() = object.Image();
        piece->SaveArea() = object.SaveArea();
        for (int i = pieces[p].first; i < pieces[p].first + pieces[p].second; ++i) {
            TLinePointRec rec;
            object.GetLinePoint(i, rec);
            piece->AddLinePoint(rec);
        }
        rest.push_back(std::move(piece));
    }
    while (object.Count() > pieces[0].second)
        object.DeletePoint(object.Count() - 1);

    StoreOne(object);
    for (auto& piece : rest)
        StoreOne(*piece);
    return true;
}

void TTalvLayer::StoreOne(TAMObject& object)
{
    // A failed write leaves the cached blocks ahead of the files: they are
    // read again, so that nothing the caller was told failed is written
    // later with another block.
    try {
        StoreRecord(object);
    } catch (...) {
        ReloadAfterFailure();
        throw;
    }
}

void TTalvLayer::DeleteRecord(int32_t b, int32_t n)
{
    RequireWritable();
    if (b < 0 || b >= Count())
        throw Exception("Ошибочный номер блока в слое");
    DataOpenGuard guard(*this);
    SelectBlock(b);
    SeekRecord(n);
    int32_t cursor = FCurrent->Cursor;
    int32_t words = RecordWordsAt(*FCurrent, cursor);
    int32_t used = GetUsedWords(*FCurrent);
    int32_t* w = FCurrent->Words.data();
    std::memmove(w + cursor, w + cursor + words, size_t(used - cursor - words) * 4);
    std::memset(w + used - words, 0, size_t(words) * 4);
    --w[0];
    FCurrentCount = w[0];
    FCache->WriteBlockRecord(*FCurrent);
}

void TTalvLayer::DeleteRecord(const TFindPolyData& locator)
{
    RequireWritable();
    if (locator.Kind != FKind)
        throw ESaveLayer(MSG_STALE_LOCATOR);
    if (locator.Block < 0 || locator.Block >= Count())
        throw Exception("Ошибочный номер блока в слое");
    DataOpenGuard guard(*this);
    SelectBlock(locator.Block);
    if (locator.Index < 0 || locator.Index >= FCurrentCount)
        throw ESaveLayer(MSG_STALE_LOCATOR);
    SeekRecord(locator.Index);
    int32_t cursor = FCurrent->Cursor;
    int32_t words = RecordWordsAt(*FCurrent, cursor);
    int bytes = HeaderBytes(FKind);
    if (words * 4 < bytes ||
        std::memcmp(FCurrent->Words.data() + cursor, locator.Snapshot.Header.data(), size_t(bytes)) != 0)
        throw ESaveLayer(MSG_STALE_LOCATOR);
    DeleteRecord(locator.Block, locator.Index);
}
