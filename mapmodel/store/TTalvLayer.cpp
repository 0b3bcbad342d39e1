/*
 * Keeps records in two files: a directory whose entry i holds the key range and X extent of block
 * i, and a data file of fixed-size blocks read through a cache. Open loads the directory and looks
 * for a split that was cut short. SelectBlock then makes one block current, and the record methods
 * move a cursor over its words. A change has to begin with RequireWritable, which finishes such a
 * split first. FStripes mirrors the key ranges of FItems, so the two are changed together.
 */
#include "mapmodel/store/TTalvLayer.h"

#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/store/EReadLayer.h"
#include "mapmodel/store/ESaveLayer.h"
#include "platform/core/CodePage.h"
#include "platform/files/FileStream.h"
#include "platform/files/MemoryStream.h"
#include "platform/files/Path.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

TTalvLayer::TTalvLayer() = default;

TTalvLayer::~TTalvLayer()
{
    Close();
}

std::string TTalvLayer::DirectoryFileName() const
{
    // Both file names are derived from FFileName by extension, so the pair must stay side by side
    // under one base name.
    return ChangeExtension(FFileName, ".&qz");
}

std::string TTalvLayer::DataFileName() const
{
    return ChangeExtension(FFileName, ".q&z");
}

void TTalvLayer::CreateFiles(const std::string& name, uint16_t kind)
{
    Close();
    FFileName = name;
    FKind = kind;
    FItems.clear();
    Add(NewRecord());
    IndexStripes();
    {
        auto directory = OpenStoreFile(DirectoryFileName(), FileMode::Create);
        WriteDirectory(*directory);
    }
    {
        auto data = OpenStoreFile(DataFileName(), FileMode::Create);
        // Word 0 of a block is its record count, so a block of zeros is a valid empty one. It
        // matches the single directory entry added above.
        std::vector<uint8_t> zeros(BLOCK_SIZE, 0);
        data->WriteBuffer(zeros.data(), zeros.size());
    }
    FCache = std::make_unique<TBlockList>(3);
    FCache->SetOpener([this](const std::string& file, FileMode mode) { return OpenStoreFile(file, mode); });
    // Set last: if a file cannot be created, the exception leaves FOpen false.
    FReadOnly = false;
    FOpen = true;
}

int TTalvLayer::CacheBlocksFor(int mode, int entries)
{
    // Counted in 64 bits so that 2 * n and n + 1 cannot overflow; the result is limited to int at
    // the end.
    int64_t n = entries;
    int64_t blocks;
    // With 10 entries, modes 0 to 4 give 1, 3, 7, 8 and 11 blocks. Very small stores take the
    // other branch, so the result does not drop to 0.
    switch (mode) {
    case 0: blocks = 1; break;
    case 1: blocks = n > 2 ? n / 3 : 1; break;
    case 2: blocks = n > 2 ? n / 2 + 2 : n + 1; break;
    case 3: blocks = n > 3 ? 2 * n / 3 + 2 : n + 1; break;
    case 4: blocks = n + 1; break;
    default: blocks = 1; break;
    }
    return int(std::min<int64_t>(blocks, std::numeric_limits<int>::max()));
}

void TTalvLayer::Open(const std::string& name)
{
    Close();
    // Read-only is assumed until an open for writing succeeds. Only EFOpenError leads to the
    // second try; if that fails as well, the exception goes to the caller.
    FReadOnly = true;
    std::string directoryName = ChangeExtension(name, ".&qz");
    std::unique_ptr<Stream> directory;
    try {
        directory = OpenStoreFile(directoryName, FileMode::OpenReadWrite);
        FReadOnly = false;
    } catch (const EFOpenError&) {
        directory = OpenStoreFile(directoryName, FileMode::OpenRead);
    }
    ReadDirectory(*directory);
    directory.reset();
    // The cache size depends on the number of entries, so the directory has to be read first.
    FCache = std::make_unique<TBlockList>(CacheBlocksFor(Switches().ChasheData, Count()));
    FCache->SetOpener([this](const std::string& file, FileMode mode) { return OpenStoreFile(file, mode); });
    // A name given with the directory extension is turned into the data file name; any other name
    // is kept as it is.
    FFileName = AnsiSameText(ExtensionPart(name), ".&qz") ? ChangeExtension(name, ".q&z") : name;
    FOpen = true;
    // Needs the file name and the cache set above, because it reads the last block through both.
    DetectUnfinishedSplit();
    if (SplitPending() && !FReadOnly) {
        try {
            FinishPendingSplit();
        } catch (const Exception&) {
            // Read through the staged image; the next write tries again.
        }
    }
}

