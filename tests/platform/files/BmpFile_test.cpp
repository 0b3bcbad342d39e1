// The BMP writer: every depth read back by Qt's reader and by ImageMagick,
// colours taken to the nearest table entry, rows written band by band in
// any order, and sizes the format cannot hold refused before anything is
// written.

#include "platform/files/BmpFile.h"

#include "platform/core/Exception.h"
#include "platform/files/FileSystem.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Puts four bytes together lowest first, so 28 00 00 00 (hex) reads as 40. The step through
// uint8_t matters: where char is signed, a byte of 0x80 or more would otherwise spread its sign
// over the higher bits. The caller makes sure that at + 3 lies inside the string.
uint32_t U32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

uint16_t U16(const std::string& bytes, size_t at)
{
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

// 13 × 7 (odd, so every depth pads its rows): a colour per row, a gradient
// of grey along the columns in the last row.
QImage Sample()
{
    // Rows 0 to 5 take one colour each. Row 6 runs from grey 0 to grey 240 in steps of 20, which
    // gives the nearest-colour search values between the table entries.
    const QRgb rows[] = {qRgb(255, 255, 255), qRgb(0, 0, 0),       qRgb(250, 10, 5),  qRgb(10, 120, 20),
                         qRgb(20, 30, 200),   qRgb(200, 200, 100), qRgb(0, 0, 0)};
    QImage image(13, 7, QImage::Format_RGB32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            image.setPixel(x, y, y == 6 ? qRgb(x * 20, x * 20, x * 20) : rows[y]);
    return image;
}

// Entries hold red in the low byte and blue in the high one, the reverse of QRgb. Entry 0 is
// white, so a table that starts with black cannot have come from here.
ColorPalette SamplePalette()
{
    ColorPalette palette;
    palette.SetEntry(0, 0xFFFFFF);
    palette.SetEntry(1, 0x0000FF); // red
    palette.SetEntry(2, 0x00FF00);
    palette.SetEntry(3, 0xFF0000);
    palette.SetEntry(4, 0x808080);
    return palette; // the rest black
}

// Smallest squared distance over the three channels. Pixel (250, 10, 5) against pure red gives 25
// + 100 + 25 = 150. The strict comparison lets the first of equally near entries win, and -1 marks
// that nothing has been measured yet. The table must not be empty.
uint32_t Nearest(const std::vector<uint32_t>& table, QRgb p)
{
    size_t best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < table.size(); ++i) {
        long dr = long(table[i] & 0xFF) - qRed(p);
        long dg = long((table[i] >> 8) & 0xFF) - qGreen(p);
        long db = long((table[i] >> 16) & 0xFF) - qBlue(p);
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return table[best];
}

// The bits of red, green and blue a depth keeps (QRgb order).
QRgb ChannelMask(int bits)
{
    // Five bits of a channel leave 0xF8, the six of green at 16 bits leave 0xFC. The alpha byte is
    // masked out at every depth.
    return bits == 15 ? 0xF8F8F8 : bits == 16 ? 0xF8FCF8 : 0xFFFFFF;
}

// What a depth keeps of a colour.
QRgb Expected(int bits, QRgb p, const ColorPalette& palette)
{
    if (bits <= 8) {
        uint32_t c = Nearest(BmpColorTable(bits, &palette), p);
        return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    }
    // Low bits are cut, not rounded: at 15 bits a red of 250 counts as 248.
    return p & ChannelMask(bits);
}

void WriteInBands(const std::string& name, const QImage& image, int bits, const ColorPalette& palette,
                  int32_t ppm = 0)
{
    // The bands are fixed at rows 4 to 6 and 0 to 3, so the image has to be seven rows high.
    BmpWriter writer(name, image.width(), image.height(), bits, &palette, ppm, ppm);
    // Bottom band first: the rows find their place whatever the order.
    writer.WriteRows(image.copy(0, 4, image.width(), 3), 4);
    writer.WriteRows(image.copy(0, 0, image.width(), 4), 0);
    writer.Finish();
}

// A failure comes back as text instead of an exception, so the caller's comparison fails and shows
// it. Standard error is joined on because compare prints its metric there.
std::string RunTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    // False after 30 seconds, and also when the program could not be started.
    if (!process.waitForFinished(30000))
        return "failed to run " + program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed().toStdString();
}

// "w h x y" of identify with the resolution in pixels per centimetre, the
// resolution given back as pixels per metre.
std::string IdentifySizeAndResolution(const QString& name)
{
    const std::string out =
        RunTool("identify", {"-units", "PixelsPerCentimeter", "-format", "%w %h %[fx:resolution.x] %[fx:resolution.y]", name});
    int w = 0;
    int h = 0;
    double x = 0;
    double y = 0;
    // Output that does not parse is returned as it is, so the failed expectation shows what the
    // tool said.
    if (std::sscanf(out.c_str(), "%d %d %lf %lf", &w, &h, &x, &y) != 4)
        return out;
    // Rounded because 118.11 pixels per centimetre times 100 may land just below 11811, which a
    // plain cast would turn into 11810.
    return std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(std::lround(x * 100)) + " " +
           std::to_string(std::lround(y * 100));
}

} // namespace

