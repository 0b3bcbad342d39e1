/*
 * Pins the stream layout of a double point and how loading copes with blocks shorter or longer
 * than expected.
 */
#include "foundation/geometry/TDoublePoint.h"

#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(TDoublePoint, FieldBlockIsXThenY)
{
    TDoublePoint p;
    p.X = 1.0;
    p.Y = -2.0;
    MemoryStream s;
    p.SaveToStream(s);
    EXPECT_EQ(ToHex(s.Bytes()), "10 00 00 00 00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 c0");

    // The first four bytes are the block length, low byte first: 10 hex is the 16 bytes of X and
    // Y. A field the block does not reach keeps its value, hence Y = 7 after 8 bytes, and bytes
    // past the sixteenth are ignored.
    struct Case {
        const char* Name;
        const char* Hex;
        double X, Y;
    } cases[] = {
        {"full block", "10 00 00 00 00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 c0", 1.0, -2.0},
        {"stops after X", "08 00 00 00 00 00 00 00 00 00 f0 3f", 1.0, 7.0},
        {"empty block keeps both", "00 00 00 00", 5.0, 7.0},
        {"longer block from a later version", "12 00 00 00 00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 c0 aa bb",
         1.0, -2.0},
    };
    for (const Case& c : cases) {
        TDoublePoint q;
        q.X = 5;
        q.Y = 7;
        MemoryStream in;
        in.WriteBytes(HexBytes(c.Hex));
        in.SetPosition(0);
        q.LoadFromStream(in);
        EXPECT_EQ(q.X, c.X) << c.Name;
        EXPECT_EQ(q.Y, c.Y) << c.Name;
        EXPECT_FALSE(q.Modified()) << c.Name;
    }
}