std::unique_ptr<Stream> TTalvLayer::OpenStoreFile(const std::string& name, FileMode mode)
{
    return std::make_unique<FileStream>(name, mode);
}

void TTalvLayer::Close()
{
    // FCurrent points to a block held by the cache, so it is cleared before the cache is released.
    FCurrent = nullptr;
    FCurrentNumber = -1;
    FCurrentCount = 0;
    FCache.reset();
    FDataOpen = false;
    FItems.clear();
    FStripes.Clear();
    FOpen = false;
    FPendingSplit = -1;
    FPendingImage.reset();
}

void TTalvLayer::ReadDirectory(Stream& stream)
{
    FKind = stream.ReadU16();
    FItems.clear();
    // The division drops an incomplete entry at the end: a file of 45 bytes has 2 for the kind and
    // 43 left, which makes two entries of 20 bytes and leaves 3 unread.
    int64_t entries = std::max<int64_t>(stream.Remaining(), 0) / DIRECTORY_ENTRY_BYTES;
    // Entry i is block i, addressed by a 32-bit block number.
    entries = std::min<int64_t>(entries, std::numeric_limits<int32_t>::max() / 2);
    std::string bytes = stream.ReadBytes(size_t(entries) * DIRECTORY_ENTRY_BYTES);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    FItems.reserve(size_t(entries));
    for (int64_t i = 0; i < entries; ++i, p += DIRECTORY_ENTRY_BYTES) {
        auto entry = std::make_unique<DirectoryEntry>();
        entry->KeyLow = LoadI32(p);
        entry->KeyHigh = LoadI32(p + 4);
        entry->XMin = LoadI32(p + 8);
        entry->XMax = LoadI32(p + 12);
        entry->Reserved = LoadI32(p + 16);
        FItems.push_back(std::move(entry));
    }
    IndexStripes();
    FModified = false;
}

void TTalvLayer::IndexStripes()
{
    // The index stores entry numbers, so it is rebuilt whenever FItems has been filled anew.
    FStripes.Clear();
    for (size_t i = 0; i < FItems.size(); ++i)
        FStripes.Insert(FItems[i]->KeyLow, FItems[i]->KeyHigh, int(i));
}

int TTalvLayer::AddEntry(const DirectoryEntry& entry)
{
    int i = Add(std::make_unique<DirectoryEntry>(entry));
    // Keeps the index as long as the directory; FindStripe compares the two counts and scans the
    // entries when they differ.
    FStripes.Insert(entry.KeyLow, entry.KeyHigh, i);
    return i;
}

void TTalvLayer::SetEntry(int i, const DirectoryEntry& entry)
{
    DirectoryEntry& e = *FItems[size_t(i)];
    // Erased under the old key range, so this must come before the entry is overwritten.
    FStripes.Erase(e.KeyLow, e.KeyHigh, i);
    e = entry;
    FStripes.Insert(e.KeyLow, e.KeyHigh, i);
}

namespace {

void PutEntry(Stream& stream, const DirectoryEntry& entry)
{
    stream.WriteI32(entry.KeyLow);
    stream.WriteI32(entry.KeyHigh);
    stream.WriteI32(entry.XMin);
    stream.WriteI32(entry.XMax);
    stream.WriteI32(0); // reserved
}

} // namespace

void TTalvLayer::WriteDirectory(Stream& stream)
{
    // Gathered in memory and written in one call: every add rewrites it.
    MemoryStream bytes;
    bytes.WriteU16(FKind);
    for (const auto& entry : FItems)
        PutEntry(bytes, *entry);
    stream.Seek(0, SeekOrigin::Begin);
    bytes.SaveToStream(stream);
    // Cleared only after the write went through, so a failed write leaves the flag as it was.
    FModified = false;
}

void TTalvLayer::WriteDirectoryEntry(int i)
{
    // One entry in place, in one write.
    MemoryStream bytes;
    PutEntry(bytes, *FItems[size_t(i)]);
    auto directory = OpenStoreFile(DirectoryFileName(), FileMode::OpenWrite);
    // The kind takes 2 bytes and each entry 20, so entry 3 starts at byte 62.
    directory->Seek(2 + int64_t(i) * DIRECTORY_ENTRY_BYTES, SeekOrigin::Begin);
    bytes.SaveToStream(*directory);
}

