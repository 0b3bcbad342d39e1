// TIFF pictures: hand-made files for the colour rules and the damaged cases,
// the fixed layout the writer produces, and cross-checks against libtiff's
// tools and ImageMagick on files they write and files we write.

#include "mapmodel/raster/PictureLoaders.h"
#include "mapmodel/raster/TIFD.h"
#include "mapmodel/raster/TLZW.h"
#include "mapmodel/raster/TTIFFBitMap.h"
#include "platform/core/Beep.h"
#include "platform/core/Exception.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Appends the low 16 bits of v, low byte first; anything above them is dropped. Put32 relies on
// this byte order: 0x12345678 goes out as 78 56 34 12.
void Put16(std::string& s, uint32_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// Builds a little-endian file: blobs after the header, the directory last.
class TiffBuilder {
public:
    // Entries go into the file in the order of the calls. A tag given twice is neither replaced
    // nor merged: both entries are written, and the damaged cases below use this to override what
    // Simple has set, so they count on the reader taking the later entry.
    TiffBuilder& Tag(uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
    {
        FTags.push_back({tag, type, count, value});
        return *this;
    }
    // Type 3 is TIFF's 16-bit SHORT. The value still fills a 4-byte field, and in little-endian
    // order its two bytes come first there, which is where a reader looks for a single SHORT.
    TiffBuilder& Short(uint16_t tag, uint32_t value) { return Tag(tag, 3, 1, value); }
    // Returns the offset the bytes will have in the finished file. It is final at once, because
    // the data follows the 8-byte header directly and the directory comes after all of it. An odd
    // blob gets one zero byte, so the next one starts on an even offset: 5 bytes at 8 put the next
    // blob at 14. An empty blob adds nothing and just tells the next free offset.
    uint32_t Blob(const std::string& bytes)
    {
        uint32_t at = 8 + static_cast<uint32_t>(FData.size());
        FData += bytes;
        if (FData.size() % 2)
            FData += '\0';
        return at;
    }
    // The order mark changes the first two bytes and nothing else; all numbers stay little-endian.
    // "MM" therefore serves to test the refusal of such files, not to make a real big-endian one.
    std::string Build(const char* order = "II") const
    {
        std::string s = order;
        Put16(s, 42);
        // The directory starts right after the padded data, so its offset is even, as TIFF asks.
        Put32(s, 8 + static_cast<uint32_t>(FData.size()));
        s += FData;
        Put16(s, static_cast<uint32_t>(FTags.size()));
        for (const auto& t : FTags) {
            Put16(s, t.tag);
            Put16(s, t.type);
            Put32(s, t.count);
            Put32(s, t.value);
        }
        // A next-directory offset of zero ends the chain: the file holds one picture.
        Put32(s, 0);
        return s;
    }

private:
    struct T {
        uint16_t tag, type;
        uint32_t count, value;
    };
    std::vector<T> FTags;
    std::string FData;
};

// An uncompressed single-strip picture of the given kind.
TiffBuilder Simple(uint32_t width, uint32_t height, uint32_t bits, uint32_t photometric, const std::string& pixels,
                   uint32_t compression = 1)
{
    TiffBuilder b;
    uint32_t at = b.Blob(pixels);
    // The tags are added in ascending order, as TIFF wants them. The strip spans all rows and its
    // byte count is the real length of pixels, which is not checked against width, height and
    // bits, so that tests can pass too little data on purpose.
    b.Short(256, width).Short(257, height).Short(258, bits).Short(259, compression).Short(262, photometric);
    b.Tag(273, 4, 1, at).Short(277, 1).Short(278, height).Tag(279, 4, 1, static_cast<uint32_t>(pixels.size()));
    return b;
}

// Reads through the stream call, so an EReadError reaches the test instead of turning into a
// message as it does with LoadFromFile.
TTIFFBitMap Load(const std::string& bytes)
{
    MemoryStream stream(bytes);
    TTIFFBitMap picture;
    picture.LoadFromStream(stream);
    return picture;
}

std::string Save(TTIFFBitMap& picture)
{
    MemoryStream stream;
    picture.SaveToStream(stream);
    return stream.Bytes();
}

// Parses the directory alone, which lets a test look at tags and strip positions without decoding
// any pixels.
TIFD ReadIfd(const std::string& bytes)
{
    MemoryStream stream(bytes);
    TIFD ifd;
    ifd.Read(stream);
    return ifd;
}

QImage Rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB888); }

// Joins the rows as width × 3 bytes each and leaves out the bytes QImage adds to align a row to 4.
// Pictures of different formats can so be compared by colour, and the result has the same form as
// ImageMagick's raw rgb output. A null image gives an empty string.
std::string RgbBytes(const QImage& image)
{
    QImage rgb = Rgb(image);
    std::string out;
    for (int y = 0; y < rgb.height(); ++y)
        out.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), static_cast<size_t>(rgb.width()) * 3);
    return out;
}

// The generator has a fixed seed, so one build makes the same noise each time. The compiler may
// choose the order of the three gen() calls within a pixel, so compare with the picture itself and
// not with stored bytes. Noise hardly compresses, which keeps LZW files large; the other pattern
// is a smooth ramp in red and green.
QImage Pattern(int w, int h, bool noise)
{
    QImage image(w, h, QImage::Format_RGB888);
    std::mt19937 gen(11);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           noise ? qRgb(gen() % 256, gen() % 256, gen() % 256)
                                 : qRgb((x * 255) / w, (y * 255) / h, ((x + y) * 37) % 256));
    return image;
}

QVector<QRgb> GreyRampTable()
{
    QVector<QRgb> ramp;
    for (int i = 0; i < 256; ++i)
        ramp.push_back(qRgb(i, i, i));
    return ramp;
}

// The casts to uint8_t matter: where char is signed, a byte of 0xFF would otherwise become -1 and
// spoil the upper bits. There is no range check, so both bytes must lie inside the string.
uint32_t U16At(const std::string& s, size_t at)
{
    return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8);
}
uint32_t U32At(const std::string& s, size_t at) { return U16At(s, at) | (U16At(s, at + 2) << 16); }

}  // namespace

