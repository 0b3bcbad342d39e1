/*
 * Checks that a picture is stored as a 32-bit size followed by a BMP file image, with a size of
 * zero standing for no picture, and that damaged data raises EReadError.
 */
#include "foundation/persistence/TBmpSt.h"

#include "platform/core/Exception.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(TBmpSt, SizedBmpFormRoundTrip)
{
    TBmpSt bmp;
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    image.setPixel(2, 1, qRgb(200, 100, 50));
    bmp.SetImage(image);
    MemoryStream ms;
    bmp.SaveData(ms);
    // The extra byte after the picture shows whether loading stops at the right place. It also
    // explains the 5 below: 4 bytes of size prefix plus this one.
    ms.WriteU8(0x5A);
    std::string bytes = ms.Bytes();
    int32_t size;
    std::memcpy(&size, bytes.data(), 4);
    ASSERT_EQ(size_t(size) + 5, bytes.size());
    EXPECT_EQ(bytes.substr(4, 2), "BM");

    TBmpSt back;
    ms.SetPosition(0);
    back.LoadData(ms);
    EXPECT_EQ(ms.ReadU8(), 0x5A) << "the picture's bytes are consumed exactly";
    ASSERT_EQ(back.Width(), 3);
    EXPECT_EQ(back.Image().pixel(2, 1), qRgb(200, 100, 50));
}

TEST(TBmpSt, EmptyAndDamagedForms)
{
    TBmpSt empty;
    MemoryStream ms;
    empty.SaveData(ms);
    EXPECT_EQ(ToHex(ms.Bytes()), "00 00 00 00");
    ms.SetPosition(0);
    empty.LoadData(ms);
    EXPECT_TRUE(empty.Empty());

    // In turn: a size far beyond the two bytes present, a negative size of -2, and a size that
    // fits but whose four bytes are not a BMP.
    for (const char* hex : {"ff ff ff 7f 42 4d", "fe ff ff ff", "04 00 00 00 01 02 03 04"}) {
        TBmpSt bmp;
        MemoryStream bad(HexBytes(hex));
        EXPECT_THROW(bmp.LoadData(bad), EReadError) << hex;
    }
}
