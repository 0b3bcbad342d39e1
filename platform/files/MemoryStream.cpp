/*
 * Copies bytes to and from one vector at a single position shared by reads, writes and seeks;
 * reads stop at the end of the data, while writes extend it.
 */
#include "platform/files/MemoryStream.h"

#include <algorithm>

size_t MemoryStream::Read(void* buffer, size_t count)
{
    if (FPos >= FData.size())
        return 0;
    size_t n = std::min(count, FData.size() - FPos);
    std::memcpy(buffer, FData.data() + FPos, n);
    FPos += n;
    return n;
}

size_t MemoryStream::Write(const void* buffer, size_t count)
{
    if (count == 0)
        return 0;
    // Seek allows a position past the end, and resize fills the gap with zeros: 2 bytes written at
    // position 10 of a 4-byte stream make it 12 long, with bytes 4 to 9 zero.
    if (FPos + count > FData.size())
        FData.resize(FPos + count);
    std::memcpy(FData.data() + FPos, buffer, count);
    FPos += count;
    return count;
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin)
{
    int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? int64_t(FPos) : int64_t(FData.size());
    int64_t p = base + offset;
    if (p < 0)
        p = 0;
    FPos = size_t(p);
    return p;
}

void MemoryStream::SetSize(int64_t size)
{
    FData.resize(size_t(std::max<int64_t>(size, 0)));
    if (FPos > FData.size())
        FPos = FData.size();
}

void MemoryStream::LoadFromStream(Stream& s)
{
    // The source is loaded whole, wherever its position was.
    s.SetPosition(0);
    int64_t n = s.Size();
    FData.resize(size_t(n));
    s.ReadBuffer(FData.data(), FData.size());
    FPos = 0;
}