TEST(TTIFFBitMap, OneBitPhotometricDecidesInk)
{
    // The first row is 11110000 and the second 00001111, the high bit being the leftmost pixel.
    // With white-is-zero the set bit at (0, 0) is black and the clear bit at (7, 0) white; with
    // black-is-zero the same bits give the opposite colours.
    std::string pixels = HexBytes("F0 0F");
    TTIFFBitMap whiteIsZero = Load(Simple(8, 2, 1, 0, pixels).Build());
    ASSERT_EQ(whiteIsZero.PixelBits(), 1);
    EXPECT_EQ(whiteIsZero.Image().pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(whiteIsZero.Image().pixel(7, 0), qRgb(255, 255, 255));
    TTIFFBitMap blackIsZero = Load(Simple(8, 2, 1, 1, pixels).Build());
    EXPECT_EQ(blackIsZero.Image().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(blackIsZero.Image().pixel(0, 1), qRgb(0, 0, 0));
}

TEST(TTIFFBitMap, GreyRampsAndColourMaps)
{
    // 4-bit grey: levels 16 i + 15, reversed for white-is-zero.
    TTIFFBitMap grey = Load(Simple(2, 1, 4, 1, HexBytes("0F")).Build());
    // The high half of the byte is the left pixel. 0F holds the levels 0 and 15, which give 16 × 0
    // + 15 = 15 and 16 × 15 + 15 = 255. White-is-zero takes 15 - i first, so the two greys change
    // places.
    EXPECT_EQ(grey.PixelBits(), 4);
    EXPECT_EQ(grey.Image().pixel(0, 0), qRgb(15, 15, 15));
    EXPECT_EQ(grey.Image().pixel(1, 0), qRgb(255, 255, 255));
    TTIFFBitMap inverted = Load(Simple(2, 1, 4, 0, HexBytes("0F")).Build());
    EXPECT_EQ(inverted.Image().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(inverted.Image().pixel(1, 0), qRgb(15, 15, 15));
    // Eight-bit grey has no such offset: 0x40 is 64, and white-is-zero turns it into 255 - 64 =
    // 191.
    TTIFFBitMap grey8 = Load(Simple(2, 1, 8, 0, HexBytes("00 40")).Build());
    EXPECT_EQ(grey8.Image().pixel(1, 0), qRgb(255 - 64, 255 - 64, 255 - 64));

    // Colour maps scale 16-bit values by 1/257 (32768 is 128, not 180).
    for (uint32_t bits : {4u, 8u}) {
        uint32_t n = 1u << bits;
        // A TIFF colour map holds all reds, then all greens, then all blues, so colour i has its
        // parts at i, n + i and 2n + i. For 4 bits n is 16 and the map has 48 values; for 8 bits
        // it has 768.
        std::vector<uint16_t> map(3 * n, 0);
        map[1] = 32768;          // red of 1
        map[n + 1] = 65535;      // green of 1
        map[2 * n + 2] = 65535;  // blue of 2
        map[2] = 257;            // red of 2
        std::string mapBytes;
        for (uint16_t v : map)
            Put16(mapBytes, v);
        // Both forms spell the indices 0, 1, 2, 0, at 4 bits as two pixels to a byte. Index 1 must
        // give (128, 255, 0), since 32768 / 257 is 127.5 and rounds up, and index 2 must give (1,
        // 0, 255).
        std::string pixels = bits == 4 ? HexBytes("01 20") : HexBytes("00 01 02 00");
        TiffBuilder b = Simple(4, 1, bits, 3, pixels);
        b.Tag(320, 3, 3 * n, b.Blob(mapBytes));
        TTIFFBitMap picture = Load(b.Build());
        // The colours are looked up while reading: a colour-mapped file comes back as a 24-bit
        // picture and not as indices.
        EXPECT_EQ(picture.PixelBits(), 24) << bits;
        EXPECT_EQ(picture.Image().pixel(0, 0), qRgb(0, 0, 0)) << bits;
        EXPECT_EQ(picture.Image().pixel(1, 0), qRgb(128, 255, 0)) << bits;
        EXPECT_EQ(picture.Image().pixel(2, 0), qRgb(1, 0, 255)) << bits;
    }
}

TEST(TTIFFBitMap, UnknownCompressionKeepsSizeAndReportsFailure)
{
    // The recorder stands before Load, so that a message shown during reading lands in
    // ui.Messages.
    RecordingUi ui;
    TTIFFBitMap picture = Load(Simple(8, 2, 8, 1, std::string(16, '\x7F'), 7).Build());
    EXPECT_EQ(picture.Image().width(), 8);
    EXPECT_EQ(picture.Image().height(), 2);
    // The strip is full of 0x7F, so black here shows that the undecodable bytes were not copied
    // into the picture as if they were plain pixels.
    EXPECT_EQ(picture.Image().pixel(3, 1), qRgb(0, 0, 0));
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Picture reading failed!");
}

// Strips may lie anywhere in the file and in any order; a strip cut by the
// end of the file leaves its row black, and the unused bytes that end every
// row of the picture are zero.
TEST(TTIFFBitMap, StripsAreReadWhereverTheyLie)
{
    // Five bytes to a row are chosen because QImage rounds a row up to 8, which leaves three
    // unused bytes whose value the test can check.
    const std::string rows[] = {HexBytes("01 02 03 04 05"), HexBytes("11 12 13 14 15"), HexBytes("21 22 23 24 25")};
    for (uint32_t compression : {1u, 5u}) {
        RecordingUi ui;
        TiffBuilder b;
        uint32_t at[4];
        uint32_t size[4];
        // Row 2 is stored first and row 0 last, so the strips lie in the file in the opposite
        // order to the rows they fill.
        for (int k = 2; k >= 0; --k) {
            std::string bytes = rows[k];
            if (compression == 5) {
                TLZW lzw;
                // The buffer must have room for the longest possible result before Encode runs;
                // Encode returns the length it used, and the vector is then cut to it.
                std::vector<uint8_t> codes(TLZW::EncodedCapacity(bytes.size()));
                codes.resize(lzw.Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), codes.data(),
                                        codes.size()));
                bytes.assign(codes.begin(), codes.end());
            }
            at[k] = b.Blob(bytes);
            size[k] = static_cast<uint32_t>(bytes.size());
        }
        // Two arrays of 16 bytes, then 9 entries: the last strip is the
        // file's last two bytes.
        const uint32_t fileSize = b.Blob("") + 32 + 2 + 12 * 9 + 4;
        // The offset array has to hold this position before the file exists, hence the size worked
        // out in advance. Uncompressed, three 5-byte rows padded to 6 end at 8 + 18 = 26, and 32 +
        // 2 + 108 + 4 more bytes make 172, so the last strip starts at 170. It offers 2 bytes
        // where the row needs 5.
        at[3] = fileSize - 2;
        size[3] = 2;
        std::string offsets;
        std::string counts;
        for (int k = 0; k < 4; ++k) {
            Put32(offsets, at[k]);
            Put32(counts, size[k]);
        }
        uint32_t offsetsAt = b.Blob(offsets);
        uint32_t countsAt = b.Blob(counts);
        b.Short(256, 5).Short(257, 4).Short(258, 8).Short(259, compression).Short(262, 1);
        b.Tag(273, 4, 4, offsetsAt).Short(277, 1).Short(278, 1).Tag(279, 4, 4, countsAt);
        const std::string file = b.Build();
        // If an entry or a blob is added above without changing the sum, the last strip no longer
        // ends with the file; this stops the test before it checks the wrong thing.
        ASSERT_EQ(file.size(), fileSize);

        TTIFFBitMap picture = Load(file);
        const QImage& image = picture.Image();
        ASSERT_EQ(image.bytesPerLine(), 8);
        for (int y = 0; y < 4; ++y) {
            // Rows 0 to 2 keep their five bytes followed by three zeros; row 3, whose strip is too
            // short, must be zero throughout.
            std::string expected = y < 3 ? rows[y] + std::string(3, '\0') : std::string(8, '\0');
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.constScanLine(y)), 8), expected)
                << compression << " row " << y;
        }
        ASSERT_EQ(ui.Messages.size(), 1u) << compression;
        EXPECT_EQ(ui.Messages[0].Text, "Picture reading failed!");
    }
}

