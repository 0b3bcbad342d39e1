#pragma once
// The list code of the map being read or written travels with the stream:
// it decides whether item headers carry their extension (0xF0FE) or not
// (0xF0FF). The map wraps its file stream in one of these; a copy of an
// element through a memory stream wraps it with the form of the source.
// A stream without the wrapper takes the form of the element's own map, or
// the older form when the element stands in no map.

#include "platform/files/Stream.h"

#include <cstdint>

class TMapObj;

constexpr uint16_t MAP_LIST_CODE_NEW = 0xF0FE;
constexpr uint16_t MAP_LIST_CODE_OLD = 0xF0FF;

class MapFormatStream : public Stream {
public:
    // `inner` stays owned by the caller and must outlive the wrapper.
    MapFormatStream(Stream& inner, uint16_t mapListCode) : FInner(inner), FMapListCode(mapListCode) {}

    uint16_t MapListCode() const { return FMapListCode; }
    Stream& Inner() { return FInner; }

    size_t Read(void* buffer, size_t count) override { return FInner.Read(buffer, count); }
    size_t Write(const void* buffer, size_t count) override { return FInner.Write(buffer, count); }
    int64_t Seek(int64_t offset, SeekOrigin origin) override { return FInner.Seek(offset, origin); }
    int64_t Size() override { return FInner.Size(); }
    void SetSize(int64_t size) override { FInner.SetSize(size); }
    std::string Name() const override { return FInner.Name(); }

private:
    Stream& FInner;
    uint16_t FMapListCode;
};

// The map list code that decides the item-header form for `element` when it
// reads or writes through `stream`.
uint16_t MapListCodeFor(Stream& stream, const TMapObj* element);
// True when item headers carry their extension.
inline bool ItemHeaderHasExtension(uint16_t mapListCode) { return mapListCode == MAP_LIST_CODE_NEW; }
