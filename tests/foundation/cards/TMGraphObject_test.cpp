// The common part of the data-card elements: the stored record of every
// element class, the class codes a list creates them by, the drawing
// protocol (handles only within one Draw) and the millimetre-to-pixel
// conversion.

#include "tests/foundation/cards/CardFixtures.h"

#include "foundation/drawing/EMObjectLoad.h"
#include "foundation/drawing/TMObjectList.h"

#include "platform/canvas/RecordingCanvas.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <numbers>

using namespace card_fixtures;

namespace {

// Holds a factory instead of an element, because the tests need fresh objects, and one of them
// needs two of the same class.
struct StoredCase {
    const char* Name;
    std::function<std::unique_ptr<TMGraphObject>()> Make;
    std::string Hex;
};

std::ostream& operator<<(std::ostream& out, const StoredCase& c)
{
    return out << c.Name;
}

// Gives every class the same signature, so that one table can hold them all; the null argument
// makes an element without an owner.
template <class T>
std::unique_ptr<TMGraphObject> Make()
{
    return std::make_unique<T>(nullptr);
}

// The fixture strings are inline variables defined in a header included above, so they are
// initialised before this array copies them.
const StoredCase STORED_CASES[] = {
    {"Line", Make<TMLine>, LINE},       {"EndSign", Make<TEndSign>, END_SIGN}, {"Carrier", Make<TCarrier>, CARRIER},
    {"Shape", Make<TMShape>, SHAPE},    {"Card", Make<TMCard>, CARD},
};

// Three tests run over each of the five classes. A new element class joins them all through one
// row in STORED_CASES.
class CardElementStream : public testing::TestWithParam<StoredCase> {};

// Draws nothing itself; its Paint can be made to fail.
class TProbeLine : public TMLine {
public:
    explicit TProbeLine(TMObject* owner) : TMLine(owner) {}
    bool FailPaint = false;
    int PaintCount = 0;
    // Counts first, then paints as TMLine does, and throws last. The error therefore comes when
    // the pen has been made and used, the moment at which cleaning up matters.
    void Paint(TMDrawInfo& info) override
    {
        ++PaintCount;
        TMLine::Paint(info);
        if (FailPaint)
            throw Exception("paint failed");
    }
};

TMDrawInfo DrawInfo(Canvas& dc, double pixelsPerMM = 4)
{
    TMDrawInfo info;
    info.DC = &dc;
    info.PixelsPerMM = pixelsPerMM;
    return info;
}

} // namespace

TEST_P(CardElementStream, RoundTripsByteForByte)
{
    std::unique_ptr<TMGraphObject> element = GetParam().Make();
    Load(*element, GetParam().Hex);
    // Loading sets many fields, but an element fresh from its record counts as unchanged.
    EXPECT_FALSE(element->GetModified());
    // Running the fixture through bytes and back drops its uneven spacing, and a mismatch is
    // printed as readable hex.
    EXPECT_EQ(ToHex(Saved(*element)), ToHex(HexBytes(GetParam().Hex)));
}

TEST_P(CardElementStream, NewElementReadsBackWhatItWrote)
{
    std::unique_ptr<TMGraphObject> written = GetParam().Make();
    // A name outside ASCII takes more bytes than letters, so a length counted in the wrong unit
    // would break the round trip. Hidden is likewise not the default.
    written->SetName("Элемент");
    written->SetVisible(false);
    std::string bytes = Saved(*written);
    std::unique_ptr<TMGraphObject> read = GetParam().Make();
    MemoryStream in(bytes);
    read->LoadFromStream(in, true);
    // The reader must stop exactly where the writer did; bytes left over would be taken for the
    // next element in a list.
    EXPECT_EQ(in.Position(), in.Size());
    EXPECT_EQ(read->GetName(), "Элемент");
    EXPECT_FALSE(read->GetVisible());
    EXPECT_EQ(ToHex(Saved(*read)), ToHex(bytes));
}

TEST_P(CardElementStream, CutRecordRaisesReadError)
{
    std::string bytes = HexBytes(GetParam().Hex);
    std::unique_ptr<TMGraphObject> element = GetParam().Make();
    // Each record ends with the four-byte sub-item count of its last pen or brush. Cutting three
    // bytes leaves one byte of that count, so the error must come from the innermost part and pass
    // through the owners.
    MemoryStream in(bytes.substr(0, bytes.size() - 3));
    EXPECT_THROW(element->LoadFromStream(in, true), EReadError);
}