TEST(TTIFFBitMap, DamagedDirectoriesRaiseClearErrors)
{
    // This file is 138 bytes long: 8 of header, 16 of pixels, then a directory of 2 + 9 × 12 + 4
    // bytes at offset 24. The damage below is measured against these numbers.
    const std::string good = Simple(8, 2, 8, 1, std::string(16, 'x')).Build();
    struct Damage {
        const char* Name;
        std::string Bytes;
        const char* Message;
    };
    // Six bytes keep the order mark and the 42 but cut the directory offset in half.
    std::string shortFile = good.substr(0, 6);
    std::string farIfd = good;
    // The low two bytes of the directory offset become FF FF, so it points at 65535, far behind
    // the last byte.
    farIfd[4] = '\xFF';
    farIfd[5] = '\xFF';
    // The directory still starts inside the file at 24, but with 118 bytes left its nine entries
    // no longer fit. It has to give the same message as a start beyond the end.
    std::string cutIfd = good.substr(0, good.size() - 20);
    TiffBuilder farStrip = Simple(8, 2, 8, 1, "");
    farStrip.Tag(273, 4, 1, 5000);
    TiffBuilder longCount = Simple(8, 2, 8, 1, std::string(16, 'x'));
    // The strip starts at a valid place, but 8 + 1000 lies beyond the end of the file, so the
    // offset and the length have to be checked together.
    longCount.Tag(279, 4, 1, 1000);
    TiffBuilder manyStrips = Simple(8, 2, 8, 1, std::string(16, 'x'));
    // One hundred thousand strips for two rows. The expected message is the one about the strip
    // count, so the count must be judged before the arrays, which would not fit in the file
    // either, give an error of their own.
    manyStrips.Tag(273, 4, 100000, 8).Tag(279, 4, 100000, 8);
    TiffBuilder badMap = Simple(2, 1, 8, 3, "ab");
    // An 8-bit map needs 3 × 256 = 768 values, and this entry claims 10.
    badMap.Tag(320, 3, 10, 8);
    TiffBuilder noMap = Simple(2, 1, 8, 3, "ab");
    // 60000 × 60000 bytes would be 3.6 GB of picture for a strip of two bytes. The reader is
    // expected to refuse the size by comparing it with the file.
    TiffBuilder huge = Simple(60000, 60000, 8, 1, "ab");
    TiffBuilder deep = Simple(2, 1, 16, 1, "abcd");
    const Damage cases[] = {
        {"big-endian", Simple(8, 2, 8, 1, std::string(16, 'x')).Build("MM"),
         "Файлы TIFF с порядком байтов «старший первым» (MM) не поддерживаются"},
        {"short file", shortFile, "Файл TIFF повреждён: нет заголовка"},
        {"directory offset", farIfd, "Файл TIFF повреждён: каталог изображения за концом файла"},
        {"directory cut", cutIfd, "Файл TIFF повреждён: каталог изображения за концом файла"},
        {"strip offset", farStrip.Build(), "Файл TIFF повреждён: полоса изображения за концом файла"},
        {"strip byte count", longCount.Build(), "Файл TIFF повреждён: полоса изображения за концом файла"},
        {"strip count", manyStrips.Build(), "Файл TIFF повреждён: число полос больше числа строк"},
        {"colour-map count", badMap.Build(), "Файл TIFF повреждён: неверный размер таблицы цветов"},
        {"colour map missing", noMap.Build(), "Файл TIFF повреждён: нет таблицы цветов"},
        {"size", huge.Build(), "Файл TIFF повреждён: размер изображения не согласуется с файлом"},
        {"16-bit samples", deep.Build(), "Файлы TIFF с такими точками не поддерживаются: 1 × 16 бит"},
    };
    // The whole text of the error is compared, so changing a message in the reader means changing
    // it here. An exception of another type is not caught and fails the test.
    for (const Damage& d : cases) {
        try {
            Load(d.Bytes);
            ADD_FAILURE() << d.Name << ": no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(std::string(e.what()), d.Message) << d.Name;
        }
    }
}

