// The layer stores we write, read by an independent reader written in
// Python from the byte tables of the store alone (tests/checks/
// store_reader.py): a plain merge of two stores holds exactly the objects of
// both, and every kind of record reads the same through that reader as
// through the store's own.

#include "tests/tools/layermanager/TManLayersMergeFixture.h"

#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TTalvLayer.h"
#include "tests/mapmodel/notes/NoteLayerTestSupport.h"
#include "tests/support/PythonTool.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <random>

namespace {

const std::string READER = std::string(VORLAN_CHECKS_DIR) + "/store_reader.py";

// An ASSERT needs a void function, so a parse failure is only recorded here and the caller gets an
// empty object. The path goes between single quotes because the store names hold an ampersand, as
// in участки.q&z; it must hold no single quote itself.
QJsonObject RunReader(const std::string& options, const std::string& storeFile)
{
    const std::string json = RunPythonTool(READER, options + " '" + storeFile + "'");
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return doc.object();
}

// Works for objects only: toObject turns a number, an array or a missing value into an empty
// object, and all of these would print as {}. QJsonObject keeps its keys in order, so equal
// objects give equal strings whatever order the keys were set in.
std::string Compact(const QJsonValue& v)
{
    return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).toStdString();
}

// The store as the reader sees it: its kind and its objects, each as a
// string (keys sorted), in sorted order so that stores compare as multisets.
struct StoreObjects {
    int Kind = -1;
    std::vector<std::string> Objects;
};

StoreObjects ReadObjects(const std::string& storeFile)
{
    QJsonObject store = RunReader("--objects", storeFile);
    EXPECT_TRUE(store["problems"].toArray().isEmpty()) << storeFile << ": "
                                                        << Compact(QJsonObject{{"p", store["problems"]}});
    StoreObjects out;
    // A failed run has no kind and no objects, so it reads as -1 and an empty list; the size
    // checks in the tests keep two empty lists from passing as equal stores.
    out.Kind = store["kind"].toInt(-1);
    for (const QJsonValue& o : store["objects"].toArray())
        out.Objects.push_back(Compact(o));
    std::sort(out.Objects.begin(), out.Objects.end());
    return out;
}

std::vector<std::string> MultisetUnion(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    // Both inputs must be sorted, as ReadObjects leaves them. std::merge keeps each copy: x in a
    // and x in b give x, x, where std::set_union would give a single x and hide a lost duplicate.
    // The result is sorted too and compares directly with the store read after the merge.
    std::vector<std::string> all;
    std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(all));
    return all;
}

// Small outlines of 3 to 12 vertices spread over 2 km in X, so that the
// stores fill several blocks and split.
std::vector<TAMObject> ScatteredOutlines(uint32_t seed, int count, int32_t firstCode)
{
    // The fixed seed makes runs repeatable, but the standard leaves the distributions' algorithm
    // to the library, so the coordinates may differ between platforms. Tests have to compare with
    // what was read back, not with literal coordinates.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> at(0, 200000);
    std::uniform_int_distribution<int> vertices(3, 12);
    std::vector<TAMObject> out;
    for (int i = 0; i < count; ++i) {
        const double x = at(rng), y = at(rng);
        std::vector<PointSpec> points;
        // A regular polygon of radius 300 around the drawn centre: with n = 4 the vertices lie at
        // (x + 300, y), (x, y + 300), (x - 300, y) and (x, y - 300), apart from rounding.
        const int n = vertices(rng);
        for (int k = 0; k < n; ++k)
            points.push_back({x + 300 * std::cos(k * 2 * M_PI / n), y + 300 * std::sin(k * 2 * M_PI / n)});
        out.push_back(MakeOutline(points, firstCode + i));
    }
    return out;
}

std::vector<TAMObject> ScatteredSigns(uint32_t seed, int count, int32_t firstCode)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> at(-100000, 100000);
    std::uniform_real_distribution<double> angle(-M_PI, M_PI);
    std::vector<TAMObject> out;
    for (int i = 0; i < count; ++i)
        out.push_back(MakeSign(at(rng), at(rng), angle(rng), i % 17, firstCode + i));
    return out;
}