TEST(BmpWriter, EveryDepthReadsBackWithItsHeadersAndNearestColours)
{
    TempDir dir;
    const ColorPalette palette = SamplePalette();
    const QImage image = Sample();
    // Offset is the file header of 14 bytes, the info header of 40 and then four bytes per table
    // colour, or the three channel masks at 16 bits. RowBytes is rounded up to a multiple of four:
    // 13 pixels of 24 bits take 39 bytes, stored as 40. Depth 15 is stored as 16 bits without
    // masks, which is what tells it from depth 16.
    const struct {
        int Bits;
        int Stored;
        uint32_t Compression;
        uint32_t Offset;
        uint32_t RowBytes;
    } cases[] = {
        {1, 1, 0, 14 + 40 + 8, 4},         {4, 4, 0, 14 + 40 + 64, 8},   {8, 8, 0, 14 + 40 + 1024, 16},
        {15, 16, 0, 14 + 40, 28},          {16, 16, 3, 14 + 40 + 12, 28}, {24, 24, 0, 14 + 40, 40},
        {32, 32, 0, 14 + 40, 52},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bits);
        const std::string name = dir.File("d" + std::to_string(c.Bits) + ".bmp");
        WriteInBands(name, image, c.Bits, palette, 7874);
        const std::string bytes = ReadFileBytes(name);
        // Has to stop the test on a mismatch, since the reads below index into these bytes
        // unchecked. For 24 bits the size is 54 + 7 * 40 = 334.
        ASSERT_EQ(bytes.size(), c.Offset + c.RowBytes * 7);
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        EXPECT_EQ(U32(bytes, 2), bytes.size());
        EXPECT_EQ(U32(bytes, 10), c.Offset);
        EXPECT_EQ(U32(bytes, 14), 40u);
        EXPECT_EQ(U32(bytes, 18), 13u);
        EXPECT_EQ(U32(bytes, 22), 7u); // positive: bottom-up
        EXPECT_EQ(U16(bytes, 28), c.Stored);
        EXPECT_EQ(U32(bytes, 30), c.Compression);
        EXPECT_EQ(U32(bytes, 34), c.RowBytes * 7);
        EXPECT_EQ(U32(bytes, 38), 7874u);
        EXPECT_EQ(U32(bytes, 42), 7874u);
        // The masks follow the two headers directly, at 14 + 40 = 54.
        if (c.Bits == 16) {
            EXPECT_EQ(U32(bytes, 54), 0xF800u);
            EXPECT_EQ(U32(bytes, 58), 0x07E0u);
            EXPECT_EQ(U32(bytes, 62), 0x001Fu);
        }
        // The bottom row comes first in the file: for 24 bits its first
        // pixel is the black of the gradient's start.
        if (c.Bits == 24)
            EXPECT_EQ(bytes.substr(c.Offset, 3), std::string(3, '\0'));

        QImage back(QString::fromStdString(name), "BMP");
        ASSERT_FALSE(back.isNull());
        ASSERT_EQ(back.size(), image.size());
        // Both sides are masked, because a reader widening five or six bits to eight may fill the
        // low bits with something other than zero.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(back.pixel(x, y) & ChannelMask(c.Bits), Expected(c.Bits, image.pixel(x, y), palette) & 0xFFFFFF)
                    << "pixel " << x << "," << y;
    }
}