TEST(TTIFFBitMap, WritesFixedLayoutAndSplitsStrips)
{
    // 512 one-bit pixels make 64-byte rows: 512 rows fill exactly one 32 KB
    // strip, one row more needs a second strip and the two arrays. Without
    // compression the directory has no Predictor entry: 13 entries ending at
    // byte 170.
    for (int height : {512, 513}) {
        QImage image(512, height, QImage::Format_Mono);
        // Index 1 is white, so the fill below makes an all-white picture whose every index bit is
        // set, spare bits aside.
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        image.fill(1);
        TTIFFBitMap picture;
        picture.SetImage(image);
        std::string file = Save(picture);
        // After the mark and the 42 comes the directory offset 8, directly behind the header, and
        // the entry count 0D, which is 13.
        EXPECT_EQ(file.substr(0, 10), HexBytes("49 49 2A 00 08 00 00 00 0D 00"));
        const uint32_t tags[] = {254, 256, 257, 258, 259, 262, 266, 273, 274, 277, 278, 279, 284};
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(U16At(file, 10 + 12 * i), tags[i]);
        // Thirteen entries of 12 bytes starting at 10 end at 166; the four bytes of the
        // next-directory offset follow and complete the 170.
        EXPECT_EQ(U32At(file, 166), 0u);
        // Entry 7 is tag 273, the strip offsets, and entry 11 is tag 279, the byte counts. Within
        // an entry the count is at +4 and the value at +8.
        size_t offsetsEntry = 10 + 12 * 7;
        size_t countsEntry = 10 + 12 * 11;
        if (height == 512) {
            // With a single strip the entry holds the offset itself, so the pixels start at 170,
            // right behind the directory.
            EXPECT_EQ(U32At(file, offsetsEntry + 4), 1u);
            EXPECT_EQ(U32At(file, offsetsEntry + 8), 170u);
            EXPECT_EQ(U32At(file, countsEntry + 8), 32768u);
            EXPECT_EQ(file.size(), 170u + 32768u);
        } else {
            // Two values of 4 bytes do not fit in an entry, so it points at an array instead:
            // offsets at 170, counts at 178, pixels from 186. The second strip holds the one
            // remaining row of 64 bytes.
            EXPECT_EQ(U32At(file, offsetsEntry + 4), 2u);
            EXPECT_EQ(U32At(file, offsetsEntry + 8), 170u);
            EXPECT_EQ(U32At(file, countsEntry + 8), 178u);
            EXPECT_EQ(U32At(file, 170), 186u);
            EXPECT_EQ(U32At(file, 174), 186u + 32768u);
            EXPECT_EQ(U32At(file, 178), 32768u);
            EXPECT_EQ(U32At(file, 182), 64u);
        }
        // White pixels on a black-is-0 table are written as 0 (white is zero).
        EXPECT_EQ(U16At(file, 10 + 12 * 5 + 8), 0u);
        // The last byte belongs to the pixels, so the inversion must reach the data and not just
        // the photometric tag.
        EXPECT_EQ(static_cast<uint8_t>(file.back()), 0u);
        TTIFFBitMap back = Load(file);
        EXPECT_EQ(RgbBytes(back.Image()), RgbBytes(image));
    }
}

TEST(TTIFFBitMap, CompressedPictureStaysCompressedWithEvenStrips)
{
    TiffBuilder b;
    TTIFFBitMap picture;
    picture.SetImage(Pattern(200, 130, true));
    picture.SetCompressed(true);
    std::string file = Save(picture);
    TIFD ifd = ReadIfd(file);
    EXPECT_EQ(ifd.Compression, 5u);
    // A row has 600 bytes, so 54 rows fit in 32 KB and 130 rows need strips of 54, 54 and 22.
    ASSERT_EQ(ifd.StripCount, 3u);
    // LZW strips can have an odd length, so the writer has to put a filler byte between them where
    // needed.
    for (uint32_t offset : ifd.StripOffsets)
        EXPECT_EQ(offset % 2, 0u);
    TTIFFBitMap back = Load(file);
    // The compressed state comes from the file that was read, so loading and saving again does not
    // quietly unpack the picture.
    EXPECT_TRUE(back.Compressed());
    EXPECT_EQ(RgbBytes(back.Image()), RgbBytes(picture.Image()));
    TIFD again = ReadIfd(Save(back));
    EXPECT_EQ(again.Compression, 5u);
}

// Pictures of several megabytes get their memory another way than small
// ones; the reading rules stay: strips wherever they lie, rows that no strip
// fills and the unused bytes that end every row zero, and every copy of the
// picture its own once the reader is gone.
TEST(TTIFFBitMap, LargePicturesFollowTheReadingRules)
{
    // 2999 grey pixels: 2999 bytes in the file, 3000 in the picture; 5100
    // bytes of colour rows lie end to end in the picture as in the file.
    QImage grey(2999, 2900, QImage::Format_Indexed8);
    grey.setColorTable(GreyRampTable());
    QImage rgb(1700, 1700, QImage::Format_RGB888);
    uint32_t seed = 4;
    for (QImage* image : {&grey, &rgb})
        for (int y = 0; y < image->height(); ++y)
            for (int i = 0; i < image->bytesPerLine(); ++i) {
                // Unsigned arithmetic wraps modulo 2^32, which this generator needs and which
                // gives the same bytes on each platform.
                seed = seed * 1103515245u + 12345u;
                // About one byte in sixteen is random and the others repeat the row number, so
                // rows differ and yet compress. The loop also sets the unused last byte of each
                // grey row, so a nonzero value there in the source must not reach the picture that
                // is read back.
                image->scanLine(y)[i] = static_cast<uchar>((seed >> 16) % 16 == 0 ? seed >> 24 : y);
            }
    enum Damage { None, FirstStripsSwapped, StripCodesCut };
    struct Case {
        const QImage* Image;
        bool Compressed;
        Damage Change;
    };
    const Case cases[] = {{&grey, false, None},
                          {&rgb, false, None},
                          {&grey, false, FirstStripsSwapped},
                          {&rgb, false, FirstStripsSwapped},
                          {&rgb, true, StripCodesCut}};
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.Image->depth()) + (c.Compressed ? " LZW " : " plain ") +
                                 std::to_string(c.Change);
        TTIFFBitMap picture;
        picture.SetImage(*c.Image);
        picture.SetCompressed(c.Compressed);
        const std::string whole = Save(picture);
        std::string file = whole;
        const TIFD ifd = ReadIfd(file);
        const uint32_t damagedStrip = 3;
        // At least one whole strip has to follow the damaged one, to show that reading goes on
        // correctly after it.
        ASSERT_GT(ifd.StripCount, damagedStrip + 1) << name;
        if (c.Change == FirstStripsSwapped) {
            const uint32_t length = ifd.StripByteCounts[0];
            // Equal lengths let the two strips change places without moving any other byte of the
            // file.
            ASSERT_EQ(ifd.StripByteCounts[1], length) << name;
            // Both pieces come from the untouched copy, since the first replacement has already
            // overwritten part of file. The offsets are exchanged below as well, so the picture
            // stays the same and just the order of its strips in the file differs.
            file.replace(ifd.StripOffsets[0], length, whole.substr(ifd.StripOffsets[1], length));
            file.replace(ifd.StripOffsets[1], length, whole.substr(ifd.StripOffsets[0], length));
            std::string swapped;
            Put32(swapped, ifd.StripOffsets[1]);
            Put32(swapped, ifd.StripOffsets[0]);
            file.replace(U32At(file, 10 + 12 * 7 + 8), 8, swapped);
        } else if (c.Change == StripCodesCut) {
            // Halves the byte count of one strip in the array that entry 11 points at. The codes
            // themselves stay where they are, so the strips behind it are unaffected.
            std::string half;
            Put32(half, ifd.StripByteCounts[damagedStrip] / 2);
            file.replace(U32At(file, 10 + 12 * 11 + 8) + 4 * damagedStrip, 4, half);
        }

        RecordingUi ui;
        TTIFFBitMap back = Load(file);
        const QImage image = back.Image();
        // The reader is overwritten before any pixel is looked at, so image has to keep the pixel
        // memory alive on its own.
        back = TTIFFBitMap();
        ASSERT_EQ(image.size(), c.Image->size()) << name;
        ASSERT_EQ(image.colorTable(), c.Image->colorTable()) << name;
        const size_t rowBytes = static_cast<size_t>(image.width()) * image.depth() / 8;
        const size_t lineBytes = static_cast<size_t>(image.bytesPerLine());
        // With 5100-byte rows and 32 KB strips there are six rows to a strip, so damaged strip 3
        // covers rows 18 to 23.
        const int cutFrom = static_cast<int>(damagedStrip * ifd.RowsPerStrip);
        const int cutTo = cutFrom + static_cast<int>(ifd.RowsPerStrip);
        int zeroRows = 0;
        for (int y = 0; y < image.height(); ++y) {
            const std::string row(reinterpret_cast<const char*>(image.constScanLine(y)), lineBytes);
            ASSERT_EQ(row.substr(rowBytes), std::string(lineBytes - rowBytes, '\0')) << name << " row " << y;
            // The damaged strip gives its first rows, then zero rows to its end.
            const std::string expected(reinterpret_cast<const char*>(c.Image->constScanLine(y)), rowBytes);
            // The comparison leaves out row cutFrom itself, so at least one row must be decoded
            // from the shortened strip. The first later row that differs has to be entirely zero,
            // not half decoded, and once one such row is found each following row of the strip
            // must be zero too.
            if (c.Change == StripCodesCut && y > cutFrom && y < cutTo &&
                (zeroRows > 0 || row.substr(0, rowBytes) != expected)) {
                ASSERT_EQ(row, std::string(lineBytes, '\0')) << name << " row " << y;
                ++zeroRows;
            } else {
                ASSERT_TRUE(row.substr(0, rowBytes) == expected) << name << " row " << y;
            }
        }
        // Makes sure that the cut really cost some rows, and that the undamaged cases lost none.
        EXPECT_EQ(zeroRows > 0, c.Change == StripCodesCut) << name;
        EXPECT_EQ(ui.Messages.size(), c.Change == StripCodesCut ? 1u : 0u) << name;

        // Copies share the picture until one of them changes.
        QImage copy = image;
        // The non-const scanLine gives copy its own pixels before the write; constScanLine does
        // not detach, so the comparisons below see the two pictures as they are.
        copy.scanLine(0)[0] ^= 0xFF;
        EXPECT_NE(copy.constScanLine(0)[0], image.constScanLine(0)[0]) << name;
        EXPECT_EQ(image.constScanLine(0)[0], c.Image->constScanLine(0)[0]) << name;
    }
}

