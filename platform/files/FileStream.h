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
    size_t ReadAt(int64_t offset, void* buffer, size_t count) override;
    size_t WriteAt(int64_t offset, const void* buffer, size_t count) override;
    int64_t Size() override;
    void SetSize(int64_t size) override;
    std::string Name() const override { return FFileName; }

    // Flushes to the device; throws EWriteError on failure.
    void Sync();

protected:
    // Takes over an open descriptor.
    FileStream(std::string fileName, int fd) : FFileName(std::move(fileName)), FFd(fd) {}
    void CloseHandle();

    std::string FFileName;
    int FFd = -1;
};

// A whole-file save: writes into a temporary file in the target's folder and
// puts it in place of the target in Commit(), so the target is always the
// complete old or the complete new file. Where the file system has unnamed
// temporary files (O_TMPFILE) the temporary has no name until Commit: a
// killed save leaves nothing behind. Elsewhere it is "<file>.tmp~<pid>";
// such files of processes that are no longer running are removed before
// each save. The file is flushed to the device before it replaces the
// target, and the folder after. Destroyed without Commit (an exception
// during the save), it drops the temporary file and leaves the old file
// untouched.
class SafeSaveStream : public FileStream {
public:
    explicit SafeSaveStream(const std::string& fileName);
    ~SafeSaveStream() override;
    void Commit();
    const std::string& TargetName() const { return FTarget; }
    std::string Name() const override { return FTarget; }

    // The name a named temporary file of process `pid` takes.
    static std::string TemporaryName(const std::string& target, long pid);
    // Removes "<target>.tmp~<pid>" files whose process is not running.
    static void RemoveStaleTemporaries(const std::string& target);
    // Off: always use a named temporary file (the path of file systems
    // without unnamed ones; tests turn it off to run that path).
    static void SetUnnamedTemporaryAllowed(bool allowed);

private:
    struct Temporary {
        int Fd = -1;
        std::string Name; // empty for an unnamed temporary file
    };
    static Temporary OpenTemporary(const std::string& target);
    SafeSaveStream(const std::string& fileName, Temporary temporary);
    void LinkIntoPlace();
    void CopyIntoNamedTemporary();

    std::string FTarget;
    // The named temporary file, empty while the temporary has no name.
    std::string FTempName;
    bool FCommitted = false;
};