// Takes the object by value, so the caller's one stays without a card. The six numbers are three
// x, y pairs: Described prints {5, 6, 7, 8, -9, 10} as [[5,6],[7,8],[-9,10]], and only when
// KeptAside is set.
TAMObject WithCard(TAMObject object, const std::array<int32_t, 6>& card)
{
    object.SetCardKept(true);
    object.SaveArea() = card;
    object.SetKeptAside(true);
    return object;
}

} // namespace

TEST_F(LayerMerge, APlainMergeHoldsExactlyTheObjectsOfBothStores)
{
    std::vector<TAMObject> plots = ScatteredOutlines(1, 400, 100);
    plots.push_back(WithCard(MakeOutline({{0, 0}, {900, 0}, {900, 900}, {0, 900}}, 11), {5, 6, 7, 8, -9, 10}));
    plots.push_back(MakeOutline({{10, 10}, {500, 10, 2.5}, {500, 500, 0.75}, {10, 500}}, 12));
    Fill(*Plots, std::move(plots));
    std::vector<PointSpec> line;
    for (int i = 0; i < 8000; ++i)
        line.push_back({double(1000 + i * 7), double(i % 2 ? 50 : -50)});
    std::vector<TAMObject> blocks = ScatteredOutlines(2, 400, 1000);
    // Cut into three records of 3968, 3968 and 64 points, one block each.
    blocks.push_back(MakeOutline(line, 20));
    // The same object as one in the other store: the union keeps both.
    blocks.push_back(MakeOutline({{10, 10}, {500, 10, 2.5}, {500, 500, 0.75}, {10, 500}}, 12));
    Fill(*Blocks, std::move(blocks));

    const std::string target = Dir.File("участки.q&z");
    // Read before the window opens, since the merge rewrites this very file.
    const StoreObjects before = ReadObjects(target);
    const StoreObjects source = ReadObjects(Dir.File("кварталы.q&z"));
    // The fixture puts one object in участки and two in кварталы. So 1 + 400 + 2 = 403, and 2 +
    // 400 + 3 + 1 = 406, the long line counting as its three records.
    ASSERT_EQ(before.Objects.size(), 403u);
    ASSERT_EQ(source.Objects.size(), 406u);

    std::unique_ptr<TManLayers> window = Open(1);
    Select(*window, Plots);
    ChooseInLayerSetup(Blocks);
    window->miAddLayersClick();
    EXPECT_TRUE(Texts().empty());

    const StoreObjects after = ReadObjects(target);
    EXPECT_EQ(after.Kind, STORE_OUTLINE);
    EXPECT_EQ(after.Objects, MultisetUnion(before.Objects, source.Objects));
    EXPECT_EQ(ReadObjects(Dir.File("кварталы.q&z")).Objects, source.Objects);
    EXPECT_EQ(Plots->GetObjectCount(), 809);
    const QJsonObject whole = RunReader("", target);
    EXPECT_GT(whole["directory"].toArray().size(), 4) << "the merge spread over several blocks";
}

TEST_F(SignMerge, APlainMergeOfSignsHoldsExactlyTheSignsOfBoth)
{
    Fill(*Signs, ScatteredSigns(3, 300, 100));
    // More than a block holds (1142 signs), so the source has split.
    Fill(*Wells, ScatteredSigns(4, 1500, 5000));
    const StoreObjects before = ReadObjects(Dir.File("знаки.q&z"));
    const StoreObjects source = ReadObjects(Dir.File("колодцы.q&z"));
    // 1 + 300 and 2 + 1500: one sign and two wells come from the fixture.
    ASSERT_EQ(before.Objects.size(), 301u);
    ASSERT_EQ(source.Objects.size(), 1502u);

    std::unique_ptr<TManLayers> window = Open(1);
    Select(*window, Signs);
    Answer(0);
    window->miAddLayersClick();
    EXPECT_TRUE(Texts().empty());

    const StoreObjects after = ReadObjects(Dir.File("знаки.q&z"));
    EXPECT_EQ(after.Kind, STORE_SIGN);
    EXPECT_EQ(after.Objects, MultisetUnion(before.Objects, source.Objects));
}