TEST(TTIFFBitMap, MemoryALargePictureLeavesIsZeroWhereTheNextOneIsNotRead)
{
    // A colour picture whose every byte is set, taken from the file whole.
    QImage colour(1700, 1700, QImage::Format_RGB888);
    colour.fill(qRgb(0xAB, 0xAB, 0xAB));
    TTIFFBitMap first;
    first.SetImage(colour);
    const uchar* left = nullptr;
    {
        TTIFFBitMap back = Load(Save(first));
        // The first picture must really have filled the memory with 0xAB, or zeros found later
        // would prove nothing.
        ASSERT_TRUE(back.Image() == colour);
        // constBits is used because bits could make a private copy with another address. The
        // pointer outlives the picture and is therefore compared but not read through.
        left = back.Image().constBits();
    }
    // A grey picture of about the same size, its rows padded in memory, its
    // directory listing only the first strips.
    QImage grey(2999, 2900, QImage::Format_Indexed8);
    grey.setColorTable(GreyRampTable());
    grey.fill(0x11);
    TTIFFBitMap second;
    second.SetImage(grey);
    std::string file = Save(second);
    const TIFD ifd = ReadIfd(file);
    const uint32_t stripsKept = 100;
    // The counts are patched at fixed places, so the test first makes sure that entries 7 and 11
    // are the strip offsets and byte counts.
    ASSERT_EQ(U16At(file, 10 + 12 * 7), 273u);
    ASSERT_EQ(U16At(file, 10 + 12 * 11), 279u);
    // Just the counts of the two arrays shrink; height, rows per strip and pixels stay. A 32 KB
    // strip takes 10 rows of 2999 bytes, so 100 strips fill rows 0 to 999 and leave the other 1900
    // unread.
    std::string count;
    Put32(count, stripsKept);
    file.replace(10 + 12 * 7 + 4, 4, count);
    file.replace(10 + 12 * 11 + 4, 4, count);
    const int rowsKept = static_cast<int>(stripsKept * ifd.RowsPerStrip);

    RecordingUi ui;
    TTIFFBitMap back = Load(file);
    const QImage image = back.Image();
    // What this guards against needs the first picture's memory handed on.
    ASSERT_EQ(image.constBits(), left);
    // A row that was read ends in one zero byte, because 2999 pixels are padded to 3000. An old
    // 0xAB in that byte or in an unread row would make the comparison fail.
    const std::string kept = std::string(2999, '\x11') + '\0';
    const std::string unread(3000, '\0');
    for (int y = 0; y < image.height(); ++y)
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(image.constScanLine(y)), 3000),
                  y < rowsKept ? kept : unread)
            << "row " << y;
    EXPECT_EQ(ui.Messages.size(), 1u);
}