int32_t TTalvLayer::StageCheck(int32_t entry, const BlockRecord& image, int32_t words)
{
    // FNV-1a over the block number and the image, from a basis of our own:
    // leftover bytes after the records of a block pass it only by chance.
    uint32_t h = 0x9E3779B1u;
    // Mixes a word low byte first, so the sum does not depend on the byte order of the machine.
    auto mix = [&h](uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            h ^= (word >> (8 * i)) & 0xFFu;
            h *= 16777619u;
        }
    };
    // Block number and length go in before the words, which ties the sum to one source block and
    // one image size.
    mix(uint32_t(entry));
    mix(uint32_t(words));
    for (int32_t i = 0; i < words; ++i)
        mix(uint32_t(image.Words[size_t(i)]));
    return int32_t(h);
}

DirectoryEntry TTalvLayer::NarrowedEntry(int entry, int32_t splitKey, const BlockRecord& block) const
{
    // The X range starts inverted so that the first record sets both ends; a block without records
    // keeps it inverted. The keys run from the split key to the old upper end.
    DirectoryEntry e{splitKey, FItems[size_t(entry)]->KeyHigh, KEY_HIGH, KEY_LOW, 0};
    int32_t cursor = 1;
    for (int32_t i = 0; i < block.Words[0]; ++i) {
        int32_t xMin, xMax;
        RecordXRange(block, cursor, xMin, xMax);
        e.XMin = std::min(e.XMin, xMin);
        e.XMax = std::max(e.XMax, xMax);
        cursor += RecordWordsAt(block, cursor);
    }
    return e;
}

void TTalvLayer::DetectUnfinishedSplit()
{
    FPendingSplit = -1;
    FPendingImage.reset();
    if (FCache)
        FCache->ClearStandIn();
    // A split appends its entry last, and an unfinished one is finished
    // before anything else is written: only the last block can stage one.
    int g = Count() - 1;
    if (g < 1 || !FCache)
        return;
    try {
        DataOpenGuard guard(*this);
        BlockRecord last;
        FCache->ReadBlock(last, g);
        // A staged split lies behind the records: word at holds the number of the block being
        // split, at + 1 the check sum, and from at + 2 on the image that block is to receive. At
        // least the image's count word has to fit.
        int32_t at = GetUsedWords(last);
        if (at + 3 > BLOCK_WORDS)
            return;
        int32_t entry = last.Words[size_t(at)];
        // The split block always precedes the new last one, so any other number means leftover
        // words.
        if (entry < 0 || entry >= g)
            return;
        auto image = std::make_unique<BlockRecord>();
        int32_t room = BLOCK_WORDS - (at + 2);
        std::copy_n(last.Words.begin() + at + 2, room, image->Words.begin());
        // Leftover words can make this walk throw; the catch below then leaves nothing pending.
        int32_t words = GetUsedWords(*image);
        if (words > room || last.Words[size_t(at + 1)] != StageCheck(entry, *image, words))
            return;
        std::fill(image->Words.begin() + words, image->Words.end(), 0);
        // The upper key of the last entry is the split key, where the range of the split block now
        // begins. The change is in memory only until FinishPendingSplit writes the entry.
        SetEntry(entry, NarrowedEntry(entry, FItems[size_t(g)]->KeyHigh, *image));
        FPendingSplit = entry;
        FPendingStageAt = at;
        FPendingStageWords = 2 + words;
        FCache->DropCached();
        FCurrent = nullptr;
        FCurrentNumber = -1;
        FCache->SetStandIn(entry, std::make_unique<BlockRecord>(*image));
        FPendingImage = std::move(image);
    } catch (const Exception&) {
        // An unreadable last block stages nothing; reading it will say so.
    }
}

void TTalvLayer::FinishPendingSplit()
{
    if (FPendingSplit < 0)
        return;
    DataOpenGuard guard(*this);
    FPendingImage->Number = FPendingSplit;
    // The order makes the work repeatable: first the block, then its directory entry, and the
    // staged image is wiped last. If it stops in between, the stage is still there and the same
    // steps can run again.
    FCache->WriteBlockRecord(*FPendingImage);
    WriteDirectoryEntry(FPendingSplit);
    // The staged image goes last (zeros never pass the check).
    std::vector<int32_t> cleared(size_t(FPendingStageWords), 0);
    int32_t g = Count() - 1;
    FCache->WriteWords(g, FPendingStageAt, cleared);
    // A cached copy of the last block has to lose the stage too, or writing that copy later would
    // bring the staged words back.
    if (BlockRecord* cached = FCache->FindBlock(g))
        std::copy(cleared.begin(), cleared.end(), cached->Words.begin() + FPendingStageAt);
    FCache->ClearStandIn();
    FPendingSplit = -1;
    FPendingImage.reset();
}