TEST(BmpWriter, ColourTablesAreBlackAndWhiteTheSixteenStandardAndThePalette)
{
    const ColorPalette palette = SamplePalette();
    // Black comes first although entry 0 of the palette is white: the palette has no say at 1 bit,
    // nor at 4 below.
    EXPECT_EQ(BmpColorTable(1, &palette), (std::vector<uint32_t>{0x000000, 0xFFFFFF}));
    const std::vector<uint32_t> sixteen = BmpColorTable(4, &palette);
    ASSERT_EQ(sixteen.size(), 16u);
    EXPECT_EQ(sixteen.front(), 0x000000u);
    EXPECT_EQ(sixteen[7], 0xC0C0C0u);
    EXPECT_EQ(sixteen[8], 0x808080u);
    EXPECT_EQ(sixteen[9], 0x0000FFu); // red
    EXPECT_EQ(sixteen.back(), 0xFFFFFFu);
    const std::vector<uint32_t> table = BmpColorTable(8, &palette);
    ASSERT_EQ(table.size(), 256u);
    EXPECT_EQ(table[1], 0x0000FFu);
    EXPECT_EQ(table[255], 0u);
    // Pixels of 24 bits carry their colour themselves, so there is no table.
    EXPECT_TRUE(BmpColorTable(24, &palette).empty());
}

TEST(BmpWriter, ImageMagickReadsEveryDepthAndTheTrueColourFilesMatchTheImage)
{
    TempDir dir;
    const ColorPalette palette = SamplePalette();
    const QImage image = Sample();
    // PNG loses nothing, so this file can stand for the image itself in the comparison.
    const QString png = QString::fromStdString(dir.File("sample.png"));
    ASSERT_TRUE(image.save(png, "PNG"));
    for (int bits : {1, 4, 8, 15, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        const QString name = QString::fromStdString(dir.File("m" + std::to_string(bits) + ".bmp"));
        WriteInBands(name.toStdString(), image, bits, palette, 11811);
        EXPECT_EQ(IdentifySizeAndResolution(name), "13 7 11811 11811");
        // Only these two depths keep all eight bits of each channel. AE counts the differing
        // pixels, so "0" means an exact match.
        if (bits == 24 || bits == 32)
            EXPECT_EQ(RunTool("compare", {"-metric", "AE", name, png, "null:"}), "0");
    }
}

TEST(BmpWriter, RefusesWhatTheFormatCannotHoldBeforeWritingAnything)
{
    TempDir dir;
    const std::string name = dir.File("refused.bmp");
    // No width, a negative height, two depths outside the supported set, and a size too large:
    // 70000 rows of 210000 bytes make 14.7 billion, past what the 32-bit size field can hold.
    const struct {
        int Width;
        int Height;
        int Bits;
    } cases[] = {{0, 5, 24}, {5, -1, 24}, {5, 5, 2}, {5, 5, 0}, {70000, 70000, 24}};
    for (const auto& c : cases) {
        EXPECT_THROW(BmpWriter(name, c.Width, c.Height, c.Bits, nullptr), ERangeError) << c.Width << " " << c.Bits;
        // Holds only if the constructor checks its arguments before it creates the file.
        EXPECT_FALSE(FileExists(name));
    }
    BmpWriter writer(name, 4, 4, 24, nullptr);
    // Two rows from row 3 would reach row 4, while the last row of the image is 3. The next call
    // fits in height but is one pixel too wide.
    EXPECT_THROW(writer.WriteRows(QImage(4, 2, QImage::Format_RGB32), 3), ERangeError);
    EXPECT_THROW(writer.WriteRows(QImage(5, 1, QImage::Format_RGB32), 0), ERangeError);
}

TEST(BmpWriter, AFolderThatDoesNotExistIsAnOpenError)
{
    TempDir dir;
    // The size and depth are valid here, so the refusal comes from opening the file, already in
    // the constructor, and has its own exception type.
    EXPECT_THROW(BmpWriter(dir.File("no/such.bmp"), 4, 4, 24, nullptr), EFOpenError);
}