TEST(TTIFFBitMap, PalettePictureIsWrittenAsRgbAndKeepsItsPalette)
{
    QImage image(3, 2, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(10, 20, 30)});
    image.fill(0);
    image.setPixel(1, 0, 1);
    image.setPixel(2, 1, 2);
    for (bool compressed : {false, true}) {
        TTIFFBitMap picture;
        picture.SetImage(image);
        picture.SetCompressed(compressed);
        std::string file = Save(picture);
        // Photometric 2 is RGB. The writer expands the palette for the file only, so the picture
        // in memory must still have its colour table after saving.
        EXPECT_EQ(ReadIfd(file).Photometric, 2u);
        EXPECT_EQ(picture.Image().colorTable(), image.colorTable());
        EXPECT_EQ(RgbBytes(Load(file).Image()), RgbBytes(image));
    }
    // A grey-ramp picture is still written as grey indices.
    QImage grey(4, 1, QImage::Format_Indexed8);
    grey.setColorTable(GreyRampTable());
    grey.fill(200);
    TTIFFBitMap picture;
    picture.SetImage(grey);
    TIFD ifd = ReadIfd(Save(picture));
    EXPECT_EQ(ifd.Photometric, 1u);
    EXPECT_EQ(ifd.BitsPerSample, 8u);

    // So is a 4-bit one on the levels 16 i + 15, two pixels to a byte.
    QImage grey4(5, 2, QImage::Format_Indexed8);
    QVector<QRgb> ramp4;
    for (int i = 0; i < 16; ++i)
        ramp4.push_back(qRgb(16 * i + 15, 16 * i + 15, 16 * i + 15));
    grey4.setColorTable(ramp4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            grey4.setPixel(x, y, (x * 3 + y * 7) % 16);
    TTIFFBitMap picture4;
    // The image stores one index to a byte, so the second argument has to say that the picture
    // counts as 4-bit.
    picture4.SetImage(grey4, 4);
    std::string file4 = Save(picture4);
    TIFD ifd4 = ReadIfd(file4);
    EXPECT_EQ(ifd4.Photometric, 1u);
    EXPECT_EQ(ifd4.BitsPerSample, 4u);
    // Five 4-bit pixels take 20 bits and so 3 bytes to a row, half a byte of it unused; two rows
    // follow the 170 bytes of header and directory.
    EXPECT_EQ(file4.size(), 170u + 3u * 2u);
    TTIFFBitMap back4 = Load(file4);
    EXPECT_EQ(back4.PixelBits(), 4);
    EXPECT_EQ(RgbBytes(back4.Image()), RgbBytes(grey4));
}

TEST(TTIFFBitMap, CompressedOutputKeepsItsPredictorEntry)
{
    TTIFFBitMap picture;
    picture.SetImage(Pattern(5, 3, false));
    picture.SetCompressed(true);
    std::string file = Save(picture);
    // 0E is 14 entries, one more than without compression. The directory therefore ends 12 bytes
    // later, with its closing zero at 178 and the strip at 182.
    EXPECT_EQ(file.substr(8, 2), HexBytes("0E 00"));
    EXPECT_EQ(U16At(file, 10 + 12 * 13), 317u);
    // Predictor 1 means that the samples are coded as they are, without differences between
    // neighbours.
    EXPECT_EQ(U16At(file, 10 + 12 * 13 + 8), 1u);
    EXPECT_EQ(U32At(file, 178), 0u);
    EXPECT_EQ(U32At(file, 10 + 12 * 7 + 8), 182u);
}

// Streams raise; the file operations show the picture's own messages and
// raise nothing, and a failed write leaves the old file as it was.
TEST(TTIFFBitMap, WriteFailuresShowTheMessageAndKeepTheOldFile)
{
    TTIFFBitMap wide;
    // 65536 is one more than an unsigned 16-bit number can hold. The contents of the picture do
    // not matter, since it has to be refused.
    wide.SetImage(QImage(65536, 1, QImage::Format_Mono));
    MemoryStream stream;
    EXPECT_THROW(wide.SaveToStream(stream), EWriteError);
    TTIFFBitMap empty;
    EXPECT_THROW(empty.SaveToStream(stream), EWriteError);

    TempDir dir;
    RecordingUi ui;
    TTIFFBitMap picture;
    picture.SetImage(Pattern(4, 4, false));
    // The folder does not exist, so even a valid picture cannot be written.
    EXPECT_FALSE(picture.SaveToFile(dir.File("no/such/folder/x.tif")));
    const std::string old = dir.File("old.tif");
    WriteFileBytes(old, "the old picture");
    // Here the path is fine and the picture is not. The old bytes must survive, so the target must
    // not be emptied before the new content is known to be writable.
    EXPECT_FALSE(wide.SaveToFile(old));
    EXPECT_EQ(ReadFileBytes(old), "the old picture");
    ASSERT_EQ(ui.Messages.size(), 2u);
    for (const auto& m : ui.Messages) {
        EXPECT_EQ(m.Text, "Picture Write Failed");
        EXPECT_EQ(m.Kind, MessageKind::Error);
    }
    // A good picture then replaces the same file and adds no message to the two already shown.
    EXPECT_TRUE(picture.SaveToFile(old));
    EXPECT_EQ(ui.Messages.size(), 2u);
}

TEST(TTIFFBitMap, FileReadFailuresBeepOrShowTheMessage)
{
    TempDir dir;
    RecordingUi ui;
    int beeps = 0;
    // The hook holds a reference to the local counter, so the previous hook is put back at the end
    // of the test.
    auto oldBeep = InstallBeepHook([&] { ++beeps; });
    const std::string damaged = dir.File("damaged.tif");
    std::string bytes = Simple(8, 2, 8, 1, std::string(16, 'x')).Build();
    WriteFileBytes(damaged, bytes.substr(0, bytes.size() - 20));
    const std::string unknown = dir.File("unknown.tif");
    WriteFileBytes(unknown, Simple(8, 2, 8, 1, std::string(16, '\x7F'), 7).Build());

    TTIFFBitMap picture;
    // Starting with a picture in place shows that a failed load clears it and does not leave the
    // old one standing.
    picture.SetImage(Pattern(3, 3, false));
    EXPECT_NO_THROW(picture.LoadFromFile(dir.File("absent.tif")));
    EXPECT_TRUE(picture.Image().isNull());
    // A missing file gives a beep and no message; a damaged one gives the message and no further
    // beep, as the count at the end confirms.
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(ui.Messages.empty());

    picture.SetImage(Pattern(3, 3, false));
    EXPECT_NO_THROW(picture.LoadFromFile(damaged));
    EXPECT_TRUE(picture.Image().isNull());
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Picture reading failed!");
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);

    // Rows that could not be decoded: the picture keeps its size.
    EXPECT_NO_THROW(picture.LoadFromFile(unknown));
    EXPECT_EQ(picture.Image().size(), QSize(8, 2));
    ASSERT_EQ(ui.Messages.size(), 2u);
    EXPECT_EQ(ui.Messages[1].Text, "Picture reading failed!");
    EXPECT_EQ(beeps, 1);
    InstallBeepHook(oldBeep);
}

