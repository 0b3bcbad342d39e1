#pragma once
// One raster file kept open for reading by the handle list. Owned by
// TFileHandleList; closing happens in the destructor.

#include "foundation/cache/FileModStamp.h"
#include "platform/core/TObject.h"

#include <cstdint>
#include <optional>
#include <string>

class TFileItem : public TObject {
public:
    explicit TFileItem(std::string fileName) : FFileName(std::move(fileName)) {}
    ~TFileItem() override { Close(); }
    TFileItem(const TFileItem&) = delete;
    TFileItem& operator=(const TFileItem&) = delete;

    // The name exactly as the caller gave it.
    const std::string& FileName() const { return FFileName; }
    // -1 while the file is not open.
    int Handle() const { return FHandle; }
    // The file's last-write time when it was opened.
    const std::optional<FileModStamp>& FileDate() const { return FFileDate; }

    // Closes the current handle, then opens the file read-only when it
    // exists, recording its date.
    void Open();
    void Close();

    // Tick of the list at the last lookup, for closing the least recently
    // used file.
    uint64_t LastUse() const { return FLastUse; }
    void SetLastUse(uint64_t tick) { FLastUse = tick; }

private:
    std::string FFileName;
    int FHandle = -1;
    std::optional<FileModStamp> FFileDate;
    uint64_t FLastUse = 0;
};
