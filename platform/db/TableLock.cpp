#include "platform/db/TableLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TableLock::~TableLock()
{
    Release();
}

bool TableLock::Acquire(const std::string& fileName, bool exclusive)
{
    Release();
    // Writing access is needed for write locks on ranges; a file open for
    // reading only is never edited.
    int fd = ::open(fileName.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    int rc;
    do
        rc = ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return false;
    }
    FFd = fd;
    return true;
}

void TableLock::Release()
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    FRecordOffset = FRecordLength = FHeaderLength = 0;
}

bool TableLock::SetRange(short type, int64_t offset, int64_t length, bool wait)
{
    if (FFd < 0 || length <= 0)
        return true;
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = length;
    lock.l_pid = 0; // required for open-file-description locks
    int rc;
    do
        rc = ::fcntl(FFd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
    while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return true;
    // Busy elsewhere; any other failure (no locks on this file system, a
    // descriptor open for reading) leaves the range unguarded.
    return errno != EAGAIN && errno != EACCES;
}

bool TableLock::LockRecord(int64_t offset, int64_t length)
{
    if (FRecordLength > 0 && offset == FRecordOffset && length == FRecordLength)
        return true;
    UnlockRecord();
    if (!SetRange(F_WRLCK, offset, length, false))
        return false;
    FRecordOffset = offset;
    FRecordLength = length;
    return true;
}

void TableLock::UnlockRecord()
{
    if (FRecordLength > 0)
        SetRange(F_UNLCK, FRecordOffset, FRecordLength, false);
    FRecordOffset = FRecordLength = 0;
}

void TableLock::LockHeader(int64_t length)
{
    if (SetRange(F_WRLCK, 0, length, true))
        FHeaderLength = length;
}

void TableLock::UnlockHeader()
{
    if (FHeaderLength > 0)
        SetRange(F_UNLCK, 0, FHeaderLength, false);
    FHeaderLength = 0;
}
