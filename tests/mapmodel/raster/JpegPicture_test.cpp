// JPEG pictures: files that ImageMagick writes decode to the pixels libjpeg's
// own decoder gives; damaged bytes raise the load error; the registry finds
// the loaders of every picture format by extension.

#include "mapmodel/raster/JpegPicture.h"
#include "mapmodel/raster/MetafilePicture.h"
#include "mapmodel/raster/PictureFormats.h"
#include "mapmodel/raster/PictureLoaders.h"
#include "foundation/persistence/TBmp.h"
#include "platform/core/Exception.h"
#include "platform/files/BmpFile.h"
#include "platform/files/MemoryStream.h"
#include "tests/mapmodel/raster/PictureTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>

namespace {

struct JpegCase {
    const char* Name;
    const char* ConvertArgs; // picture source and options of ImageMagick
    int Width;
    int Height;
    bool Grey;
};

// Test names carry the case name, not the bytes of the case.
void PrintTo(const JpegCase& c, std::ostream* os) { *os << c.Name; }

const JpegCase JPEG_CASES[] = {
    {"Baseline420", "rose: -quality 75 -sampling-factor 2x2", 70, 46, false},
    {"Baseline444", "rose: -quality 95 -sampling-factor 1x1", 70, 46, false},
    {"Subsampled422OddSize", "-size 13x7 gradient:yellow-navy -sampling-factor 2x1", 13, 7, false},
    {"Grey", "rose: -colorspace Gray", 70, 46, true},
    {"Progressive", "rose: -interlace Plane -quality 60", 70, 46, false},
    {"OnePixel", "-size 1x1 xc:#3080C0", 1, 1, false},
};

class JpegCrossCheck : public testing::TestWithParam<JpegCase> {};

TEST_P(JpegCrossCheck, DecodesToTheSamePixelsAsDjpeg)
{
    const JpegCase& c = GetParam();
    TempDir dir;
    const std::string jpeg = dir.File("p.jpg");
    ASSERT_TRUE(RunJpegTool("make '" + jpeg + "' " + c.ConvertArgs));
    ASSERT_TRUE(RunJpegTool("djpeg '" + jpeg + "' '" + dir.File("p.rgb") + "'"));

    JpegPicture picture;
    picture.LoadFromFile(jpeg);
    ASSERT_EQ(picture.Image().width(), c.Width);
    ASSERT_EQ(picture.Image().height(), c.Height);
    EXPECT_EQ(picture.Image().format(), c.Grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    EXPECT_TRUE(RgbBytes(picture.Image()) == ReadFileBytes(dir.File("p.rgb"))) << "pixels differ from djpeg's";
}

INSTANTIATE_TEST_SUITE_P(JpegPicture, JpegCrossCheck, testing::ValuesIn(JPEG_CASES),
                         [](const testing::TestParamInfo<JpegCase>& info) { return std::string(info.param.Name); });

// The library's decoder refuses CMYK output to RGB; ImageMagick's own
// conversion is the reference, within rounding.
TEST(JpegPicture, CmykPictureMatchesImageMagickRgb)
{
    TempDir dir;
    const std::string jpeg = dir.File("cmyk.jpg");
    ASSERT_TRUE(RunJpegTool("make '" + jpeg + "' rose: -colorspace CMYK -quality 95"));
    ASSERT_TRUE(RunJpegTool("magick '" + jpeg + "' '" + dir.File("cmyk.rgb") + "'"));
    JpegPicture picture;
    picture.LoadFromFile(jpeg);
    const std::string ours = RgbBytes(picture.Image());
    const std::string magick = ReadFileBytes(dir.File("cmyk.rgb"));
    ASSERT_EQ(ours.size(), magick.size());
    int worst = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        worst = std::max(worst, std::abs(int(uint8_t(ours[i])) - int(uint8_t(magick[i]))));
    EXPECT_LE(worst, 2);
}

TEST(JpegPicture, FileCutShortKeepsTheDecodedRows)
{
    TempDir dir;
    const std::string jpeg = dir.File("p.jpg");
    ASSERT_TRUE(RunJpegTool("make '" + jpeg + "' rose: -quality 90"));
    const std::string whole = ReadFileBytes(jpeg);
    MemoryStream cut(std::string_view(whole).substr(0, whole.size() * 2 / 3));
    JpegPicture picture;
    picture.LoadFromStream(cut);
    EXPECT_EQ(picture.Image().size(), QSize(70, 46));
}

struct BrokenJpeg {
    const char* Name;
    std::string Hex;
};

void PrintTo(const BrokenJpeg& c, std::ostream* os) { *os << c.Name; }

std::string Repeat(const std::string& part, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

// Markers: SOI, a quantisation table of ones, a baseline frame header
// (precision 8, height, width, one component), a DC and an AC table of one
// code each, the scan header, EOI.
const std::string QUANT = "FF DB 00 43 00" + Repeat(" 01", 64);
const std::string TABLES = "FF C4 00 14 00 01" + Repeat(" 00", 16) + " FF C4 00 14 10 01" + Repeat(" 00", 16);
const std::string SCAN = "FF DA 00 08 01 01 00 00 3F 00  00 FF D9";

const BrokenJpeg BROKEN_JPEGS[] = {
    {"Empty", ""},
    {"NotAJpeg", "42 4D 00 00 00 00"},
    {"StartMarkerOnly", "FF D8"},
    {"ZeroWidth", "FF D8 " + QUANT + " FF C0 00 0B 08 00 10 00 00 01 01 11 00 " + TABLES + " " + SCAN},
    {"HugeSize", "FF D8 " + QUANT + " FF C0 00 0B 08 FD E8 FD E8 01 01 11 00 " + TABLES + " " + SCAN},
    {"FrameWithoutScan", "FF D8 FF C0 00 0B 08 00 10 00 10 01 01 11 00 FF D9"},
};

class JpegBroken : public testing::TestWithParam<BrokenJpeg> {};

TEST_P(JpegBroken, RaisesTheLoadErrorAndKeepsNoPicture)
{
    const std::string bytes = HexBytes(GetParam().Hex);
    MemoryStream stream(bytes);
    JpegPicture picture;
    EXPECT_THROW(picture.LoadFromStream(stream), EReadError);
    EXPECT_TRUE(picture.Image().isNull());
}

INSTANTIATE_TEST_SUITE_P(JpegPicture, JpegBroken, testing::ValuesIn(BROKEN_JPEGS),
                         [](const testing::TestParamInfo<BrokenJpeg>& info) { return std::string(info.param.Name); });

TEST(JpegPicture, MissingFileGivesNoPictureWithoutError)
{
    TempDir dir;
    JpegPicture picture;
    EXPECT_NO_THROW(picture.LoadFromFile(dir.File("none.jpg")));
    EXPECT_TRUE(picture.Image().isNull());
}

TEST(PictureFormats, RegistryServesEveryRasterExtension)
{
    RegisterPictureFormats();
    TempDir dir;
    QImage source = SolidImage(6, 4, qRgb(0, 0, 255));
    ASSERT_TRUE(source.save(QString::fromStdString(dir.File("p.bmp")), "BMP"));
    ASSERT_TRUE(RunJpegTool("make '" + dir.File("p.jpeg") + "' -size 6x4 xc:blue -quality 100"));
    ASSERT_TRUE(RunJpegTool("make '" + dir.File("p.TIFF") + "' -size 6x4 xc:blue -depth 8 -compress none"));

    for (const char* name : {"p.bmp", "p.jpeg", "p.TIFF"}) {
        QImage image = LoadPicture(dir.File(name));
        ASSERT_EQ(image.size(), QSize(6, 4)) << name;
        QRgb pixel = image.pixel(2, 2);
        EXPECT_LE(qRed(pixel), 2) << name;
        EXPECT_GE(qBlue(pixel), 253) << name;
    }
    for (const char* ext : {"JPG", "jpeg", ".tif", "Tiff", "BMP"})
        EXPECT_NE(FindPictureLoader(ext), nullptr) << ext;
    // Metafiles are no rasters: the picture layer reads their size itself.
    EXPECT_EQ(FindPictureLoader("WMF"), nullptr);
    // Bytes that are no BMP give no picture.
    WriteFileBytes(dir.File("bad.bmp"), "BM not really");
    EXPECT_TRUE(LoadPicture(dir.File("bad.bmp")).isNull());
}

// ---- pictures whose headers declare more pixels than the file holds ----

const std::string CORPUS = std::string(VORLAN_CHECKS_DIR) + "/../fuzz/corpus/";

// A small real JPEG with its frame header claiming another size, and
// optionally a comment of `padding` bytes making the file longer.
std::string JpegClaiming(int width, int height, size_t padding = 0)
{
    std::string bytes = ReadFileBytes(CORPUS + "JpegPicture/baseline_16x8.jpg");
    const size_t frame = bytes.find("\xFF\xC0");
    EXPECT_NE(frame, std::string::npos);
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width);
    if (padding > 0) {
        const size_t length = padding + 2;
        std::string comment = "\xFF\xFE";
        comment += char(length >> 8);
        comment += char(length);
        bytes.insert(2, comment + std::string(padding, 'c'));
    }
    return bytes;
}

std::string LoadError(const std::string& bytes)
{
    MemoryStream stream(bytes);
    JpegPicture picture;
    try {
        picture.LoadFromStream(stream);
    } catch (const EReadError& e) {
        EXPECT_TRUE(picture.Image().isNull());
        return e.what();
    }
    return {};
}

// The library fills what the file lacks, so the size a header claims is
// believed only up to 8192 pixels per byte of the file and 2^28 in all.
TEST(JpegPicture, ClaimedSizeIsBoundedByTheFileAndACap)
{
    const std::string small = JpegClaiming(16, 8);
    ASSERT_EQ(small.size(), 300u);
    // 1536 × 1600 is 8192 × 300 pixels: the most a 300-byte file can hold.
    MemoryStream edge(JpegClaiming(1536, 1600));
    JpegPicture picture;
    picture.LoadFromStream(edge);
    EXPECT_EQ(picture.Image().size(), QSize(1536, 1600));
    EXPECT_EQ(LoadError(JpegClaiming(1536, 1601)),
              "Файл JPEG повреждён: размер изображения 1536×1601 не согласуется с файлом");
    // 20000 × 20000 fits 60 KB by bytes but is above the cap.
    EXPECT_EQ(LoadError(JpegClaiming(20000, 20000, 60000)),
              "Файл JPEG повреждён: размер изображения 20000×20000 не поддерживается");
    for (const char* name : {"jpeg_huge_dimensions.jpg", "jpeg_progressive_huge_dimensions.jpg"})
        EXPECT_NE(LoadError(ReadFileBytes(CORPUS + "JpegPicture/" + name)).find("не согласуется с файлом"),
                  std::string::npos)
            << name;
}

// A BMP file: the 14-byte file header and a 40-byte (or, `core`, 12-byte)
// info header, then `data` bytes.
std::string BmpClaiming(int32_t width, int32_t height, int bitCount, uint32_t compression, size_t data,
                        bool core = false)
{
    std::string info;
    auto put = [&info](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            info += char(v >> (8 * i));
    };
    if (core) {
        put(12, 4), put(uint32_t(width), 2), put(uint32_t(height), 2), put(1, 2), put(uint32_t(bitCount), 2);
    } else {
        put(40, 4), put(uint32_t(width), 4), put(uint32_t(height), 4), put(1, 2), put(uint32_t(bitCount), 2);
        put(compression, 4), put(uint32_t(data), 4);
        info += std::string(16, '\0');
    }
    std::string file = "BM";
    const uint32_t size = uint32_t(14 + info.size() + data);
    for (uint32_t v : {size, 0u, uint32_t(14 + info.size())})
        for (int i = 0; i < 4; ++i)
            file += char(v >> (8 * i));
    return file + info + std::string(data, '\x01');
}

struct BmpBoundCase {
    const char* Name;
    std::string Bytes;
    bool Refused;
};

void PrintTo(const BmpBoundCase& c, std::ostream* os) { *os << c.Name; }

class BmpBound : public testing::TestWithParam<BmpBoundCase> {};

TEST_P(BmpBound, RefusesSizesTheFileCannotHold)
{
    const std::string& bytes = GetParam().Bytes;
    EXPECT_EQ(BmpDeclaresMorePixelsThanItHolds(bytes.data(), bytes.size()), GetParam().Refused);
}

// 24-bit rows of 10 pixels take 30 bytes, padded to 32; the last row may
// go without its padding. Run-length codes give 255 pixels per two bytes.
INSTANTIATE_TEST_SUITE_P(
    PictureFormats, BmpBound,
    testing::Values(BmpBoundCase{"RowsComplete", BmpClaiming(10, 10, 24, 0, 320), false},
                    BmpBoundCase{"LastRowUnpadded", BmpClaiming(10, 10, 24, 0, 9 * 32 + 30), false},
                    BmpBoundCase{"LastRowShort", BmpClaiming(10, 10, 24, 0, 9 * 32 + 29), true},
                    BmpBoundCase{"TopDown", BmpClaiming(10, -10, 24, 0, 320), false},
                    BmpBoundCase{"Bitfields", BmpClaiming(100, 1000, 16, 3, 100), true},
                    // 100 one-bit pixels: 13 bytes, padded to 16.
                    BmpBoundCase{"CoreHeader", BmpClaiming(100, 100, 1, 0, 99 * 16 + 13, true), false},
                    BmpBoundCase{"CoreHeaderShort", BmpClaiming(1000, 1000, 1, 0, 1600, true), true},
                    BmpBoundCase{"RunsWithinTheCodes", BmpClaiming(255, 100, 8, 1, 200), false},
                    BmpBoundCase{"RunsBeyondTheCodes", BmpClaiming(256, 100, 8, 1, 200), true},
                    BmpBoundCase{"FourBitRuns", BmpClaiming(15000, 15000, 4, 2, 1000), true},
                    // Run-length codes enough for 2^28 + 16384 pixels, and for 2^28 - 16384.
                    BmpBoundCase{"AboveTheCap", BmpClaiming(16384, 16385, 8, 1, 2200000), true},
                    BmpBoundCase{"BelowTheCap", BmpClaiming(16384, 16383, 8, 1, 2200000), false},
                    BmpBoundCase{"NoPixels", BmpClaiming(0, 5000, 24, 0, 0), false},
                    BmpBoundCase{"NoBmp", std::string("PK\x03\x04") + std::string(60, '\0'), false},
                    BmpBoundCase{"CutInTheHeader", BmpClaiming(5000, 5000, 24, 0, 0).substr(0, 20), false}),
    [](const testing::TestParamInfo<BmpBoundCase>& info) { return std::string(info.param.Name); });

// Every reader of BMP bytes refuses the fixtures with its load error.
TEST(PictureFormats, HugeBmpFixturesAreRefusedByEveryReader)
{
    RegisterPictureFormats();
    TempDir dir;
    for (const char* name : {"bmp_huge_dimensions.bin", "bmp_rle_huge_dimensions.bin"}) {
        const std::string embedded = ReadFileBytes(CORPUS + "TBmp/" + name);
        MemoryStream stream(embedded);
        TBmp bitmap;
        EXPECT_THROW(bitmap.LoadData(stream), EReadError) << name;
        const std::string file = dir.File("huge.bmp");
        WriteFileBytes(file, embedded.substr(4));
        EXPECT_THROW(LoadPicture(file), EReadError) << name;
    }
    // Bitmaps that hold their pixels still load.
    WriteFileBytes(dir.File("fits.bmp"), BmpClaiming(10, 10, 24, 0, 320));
    EXPECT_EQ(LoadPicture(dir.File("fits.bmp")).size(), QSize(10, 10));
}

struct MetafileCase {
    const char* Name;
    std::string Bytes;
    int Width; // 0: refused
    int Height;
};

void PrintTo(const MetafileCase& c, std::ostream* os) { *os << c.Name; }

class MetafileSize : public testing::TestWithParam<MetafileCase> {};

TEST_P(MetafileSize, ReadsTheScreenSizeOrRefuses)
{
    const MetafileCase& c = GetParam();
    MemoryStream stream(c.Bytes);
    MetafilePicture picture;
    if (c.Width == 0) {
        EXPECT_THROW(picture.LoadFromStream(stream), EReadError);
        EXPECT_TRUE(picture.Empty());
        return;
    }
    picture.LoadFromStream(stream);
    EXPECT_EQ(picture.Width(), c.Width);
    EXPECT_EQ(picture.Height(), c.Height);
}

INSTANTIATE_TEST_SUITE_P(
    MetafilePicture, MetafileSize,
    testing::Values(
        // 2 × 1 inches at 1440 units per inch.
        MetafileCase{"PlaceableWmf", PlaceableWmf(0, 0, 2880, 1440, 1440), 192, 96},
        MetafileCase{"PlaceableWmfZeroInch", PlaceableWmf(0, 0, 2880, 1440, 0), 0, 0},
        MetafileCase{"PlaceableWmfNoArea", PlaceableWmf(5, 5, 5, 5, 1440), 0, 0},
        // Frame of 5.08 × 2.54 cm.
        MetafileCase{"Emf", EmfHeader(0, 0, 5080, 2540, true), 192, 96},
        MetafileCase{"EmfWrongSignature", EmfHeader(0, 0, 5080, 2540, false), 0, 0},
        MetafileCase{"PlainWmfHasNoSize", std::string("\x01\x00\x09\x00\x00\x03", 6) + std::string(60, '\0'), 0,
                     0},
        MetafileCase{"Short", std::string("\xD7\xCD\xC6\x9A", 4), 0, 0}),
    [](const testing::TestParamInfo<MetafileCase>& info) { return std::string(info.param.Name); });

} // namespace
