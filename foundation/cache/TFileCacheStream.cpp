/*
 * Puts the shared block cache in front of an ordinary file stream. Read asks the file's entry for
 * a block covering the whole request; otherwise it reads the file and stores what arrived as a new
 * block. Touch then has to come before Trim, so the new block carries a current tick.
 */
#include "foundation/cache/TFileCacheStream.h"

#include "foundation/cache/TFileCacheSystem.h"

#include <filesystem>
#include <system_error>

std::string CanonicalFileName(const std::string& fileName)
{
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(fileName, ec);
    if (ec)
        return fileName;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal().string() : canonical.string();
}

TFileCacheStream::TFileCacheStream(const std::string& fileName, FileMode mode, bool useCache)
    : FileStream(fileName, mode), FKey(CanonicalFileName(fileName)), FUseCache(useCache)
{
    if (FUseCache)
        AttachItem();
}

TFileCacheStream::~TFileCacheStream()
{
    if (FUseCache)
        FileCacheSystem().Unregister(*this);
}

bool TFileCacheStream::AttachItem()
{
    FItem = FileCacheSystem().GetFile(FKey);
    if (!FItem)
        FUseCache = false;
    return FItem != nullptr;
}

size_t TFileCacheStream::Read(void* buffer, size_t count)
{
    if (!FUseCache || (!FItem && !AttachItem()))
        return FileStream::Read(buffer, count);
    TFileCacheSystem& registry = FileCacheSystem();
    // Taken before the file read, which advances the position; the new block must start where the
    // read began.
    int64_t pos = Position();
    if (TFileBlock* block = FItem->FindBlock(pos, count)) {
        block->ReadData(buffer, count, pos);
        registry.Touch(*block);
        // A hit reads nothing from the file, so the position is moved by hand to where a real read
        // would have left it.
        Seek(pos + int64_t(count), SeekOrigin::Begin);
        return count;
    }
    size_t n = FileStream::Read(buffer, count);
    if (n > 0 && registry.Cacheable(n)) {
        TFileBlock* block = FItem->NewBlock();
        block->WriteData(buffer, n, pos);
        registry.Touch(*block);
        registry.Trim(block);
    }
    return n;
}

size_t TFileCacheStream::Write(const void* buffer, size_t count)
{
    if (FUseCache && !FItem)
        AttachItem();
    return FileStream::Write(buffer, count);
}
