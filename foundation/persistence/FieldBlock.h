#pragma once
// The size-prefixed block that a stream object packs its fields into (and a
// stream list its header). Packing goes through a bounds-checked writer, so a
// declared size smaller than what the packer writes raises EBlockOverflow
// instead of overrunning memory. Unpacking reports "short" instead of reading
// past the end: that is how a reader of a newer version meets a block written
// by an older one.

#include "platform/files/FixedBlock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FieldBlock {
public:
    // Starts packing into a zeroed block of `size` bytes.
    void BeginPack(size_t size);
    // Starts unpacking the given bytes (the block is taken over).
    void BeginUnpack(std::vector<uint8_t> bytes);
    // Ends either phase and hands out the block.
    std::vector<uint8_t> End();

    // Raises EBlockOverflow when the block has no room (or no packing runs).
    void PutBytes(const void* source, size_t n);
    void PutStr(std::string_view s);
    // True ("short") when fewer than n bytes are left; nothing is copied then.
    bool GetBytes(void* dest, size_t n);
    // True ("short") and s unchanged when fewer than 4 bytes are left, or when
    // the stored length is negative or larger than what follows (the four
    // length bytes are consumed then). Otherwise s is the text up to the
    // first NUL within the stored length, and that length is consumed.
    bool GetStr(std::string& s);
    size_t Left() const;

private:
    std::vector<uint8_t> FBlock;
    std::optional<FixedBlockWriter> FWriter;
    size_t FReadPos = 0;
    bool FUnpacking = false;
};