TEST(TTIFFBitMap, FilesEmbeddedDataAndRegistry)
{
    TempDir dir;
    TTIFFBitMap picture;
    picture.SetImage(Pattern(9, 5, false));
    picture.SaveToFile(dir.File("p.tif"));
    MemoryStream embedded;
    // Four foreign bytes put the picture at a position other than zero, so offsets counted from
    // the start of the whole stream would go wrong if the data relied on them.
    embedded.WriteU32(0xDEADBEEF);
    picture.WriteData(embedded);
    embedded.SetPosition(4);
    TTIFFBitMap fromData;
    fromData.ReadData(embedded);
    EXPECT_EQ(RgbBytes(fromData.Image()), RgbBytes(picture.Image()));
    // ReadData has to stop exactly behind its own bytes, since an enclosing format goes on reading
    // from there.
    EXPECT_EQ(embedded.Position(), embedded.Size());

    TTIFFBitMap::Register();
    // The lookup accepts the extension with a dot and in lower case, although it is stored as TIF;
    // the last lookup of the test uses the stored form.
    const PictureLoader* loader = FindPictureLoader(".tif");
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->Extension, "TIF");
    EXPECT_EQ(loader->Description, "TIF Image");
    EXPECT_EQ(RgbBytes(LoadPicture(dir.File("p.TIF"))), "");  // no such file: empty picture
    EXPECT_EQ(RgbBytes(LoadPicture(dir.File("p.tif"))), RgbBytes(picture.Image()));
    EXPECT_TRUE(LoadPicture(dir.File("p.png")).isNull());
    // The registration outlives the picture objects, so the test takes it back and does not leave
    // it to the tests that follow.
    TTIFFBitMap::Unregister();
    EXPECT_EQ(FindPictureLoader("TIF"), nullptr);
}

// ---- cross-checks with libtiff's tools and ImageMagick ----

namespace {

const std::string TOOLS = std::string(VORLAN_CHECKS_DIR) + "/tiff_tools.py";

// Runs a tool through the helper; a missing tool fails the test.
bool RunTool(const std::string& args)
{
    // Error output is merged into the pipe, so that a failure can show it. Paths are set in single
    // quotes for the shell and must not contain one themselves.
    std::string command = "/usr/bin/python3 '" + TOOLS + "' " + args + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return false;
    }
    std::string out;
    char buffer[4096];
    size_t n;
    // Reads to the end before closing: a tool with much output would otherwise block on a full
    // pipe or be cut off.
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        out.append(buffer, n);
    // release takes the pipe away from the unique_ptr, so it is closed once and its exit status
    // can be kept.
    int status = pclose(pipe.release());
    EXPECT_EQ(status, 0) << args << "\n" << out;
    return status == 0;
}

// The pixels ImageMagick decodes, as 8-bit RGB without alpha.
std::string MagickRgb(const std::string& file)
{
    std::string raw = file + ".rgb";
    // The rgb: format has no header, just three bytes to a pixel, so the file can be compared
    // directly with RgbBytes. A failed run has already been reported and gives an empty string.
    if (!RunTool("convert '" + file + "' -alpha off -depth 8 'rgb:" + raw + "'"))
        return {};
    return ReadFileBytes(raw);
}

// LoadFromFile raises nothing, so a file that cannot be read at all shows up here as an empty
// string.
std::string OurRgb(const std::string& file)
{
    TTIFFBitMap picture;
    picture.LoadFromFile(file);
    return RgbBytes(picture.Image());
}

}  // namespace

TEST(TTIFFBitMapCrossCheck, ReadsWhatLibtiffAndImageMagickWrite)
{
    TempDir dir;
    const std::string src = dir.File("src.ppm");
    const std::string noise = dir.File("noise.ppm");
    ASSERT_TRUE(Pattern(61, 37, false).save(QString::fromStdString(src), "PPM"));
    ASSERT_TRUE(Pattern(150, 120, true).save(QString::fromStdString(noise), "PPM"));
    // Sixteen colours survive the tools' colour reduction exactly, so their
    // colour maps hold multiples of 257 and no rounding rule is in question.
    const std::string posterised = dir.File("posterised.ppm");
    // x / 16 and y / 12 each run from 0 to 3, which gives 4 × 4 = 16 colours; the largest parts
    // are 240 and 220, so nothing overflows.
    QImage few(61, 37, QImage::Format_RGB888);
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 61; ++x)
            few.setPixel(x, y, qRgb((x / 16) * 80, (y / 12) * 70 + 10, (x / 16) * 20 + 3));
    ASSERT_TRUE(few.save(QString::fromStdString(posterised), "PPM"));
    struct Made {
        const char* Name;
        std::string Command;
        bool FourBitGrey;
    };
    auto file = [&](const char* name) { return "'" + dir.File(name) + "'"; };
    const Made made[] = {
        {"rgb.tif", "convert '" + src + "' -depth 8 -compress none " + file("rgb.tif"), false},
        {"rgb_lzw.tif", "convert '" + src + "' -depth 8 -compress lzw -define tiff:rows-per-strip=5 " + file("rgb_lzw.tif"),
         false},
        {"rgb_pred.tif",
         "convert '" + noise + "' -depth 8 -compress lzw -define tiff:predictor=2 " + file("rgb_pred.tif"), false},
        {"grey_pred.tif",
         "convert '" + src + "' -depth 8 -colorspace gray -compress lzw -define tiff:predictor=2 " + file("grey_pred.tif"),
         false},
        {"grey4.tif", "convert '" + src + "' -colorspace gray -depth 4 -compress none " + file("grey4.tif"), true},
        {"mono.tif", "convert '" + src + "' -monochrome -depth 1 -compress lzw " + file("mono.tif"), false},
        {"mono_white.tif",
         "convert '" + src + "' -monochrome -depth 1 -define tiff:photometric=min-is-white -compress none " +
             file("mono_white.tif"),
         false},
        {"rgba.tif",
         "convert '" + src + "' -depth 8 -alpha set -channel A -evaluate set 50% +channel -define tiff:alpha=unassociated "
             "-compress lzw -define tiff:predictor=2 " + file("rgba.tif"),
         false},
        {"pal8.tif", "convert '" + posterised + "' -colors 200 -type palette -compress lzw " + file("pal8.tif"), false},
        {"pal4.tif", "convert '" + posterised + "' -colors 16 -type palette -depth 4 -compress none " + file("pal4.tif"), false},
        {"cp_lzw.tif", "tiffcp -c lzw " + file("rgb.tif") + " " + file("cp_lzw.tif"), false},
        {"cp_pred.tif", "tiffcp -c lzw:2 -r 7 " + file("rgb.tif") + " " + file("cp_pred.tif"), false},
        {"cp_none.tif", "tiffcp -c none -r 3 " + file("rgb_pred.tif") + " " + file("cp_none.tif"), false},
        {"cp_noise.tif", "tiffcp -c lzw " + file("rgb_pred.tif") + " " + file("cp_noise.tif"), false},
        {"cp_mono.tif", "tiffcp -c lzw -r 4 " + file("mono_white.tif") + " " + file("cp_mono.tif"), false},
    };
    // The commands run in table order, and the tiffcp ones read files made by earlier entries such
    // as rgb.tif and mono_white.tif. Keep a source above its copies.
    for (const Made& m : made) {
        ASSERT_TRUE(RunTool(m.Command)) << m.Name;
        std::string expected = MagickRgb(dir.File(m.Name));
        // ImageMagick spreads the 4-bit level i as 17 i, while our reader gives 16 i + 15.
        // Dividing by 17 recovers the level: 51 is level 3 and becomes 63.
        if (m.FourBitGrey)
            for (char& c : expected)
                c = static_cast<char>(16 * (static_cast<uint8_t>(c) / 17) + 15);
        std::string ours = OurRgb(dir.File(m.Name));
        // Two empty strings would count as equal, so an empty result is caught separately.
        EXPECT_FALSE(ours.empty()) << m.Name;
        EXPECT_TRUE(ours == expected) << m.Name;
    }
}