INSTANTIATE_TEST_SUITE_P(Elements, CardElementStream, testing::ValuesIn(STORED_CASES),
                         [](const testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.Name); });

// Codes appear in records low byte first: 513 is 0x0201, stored as 01 02 00 00. Having a part and
// storing it are separate matters: the end mark has a brush but writes only its pen, while carrier
// and card have neither and leave pens to the elements they own.
TEST(TMGraphObject, ClassCodesAndParts)
{
    struct Expected {
        std::unique_ptr<TMGraphObject> Element;
        int32_t Code;
        bool Pen, Brush, Font, StoresPen, StoresBrush;
    };
    Expected cases[] = {
        {Make<TCarrier>(), 513, false, false, false, false, false},
        {Make<TEndSign>(), 514, true, true, false, true, false},
        {Make<TMLine>(), 515, true, false, false, true, false},
        {Make<TMShape>(), 516, true, true, false, true, true},
        {Make<TMCard>(), 518, false, false, false, false, false},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.Element->ClassName());
        EXPECT_EQ(c.Element->ClassCode(), c.Code);
        EXPECT_EQ(c.Element->Pen() != nullptr, c.Pen);
        EXPECT_EQ(c.Element->Brush() != nullptr, c.Brush);
        EXPECT_EQ(c.Element->Font() != nullptr, c.Font);
        EXPECT_EQ(c.Element->HasPen(), c.StoresPen);
        EXPECT_EQ(c.Element->HasBrush(), c.StoresBrush);
        EXPECT_TRUE(c.Element->GetVisible());
        if (c.Element->Pen()) {
            EXPECT_EQ(c.Element->Pen()->WidthMM(), 0.25);
            EXPECT_EQ(c.Element->GetLineWidthMM(), 0.25);
            EXPECT_EQ(c.Element->Pen()->GetOwner(), c.Element.get());
        } else {
            // Without a pen the width reads as 0 instead of failing.
            EXPECT_EQ(c.Element->GetLineWidthMM(), 0);
        }
    }
}

TEST(TMGraphObject, ListCreatesElementsByStoredClassCode)
{
    // A list can create only classes registered with it, so AddClass comes before both
    // AddNewByCode and loading.
    TMObjectList list(nullptr);
    for (const TMObjectClass* cls : {&TCarrier::StaticClass(), &TEndSign::StaticClass(), &TMLine::StaticClass(),
                                     &TMShape::StaticClass(), &TMCard::StaticClass()})
        list.ItemClasses().AddClass(cls);
    // The order differs from that of registration, so an element found by position instead of by
    // code would have the wrong class.
    for (int32_t code : {518, 513, 516})
        ASSERT_NE(list.AddNewByCode(code), nullptr) << code;
    // The static cast relies on 518, the card's code, being added first. The ray count then shows
    // that data inside the card's owned shape survives the list.
    static_cast<TMCard*>(list.GetItem(0))->Shape().SetRayCount(7);
    std::string bytes = Saved(list);

    // Lines and end marks are not registered here although the carrier's record contains them: a
    // carrier reads its owned elements itself, without asking the list.
    TMObjectList read(nullptr);
    read.ItemClasses().AddClass(&TCarrier::StaticClass());
    read.ItemClasses().AddClass(&TMShape::StaticClass());
    read.ItemClasses().AddClass(&TMCard::StaticClass());
    MemoryStream in(bytes);
    read.LoadFromStream(in, true);
    ASSERT_EQ(read.GetCount(), 3);
    auto* card = dynamic_cast<TMCard*>(read.GetItem(0));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Shape().RayCount(), 7);
    EXPECT_NE(dynamic_cast<TCarrier*>(read.GetItem(1)), nullptr);
    EXPECT_NE(dynamic_cast<TMShape*>(read.GetItem(2)), nullptr);
}