void TTalvLayer::ReloadAfterFailure() noexcept
{
    try {
        FCurrent = nullptr;
        FCurrentNumber = -1;
        FCurrentCount = 0;
        if (FCache)
            FCache->DropCached();
        // After a failed change the directory in memory may be ahead of the disc, so it is rebuilt
        // from the file. If that fails too, the store ends up closed, since nothing may leave this
        // noexcept method.
        auto directory = OpenStoreFile(DirectoryFileName(), FileMode::OpenRead);
        ReadDirectory(*directory);
        directory.reset();
        DetectUnfinishedSplit();
    } catch (...) {
        Close();
    }
}

const DirectoryEntry* TTalvLayer::GetBlockEntry(int i) const
{
    if (!FOpen || i < 0 || i >= Count())
        return nullptr;
    // The entry stays owned by FItems, so the pointer is good only until the directory is reloaded
    // or the store is closed.
    return FItems[size_t(i)].get();
}

double TTalvLayer::GetStripeMin() const
{
    // An empty store gives a huge minimum, and GetStripeMax a hugely negative maximum, so merging
    // the two with other extents changes nothing.
    if (FItems.empty())
        return 1.7e307;
    int32_t v = KEY_HIGH;
    for (const auto& entry : FItems)
        v = std::min(v, entry->XMin);
    return v / 100.0;
}

double TTalvLayer::GetStripeMax() const
{
    if (FItems.empty())
        return -1.7e307;
    int32_t v = std::numeric_limits<int32_t>::min();
    for (const auto& entry : FItems)
        v = std::max(v, entry->XMax);
    return v / 100.0;
}

void TTalvLayer::SetDataOpen(bool open)
{
    if (open == FDataOpen || !FCache)
        return;
    if (open)
        FCache->OpenFile(DataFileName(), FReadOnly);
    else
        FCache->CloseFile();
    // Set after the cache call, so a file that could not be opened does not count as open.
    FDataOpen = open;
}

int TTalvLayer::CacheSize() const
{
    return FCache ? FCache->Maximum() : 0;
}

void TTalvLayer::RequireWritable()
{
    if (FReadOnly || !FOpen)
        throw ESaveLayer(MSG_LAYER_READ_ONLY);
    // Must happen before any new change, which could otherwise overwrite the staged image in the
    // last block.
    FinishPendingSplit();
}

void TTalvLayer::RequireCurrent() const
{
    if (!FCurrent)
        throw EReadLayer(LayerReadCode::NoCurrentBlock, DataFileName(), -1);
}

int64_t TTalvLayer::OffsetOf(int32_t word) const
{
    if (FCurrentNumber < 0)
        return -1;
    // Words are 4 bytes, so word 5 of block 2 lies at 2 * BLOCK_SIZE + 20.
    return int64_t(FCurrentNumber) * BLOCK_SIZE + int64_t(word) * 4;
}

void TTalvLayer::ReadFault(LayerReadCode code, int32_t word) const
{
    throw EReadLayer(code, DataFileName(), OffsetOf(word));
}

void TTalvLayer::SelectBlock(int32_t b)
{
    if (!FCache)
        throw EReadLayer(LayerReadCode::DataFileClosed, DataFileName(), -1);
    if (b < 0)
        throw EReadLayer(LayerReadCode::NoCurrentBlock, DataFileName(), -1);
    // The pointer alone is not enough: the cache may have dropped the block or reused its record
    // for another number, so both are checked before the short way is taken.
    if (FCurrent && FCurrentNumber == b && FCurrent->Number == b && FCache->Holds(FCurrent)) {
        FCache->Use(FCurrent, 10);
    } else {
        // Cleared before the read, so a failing GetBlock leaves no current block behind.
        FCurrent = nullptr;
        FCurrentNumber = -1;
        DataOpenGuard guard(*this);
        FCurrent = FCache->GetBlock(b);
        FCurrentNumber = b;
    }
    FCurrentCount = FCurrent->Words[0];
    FCurrent->Cursor = 1;
}

void TTalvLayer::EnsureCurrentCached()
{
    RequireCurrent();
    if (FCache->Holds(FCurrent) && FCurrent->Number == FCurrentNumber)
        return;
    // The cursor is kept in the block record itself, so it has to be carried over when the block
    // is fetched again.
    int32_t cursor = FCurrent->Cursor;
    FCurrent = FCache->GetBlock(FCurrentNumber);
    FCurrent->Cursor = cursor;
}

