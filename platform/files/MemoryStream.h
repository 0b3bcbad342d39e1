/*
 * Puts a byte vector, a position and a settable name behind the Stream interface, so that the
 * checked and typed transfers of the base class work on memory. The constructors copy the bytes
 * they are given, so the source need not outlive the stream and writes do not reach it.
 */
#pragma once
#include "platform/files/Stream.h"

#include <vector>

// A growable stream held in memory; also a read-only view over bytes given
// to it (fuzz targets, fixtures).
class MemoryStream : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string_view bytes) : FData(bytes.begin(), bytes.end()) {}
    MemoryStream(const uint8_t* data, size_t size) : FData(data, data + size) {}

    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Size() override { return int64_t(FData.size()); }
    void SetSize(int64_t size) override;
    std::string Name() const override { return FName; }
    void SetName(std::string name) { FName = std::move(name); }

    const std::vector<char>& Data() const { return FData; }
    std::string Bytes() const { return std::string(FData.begin(), FData.end()); }
    // The position goes back to zero together with the data; the name stays.
    void Clear()
    {
        FData.clear();
        FPos = 0;
    }
    void LoadFromStream(Stream& s);
    // Writes at the current position of `s` and leaves FPos alone.
    void SaveToStream(Stream& s) { s.WriteBuffer(FData.data(), FData.size()); }

private:
    std::vector<char> FData;
    size_t FPos = 0;
    std::string FName;
};