// The message names the code found and then the code expected. In the first case the end mark's
// 514 (0x0202) stands where the shelf line's 515 (0x0203) belongs, giving 514/515. In the others
// substr cuts off the trailing pen or shape and another record takes its place, or a whole card is
// given to a shape.
TEST(TMGraphObject, WrongClassCodeOfAnyStoredPartRaises)
{
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<TMGraphObject>()> Make;
        std::string Hex;
        const char* Message;
    };
    // The end mark's record stands where the shelf line is expected; a brush
    // where the line's pen is; a line where the card's shape is.
    const Case cases[] = {
        {"owned element", Make<TCarrier>,
         "01 02 00 00  19 00 00 00 " + EMPTY_PART + "01  00 00 00 00 00 00 49 40  01" + NO_SUB_ITEMS + LINE +
             END_SIGN,
         "Ошибка кода при чтении 514/515"},
        {"pen", Make<TMLine>, LINE.substr(0, LINE.size() - RED_PEN.size()) + YELLOW_BRUSH,
         "Ошибка кода при чтении 1026/1025"},
        {"shape", Make<TMCard>, CARD.substr(0, CARD.size() - SHAPE.size()) + LINE, "Ошибка кода при чтении 515/516"},
        {"element", Make<TMShape>, CARD, "Ошибка кода при чтении 518/516"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TMGraphObject> element = c.Make();
        MemoryStream in(HexBytes(c.Hex));
        // Caught by hand because the text is checked as well as the type. An exception of another
        // type is not caught here and fails the test.
        try {
            element->LoadFromStream(in, true);
            ADD_FAILURE() << "no error";
        } catch (const EMObjectLoad& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
    }
}

// A quarter turn takes (x, y) to (-y, x), so (3, -4) becomes (4, 3). The points are changed in
// place, and the tolerance covers the cosine of pi / 2, which is not exactly 0 in a double.
TEST(TMGraphObject, RotatePointsTurnsXTowardsY)
{
    MMPoint points[] = {{1, 0}, {0, 2}, {3, -4}};
    TMGraphObject::RotatePoints(points, std::numbers::pi / 2);
    const MMPoint expected[] = {{0, 1}, {-2, 0}, {4, 3}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(points[i].X, expected[i].X, 1e-12) << i;
        EXPECT_NEAR(points[i].Y, expected[i].Y, 1e-12) << i;
    }
}

TEST(TMGraphObject, AddPointsRoundsHalvesToEvenAndAddsOrigin)
{
    RecordingCanvas dc;
    TMDrawInfo info = DrawInfo(dc, 2);
    info.OriginX = 100;
    info.OriginY = -7;
    TMLine line(nullptr);
    // 1.25 and 0.75 mm are 2.5 and 1.5 pixels: halves go to even.
    MMPoint points[] = {{1.25, 0.75}, {-1.25, -0.75}};
    // Rounding comes before the origin is added. For y, 1.5 goes to 2 and -7 + 2 = -5; rounding
    // the sum -5.5 to even would give -6.
    line.AddPoints(info, points);
    EXPECT_EQ(info.PixelPoints, (std::vector<TPoint>{{102, -5}, {98, -9}}));

    info.Angle = std::numbers::pi;
    MMPoint turned[] = {{10, 0}};
    line.AddPoints(info, turned);
    // The second call replaces the earlier points instead of adding to them. 10 mm are 20 px,
    // turned by half a circle to -20, so x = 100 - 20 = 80.
    EXPECT_EQ(info.PixelPoints, (std::vector<TPoint>{{80, -7}}));
}

// 1e8 mm at 4 px/mm are 4e8 px, which fits a 32-bit integer, as does the origin of 2e9. Only their
// sum, 2.4e9, passes the limit of 2147483647, so the check must cover the addition too.
TEST(TMGraphObject, PixelPastIntegerRangeRaisesRangeError)
{
    RecordingCanvas dc;
    TMDrawInfo info = DrawInfo(dc, 4);
    info.OriginX = 2'000'000'000;
    TMLine line(nullptr);
    MMPoint points[] = {{1e8, 0}};
    EXPECT_THROW(line.AddPoints(info, points), ERangeError);
}

// Visibility has to be tested before any handle is made, not merely before painting.
TEST(TMGraphObject, HiddenElementDrawsNothingAndMakesNoHandles)
{
    RecordingCanvas dc;
    TProbeLine line(nullptr);
    line.SetVisible(false);
    TMDrawInfo info = DrawInfo(dc);
    line.Draw(info);
    EXPECT_EQ(line.PaintCount, 0);
    EXPECT_TRUE(dc.Calls().empty());
    // Still the stock pen every new pen starts with: nothing was made.
    EXPECT_EQ(line.Pen()->Handle(), CanvasPen::StockBlack());
}

TEST(TMGraphObject, LineDrawsExtentWithItsPenAndRestoresTheCanvas)
{
    RecordingCanvas dc;
    TMLine line(nullptr);
    // A pen colour of -1 means that the colour comes from the draw record, here green.
    line.Pen()->SetColor(-1);
    line.SetLineWidthMM(0.5);
    TMDrawInfo info = DrawInfo(dc, 4);
    info.Color = 0x00FF00;
    info.OriginX = 10;
    info.OriginY = 20;
    // The extent is an offset from the origin in pixels and is not scaled: (10 + 30, 20 - 5) =
    // (40, 15). The pen width is in millimetres and is scaled: 0.5 mm at 4 px/mm is 2 px.
    info.ExtentX = 30;
    info.ExtentY = -5;
    PenHandle before = dc.Pen();
    line.Draw(info);
    std::vector<CanvasCall> strokes = dc.CallsNamed("LineTo");
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].Args, (std::vector<int64_t>{40, 15}));
    EXPECT_EQ(dc.CallsNamed("MoveTo")[0].Args, (std::vector<int64_t>{10, 20}));
    ASSERT_TRUE(strokes[0].Pen);
    EXPECT_EQ(strokes[0].Pen->Color(), 0x00FF00u);
    EXPECT_EQ(strokes[0].Pen->Width(), 2);
    EXPECT_EQ(dc.Pen(), before);
    // The handle lives only as long as the Draw call; the next Draw makes a new one.
    EXPECT_EQ(line.Pen()->Handle(), nullptr);
}

