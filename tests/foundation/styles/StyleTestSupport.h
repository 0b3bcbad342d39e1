#pragma once
// Shared pieces of the style library tests: a writer of stored bytes made
// straight from the byte tables (independent of the classes' own writers),
// a hand-made style file holding every element kind, and small builders of
// style trees.

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TFSGroup.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TFSSymbol.h"
#include "foundation/styles/TStyleFile.h"

#include "platform/core/CodePage.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

class ByteWriter {
public:
    ByteWriter& U8(uint8_t v) { return Raw(&v, 1); }
    ByteWriter& U16(uint16_t v) { return Raw(&v, 2); }
    ByteWriter& I32(int32_t v) { return Raw(&v, 4); }
    ByteWriter& F64(double v) { return Raw(&v, 8); }
    // Length byte and capacity CP1251 bytes, zero padded.
    ByteWriter& Short(const std::string& text, int capacity)
    {
        std::string bytes = Utf8ToBytes(text);
        U8(uint8_t(bytes.size()));
        Bytes += bytes;
        Bytes += std::string(size_t(capacity) - bytes.size(), '\0');
        return *this;
    }
    // Length byte and the characters (string list form).
    ByteWriter& Pascal(const std::string& text)
    {
        std::string bytes = Utf8ToBytes(text);
        U8(uint8_t(bytes.size()));
        Bytes += bytes;
        return *this;
    }
    ByteWriter& Zeros(size_t n)
    {
        Bytes += std::string(n, '\0');
        return *this;
    }
    ByteWriter& Append(const std::string& bytes)
    {
        Bytes += bytes;
        return *this;
    }
    ByteWriter& Raw(const void* p, size_t n)
    {
        Bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string Bytes;
};

// The 18 bytes every tree item header starts with.
inline ByteWriter& TreeHeader(ByteWriter& w, int32_t cod, double scale, uint16_t kind, int32_t stat)
{
    return w.I32(cod).F64(scale).U16(kind).I32(stat);
}

// A group or style list with no notes and the given items (each already
// preceded by its item class code).
inline std::string GroupList(uint16_t listCode, uint16_t kind, int32_t cod, const std::string& name,
                             int32_t count, const std::string& items, const std::string& notes = "")
{
    ByteWriter w;
    w.U16(listCode).I32(79);
    TreeHeader(w, cod, 1.0, kind, 0).Short(name, 60);
    if (notes.empty())
        w.I32(0);
    else
        w.I32(1).Pascal(notes);
    w.I32(count).Append(items);
    return w.Bytes;
}

// An empty file whose root holds the given children.
inline std::string StyleFileBytes(int32_t count, const std::string& children, uint32_t reserved = 0)
{
    ByteWriter w;
    w.U16(0x1280).Append(GroupList(0x1281, 1, 0, "Новый файл стилей", count, children));
    w.I32(0).I32(4).Raw(&reserved, 4).I32(0);
    return w.Bytes;
}

// A style file with every element kind of signs, lines, areas and texts,
// and a sign that refers to its own style, written field by field from the
// byte tables.
std::string HandMadeStyleFile();

// A point style with one variant of the given scale holding a segment.
std::unique_ptr<TFSPoint> MakeSignStyle(int32_t code, double scale = 1000.0);

// A context for drawing at a density on a canvas, the styles' own colours
// (no override).
inline TDrawInfo MakeContext(Canvas& canvas, double pixelsPerMM, double mapScale = 1000.0)
{
    TDrawInfo info;
    info.SetCanvas(&canvas);
    info.SetPixelsPerMM(pixelsPerMM);
    info.MapScale = mapScale;
    info.Color = -1;
    return info;
}
