#pragma once
// Advisory locks on a table file, between processes and between two opens of
// one table in the same process. A lock object opens a descriptor of its own
// on the file: the whole-file lock is a flock() lock on it (shared or
// exclusive), record and header locks are byte ranges locked through it as
// open-file-description locks, so they belong to this open alone and are not
// dropped when some other descriptor of the same file is closed. Closing the
// descriptor (Release, the destructor) drops every lock of the object.
//
// The locks are advisory: they keep our own programs apart, nothing else.
// A file system without locks lets everything through.

#include <cstdint>
#include <string>

class TableLock {
public:
    TableLock() = default;
    ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    // Opens the file and takes the whole-file lock without waiting. False
    // when another open holds a lock that conflicts (nothing is held then).
    // A file that cannot be opened here holds no lock and gives true: the
    // engine's own open decides about it.
    bool Acquire(const std::string& fileName, bool exclusive);
    void Release();
    bool Held() const { return FFd >= 0; }

    // Locks length bytes from offset for writing without waiting, in place
    // of the record lock held so far. False when another open holds any of
    // them (the old record lock is released all the same).
    bool LockRecord(int64_t offset, int64_t length);
    void UnlockRecord();
    bool RecordLocked() const { return FRecordLength > 0; }

    // Locks the first length bytes, waiting for other holders to finish
    // (they hold it only while writing), until UnlockHeader.
    void LockHeader(int64_t length);
    void UnlockHeader();

private:
    bool SetRange(short type, int64_t offset, int64_t length, bool wait);

    int FFd = -1;
    int64_t FRecordOffset = 0;
    int64_t FRecordLength = 0;
    int64_t FHeaderLength = 0;
};

// Holds the header lock of a table for one write.
class HeaderHold {
public:
    HeaderHold(TableLock& lock, int64_t length) : FLock(lock) { FLock.LockHeader(length); }
    ~HeaderHold() { FLock.UnlockHeader(); }
    HeaderHold(const HeaderHold&) = delete;
    HeaderHold& operator=(const HeaderHold&) = delete;

private:
    TableLock& FLock;
};
