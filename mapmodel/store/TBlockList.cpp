#include "mapmodel/store/TBlockList.h"

#include "mapmodel/store/EReadLayer.h"
#include "platform/files/FileStream.h"

#include <algorithm>
#include <cstring>

TBlockList::TBlockList(int maximum) : FMaximum(std::max(maximum, 2)) {}

TBlockList::~TBlockList() = default;

void TBlockList::OpenFile(const std::string& fileName, bool readOnly)
{
    FileMode mode = readOnly ? FileMode::OpenRead : FileMode::OpenReadWrite;
    FFile = FOpener ? FOpener(fileName, mode) : std::make_unique<FileStream>(fileName, mode);
    FFileName = fileName;
}

void TBlockList::CloseFile()
{
    FFile.reset();
}

BlockRecord* TBlockList::FindBlock(int32_t b)
{
    for (auto& record : FItems) {
        if (record->Number == b) {
            if (++record->Usage > 15)
                DecayUsage();
            return record.get();
        }
    }
    return nullptr;
}

void TBlockList::DecayUsage()
{
    for (auto& record : FItems)
        if (record->Usage >= -14)
            --record->Usage;
}

BlockRecord* TBlockList::GetLeastUsed()
{
    if (FItems.empty()) {
        Add(NewRecord());
        return FItems.back().get();
    }
    BlockRecord* kept = FItems.front().get();
    for (size_t i = 1; i < FItems.size() && kept->Usage > -10; ++i)
        if (FItems[i]->Usage < kept->Usage)
            kept = FItems[i].get();
    return kept;
}

BlockRecord* TBlockList::GetBlock(int32_t b)
{
    BlockRecord* record = FindBlock(b);
    if (!record) {
        if (Count() < FMaximum) {
            Add(NewRecord());
            record = FItems.back().get();
        } else {
            record = GetLeastUsed();
        }
        record->Usage = 1;
        // A failed read leaves the record holding no block rather than the
        // number of a block whose bytes it does not have.
        record->Number = -1;
        ReadBlock(*record, b);
    }
    record->Cursor = 0;
    return record;
}

void TBlockList::ReadBlock(BlockRecord& record, int32_t b)
{
    if (!FFile)
        throw EReadLayer(LayerReadCode::DataFileClosed, FFileName, int64_t(b) * BLOCK_SIZE);
    int64_t offset = int64_t(b) * BLOCK_SIZE;
    if (FStandIn && b == FStandInNumber) {
        record.Words = FStandIn->Words;
        record.Number = b;
        return;
    }
    size_t got = 0;
    if (offset < FFile->Size()) {
        FFile->Seek(offset, SeekOrigin::Begin);
        got = FFile->Read(record.Bytes(), BLOCK_SIZE);
    }
    // Past the end of the file a block reads as zeros, never as what the
    // record held before (another block's bytes).
    std::memset(record.Bytes() + got, 0, BLOCK_SIZE - got);
    record.Number = b;
}

void TBlockList::WriteBlockRecord(const BlockRecord& record)
{
    int64_t offset = int64_t(record.Number) * BLOCK_SIZE;
    if (!FFile)
        throw EReadLayer(LayerReadCode::DataFileClosed, FFileName, offset);
    FFile->Seek(offset, SeekOrigin::Begin);
    FFile->WriteBuffer(record.Bytes(), BLOCK_SIZE);
}

void TBlockList::WriteWords(int32_t b, int32_t first, std::span<const int32_t> words)
{
    int64_t offset = int64_t(b) * BLOCK_SIZE + int64_t(first) * 4;
    if (!FFile)
        throw EReadLayer(LayerReadCode::DataFileClosed, FFileName, offset);
    if (first < 0 || int64_t(first) + int64_t(words.size()) > BLOCK_WORDS)
        throw EReadLayer(LayerReadCode::WritePastBlock, FFileName, offset);
    FFile->Seek(offset, SeekOrigin::Begin);
    FFile->WriteBuffer(words.data(), words.size() * 4);
}

void TBlockList::SetStandIn(int32_t b, std::unique_ptr<BlockRecord> image)
{
    FStandInNumber = image ? b : -1;
    FStandIn = std::move(image);
}

void TBlockList::WriteBlock(int32_t b)
{
    if (!FFile)
        throw EReadLayer(LayerReadCode::DataFileClosed, FFileName, int64_t(b) * BLOCK_SIZE);
    BlockRecord* record = FindBlock(b);
    if (!record)
        throw EReadLayer(LayerReadCode::BlockNotCached, FFileName, int64_t(b) * BLOCK_SIZE);
    WriteBlockRecord(*record);
}

std::unique_ptr<BlockRecord> TBlockList::Replace(BlockRecord* old, std::unique_ptr<BlockRecord> record)
{
    for (auto& slot : FItems) {
        if (slot.get() == old) {
            record->Cursor = old->Cursor;
            record->Number = old->Number;
            record->Usage = old->Usage;
            std::swap(slot, record);
            FModified = true;
            return record;
        }
    }
    return nullptr;
}

bool TBlockList::Holds(const BlockRecord* record) const
{
    return std::any_of(FItems.begin(), FItems.end(), [&](const auto& r) { return r.get() == record; });
}
