#pragma once
// Read-ahead of a table engine's record reads over one map draw. A thematic
// frame asks the linked table for one record per object, in the order the
// objects lie in their store, which is no order of the table: one seek and
// one read per record cost more than the rest of the frame. While the hold
// is on, a record read takes its bytes from a window of the file (a run of
// whole records or blocks), each window read from the file once.
//
// Nothing is kept past the hold: turning it on or off forgets every window,
// so what other users of the file changed in between is read anew. The
// engine forgets the windows before it writes to the file itself. The
// windows held at once are bounded (MAX_HELD_BYTES); past that they are
// forgotten and read again as needed.
//
// With the hold off every read is one seek and one read, as it always was.
// Bytes that a window did not get (a file cut short after it was opened)
// are read the plain way too, so a missing record raises the stream's read
// error exactly as it would without the hold.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

class Stream;

class ReadAhead {
public:
    // Windows start at `origin` (the first record or block) and are `window`
    // bytes long (a whole number of records or blocks, so that none is cut).
    void SetWindows(int64_t origin, size_t window);
    void Hold(bool on);
    bool Held() const { return FHeld; }
    // Drops the held windows; the hold stays as it is.
    void Forget();

    // The `count` bytes at `offset` of the stream (absolute).
    void Read(Stream& stream, int64_t offset, void* buffer, size_t count);

    // Reads from the file since the object was made: one per plain read,
    // one per window while held.
    long FileReads() const { return FFileReads; }

    static constexpr size_t MAX_HELD_BYTES = size_t(64) << 20;

private:
    // The held window holding `offset`, read now when it is not held; null
    // when the file ends before `offset`.
    const std::string* WindowAt(Stream& stream, int64_t offset, int64_t& start);

    bool FHeld = false;
    int64_t FOrigin = 0;
    size_t FWindow = size_t(1) << 16;
    size_t FHeldBytes = 0;
    std::unordered_map<int64_t, std::string> FWindows; // by window number
    long FFileReads = 0;
};
