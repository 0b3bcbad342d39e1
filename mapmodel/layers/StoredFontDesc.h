#pragma once
// A font description (TFontDesc, 148 bytes) inside a layer's settings record.
// The record is written back as it was read while Font keeps the value read,
// so the bytes after the face name and the padding that another writer left
// go back out unchanged; a changed Font is written afresh.

#include "foundation/drawing/TFontDesc.h"

#include <string>

class Stream;

class StoredFontDesc {
public:
    explicit StoredFontDesc(const TFontDesc& initial = DefaultFontDesc()) : Font(initial) {}

    // A face name longer than its 129 characters is a damaged map (EMapLoad).
    void Read(Stream& stream);
    void Write(Stream& stream) const;

    TFontDesc Font;

private:
    std::string FRaw;
    TFontDesc FAsRead;
};
