/*
 * Serves raster blocks from memory and reads the disk only when the entry is new, its offset or
 * size differs, its bytes are gone or the file's stamp has changed. GetBlock finds the entry
 * through Scan, which also raises the use counts, and leaves the reading to ReadBlock. ReadBlock
 * borrows its descriptor from the handle list and so must not close it. EvictOne lowers the same
 * counts to choose what to drop.
 */
#include "foundation/cache/TBlockRastrList.h"

#include "foundation/cache/TFileHandleList.h"
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

int TBlockRastrList::Scan(const std::string& fileName, int32_t key)
{
    for (size_t i = 0; i < FItems.size(); ++i) {
        TBlockRastrItem& item = *FItems[i];
        ++item.UseCount;
        if (item.Key == key && item.FileName == fileName)
            return int(i);
    }
    return -1;
}

void TBlockRastrList::GetBlock(const std::string& fileName, int32_t key, RastrBlockData& data, int32_t size, int64_t offset)
{
    // Besides clearing the result for the early return, this gives up the caller's old reference,
    // so ReadBlock can refill that buffer in place if nobody else holds it.
    data.reset();
    if (size <= 0)
        return;
    int index = Scan(fileName, key);
    TBlockRastrItem* item = nullptr;
    if (index >= 0) {
        // Only the owning pointer moves to the front; the entry keeps its address, so item stays
        // valid through the erase and insert.
        std::unique_ptr<TBlockRastrItem> taken = std::move(FItems[size_t(index)]);
        FItems.erase(FItems.begin() + index);
        item = taken.get();
        FItems.insert(FItems.begin(), std::move(taken));
        if (item->Offset == offset && item->Data) {
            if (!FileExists(fileName))
                item->Data.reset();
            else if (FileModStampOf(fileName) != item->FileDate || item->DataSize() != size)
                ReadBlock(*item, size);
        } else {
            item->Offset = offset;
            ReadBlock(*item, size);
        }
    } else {
        // Checked before the insertion: with 401 entries held, one goes and the new one brings the
        // count back to 401.
        if (Count() > MAX_BLOCKS)
            EvictOne();
        FItems.push_back(std::make_unique<TBlockRastrItem>(fileName, key));
        item = FItems.back().get();
        item->Offset = offset;
        ReadBlock(*item, size);
    }
    if (item->Data)
        data = item->Data;
}

void TBlockRastrList::Remove(const std::string& fileName, int32_t key)
{
    int index = Scan(fileName, key);
    if (index >= 0)
        FItems.erase(FItems.begin() + index);
}

void TBlockRastrList::EvictOne()
{
    if (FItems.empty())
        return;
    auto lowest = FItems.begin();
    for (auto it = FItems.begin(); it != FItems.end(); ++it) {
        --(*it)->UseCount;
        // Both counts have already been lowered this round, so the comparison is fair; on a tie
        // the entry nearer the front is the one dropped.
        if ((*it)->UseCount < (*lowest)->UseCount)
            lowest = it;
    }
    FItems.erase(lowest);
}

void TBlockRastrList::ReadBlock(TBlockRastrItem& item, int32_t size)
{
    // Whatever the entry held belonged to its former offset or an older
    // state of the file: it is never handed out for the new block.
    auto failed = [&] {
        item.Data.reset();
        Beep();
    };
    int fd = FileHandleList().GetHandle(item.FileName);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        failed();
        return;
    }
    // A block can never be larger than its file; a damaged record must not
    // make the cache allocate what its size field claims.
    if (item.Offset < 0 || int64_t(size) > int64_t(st.st_size) || ::lseek(fd, off_t(item.Offset), SEEK_SET) < 0) {
        failed();
        return;
    }
    // A buffer still shared with a caller is left to that caller.
    if (!item.Data || item.Data.use_count() > 1 || item.DataSize() != size)
        item.Data = std::make_shared<std::vector<uint8_t>>(size_t(size));
    std::vector<uint8_t>& buffer = *item.Data;
    size_t done = 0;
    while (done < buffer.size()) {
        ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failed();
            return;
        }
        if (n == 0)
            break;
        done += size_t(n);
    }
    // The file ended early. A reused buffer may still hold old bytes, so the rest is zeroed: 100
    // bytes asked at offset 950 of a 1000-byte file give 50 bytes and 50 zeros.
    if (done < buffer.size()) {
        std::fill(buffer.begin() + std::ptrdiff_t(done), buffer.end(), uint8_t(0));
        Beep();
    }
    item.FileDate = FileModStampOfHandle(fd);
}

std::function<void()> TBlockRastrList::SetBeep(std::function<void()> beep)
{
    std::swap(FBeep, beep);
    return beep;
}

void TBlockRastrList::Beep() const
{
    if (FBeep)
        FBeep();
}

TBlockRastrList& BlockRastrList()
{
    static TBlockRastrList list;
    return list;
}
