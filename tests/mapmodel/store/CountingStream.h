#pragma once
// A stream that passes everything to the stream it wraps and counts the
// positioned reads and the writes: how tests see how often a store goes to
// its files.

#include "platform/files/Stream.h"

#include <memory>
#include <string>

struct StreamCalls {
    int ReadsAt = 0;
    int Writes = 0; // Write and WriteAt
};

class CountingStream : public Stream {
public:
    CountingStream(std::unique_ptr<Stream> inner, StreamCalls& calls) : FInner(std::move(inner)), FCalls(calls) {}
    size_t Read(void* buffer, size_t count) override { return FInner->Read(buffer, count); }
    size_t ReadAt(int64_t offset, void* buffer, size_t count) override
    {
        ++FCalls.ReadsAt;
        return FInner->ReadAt(offset, buffer, count);
    }
    size_t Write(const void* buffer, size_t count) override
    {
        ++FCalls.Writes;
        return FInner->Write(buffer, count);
    }
    size_t WriteAt(int64_t offset, const void* buffer, size_t count) override
    {
        ++FCalls.Writes;
        return FInner->WriteAt(offset, buffer, count);
    }
    int64_t Seek(int64_t offset, SeekOrigin origin) override { return FInner->Seek(offset, origin); }
    int64_t Size() override { return FInner->Size(); }
    void SetSize(int64_t size) override { FInner->SetSize(size); }
    std::string Name() const override { return FInner->Name(); }

private:
    std::unique_ptr<Stream> FInner;
    StreamCalls& FCalls;
};
