#include "platform/files/FileStream.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string ErrnoText(int err)
{
    return std::strerror(err);
}

} // namespace

FileStream::FileStream(const std::string& fileName, FileMode mode) : FFileName(fileName)
{
    int flags = O_CLOEXEC;
    switch (mode) {
    case FileMode::OpenRead: flags |= O_RDONLY; break;
    case FileMode::OpenWrite: flags |= O_WRONLY; break;
    case FileMode::OpenReadWrite: flags |= O_RDWR; break;
    case FileMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case FileMode::OpenOrCreate: flags |= O_RDWR | O_CREAT; break;
    }
    FFd = ::open(fileName.c_str(), flags, 0644);
    if (FFd < 0)
        throw EFOpenError(fileName, ErrnoText(errno));
    struct stat st;
    if (::fstat(FFd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(FFd);
        FFd = -1;
        throw EFOpenError(fileName, "это папка");
    }
}

FileStream::~FileStream()
{
    CloseHandle();
}

void FileStream::CloseHandle()
{
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
}

namespace {

// Repeats a transfer of `count` bytes (call(done) moves what is left after
// `done` bytes) until all are moved, the end is reached or it fails.
template <class Call>
size_t TransferAll(size_t count, Call call)
{
    size_t done = 0;
    while (done < count) {
        ssize_t n = call(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return done;
}

} // namespace

size_t FileStream::Read(void* buffer, size_t count)
{
    auto* p = static_cast<char*>(buffer);
    return TransferAll(count, [&](size_t done) { return ::read(FFd, p + done, count - done); });
}

size_t FileStream::Write(const void* buffer, size_t count)
{
    auto* p = static_cast<const char*>(buffer);
    return TransferAll(count, [&](size_t done) { return ::write(FFd, p + done, count - done); });
}

size_t FileStream::ReadAt(int64_t offset, void* buffer, size_t count)
{
    auto* p = static_cast<char*>(buffer);
    return TransferAll(count,
                       [&](size_t done) { return ::pread(FFd, p + done, count - done, off_t(offset + int64_t(done))); });
}

size_t FileStream::WriteAt(int64_t offset, const void* buffer, size_t count)
{
    auto* p = static_cast<const char*>(buffer);
    return TransferAll(
        count, [&](size_t done) { return ::pwrite(FFd, p + done, count - done, off_t(offset + int64_t(done))); });
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin)
{
    int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(FFd, off_t(offset), whence);
    if (r < 0)
        throw EReadError(FFileName, offset, 0, 0);
    return int64_t(r);
}

int64_t FileStream::Size()
{
    struct stat st;
    if (::fstat(FFd, &st) != 0)
        return 0;
    return int64_t(st.st_size);
}

void FileStream::SetSize(int64_t size)
{
    if (::ftruncate(FFd, off_t(size)) != 0)
        throw EWriteError(FFileName);
}

void FileStream::Sync()
{
    if (::fsync(FFd) != 0 && errno != EINVAL)
        throw EWriteError(FFileName);
}

namespace {

bool GUnnamedTemporaryAllowed = true;

std::string FolderOf(const std::string& target)
{
    size_t slash = target.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : target.substr(0, slash);
}

std::string BaseNameOf(const std::string& target)
{
    size_t slash = target.rfind('/');
    return slash == std::string::npos ? target : target.substr(slash + 1);
}

bool ProcessRunning(long pid)
{
    if (pid <= 0)
        return true; // not a name we made: keep it
    // EPERM: running under another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Flushes the folder so that a rename in it survives a power loss.
void SyncFolder(const std::string& folder, const std::string& target)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw EWriteError(target);
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    // Some file systems cannot flush a folder; there is nothing to wait for.
    if (rc != 0 && err != EINVAL && err != EROFS)
        throw EWriteError(target);
}

} // namespace

std::string SafeSaveStream::TemporaryName(const std::string& target, long pid)
{
    return target + ".tmp~" + std::to_string(pid);
}

void SafeSaveStream::SetUnnamedTemporaryAllowed(bool allowed)
{
    GUnnamedTemporaryAllowed = allowed;
}

void SafeSaveStream::RemoveStaleTemporaries(const std::string& target)
{
    std::string folder = FolderOf(target);
    std::string prefix = BaseNameOf(target) + ".tmp~";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
            continue;
        std::string_view digits = name.substr(prefix.size());
        long pid = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (ec != std::errc() || end != digits.data() + digits.size())
            continue;
        if (!ProcessRunning(pid))
            stale.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : stale)
        ::unlink((folder + "/" + name).c_str());
}

SafeSaveStream::Temporary SafeSaveStream::OpenTemporary(const std::string& target)
{
    RemoveStaleTemporaries(target);
    Temporary temporary;
#ifdef O_TMPFILE
    if (GUnnamedTemporaryAllowed) {
        temporary.Fd = ::open(FolderOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
        if (temporary.Fd >= 0)
            return temporary;
        // Not supported by this file system (or the folder is missing: the
        // named open below reports that).
    }
#endif
    temporary.Name = TemporaryName(target, long(::getpid()));
    temporary.Fd = ::open(temporary.Name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (temporary.Fd < 0)
        throw EFOpenError(temporary.Name, ErrnoText(errno));
    return temporary;
}

SafeSaveStream::SafeSaveStream(const std::string& fileName) : SafeSaveStream(fileName, OpenTemporary(fileName)) {}

SafeSaveStream::SafeSaveStream(const std::string& fileName, Temporary temporary)
    : FileStream(temporary.Name.empty() ? fileName : temporary.Name, temporary.Fd), FTarget(fileName),
      FTempName(std::move(temporary.Name))
{
}

SafeSaveStream::~SafeSaveStream()
{
    if (!FCommitted) {
        CloseHandle();
        // An unnamed temporary file goes with its descriptor.
        if (!FTempName.empty())
            ::unlink(FTempName.c_str());
    }
}

void SafeSaveStream::CopyIntoNamedTemporary()
{
    // The unnamed file could not be given a name (no /proc): its bytes go
    // into a named temporary file, which then takes its place.
    std::string name = TemporaryName(FTarget, long(::getpid()));
    FileStream copy(name, FileMode::Create);
    FTempName = name;
    Seek(0, SeekOrigin::Begin);
    copy.CopyFrom(*this, Size());
    copy.Sync();
    CloseHandle();
    FFd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    if (FFd < 0)
        throw EWriteError(FTarget);
}

void SafeSaveStream::LinkIntoPlace()
{
    std::string procName = "/proc/self/fd/" + std::to_string(FFd);
    // A link cannot replace a name: a missing target gets the file at once;
    // an existing one is replaced by a rename of a named link, the only
    // atomic way. A kill between the link and the rename leaves the named
    // link, which the next save of this file removes.
    if (::linkat(AT_FDCWD, procName.c_str(), AT_FDCWD, FTarget.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return;
    if (errno != EEXIST) {
        CopyIntoNamedTemporary();
        return;
    }
    std::string name = TemporaryName(FTarget, long(::getpid()));
    ::unlink(name.c_str());
    if (::linkat(AT_FDCWD, procName.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        CopyIntoNamedTemporary();
        return;
    }
    FTempName = name;
}

void SafeSaveStream::Commit()
{
    Sync();
    // Keep the permissions of the file being replaced.
    struct stat st;
    bool replacing = ::stat(FTarget.c_str(), &st) == 0;
    if (replacing)
        ::fchmod(FFd, st.st_mode & 07777);
    if (FTempName.empty()) {
        LinkIntoPlace();
        if (replacing && !FTempName.empty())
            ::fchmod(FFd, st.st_mode & 07777); // a copy was made
    }
    // Nothing between the link and the rename: that is the only moment a
    // kill leaves a named file behind.
    bool renamed = FTempName.empty() || std::rename(FTempName.c_str(), FTarget.c_str()) == 0;
    if (renamed)
        FTempName.clear();
    int fd = FFd;
    FFd = -1;
    bool closed = ::close(fd) == 0;
    if (!renamed || !closed)
        throw EWriteError(FTarget);
    // The file is in place: whatever the folder flush says, nothing is
    // left to remove.
    FCommitted = true;
    SyncFolder(FolderOf(FTarget), FTarget);
}
