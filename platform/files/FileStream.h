#pragma once
#include "platform/files/Stream.h"

enum class FileMode {
    OpenRead,      // existing file, reading; others may read and write
    OpenWrite,     // existing file, writing in place, not shortened
    OpenReadWrite, // existing file, both, in place
    Create,        // created anew or truncated
    OpenOrCreate   // writing in place; created when missing, never shortened
};

class FileStream : public Stream {
public:
    // Throws EFOpenError when the file cannot be opened.
    FileStream(const std::string& fileName, FileMode mode);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Size() override;
    void SetSize(int64_t size) override;
    std::string Name() const override { return FFileName; }

    // Flushes to the device; throws EWriteError on failure.
    void Sync();

protected:
    void CloseHandle();

    std::string FFileName;
    int FFd = -1;
};

// A whole-file save: writes into a temporary file beside the target and
// renames it over the target in Commit(). Destroyed without Commit (an
// exception during the save), it removes the temporary file and leaves the
// old file untouched.
class SafeSaveStream : public FileStream {
public:
    explicit SafeSaveStream(const std::string& fileName);
    ~SafeSaveStream() override;
    void Commit();
    const std::string& TargetName() const { return FTarget; }
    std::string Name() const override { return FTarget; }

private:
    std::string FTarget;
    bool FCommitted = false;
};
