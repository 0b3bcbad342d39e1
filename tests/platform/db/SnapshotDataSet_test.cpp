/*
 * Drives SnapshotDataSet, whose rows come from a loader callback or from one fixed SnapshotData,
 * through opening, refreshing, refused edits and destruction. The refresh tests have loaders that
 * capture local variables by reference, so changing a variable between Open and Refresh makes the
 * next load return something else.
 */
#include "platform/db/SnapshotDataSet.h"

#include <gtest/gtest.h>

namespace {

FieldDesc Column(const char* name, FieldType type)
{
    FieldDesc d;
    d.Name = name;
    d.Type = type;
    return d;
}

TEST(SnapshotDataSet, ValuesTakeTheirColumnTypesAndRefreshRunsTheLoaderAgain)
{
    int runs = 0;
    std::vector<std::vector<QVariant>> rows = {
        {QVariant(qlonglong(7)), QVariant(QString("2004-03-17")), QVariant(QString("a"))},
        {QVariant(qlonglong(8))}, // missing values read null
    };
    // The raw values differ from the column types: the 64-bit 7 has to come out as Int, and the
    // text 2004-03-17 as a date shown as 17.03.2004.
    SnapshotDataSet s([&] {
        ++runs;
        return SnapshotData{{Column("N", FieldType::Integer), Column("D", FieldType::Date),
                                Column("T", FieldType::String)},
            rows};
    });
    s.Open();
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(s.RecordCount(), 2);
    EXPECT_EQ(s.Fields(0).AsVariant().typeId(), QMetaType::Int);
    EXPECT_EQ(s.Fields(1).AsText(), "17.03.2004");
    EXPECT_TRUE(s.Fields(0).ReadOnly());
    s.Next();
    EXPECT_TRUE(s.Fields(1).IsNull());
    EXPECT_TRUE(s.Fields(2).IsNull());

    // Fewer rows now: the current record is taken into the new count.
    rows = {{QVariant(qlonglong(9)), QVariant(), QVariant()}};
    // Next left the cursor on record 2, so RecNo has to come down to 1.
    s.Refresh();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(s.RecordCount(), 1);
    EXPECT_EQ(s.RecNo(), 1);
    EXPECT_EQ(s.Fields(0).AsInteger(), 9);
    EXPECT_THROW(s.Edit(), EDatabaseError);
    EXPECT_THROW(s.Delete(), EDatabaseError);
}

TEST(SnapshotDataSet, RefreshWithOtherColumnsKeepsTheRowsItHad)
{
    SnapshotData first{{Column("A", FieldType::Integer)}, {{QVariant(1)}, {QVariant(2)}}};
    bool other = false;
    SnapshotDataSet s([&] {
        if (!other)
            return first;
        return SnapshotData{{Column("B", FieldType::Integer)}, {{QVariant(3)}}};
    });
    s.Open();
    other = true;
    // The second load offers B in place of A. The old rows must survive the refusal, so A still
    // reads 1.
    EXPECT_THROW(s.Refresh(), EDatabaseError);
    EXPECT_EQ(s.RecordCount(), 2);
    EXPECT_EQ(s.FieldByName("A").AsInteger(), 1);
}

TEST(SnapshotDataSet, ALoaderErrorLeavesItClosed)
{
    // The return type is spelled out because a lambda that only throws would be deduced as void.
    SnapshotDataSet s([]() -> SnapshotData { throw EDatabaseError("нет"); });
    EXPECT_THROW(s.Open(), EDatabaseError);
    EXPECT_FALSE(s.Active());
    SnapshotDataSet fixed(SnapshotData{{Column("A", FieldType::String)}, {{QVariant(QString("x"))}}});
    fixed.Open();
    EXPECT_THROW(fixed.SetData({}), EDatabaseError);
    fixed.Refresh(); // fixed rows stay
    EXPECT_EQ(fixed.Fields(0).AsText(), "x");
}

} // namespace

// A dataset destroyed while open closes without its handlers: their owners
// (a window, a form) may be gone already.
TEST(SnapshotDataSet, DestroyedWhileOpenRunsNoHandler)
{
    auto closes = std::make_unique<int>(0);
    auto s = std::make_unique<SnapshotDataSet>(SnapshotData{{Column("A", FieldType::Integer)}, {{QVariant(1)}}});
    s->AddHandler(DataSetEvent::BeforeClose, [counter = closes.get()](DataSet&) { ++*counter; });
    s->Open();
    // The handler holds a raw pointer to this counter. Freeing it first means that a handler run
    // by the destructor would write to freed memory, which a memory checker reports.
    closes.reset();
    s.reset();
}