TEST(TMGraphObject, FailedPaintFreesTheHandlesBeforeTheErrorGoesOn)
{
    RecordingCanvas dc;
    TProbeLine line(nullptr);
    line.Pen()->SetColor(0x123456);
    line.FailPaint = true;
    TMDrawInfo info = DrawInfo(dc);
    EXPECT_THROW(line.Draw(info), Exception);
    EXPECT_EQ(line.PaintCount, 1);
    EXPECT_EQ(line.Pen()->Handle(), nullptr);
    // The canvas must have let go of the line's pen as well, since a handle already freed may not
    // stay selected.
    EXPECT_NE(dc.Pen()->Color(), 0x123456u);
}

// The pen is made before the brush, so when the brush fails there is already one handle to free.
// Painting has not begun by then, hence no polygon.
TEST(TMGraphObject, FailedHandleCreationFreesTheHandlesMadeSoFar)
{
    RecordingCanvas dc;
    TMShape shape(nullptr);
    shape.Pen()->SetColor(0x123456);
    // No brush exists for this style; the pen was made before it.
    shape.Brush()->SetStyle(9);
    TMDrawInfo info = DrawInfo(dc);
    try {
        shape.Draw(info);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Error create BRUSH handle");
    }
    EXPECT_EQ(shape.Pen()->Handle(), nullptr);
    EXPECT_TRUE(dc.CallsNamed("Polygon").empty());
}

TEST(TMGraphObject, SetLineWidthMarksOnlyARealChange)
{
    TMLine line(nullptr);
    line.SetModified(false);
    // 0.25 mm is the width a new pen starts with, so this call changes nothing.
    line.SetLineWidthMM(0.25);
    EXPECT_FALSE(line.GetModified());
    line.SetLineWidthMM(1);
    EXPECT_TRUE(line.GetModified());
    EXPECT_EQ(line.GetLineWidthMM(), 1);

    TCarrier carrier(nullptr);
    // A carrier has no pen of its own, so the width is dropped without an error, and its lines are
    // not asked for one either when it is read back.
    carrier.SetLineWidthMM(1);
    EXPECT_EQ(carrier.GetLineWidthMM(), 0);
}

TEST(TMGraphObject, AssignCopiesPartsBothElementsHave)
{
    TMShape shape(nullptr);
    shape.Pen()->SetColor(0x0000FF);
    shape.Brush()->SetColor(0x00FF00);
    shape.SetName("Рамка");
    TEndSign sign(nullptr);
    // Assign works between different classes: the common part, pen and brush are copied one by
    // one. The brush stays green beside a red pen, so it is not derived from the pen here as it is
    // on loading.
    sign.Assign(&shape);
    EXPECT_EQ(sign.GetName(), "Рамка");
    EXPECT_EQ(sign.Pen()->Color(), 0x0000FF);
    EXPECT_EQ(sign.Brush()->Color(), 0x00FF00);
    // Not a shape: its own fields stay.
    EXPECT_EQ(sign.Kind(), TEndSign::KIND_CIRCLE);

    TMLine line(nullptr);
    line.SetPoints(1, 2, 3, 4);
    // With the source's flag cleared, the flag found on the copy cannot have been taken over from
    // it.
    line.SetModified(false);
    TMLine copy(nullptr);
    copy.Assign(&line);
    EXPECT_EQ(copy.X1(), 1);
    EXPECT_EQ(copy.Y2(), 4);
    EXPECT_TRUE(copy.GetModified());
    // A null source is an error, not an empty copy.
    EXPECT_THROW(copy.Assign(nullptr), EConvertError);
}