int32_t TTalvLayer::Cursor() const
{
    return FCurrent ? FCurrent->Cursor : 0;
}

void TTalvLayer::SetCursor(int32_t cursor)
{
    RequireCurrent();
    FCurrent->Cursor = cursor;
}

int32_t TTalvLayer::RecordWordsAt(const BlockRecord& block, int32_t cursor) const
{
    auto fault = [&](LayerReadCode code) -> int32_t {
        throw EReadLayer(code, DataFileName(), int64_t(block.Number) * BLOCK_SIZE + int64_t(cursor) * 4);
    };
    if (cursor < 1 || cursor >= BLOCK_WORDS)
        return fault(LayerReadCode::ReadPastBlock);
    // Zero means that the kind has no fixed size and that the first word of the record gives its
    // length, which must not be below the kind's minimum.
    int32_t words = FixedRecordWords(FKind);
    if (words == 0) {
        words = block.Words[size_t(cursor)];
        if (words < MinRecordWords(FKind))
            return fault(LayerReadCode::RecordSize);
    }
    // Added in 64 bits because a damaged length near the 32-bit limit would overflow the sum.
    if (int64_t(cursor) + words > BLOCK_WORDS)
        return fault(LayerReadCode::ReadPastBlock);
    return words;
}

void TTalvLayer::SeekRecord(int32_t n)
{
    if (!FCurrent)
        ReadFault(LayerReadCode::NoCurrentBlock, 0);
    if (n < 0 || n >= FCurrentCount)
        ReadFault(LayerReadCode::RecordOutOfBlock, 0);
    // There is no table of offsets, so the lengths of the records before n are added up: lengths
    // 10 and 12 put record 2 at word 23.
    int32_t cursor = 1;
    for (int32_t i = 0; i < n; ++i)
        cursor += RecordWordsAt(*FCurrent, cursor);
    FCurrent->Cursor = cursor;
}

void TTalvLayer::SkipRecordRest(int32_t size)
{
    RequireCurrent();
    // The cursor already stands behind the record header, so only size - OUT_HEADER_WORDS words
    // remain. Landing exactly on BLOCK_WORDS is allowed: the record then ends with the block.
    int64_t cursor = int64_t(FCurrent->Cursor) + size - OUT_HEADER_WORDS;
    if (size < OUT_HEADER_WORDS)
        ReadFault(LayerReadCode::RecordSize, FCurrent->Cursor);
    if (cursor > BLOCK_WORDS)
        ReadFault(LayerReadCode::ReadPastBlock, FCurrent->Cursor);
    FCurrent->Cursor = int32_t(cursor);
}

int32_t TTalvLayer::GetUsedWords(const BlockRecord& block) const
{
    int32_t count = block.Words[0];
    if (count < 0)
        throw EReadLayer(LayerReadCode::RecordSize, DataFileName(), int64_t(block.Number) * BLOCK_SIZE);
    // Starts behind the count word, so an empty block uses 1 word.
    int32_t cursor = 1;
    for (int32_t i = 0; i < count; ++i)
        cursor += RecordWordsAt(block, cursor);
    return cursor;
}

int32_t TTalvLayer::GetFreeWords(const BlockRecord& block) const
{
    return BLOCK_WORDS - GetUsedWords(block);
}

int TTalvLayer::FindStripe(int32_t key) const
{
    auto holds = [&](size_t i) { return FItems[i]->KeyLow <= key && key <= FItems[i]->KeyHigh; };
    // The index answers only when it covers every entry. Its -1 is final, while another negative
    // result, or a hit whose entry does not hold the key, leads to the scan below.
    if (FStripes.Entries() == Count()) {
        int i = FStripes.Find(key);
        if (i == -1 || (i >= 0 && holds(size_t(i))))
            return i;
    }
    // Stripes overlapping beyond their ends: in directory order.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (holds(i))
            return int(i);
    return -1;
}

void TTalvLayer::WriteCurrent()
{
    // The guard spans both steps, because the block may have to be read again before it is
    // written.
    DataOpenGuard guard(*this);
    EnsureCurrentCached();
    FCache->WriteBlockRecord(*FCurrent);
}

void TTalvLayer::WriteCurrentIfThrough()
{
    // Without write-through nothing reaches the file here, and the change waits in the cached
    // block for a later WriteCurrent.
    if (FWriteThrough)
        WriteCurrent();
}
