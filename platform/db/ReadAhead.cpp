/*
 * Serves reads at absolute file offsets, from cached windows while the hold is on and straight
 * from the stream otherwise. Read walks the request window by window through WindowAt, which loads
 * a missing window, and falls back to one plain read when the windows fall short.
 */
#include "platform/db/ReadAhead.h"

#include "platform/files/Stream.h"

#include <algorithm>
#include <cstring>

void ReadAhead::SetWindows(int64_t origin, size_t window)
{
    // The map is keyed by window number, which means another offset once origin or size changes.
    Forget();
    FOrigin = std::max<int64_t>(0, origin);
    FWindow = std::max<size_t>(1, window);
}

void ReadAhead::Hold(bool on)
{
    FHeld = on;
    Forget();
}

void ReadAhead::Forget()
{
    FWindows.clear();
    FHeldBytes = 0;
}

void ReadAhead::Read(Stream& stream, int64_t offset, void* buffer, size_t count)
{
    if (FHeld && offset >= FOrigin) {
        char* out = static_cast<char*>(buffer);
        size_t done = 0;
        // With origin 0 and windows of 100 bytes, 50 bytes at offset 80 come as 20 from window 0
        // and 30 from window 1.
        while (done < count) {
            int64_t start = 0;
            const std::string* window = WindowAt(stream, offset + int64_t(done), start);
            const size_t at = size_t(offset + int64_t(done) - start);
            if (!window || at >= window->size())
                break;
            const size_t n = std::min(count - done, window->size() - at);
            std::memcpy(out + done, window->data() + at, n);
            done += n;
        }
        if (done == count)
            return;
    }
    // Rereads the whole request, so bytes already copied from a window are simply overwritten.
    stream.SetPosition(offset);
    stream.ReadBuffer(buffer, count);
    ++FFileReads;
}

const std::string* ReadAhead::WindowAt(Stream& stream, int64_t offset, int64_t& start)
{
    const int64_t number = (offset - FOrigin) / int64_t(FWindow);
    start = FOrigin + number * int64_t(FWindow);
    auto held = FWindows.find(number);
    if (held != FWindows.end())
        return &held->second;
    if (FHeldBytes + FWindow > MAX_HELD_BYTES)
        Forget();
    // The last window ends where the file does.
    std::string bytes(FWindow, '\0');
    stream.SetPosition(start);
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    ++FFileReads;
    if (bytes.empty())
        return nullptr;
    FHeldBytes += FWindow;
    return &FWindows.emplace(number, std::move(bytes)).first->second;
}
