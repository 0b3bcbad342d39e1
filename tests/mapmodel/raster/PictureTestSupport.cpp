/*
 * Supplies the picture tests with both sides of their comparisons: reference files made by a
 * script, and decoded pixels flattened to plain bytes. The metafile builders append every field
 * through one little-endian writer, so the order of calls is the file layout.
 */
#include "tests/mapmodel/raster/PictureTestSupport.h"

#include "tests/support/PythonTool.h"

#include <cstdint>

namespace {

const std::string JPEG_TOOLS = std::string(VORLAN_CHECKS_DIR) + "/jpeg_tools.py";

void PutLe(std::string& s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

bool RunJpegTool(const std::string& args)
{
    // The script prints only when a tool is missing or fails; the failure
    // itself is recorded by the runner.
    return RunPythonTool(JPEG_TOOLS, args).empty();
}

std::string RgbBytes(const QImage& image)
{
    // Scan lines are padded to four bytes, so width × 3 bytes are taken from each: a 13-pixel row
    // occupies 40 and gives 39.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::string out;
    for (int y = 0; y < rgb.height(); ++y)
        out.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), static_cast<size_t>(rgb.width()) * 3);
    return out;
}

QImage SolidImage(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

std::string PlaceableWmf(int left, int top, int right, int bottom, int unitsPerInch)
{
    std::string s;
    PutLe(s, 0x9AC6CDD7, 4);
    PutLe(s, 0, 2);
    for (int v : {left, top, right, bottom})
        PutLe(s, static_cast<uint32_t>(v), 2);
    PutLe(s, static_cast<uint32_t>(unitsPerInch), 2);
    PutLe(s, 0, 4);
    PutLe(s, 0, 2);
    // Metafile header: type, header words, version, size, objects, largest
    // record, no parameters; then the end record.
    for (uint32_t v : {1u, 9u, 0x300u})
        PutLe(s, v, 2);
    // Sizes count 16-bit words: 9 of header and 3 of end record make 12, and the largest record is
    // that end record.
    PutLe(s, 12, 4);
    PutLe(s, 0, 2);
    PutLe(s, 3, 4);
    PutLe(s, 0, 2);
    PutLe(s, 3, 4);
    PutLe(s, 0, 2);
    return s;
}

std::string EmfHeader(int left, int top, int right, int bottom, bool signature)
{
    std::string s;
    PutLe(s, 1, 4);
    PutLe(s, 88, 4);
    // The bounds stay at 192 × 96 pixels, inclusive; only the frame follows the arguments.
    for (int v : {0, 0, 191, 95})
        PutLe(s, static_cast<uint32_t>(v), 4);
    for (int v : {left, top, right, bottom})
        PutLe(s, static_cast<uint32_t>(v), 4);
    PutLe(s, signature ? 0x464D4520 : 0x464D4521, 4);
    // Zeros extend the 44 bytes written so far to the declared 88.
    s.resize(88, '\0');
    return s;
}
