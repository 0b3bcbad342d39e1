/*
 * Checks a grid layer that holds counts, a type and settings but draws nothing itself. The
 * settings test relies on the grid's record being the plain layer's record followed by the grid's
 * own bytes, so it cuts the common part off by length.
 */
#include "mapmodel/layers/TMapGrid.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

std::string HeaderBytes(TMapLayer& layer)
{
    MemoryStream stream;
    layer.SaveHeader(stream);
    return stream.Bytes();
}

} // namespace

TEST(TMapGrid, ObjectCountIsTheProductOfTheCounts)
{
    TMapGrid grid(nullptr);
    EXPECT_EQ(grid.GetObjectCount(), 0);
    grid.CountX = 12;
    grid.CountY = 8;
    EXPECT_EQ(grid.GetObjectCount(), 96);
}

// An unknown type takes the base class's name, which is asked from a plain layer rather than
// spelled out.
TEST(TMapGrid, KindNameByGridType)
{
    TMapGrid grid(nullptr);
    EXPECT_EQ(grid.GetKindName(), "Сетка планов");
    grid.GridType = GRID_COORDINATES;
    EXPECT_EQ(grid.GetKindName(), "Сетка координат");
    grid.GridType = 5;
    EXPECT_EQ(grid.GetKindName(), TMapLayer(nullptr).GetKindName());
}

// The extent reaches far beyond any coordinate in use, and Open succeeds without a file name.
TEST(TMapGrid, DrawsNothingAndCoversEverything)
{
    TMapGrid grid(nullptr);
    grid.CountX = 3;
    grid.CountY = 3;
    RecordingCanvas dc;
    TMapDrawParams params;
    params.DC = &dc;
    params.Frame = TRectDouble{100, 0, 100, 0};
    params.x2 = params.y2 = 100;
    params.Pass = 0;
    grid.Draw(params);
    EXPECT_TRUE(dc.Calls().empty());
    TRectDouble e = grid.GetExtent();
    EXPECT_EQ(e.TopX, 1.7e307);
    EXPECT_EQ(e.BottomX, -1.7e307);
    EXPECT_EQ(e.RightY, 1.7e307);
    EXPECT_EQ(e.LeftY, -1.7e307);
    EXPECT_FALSE(grid.StoreOpen());
    grid.Open();
    EXPECT_TRUE(grid.StoreOpen());
}

TEST(TMapGrid, SettingsRecordKeepsEveryByte)
{
    TMapLayer plain(nullptr);
    const size_t base = HeaderBytes(plain).size();
    TMapGrid defaults(nullptr);
    std::string record = HeaderBytes(defaults).substr(base);
    ASSERT_EQ(record.size(), 428u);
    // Defaults of the reserved bytes: 9 after the font, 3 at the very end.
    EXPECT_EQ(uint8_t(record[416]), 9);
    EXPECT_EQ(uint8_t(record[427]), 3);
    EXPECT_EQ(uint8_t(record[425]), 0); // grid type

    // Every byte of a record another writer left (text padding, reserved
    // values) goes back out unchanged.
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = char((i * 37 + 11) & 0xFF);
    record[0] = 5;           // system name: 5 of 200 characters used
    // The pattern would put 116 here, (245 × 37 + 11) mod 256, more than the 20 characters the
    // field holds.
    record[201 + 32 + 12] = 3; // reserved text: 3 of 20
    const size_t font = 201 + 32 + 12 + 21 + 2;
    record[font] = 5; // face name length
    // The common part stays valid; only the grid's own bytes carry the pattern.
    const std::string header = HeaderBytes(defaults).substr(0, base);
    MemoryStream in;
    in.WriteBuffer(header.data(), header.size());
    in.WriteBuffer(record.data(), record.size());
    in.SetPosition(0);
    TMapGrid grid(nullptr);
    grid.LoadHeader(in);
    // The pattern gives 120 here, so a type without a meaning of its own is kept as read.
    EXPECT_EQ(grid.GridType, uint8_t(record[425]));
    EXPECT_EQ(ToHex(HeaderBytes(grid).substr(base)), ToHex(record));
}