TEST(TTIFFBitMapCrossCheck, ToolsReadWhatWeWrite)
{
    TempDir dir;
    // None of the widths 70, 45 and 30 fills whole 4-byte units, so the pictures have unused bits
    // or bytes at the end of each row.
    QImage mono(70, 33, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    QImage grey(45, 20, QImage::Format_Indexed8);
    grey.setColorTable(GreyRampTable());
    QImage palette(30, 17, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(200, 10, 10), qRgb(10, 200, 10), qRgb(10, 10, 200), qRgb(250, 250, 0)});
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 70; ++x) {
            mono.setPixel(x, y, (x * y + x / 3) % 5 == 0);
            if (x < 45 && y < 20)
                grey.setPixel(x, y, (x * 7 + y * 13) % 256);
            if (x < 30 && y < 17)
                palette.setPixel(x, y, (x + 2 * y) % 4);
        }
    struct Kind {
        const char* Name;
        QImage Image;
    };
    const Kind kinds[] = {
        {"mono", mono},
        {"grey", grey},
        {"palette", palette},
        {"rgb", Pattern(61, 37, false)},
        {"noise", Pattern(200, 130, true)},
    };
    for (const Kind& k : kinds)
        for (bool compressed : {false, true}) {
            std::string name = dir.File(std::string(k.Name) + (compressed ? "_lzw.tif" : ".tif"));
            TTIFFBitMap picture;
            picture.SetImage(k.Image);
            picture.SetCompressed(compressed);
            picture.SaveToFile(name);
            // With -D tiffinfo also reads and decompresses the strips, so this checks more than
            // the directory.
            EXPECT_TRUE(RunTool("tiffinfo -D '" + name + "'")) << name;
            EXPECT_TRUE(MagickRgb(name) == RgbBytes(k.Image)) << name;
            // libtiff decodes our LZW: its uncompressed copy reads back equal.
            std::string plain = name + ".plain.tif";
            ASSERT_TRUE(RunTool("tiffcp -c none '" + name + "' '" + plain + "'")) << name;
            EXPECT_TRUE(OurRgb(plain) == RgbBytes(k.Image)) << name;
        }
}

// Pictures of more than a megabyte: the writer's buffer goes out several
// times and the reader's window moves along the file. libtiff copies every
// strip of them.
TEST(TTIFFBitMapCrossCheck, ToolsReadLargePictures)
{
    TempDir dir;
    QImage mono(4001, 2300, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    std::mt19937 gen(3);
    for (int y = 0; y < mono.height(); ++y)
        for (int i = 0; i < mono.bytesPerLine(); ++i)
            mono.scanLine(y)[i] = static_cast<uchar>(y % 50 < 40 ? gen() : 0xF0);
    const QImage rgb = Pattern(700, 600, true);
    for (const QImage& image : {mono, rgb})
        for (bool compressed : {false, true}) {
            const std::string name = dir.File("big" + std::to_string(image.depth()) + (compressed ? "_lzw.tif" : ".tif"));
            TTIFFBitMap picture;
            picture.SetImage(image);
            picture.SetCompressed(compressed);
            ASSERT_TRUE(picture.SaveToFile(name));
            // A 4001-pixel row packs into 501 bytes, which makes 1,152,300 for 2300 rows, and the
            // colour picture has 1,260,000. Both exceed 1,048,576; smaller sizes would no longer
            // test what this test is for.
            ASSERT_GT(std::filesystem::file_size(name), 1u << 20) << name;
            EXPECT_TRUE(OurRgb(name) == RgbBytes(image)) << name;
            const std::string copy = name + ".copy.tif";
            ASSERT_TRUE(RunTool("tiffcp -c none '" + name + "' '" + copy + "'")) << name;
            EXPECT_TRUE(OurRgb(copy) == RgbBytes(image)) << name;
        }
}

// libtiff warns about every tag its codec does not know; the Predictor tag
// is known only to LZW strips.
TEST(TTIFFBitMapCrossCheck, TiffinfoReadsOurFilesWithoutWarnings)
{
    const std::string tiffinfo = "/usr/bin/tiffinfo";
    // A missing tool is a failure here and not a skipped test, so the check cannot drop out
    // unnoticed.
    ASSERT_TRUE(std::filesystem::exists(tiffinfo)) << "tiffinfo is not installed (libtiff-tools)";
    TempDir dir;
    QImage mono(20, 9, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(0);
    for (const QImage& image : {mono, Pattern(13, 7, false)})
        for (bool compressed : {false, true}) {
            const std::string name = dir.File("w" + std::to_string(image.depth()) + (compressed ? "_lzw.tif" : ".tif"));
            TTIFFBitMap picture;
            picture.SetImage(image);
            picture.SetCompressed(compressed);
            ASSERT_TRUE(picture.SaveToFile(name));
            const std::string bytes = ReadFileBytes(name);
            bool predictor = false;
            // Walks the entries from byte 10, which relies on our writer placing the directory
            // directly behind the header.
            for (uint32_t i = 0; i < U16At(bytes, 8); ++i)
                predictor = predictor || U16At(bytes, 10 + 12 * i) == 317;
            EXPECT_EQ(predictor, compressed) << name;

            // Standard output goes away; what is left is libtiff's stderr.
            const std::string command = tiffinfo + " -D '" + name + "' 2>&1 >/dev/null";
            // In the command above the order of the redirections counts: error output is joined to
            // the pipe first, and then standard output alone is sent away. The other way round
            // both would vanish and the test could not see a warning.
            std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
            ASSERT_TRUE(pipe);
            std::string warnings;
            char buffer[1024];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
                warnings.append(buffer, n);
            // The exit status is checked as well, since a tool that failed silently would also
            // leave warnings empty.
            EXPECT_EQ(pclose(pipe.release()), 0) << name;
            EXPECT_EQ(warnings, "") << name;
        }
}