namespace {

QJsonArray Xy(double x, double y)
{
    return QJsonArray{x, y};
}

QJsonObject Box(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    return {{"x_min", xMin}, {"y_min", yMin}, {"x_max", xMax}, {"y_max", yMax}};
}

// What the store's own reader made of a record, in the form the outside
// reader prints.
QJsonObject Described(const TAMObject& o)
{
    // The keys and value forms must match the reader's output exactly, since the whole strings are
    // compared: a key too many or too few fails the record. A kind with no case here yields just
    // kind and code.
    const RecordImage& im = o.Image();
    QJsonObject d{{"kind", int(o.Kind())}, {"code", o.GetCode()}};
    switch (o.Kind()) {
    case STORE_OUTLINE: {
        QJsonArray points, reals;
        for (int i = 0; i < o.Count(); ++i) {
            points.append(Xy(o.GetX(i), o.GetY(i)));
            // Sparse list of index and value pairs: for {0, 0}, {100, 0, 3.25}, {100, 100} it is
            // [[1,3.25]]. The key stays, with an empty array, when no point has a real above
            // REAL_EPSILON, whereas card is left out altogether when nothing is kept aside.
            if (o.GetReal(i) > REAL_EPSILON)
                reals.append(QJsonArray{i, o.GetReal(i)});
        }
        d["points"] = points;
        d["reals"] = reals;
        if (o.KeptAside()) {
            const auto& s = o.SaveArea();
            d["card"] = QJsonArray{Xy(s[0], s[1]), Xy(s[2], s[3]), Xy(s[4], s[5])};
        }
        d["flags"] = im.Word(OUT_FLAGS);
        d["size"] = im.Word(OUT_SIZE);
        d["stored_points"] = im.Word(OUT_COUNT);
        d["box"] = Box(im.Word(OUT_XMIN), im.Word(OUT_YMIN), im.Word(OUT_XMAX), im.Word(OUT_YMAX));
        break;
    }
    case STORE_SEGMENT:
        d["flags"] = im.Word(SEG_FLAGS);
        d["points"] = QJsonArray{Xy(im.Word(SEG_X1), im.Word(SEG_Y1)), Xy(im.Word(SEG_X2), im.Word(SEG_Y2))};
        break;
    case STORE_TEXT:
        d["flags"] = im.Word(TXT_FLAGS);
        d["size"] = im.Word(TXT_SIZE);
        d["length"] = im.Word(TXT_LENGTH);
        d["text"] = QString::fromStdString(o.Text());
        d["points"] = QJsonArray{Xy(im.Word(TXT_X1), im.Word(TXT_Y1)), Xy(im.Word(TXT_X2), im.Word(TXT_Y2))};
        break;
    case STORE_SIGN:
        d["flags"] = im.Word(SIGN_FLAGS);
        d["number"] = im.Word(SIGN_NUMBER);
        // SIGN_ANGLE counts 32-bit words like the other SIGN_ offsets, while DoubleAt takes bytes,
        // hence the factor 4. NOTE_ANGLE is passed as it stands because the NOTE_ offsets are
        // already in bytes.
        d["angle"] = im.DoubleAt(SIGN_ANGLE * 4);
        d["point"] = Xy(im.Word(SIGN_X), im.Word(SIGN_Y));
        break;
    case STORE_NOTE:
        d["size"] = im.I32At(NOTE_SIZE);
        d["length"] = im.I32At(NOTE_LENGTH);
        d["text"] = QString::fromStdString(o.Text());
        d["anchor"] = Xy(im.I32At(NOTE_ANCHOR_X), im.I32At(NOTE_ANCHOR_Y));
        d["target"] = Xy(im.I32At(NOTE_TARGET_X), im.I32At(NOTE_TARGET_Y));
        d["leader_attach"] = im.I32At(NOTE_ATTACH);
        d["height"] = im.I32At(NOTE_HEIGHT);
        d["angle"] = im.DoubleAt(NOTE_ANGLE);
        d["align"] = QJsonArray{im.Header[NOTE_HALIGN], im.Header[NOTE_VALIGN]};
        d["box"] = Box(im.I32At(NOTE_XMIN), im.I32At(NOTE_YMIN), im.I32At(NOTE_XMAX), im.I32At(NOTE_YMAX));
        d["kept"] = im.I32At(NOTE_KEPT);
        // The explicit length of 2 keeps zero bytes, which would end a plain C string: AB 01 gives
        // ab01 and two zeros give 0000.
        d["tail"] = QString::fromStdString(QByteArray(reinterpret_cast<const char*>(&im.Header[NOTE_EXTRA]), 2)
                                               .toHex()
                                               .toStdString());
        break;
    }
    return d;
}

TAMObject NoteWithTail(NoteValues values, uint8_t a, uint8_t b)
{
    TAMObject note = MakeNote(values);
    note.Image().Header[NOTE_EXTRA] = a;
    note.Image().Header[NOTE_EXTRA + 1] = b;
    return note;
}

} // namespace

