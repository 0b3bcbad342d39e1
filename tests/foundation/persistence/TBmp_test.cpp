/*
 * Checks the stored bitmap form, a 32-bit size followed by a BMP file image, from several sides. A
 * handmade image tests reading alone, a round trip tests both directions, and a Python script
 * using Pillow reads the written bytes independently. Bad input has to raise EReadError and leave
 * the bitmap's earlier picture in place.
 */
#include "foundation/persistence/TBmp.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <QColor>
#include <QImage>
#include <cstring>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// 1×1 24-bit BMP file image with one red pixel (stored B, G, R, pad).
const char* const RED_PIXEL_BMP = "42 4D 3A 00 00 00 00 00 00 00 36 00 00 00"
                                  "28 00 00 00 01 00 00 00 01 00 00 00 01 00 18 00"
                                  "00 00 00 00 04 00 00 00 00 00 00 00 00 00 00 00"
                                  "00 00 00 00 00 00 00 00"
                                  "00 00 FF 00";

// Copies the integer as it lies in memory, which matches the stream's size prefix on a
// little-endian machine.
std::string Int32Bytes(int32_t v)
{
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

QImage SampleImage()
{
    QImage image(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, qRgb(40 * x, 100 * y, 7));
    // Red grows with x and green with y while blue stays at 7, so swapped channels, rows or
    // columns show up as wrong pixels.
    return image;
}

std::string RunPython(const std::string& script)
{
    std::string out;
    // The script is passed inside single quotes, so it must not contain any itself; that is why
    // the Python code uses double quotes. Error output joins the normal output, so a failing
    // script explains itself in the test message.
    FILE* p = ::popen(("/usr/bin/python3 -c '" + script + "' 2>&1").c_str(), "r");
    if (!p)
        return "popen failed";
    char buf[256];
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    int rc = ::pclose(p);
    return rc == 0 ? out : "exit " + std::to_string(rc) + ": " + out;
}

} // namespace

TEST(TBmp, ReadsAHandMadeBmpFileImage)
{
    const std::string bmp = HexBytes(RED_PIXEL_BMP);
    // The prefix is 58, the full length of the handmade image. The four bytes of "tail" lie beyond
    // it and must still be unread afterwards.
    MemoryStream in(Int32Bytes(int32_t(bmp.size())) + bmp + "tail");
    TBmp bitmap;
    bitmap.LoadData(in);
    ASSERT_EQ(bitmap.Width(), 1);
    EXPECT_EQ(QColor(bitmap.Image().pixel(0, 0)), QColor(255, 0, 0));
    EXPECT_EQ(in.Remaining(), 4); // exactly the declared bytes were taken
}

TEST(TBmp, RoundTripsPixelsThroughSizeAndBmpImage)
{
    TBmp bitmap;
    bitmap.SetImage(SampleImage());
    MemoryStream s;
    bitmap.SaveData(s);
    const std::string bytes = s.Bytes();
    ASSERT_GT(bytes.size(), 6u);
    int32_t size;
    std::memcpy(&size, bytes.data(), 4);
    // The size does not count its own four bytes.
    EXPECT_EQ(size_t(size), bytes.size() - 4);
    EXPECT_EQ(bytes.substr(4, 2), "BM");

    s.SetPosition(0);
    TBmp loaded;
    loaded.LoadData(s);
    ASSERT_EQ(loaded.Width(), 3);
    ASSERT_EQ(loaded.Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(QColor(loaded.Image().pixel(x, y)), QColor(40 * x, 100 * y, 7)) << x << "," << y;
}

TEST(TBmp, EmptyBitmapIsASizeOfZero)
{
    TBmp empty;
    MemoryStream s;
    empty.SaveData(s);
    EXPECT_EQ(ToHex(s.Bytes()), "00 00 00 00");

    TBmp bitmap;
    // The bitmap holds a picture before loading, so the test shows that a size of zero clears it
    // rather than leaving it alone.
    bitmap.SetImage(SampleImage());
    s.SetPosition(0);
    bitmap.LoadData(s);
    EXPECT_TRUE(bitmap.Empty());
}

TEST(TBmp, BadSizesAndBytesAreRefusedAndLeaveTheBitmap)
{
    const std::string bmp = HexBytes(RED_PIXEL_BMP);
    // The first two sizes are refused by their value alone. The next two match the bytes that
    // follow, so the refusal has to come from decoding them. The last input ends before the four
    // size bytes are complete.
    struct Case {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"size beyond the stream", Int32Bytes(0x7FFFFFFF) + bmp},
        {"negative size", Int32Bytes(-5) + bmp},
        {"no BMP", Int32Bytes(8) + "notabmp!"},
        {"cut BMP", Int32Bytes(20) + bmp.substr(0, 20)},
        {"short size", "\x01\x00"},
    };
    for (const Case& c : cases) {
        TBmp bitmap;
        bitmap.SetImage(SampleImage());
        MemoryStream in(c.Bytes);
        EXPECT_THROW(bitmap.LoadData(in), EReadError) << c.Name;
        // The sample picture is 3 wide and the handmade one 1 wide, so a width of 3 means the old
        // picture survived the failed load.
        EXPECT_EQ(bitmap.Width(), 3) << c.Name;
    }
}

TEST(TBmp, WrittenImageReadsInPillow)
{
    TempDir dir;
    TBmp bitmap;
    bitmap.SetImage(SampleImage());
    MemoryStream s;
    bitmap.SaveData(s);
    // Dropping the four size bytes leaves an ordinary BMP file.
    WriteFileBytes(dir.File("out.bmp"), s.Bytes().substr(4));
    std::string out = RunPython("from PIL import Image\n"
                                "im = Image.open(\"" + dir.File("out.bmp") + "\")\n"
                                "print(im.format, im.size, im.convert(\"RGB\").getpixel((2, 1)))");
    // Pixel (2, 1) of the sample has red 40 * 2 = 80, green 100 * 1 = 100 and blue 7.
    EXPECT_EQ(out, "BMP (3, 2) (80, 100, 7)\n");
}
