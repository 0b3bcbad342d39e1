// A store whose writes stop part-way through an add that splits a block
// (as when the program is killed): reopened, it must hold every object
// stored before, each once and intact, and take further adds.

#include "mapmodel/store/TTalvLayer.h"

#include "platform/files/FileStream.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <set>

namespace {

// What the writes of one run may still put on disk, and where each went.
struct WriteBudget {
    int64_t Left = INT64_MAX;
    bool Stopped = false;
    std::vector<std::pair<int64_t, int64_t>> Calls; // offset, length
};

constexpr int64_t PAGE = 4096;

// The bytes of a write of `length` at `offset` that land when only `left`
// bytes may: a killed process's write stops at a page boundary of the file
// (the kernel copies whole pages and looks for the kill between them).
int64_t Landed(int64_t offset, int64_t length, int64_t left)
{
    if (length <= left)
        return length;
    int64_t end = (offset + left) / PAGE * PAGE;
    return end > offset ? end - offset : 0;
}

class StoppingStream : public Stream {
public:
    StoppingStream(std::unique_ptr<Stream> inner, WriteBudget& budget) : FInner(std::move(inner)), FBudget(budget)
    {
    }
    size_t Read(void* buffer, size_t count) override { return FInner->Read(buffer, count); }
    size_t Write(const void* buffer, size_t count) override
    {
        if (FBudget.Stopped)
            return 0;
        int64_t offset = FInner->Position();
        FBudget.Calls.emplace_back(offset, int64_t(count));
        int64_t landed = Landed(offset, int64_t(count), FBudget.Left);
        if (landed < int64_t(count))
            FBudget.Stopped = true;
        FBudget.Left -= landed;
        return landed > 0 ? FInner->Write(buffer, size_t(landed)) : 0;
    }
    int64_t Seek(int64_t offset, SeekOrigin origin) override { return FInner->Seek(offset, origin); }
    int64_t Size() override { return FInner->Size(); }
    void SetSize(int64_t size) override
    {
        if (FBudget.Stopped)
            throw EWriteError(Name());
        FInner->SetSize(size);
    }
    std::string Name() const override { return FInner->Name(); }

private:
    std::unique_ptr<Stream> FInner;
    WriteBudget& FBudget;
};

class StoppingLayer : public TTalvLayer {
public:
    explicit StoppingLayer(WriteBudget& budget) : FBudget(budget) {}

protected:
    std::unique_ptr<Stream> OpenStoreFile(const std::string& name, FileMode mode) override
    {
        return std::make_unique<StoppingStream>(TTalvLayer::OpenStoreFile(name, mode), FBudget);
    }

private:
    WriteBudget& FBudget;
};

struct Expected {
    RecordImage Image;
    std::vector<PointSpec> Points;
};

// Code → how often the store holds it; every copy must match `expected`.
std::map<int32_t, int> ReadAll(TTalvLayer& store, const std::map<int32_t, Expected>& expected)
{
    std::map<int32_t, int> seen;
    for (int b = 0; b < store.Count(); ++b) {
        store.SelectBlock(b);
        int32_t n = store.CurrentCount();
        // With the cursor, record after record, as the layers draw.
        for (int32_t i = 0; i < n; ++i) {
            auto object = std::make_unique<TAMObject>();
            if (store.StoreKind() == STORE_OUTLINE) {
                store.ReadOutlineHeader(*object);
                store.ReadPoints(*object);
            } else {
                store.ReadSegment(*object);
            }
            object->SetKind(uint8_t(store.StoreKind()));
            int32_t code = object->GetCode();
            ++seen[code];
            auto it = expected.find(code);
            if (it == expected.end()) {
                ADD_FAILURE() << "unknown object " << code << " in block " << b;
                continue;
            }
            int bytes = HeaderBytes(store.StoreKind());
            EXPECT_EQ(0, std::memcmp(object->Image().Header.data(), it->second.Image.Header.data(), size_t(bytes)))
                << "object " << code;
            if (store.StoreKind() == STORE_OUTLINE) {
                EXPECT_TRUE(SamePoints(PointsOf(*object), it->second.Points)) << "object " << code;
            }
        }
    }
    return seen;
}

struct Scenario {
    const char* Name;
    uint16_t Kind;
    int Split; // the split to stop inside: 1 = the first
    std::function<TAMObject(int32_t)> Make;
};

void PrintTo(const Scenario& scenario, std::ostream* os)
{
    *os << scenario.Name;
}

// Spread keys, so that the records staying in a split block and those
// leaving it alternate within it.
int32_t KeyOf(int32_t code)
{
    return (code * 7919) % 1000 * 100;
}

TAMObject BigOutline(int32_t code)
{
    std::vector<PointSpec> points;
    for (int i = 0; i < 300; ++i)
        points.push_back({double(KeyOf(code) + (i % 2) * 10), double(code * 1000 + i), 0});
    return MakeOutline(points, code);
}

TAMObject Segment(int32_t code)
{
    return MakeSegment(KeyOf(code), code, KeyOf(code) + 40, code + 5, code);
}

class StoreStoppedInSplit : public testing::TestWithParam<Scenario> {};

TEST_P(StoreStoppedInSplit, KeepsEveryStoredObjectOnceAtEveryStop)
{
    const Scenario& sc = GetParam();
    TempDir dir;
    std::string name = dir.File("layer.q&z");
    std::string dirName = dir.File("layer.&qz");

    // Objects up to the one whose add makes the chosen split.
    std::map<int32_t, Expected> expected;
    std::string dirBefore, dataBefore;
    int32_t splitting = -1;
    {
        TTalvLayer store;
        store.CreateFiles(name, sc.Kind);
        int splits = 0;
        for (int32_t code = 1; splitting < 0; ++code) {
            ASSERT_LT(code, 5000);
            std::string d = ReadFileBytes(dirName), q = ReadFileBytes(name);
            int before = store.Count();
            TAMObject object = sc.Make(code);
            ASSERT_TRUE(store.AddObject(object, false));
            if (store.Count() > before && ++splits == sc.Split) {
                splitting = code;
                dirBefore = d;
                dataBefore = q;
            } else {
                expected[code] = {object.Image(), PointsOf(object)};
            }
        }
    }
    auto restore = [&] {
        WriteFileBytes(dirName, dirBefore);
        WriteFileBytes(name, dataBefore);
    };

    // The whole add once, to learn its writes and what it stores.
    WriteBudget all;
    {
        restore();
        StoppingLayer store(all);
        store.Open(name);
        TAMObject object = sc.Make(splitting);
        ASSERT_TRUE(store.AddObject(object, false));
        expected[splitting] = {object.Image(), PointsOf(object)};
    }
    int64_t total = 0;
    for (auto& call : all.Calls)
        total += call.second;

    // Every stop N across the add; stops that land the same bytes are run
    // once.
    std::set<std::pair<size_t, int64_t>> done;
    int pendingSeen = 0;
    for (int64_t n = 0; n <= total; ++n) {
        std::pair<size_t, int64_t> key{all.Calls.size(), 0};
        int64_t left = n;
        for (size_t c = 0; c < all.Calls.size(); ++c) {
            int64_t landed = Landed(all.Calls[c].first, all.Calls[c].second, left);
            if (landed < all.Calls[c].second) {
                key = {c, landed};
                break;
            }
            left -= landed;
        }
        if (!done.insert(key).second)
            continue;
        SCOPED_TRACE("stopped after " + std::to_string(n) + " bytes");
        restore();
        bool stored = false;
        {
            WriteBudget budget;
            budget.Left = n;
            StoppingLayer store(budget);
            store.Open(name);
            TAMObject object = sc.Make(splitting);
            try {
                stored = store.AddObject(object, false);
            } catch (const Exception&) {
            }
            EXPECT_EQ(stored, n >= total);
        }
        auto check = [&](TTalvLayer& store) {
            std::map<int32_t, int> seen = ReadAll(store, expected);
            int64_t read = 0;
            for (auto [code, times] : seen)
                read += times;
            EXPECT_EQ(store.GetObjectCount(), read);
            for (const auto& [code, e] : expected) {
                if (code == splitting) {
                    EXPECT_LE(seen[code], 1) << "object " << code;
                } else {
                    EXPECT_EQ(seen[code], 1) << "object " << code;
                }
            }
            if (stored) {
                EXPECT_EQ(seen[splitting], 1);
            }
        };
        {
            // Nothing can be written: the store is read as it stands, an
            // unfinished split through its staged image.
            WriteBudget none;
            none.Left = 0;
            StoppingLayer store(none);
            store.Open(name);
            pendingSeen += store.SplitPending() ? 1 : 0;
            // A finished split leaves nothing that looks staged.
            if (stored) {
                EXPECT_FALSE(store.SplitPending());
            }
            check(store);
        }
        {
            TTalvLayer store;
            store.Open(name);
            EXPECT_FALSE(store.SplitPending());
            check(store);
            TAMObject more = sc.Make(90000);
            ASSERT_TRUE(store.AddObject(more, false));
            expected[90000] = {more.Image(), PointsOf(more)};
        }
        {
            TTalvLayer store;
            store.Open(name);
            check(store);
            EXPECT_EQ(ReadAll(store, expected)[90000], 1);
        }
        expected.erase(90000);
    }
    // The stops inside the cut of the old block are recovered from the
    // staged image.
    EXPECT_GT(pendingSeen, 0);
    EXPECT_GT(done.size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Splits, StoreStoppedInSplit,
                         testing::Values(Scenario{"FirstOutlineSplit", STORE_OUTLINE, 1, BigOutline},
                                         Scenario{"ThirdOutlineSplit", STORE_OUTLINE, 3, BigOutline},
                                         Scenario{"FirstSegmentSplit", STORE_SEGMENT, 1, Segment}),
                         [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.Name); });

TEST(StoreDirectory, WrittenFieldByFieldLittleEndian)
{
    TempDir dir;
    std::string name = dir.File("d.q&z");
    TTalvLayer store;
    store.CreateFiles(name, STORE_SIGN);
    TAMObject sign = MakeSign(0x01020304, 5, 0, 1, 7);
    ASSERT_TRUE(store.AddObject(sign, false));
    // Kind 4, then {key low, key high, smallest X, largest X, 0}.
    EXPECT_EQ(ToHex(ReadFileBytes(dir.File("d.&qz"))),
              ToHex(HexBytes("04 00  01 00 00 80  ff ff ff 7f  04 03 02 01  04 03 02 01  00 00 00 00")));
}

} // namespace
