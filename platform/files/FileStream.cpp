#include "platform/files/FileStream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

size_t FileStream::Read(void* buffer, size_t count)
{
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(FFd, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return done;
}

size_t FileStream::Write(const void* buffer, size_t count)
{
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(FFd, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return done;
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

std::string TempNameFor(const std::string& target)
{
    return target + ".tmp~" + std::to_string(::getpid());
}

} // namespace

SafeSaveStream::SafeSaveStream(const std::string& fileName)
    : FileStream(TempNameFor(fileName), FileMode::Create), FTarget(fileName)
{
}

SafeSaveStream::~SafeSaveStream()
{
    if (!FCommitted) {
        CloseHandle();
        ::unlink(FFileName.c_str());
    }
}

void SafeSaveStream::Commit()
{
    Sync();
    // Keep the permissions of the file being replaced.
    struct stat st;
    if (::stat(FTarget.c_str(), &st) == 0)
        ::fchmod(FFd, st.st_mode & 07777);
    if (::close(FFd) != 0) {
        FFd = -1;
        throw EWriteError(FTarget);
    }
    FFd = -1;
    if (std::rename(FFileName.c_str(), FTarget.c_str()) != 0)
        throw EWriteError(FTarget);
    FCommitted = true;
}
