#pragma once
// A file stream whose reads are served from the program-wide block cache
// (TFileCacheSystem) when an earlier read of the same file returned the
// whole stretch asked for. Every uncached read adds one block holding just
// the bytes it delivered; writes go to the file and leave the cached blocks
// alone, so the cache serves files opened for reading (the sheet raster
// files).
//
// Files are keyed by their canonical absolute name, so two spellings of one
// file (relative, through a link) share one entry.

#include "platform/files/FileStream.h"

#include <string>

class TFileCacheItem;

class TFileCacheStream : public FileStream {
public:
    // Opens the file (EFOpenError as FileStream). With useCache, takes the
    // registry's entry for the file; UseCache is cleared when none can be
    // had.
    TFileCacheStream(const std::string& fileName, FileMode mode, bool useCache);
    // Detaches from the registry; the entry and its blocks stay.
    ~TFileCacheStream() override;

    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;

    // Not owned: entries live in the registry until the program ends.
    TFileCacheItem* Item() const { return FItem; }
    const std::string& Key() const { return FKey; }
    bool UseCache() const { return FUseCache; }
    // Clears Item and UseCache (the registry's Unregister).
    void Detach()
    {
        FItem = nullptr;
        FUseCache = false;
    }

private:
    // Takes the entry again; clears UseCache when there is none.
    bool AttachItem();

    TFileCacheItem* FItem = nullptr;
    std::string FKey;
    bool FUseCache = false;
};

// The canonical absolute name of a file (links and "." / ".." resolved as
// far as the path exists); the name itself when it cannot be made absolute.
std::string CanonicalFileName(const std::string& fileName);