// Each kind gets a store of its own. Both readers then read the same record and their two readings
// are compared as strings; the objects that were added enter the comparison only through their
// count.
TEST(StoreCrossCheck, EveryKindOfRecordReadsTheSameThroughBothReaders)
{
    TempDir dir;
    TAMObject hidden = MakeSegment(500, 10, 200, -40, 8);
    hidden.SetCardHidden(true);
    TAMObject flagged = WithCard(MakeOutline({{0, 0}, {100, 0, 3.25}, {100, 100}}, 5), {1, -2, 3, 4, 5, -6});
    flagged.SetCardHidden(true);
    flagged.SetAuxFlag2(true);
    // The numbers all differ from one another, so two swapped fields cannot go unnoticed.
    NoteValues note{.Code = 9, .Text = "Сноска №1", .AnchorX = 100, .AnchorY = 200, .TargetX = 300, .TargetY = -40,
                    .Attach = 5, .Height = 250, .Angle = 0.5, .HAlign = 6, .VAlign = 8,
                    .XMin = 90, .YMin = 190, .XMax = 400, .YMax = 260, .Kept = 77};
    NoteValues shortNote = note;
    shortNote.Text = "abcd";
    shortNote.Angle = -1.0;
    struct Case {
        uint8_t Kind;
        std::vector<TAMObject> Objects;
    };
    Case cases[] = {
        {STORE_OUTLINE,
         {MakeOutline({{-5, 7}, {30, 7}}, 4), flagged,
          WithCard(MakeOutline({{0, 0}, {10, 0}}, 6), {1, 2, 3, 4, 5, 6})}},
        {STORE_SEGMENT, {hidden, MakeSegment(-7, 3, 9, 3, 0)}},
        // Of 3, 4, 5 and no characters: records of 9, 9, 10 and 8 words.
        {STORE_TEXT,
         {MakeText(0, 0, 100, 20, "Дом", 1), MakeText(-10, 5, 90, 5, "ул.5", 2),
          MakeText(40, 40, 40, 90, "кв. 5", 3), MakeText(1, 2, 3, 4, "", 0)}},
        {STORE_SIGN, {MakeSign(100, -200, 1.25, 17, 3), MakeSign(-1, 1, -M_PI, 0, 0)}},
        {STORE_NOTE, {NoteWithTail(note, 0xAB, 0x01), NoteWithTail(shortNote, 0, 0)}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        const std::string name = dir.File("kind" + std::to_string(c.Kind) + ".&qz");
        {
            // Destroyed at the end of this block, before the Python reader and the second store
            // open the file.
            TTalvLayer store;
            store.CreateFiles(name, c.Kind);
            for (TAMObject& o : c.Objects)
                ASSERT_TRUE(store.AddObject(o, true));
        }
        const QJsonObject read = RunReader("", name);
        EXPECT_EQ(read["kind"].toInt(), c.Kind);
        EXPECT_TRUE(read["problems"].toArray().isEmpty());
        const QJsonArray objects = read["objects"].toArray();
        ASSERT_EQ(objects.size(), qsizetype(c.Objects.size()));
        TTalvLayer store;
        store.Open(name);
        for (const QJsonValue& v : objects) {
            QJsonObject outside = v.toObject();
            // The place comes from the outside reader, so no order of records is assumed. It must
            // be used before block and index are removed, and they are removed because Described
            // has no such keys.
            std::unique_ptr<TAMObject> own = store.ReadObject(outside["block"].toInt(), outside["index"].toInt());
            ASSERT_TRUE(own);
            outside.remove("block");
            outside.remove("index");
            EXPECT_EQ(Compact(outside), Compact(Described(*own)));
        }
    }
}
