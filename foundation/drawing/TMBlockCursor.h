#pragma once
// The record of one stored M-object as its fields see it: the stream and the
// number of record bytes not yet read (0 when writing). Field reads count
// their bytes off and refuse a field that the record has no room for, so a
// record written by an older, shorter version ends early instead of reading
// into whatever follows it.

#include <cstdint>

class Stream;

class TMBlockCursor {
public:
    TMBlockCursor(Stream& stream, int64_t left) : FStream(stream), FLeft(left < 0 ? 0 : left) {}

    Stream& GetStream() const { return FStream; }
    int64_t Left() const { return FLeft; }
    // The declared size may count bytes that were never written (an empty
    // text counts 5, stores 4), so Left can reach 0 before the stream has
    // delivered every counted byte.
    void CountOff(int64_t n) { FLeft = n >= FLeft ? 0 : FLeft - n; }

private:
    Stream& FStream;
    int64_t FLeft;
};
