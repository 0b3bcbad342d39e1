/*
 * Packs and unpacks a memory area with 12-bit LZW codes, each code being the slot number of its
 * string in a hash table. Every run sets the two areas and rebuilds the table with the 256
 * one-byte strings before it moves bytes. An entry's slot depends on the entries already there, so
 * coder and decoder must add the same pairs in the same order. The areas, the table and the
 * pending half byte are members, so one object serves one run at a time.
 */
#include "mapmodel/raster/TLZWCompress.h"

void TCompress::SetAreas(const uint8_t* source, uint8_t* dest, size_t sourceLength, size_t destLength)
{
    // A null pointer gives an empty area whatever its length: reading ends at once and writes are
    // dropped.
    FSourceStart = source;
    FSourcePos = source;
    FSourceEnd = source ? source + sourceLength : source;
    FDestStart = dest;
    FDestPos = dest;
    FDestEnd = dest ? dest + destLength : dest;
}

size_t TCompress::Decompress(const uint8_t* source, uint8_t* dest, size_t sourceLength, size_t destLength)
{
    SetAreas(source, dest, sourceLength, destLength);
    DecompressBody();
    return static_cast<size_t>(FDestPos - FDestStart);
}

size_t TCompress::Compress(const uint8_t* source, uint8_t* dest, size_t sourceLength, size_t destLength)
{
    SetAreas(source, dest, sourceLength, destLength);
    CompressBody();
    return static_cast<size_t>(FDestPos - FDestStart);
}

void TLZWCompress::InitTable()
{
    if (FTable.empty())
        FTable.resize(TableSize);
    for (Slot& s : FTable)
        s = Slot{0, NoCode, NoCode, -1};
    FCount = 0;
    FHalfPending = false;
    FHalf = 0;
    // These never collide: a one-byte string hashes to byte ^ 0xFE0, so 0x41 gets code 0xFA1.
    for (int b = 0; b < 256; ++b)
        Add(NoCode, b);
}

void TLZWCompress::Add(int prefix, int suffix)
{
    // The table is never reset: once full, coding goes on with the entries
    // it has.
    if (FCount >= Mask)
        return;
    ++FCount;
    int slot = Hash(prefix, suffix);
    if (FTable[slot].Used) {
        int last = slot;
        while (FTable[last].Next != -1)
            last = FTable[last].Next;
        // The search ends because FCount stops at 4095, which leaves one of the 4096 slots free.
        // From a chain ending in slot 1121 it starts at 1222.
        int probe = (last + 101) & Mask;
        while (FTable[probe].Used)
            probe = (probe + 1) & Mask;
        FTable[last].Next = probe;
        slot = probe;
    }
    FTable[slot] = Slot{1, prefix, suffix, -1};
}

int TLZWCompress::Lookup(int prefix, int suffix) const
{
    int slot = Hash(prefix, suffix);
    while (slot != -1) {
        const Slot& s = FTable[slot];
        if (s.Prefix == prefix && s.Suffix == suffix)
            return slot;
        slot = s.Next;
    }
    return -1;
}

int TLZWCompress::ReadCode()
{
    if (!FHalfPending) {
        int a = ReadByte();
        if (a < 0)
            return -1;
        int b = ReadByte();
        if (b < 0)
            return -1;
        FHalf = b & 0x0F;
        FHalfPending = true;
        return (a << 4) | (b >> 4);
    }
    int c = ReadByte();
    if (c < 0)
        return -1;
    FHalfPending = false;
    return (FHalf << 8) | c;
}

void TLZWCompress::WriteCode(int code)
{
    // Two codes share three bytes: 0xFA1 and 0x461 become FA 14 61.
    if (!FHalfPending) {
        WriteByte(code >> 4);
        FHalf = code & 0x0F;
        FHalfPending = true;
    } else {
        WriteByte((FHalf << 4) | (code >> 8));
        WriteByte(code & 0xFF);
        FHalfPending = false;
    }
}

void TLZWCompress::DecompressBody()
{
    InitTable();
    std::vector<int> stack(TableSize);
    int code = ReadCode();
    if (code < 0)
        return;
    int firstChar = FTable[code].Suffix & 0xFF;
    WriteByte(firstChar);
    int previous = code;
    while ((code = ReadCode()) >= 0) {
        // An unknown code is the entry this step is about to add: the previous string plus its own
        // first byte. "AAA" is coded as 0xFA1, 0x461; the second is still unknown here, so A is
        // written from the first and then once more.
        bool notInTable = !FTable[code].Used;
        int walk = notInTable ? previous : code;
        size_t depth = 0;
        while (FTable[walk].Prefix != NoCode) {
            // A damaged stream can make the chain endless.
            if (depth == stack.size())
                throw ECompressorError("Data error");
            stack[depth++] = FTable[walk].Suffix;
            walk = FTable[walk].Prefix;
        }
        int noted = firstChar;
        firstChar = FTable[walk].Suffix & 0xFF;
        WriteByte(firstChar);
        while (depth > 0)
            WriteByte(stack[--depth]);
        if (notInTable) {
            WriteByte(noted);
            firstChar = noted;
        }
        Add(previous, firstChar);
        previous = code;
    }
}

void TLZWCompress::CompressBody()
{
    InitTable();
    int b = ReadByte();
    if (b < 0)
        return;
    int current = Lookup(NoCode, b);
    while ((b = ReadByte()) >= 0) {
        int found = Lookup(current, b);
        if (found != -1) {
            current = found;
            continue;
        }
        Add(current, b);
        WriteCode(current);
        current = Lookup(NoCode, b);
    }
    WriteCode(current);
    // The padding is not mistaken for a code, since ReadCode needs one more byte and finds none.
    if (FHalfPending)
        WriteByte(FHalf << 4);
}
