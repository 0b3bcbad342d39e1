// The layer kinds' settings records: golden records made by hand from the
// byte tables go back out byte for byte, new layers write their defaults,
// damaged records raise the map's load error, and a map holding every kind
// round-trips and reads the same in the independent reader.

#include "tests/mapmodel/map/MapTestSupport.h"

#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/layers/TGeoPointLayer.h"
#include "mapmodel/layers/TMapGrid.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/EMap.h"
#include "mapmodel/map/MapFormatStream.h"
#include "mapmodel/map/TMapItemExt.h"
#include "mapmodel/notes/TMapMemoLayer.h"
#include "mapmodel/notes/TNoteLayer.h"
#include "mapmodel/raster/TMapImageLayer.h"
#include "mapmodel/raster/TRastrLayer.h"
#include "mapmodel/tables/TCheckItem.h"
#include "mapmodel/tables/TDBOformItem.h"
#include "mapmodel/tables/TDBOformLayer.h"
#include "platform/core/CodePage.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/PythonTool.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>

namespace {

// Little-endian bytes written field by field, as the byte tables give them.
class Rec {
public:
    // The parameter type fixes the width of the field, because the argument is converted before
    // Put sees it: U16(2) gives the two bytes 02 00, I32(2) the four bytes 02 00 00 00. Choosing
    // the wrong method shifts every field behind it.
    Rec& U8(uint8_t v) { return Put(v); }
    Rec& U16(uint16_t v) { return Put(v); }
    Rec& I16(int16_t v) { return Put(v); }
    Rec& I32(int32_t v) { return Put(v); }
    Rec& U32(uint32_t v) { return Put(v); }
    Rec& U64(uint64_t v) { return Put(v); }
    Rec& D(double v) { return Put(v); }
    Rec& Raw(const std::string& bytes)
    {
        B += bytes;
        return *this;
    }
    Rec& Zeros(size_t n) { return Raw(std::string(n, '\0')); }
    // Length byte and the characters (CP1251).
    Rec& Var(const std::string& text)
    {
        // The text is converted first, so the length counts CP1251 bytes and not UTF-8 ones:
        // "Участки" gets the length 7, not 14. The length must fit the one byte it is cast to,
        // which limits a text to 255 characters.
        std::string b = Utf8ToBytes(text, CodePage::Ansi);
        return U8(uint8_t(b.size())).Raw(b);
    }
    // A field written whole: length byte, the text, `tail` (what another
    // writer left after the text), zeros up to the capacity.
    Rec& Whole(const std::string& text, size_t capacity, const std::string& tail = "")
    {
        // The length byte covers the text alone; the tail lies behind it as bytes a reader has to
        // keep but not show. Whole("old.txt", 127, "tail") writes 7, the 7 characters, the 4 tail
        // bytes and 127 - 11 = 116 zeros, 128 bytes in all. Text and tail together must fit the
        // capacity, since the zero count is an unsigned difference.
        std::string b = Utf8ToBytes(text, CodePage::Ansi);
        std::string body = b + tail;
        EXPECT_LE(body.size(), capacity);
        return U8(uint8_t(b.size())).Raw(body).Zeros(capacity - body.size());
    }
    // A 148-byte font description with the given bytes in its padding.
    Rec& Font(const std::string& name, int16_t height, uint8_t style, int32_t color, int32_t back, uint8_t trans,
              const std::string& nameTail = "", const std::string& pad1 = std::string(3, '\0'),
              const std::string& pad2 = std::string(3, '\0'))
    {
        // The parts add up to the fixed size: 130 for the name field with its length byte, 2 for
        // the height, 1 for the style, 3 of padding, 4 + 4 for the colours, 1 for the transparency
        // and 3 of padding make 148.
        return Whole(name, 129, nameTail).I16(height).U8(style).Raw(pad1).I32(color).I32(back).U8(trans).Raw(pad2);
    }
    // The font that new geodetic point and grid layers write; the default records below depend on
    // these values.
    Rec& DefaultFont() { return Font("Arial", 10, 0, 0, 0xFFFFFF, 1); }
    // A condition: names, operator, combinator, flags, compare text in the
    // string form (int32 length + 1, characters, NUL).
    Rec& Condition(const std::string& table, const std::string& field, uint8_t op, uint8_t comb, int32_t flags,
                   const std::string& compare)
    {
        // The stored length counts the closing NUL, so "Сад" is written with length 4 and an empty
        // text with length 1 and a single zero byte. Flag 1 in `flags` says that another condition
        // follows directly, flag 2 that this one is enabled; the caller has to set them to match
        // the conditions it appends.
        std::string b = Utf8ToBytes(compare, CodePage::Ansi);
        return Var(table).Var(field).U8(op).U8(comb).I32(flags).I32(int32_t(b.size() + 1)).Raw(b).U8(0);
    }

    // The bytes so far. A chain ends in `.B`, which names a member through a reference, so
    // returning it copies the string before the temporary Rec is destroyed.
    std::string B;

private:
    template <class T>
    Rec& Put(T v)
    {
        // Copies the value's own bytes, so the order is that of the machine running the tests:
        // 0xF004 gives 04 F0 on a little-endian one. The copy also keeps the bits of a double as
        // they are.
        char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        B.append(bytes, sizeof v);
        return *this;
    }
};

// The layer header of a plain layer with the same element header as
// `like`: element header and link list, without a settings record.
std::string PlainLayerHeader(TMapLayer& like)
{
    // The fields copied here must be the ones that a plain layer's header writes. If the header
    // gains a field that can differ between layers, it has to be copied here too, or
    // SettingsRecordOf will report a different prefix.
    TMapLayer plain(nullptr);
    plain.SetName(like.Name());
    plain.SetMaxScale(like.MaxScale());
    plain.SetMinScale(like.MinScale());
    plain.SetElementFlags(like.ElementFlags());
    plain.SetAccessLevel(like.AccessLevel());
    plain.SetExtent(like.Extent());
    MemoryStream out;
    plain.SaveHeader(out);
    return out.Bytes();
}

// The settings record a layer writes after its layer header.
std::string SettingsRecordOf(TMapLayer& layer)
{
    // The record has no marker of its own in the output, so it is found by length: the header of
    // an equal plain layer is saved alone and cut from the front. The check on the prefix shows
    // that the cut falls in the right place; without it a changed header would look like a changed
    // record.
    std::string prefix = PlainLayerHeader(layer);
    MemoryStream out;
    layer.SaveHeader(out);
    std::string all = out.Bytes();
    EXPECT_EQ(all.substr(0, prefix.size()), prefix);
    return all.substr(prefix.size());
}

// A whole layer stream of the older form (no item extension): list code,
// layer header of a new layer, the record, the list items, the item header.
std::string LayerStream(uint16_t listCode, uint8_t itemType, const std::string& record,
                        const std::string& items = Rec().I16(0).B, const std::string& fileInItemHeader = "")
{
    // The parts stand in the order the loader reads them, and the list code and item type must
    // belong to the same kind. The item header after the items is the type byte, an empty text
    // field of 13 bytes and a byte 3. The default for `items` is an int16 count of 0, a layer
    // without children.
    TMapLayer plain(nullptr);
    std::string header = PlainLayerHeader(plain);
    Rec r;
    r.U16(listCode).Raw(header).Raw(record).Raw(items).U8(itemType).Whole("", 12).U8(3);
    // A raster's file name has no place in its settings record and travels in the item header
    // instead, so this kind has one more field at the end.
    if (itemType == IT_RASTER)
        r.Var(fileInItemHeader);
    return r.B;
}

std::unique_ptr<TMapItem> LoadItem(uint8_t itemType, const std::string& bytes)
{
    // The item is made without a parent. A function with a result cannot use the ASSERT macros, so
    // a failed creation is recorded and answered with null, which callers check with ASSERT_TRUE.
    // The check on the remaining bytes catches a loader that stops early, which the field checks
    // alone could miss.
    std::unique_ptr<TMapItem> item = CreateMapItem(itemType, nullptr);
    EXPECT_TRUE(item);
    if (!item)
        return nullptr;
    MemoryStream in(bytes);
    item->LoadFromStream(in, true);
    EXPECT_EQ(in.Remaining(), 0);
    return item;
}

std::string SaveItem(TMapItem& item)
{
    MemoryStream out;
    item.SaveToStream(out);
    return out.Bytes();
}

const std::type_info& TypeOf(const TObject* object)
{
    // typeid of the dereferenced pointer gives the class of the object itself, not that of the
    // pointer. A null pointer raises std::bad_typeid, which fails the test.
    return typeid(*object);
}

template <class T>
T& As(TMapItem& item)
{
    // Raises an exception for a wrong class instead of answering null, because the checks below
    // use the reference at once. GoogleTest reports the exception as a failure of the running
    // test.
    auto* p = dynamic_cast<T*>(&item);
    if (!p)
        throw std::bad_cast();
    return *p;
}

// ---------------------------------------------------------------------------
// Constants of every kind.

struct KindCase {
    const char* Label;
    uint8_t ItemType;
    uint16_t ListCode;
    const char* KindName;
    int ImageIndex;
    int StyleKind;
    // Kept as a pointer because std::type_info cannot be copied; the object typeid refers to lives
    // until the program ends.
    const std::type_info* Class;
};

// GoogleTest finds this overload through the parameter's type and prints the label in its
// messages; otherwise it would fall back to dumping the bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.Label;
}


// Item types and list codes are different in each row, but they do not run in step: type 5 has
// 0xF00B while type 6 has 0xF007. Image index and style kind do not identify a kind, as Text and
// Note share 7 and 5. The style kind 0 of the thematic layer is its answer without a parent.
const KindCase KIND_CASES[] = {
    {"Raster", 2, 0xF004, "Растр", 3, 10, &typeid(TRastrLayer)},
    {"Contour", 3, 0xF005, "Контура", 4, 4, &typeid(TCADPolyLayer)},
    {"Line", 4, 0xF006, "Линии", 5, 3, &typeid(TCADLineLayer)},
    {"Sign", 5, 0xF00B, "Условный знак", 6, 2, &typeid(TSymLayer)},
    {"Text", 6, 0xF007, "Текст", 7, 5, &typeid(TTextLayer)},
    {"GeoPoint", 10, 0xF009, "геодез. точки", 8, 0, &typeid(TGeoPointLayer)},
    {"Memo", 11, 0xF00A, "Заметки", 9, 0, &typeid(TMapMemoLayer)},
    {"Grid", 12, 0xF008, "Сетка планов", 0, 0, &typeid(TMapGrid)},
    {"Note", 13, 0xF00C, "Сноска", 7, 5, &typeid(TNoteLayer)},
    {"Thematic", 14, 0xF010, "оформление по БД", 12, 0, &typeid(TDBOformLayer)},
    {"Picture", 16, 0xF011, "Изображение", 14, 0, &typeid(TMapImageLayer)},
};

class LayerKind : public testing::TestWithParam<KindCase> {};

TEST_P(LayerKind, RegistryMakesTheClassWithItsConstants)
{
    const KindCase& c = GetParam();
    // The registry is asked in two ways, for the entry and for an object, and both must agree with
    // the row. A new kind needs a row in KIND_CASES to be covered here.
    std::optional<MapItemClass> registered = FindMapItemClass(c.ItemType);
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->ListCode, c.ListCode);
    // The high bit is set on purpose: the factory has to look past it, so 0x82 must still make a
    // raster layer, and the object must then report the plain type 2.
    std::unique_ptr<TMapItem> item = CreateMapItem(uint8_t(c.ItemType | 0x80), nullptr);
    ASSERT_TRUE(item);
    EXPECT_EQ(TypeOf(item.get()), *c.Class);
    EXPECT_EQ(item->ItemType(), c.ItemType);
    EXPECT_EQ(item->ListCode(), c.ListCode);
    EXPECT_EQ(item->GetKindName(), c.KindName);
    EXPECT_EQ(item->GetImageIndex(), c.ImageIndex);
    EXPECT_EQ(item->GetStyleKind(), c.StyleKind);
    // Copies made through Create keep the class.
    std::unique_ptr<TObjList> copy = item->Create();
    EXPECT_EQ(TypeOf(copy.get()), *c.Class);
    // Open and Close may be called on every kind (the map opens and closes
    // all its layers); nothing is opened yet.
    item->Open();
    item->Close();
    // Top-level items of a map are made by list code, except the thematic
    // data layer, which stands only below a layer.
    std::unique_ptr<TMapItem> byCode = CreateMapItemByListCode(c.ListCode, nullptr);
    if (c.ItemType == IT_DBOFORM) {
        EXPECT_FALSE(byCode);
    } else {
        ASSERT_TRUE(byCode);
        EXPECT_EQ(TypeOf(byCode.get()), *c.Class);
    }
}

// The labels become parts of the test names, so they must be unique within a table and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, LayerKind, testing::ValuesIn(KIND_CASES),
                         [](const testing::TestParamInfo<KindCase>& info) { return info.param.Label; });

// ---------------------------------------------------------------------------
// Golden records: non-default values, bytes left after texts and in padding
// by another writer. Loaded, checked field by field, written back unchanged.

struct GoldenCase {
    const char* Label;
    uint8_t ItemType;
    uint16_t ListCode;
    // Record and Items are functions, so the bytes are made while a test runs and not when the
    // table is initialised. That way the EXPECT inside Rec::Whole reports to a running test.
    std::function<std::string()> Record;
    std::function<std::string()> Items;
    // Runs on the item just loaded, before it is saved again. Bytes without a field of their own
    // need no check here, since the comparison of the saved bytes covers them.
    std::function<void(TMapItem&)> Check;
    // Passed for each kind, but LayerStream writes it for a raster alone.
    const char* RasterFile = "";
};

void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << c.Label;
}


std::string NoItems()
{
    // An int16 count of 0, the child list of a layer with no items.
    return Rec().I16(0).B;
}

std::string OddFontRecord(const std::string& name)
{
    // Values that differ from the default font in height, style, colours and transparency, with
    // non-zero bytes after the name and in both paddings. A loader that drops those bytes, or a
    // writer that fills them with zeros, then fails the byte comparison.
    return Rec().Font(name, -13, 3, 0x0000FF, 0x00FF00, 0, std::string("\x01\x02", 2), "\xAA\xBB\xCC", "\x11\x22\x33").B;
}

const GoldenCase GOLDEN_CASES[] = {
    {"Raster", 2, 0xF004, [] { return Rec().U32(0x00112233).U32(0x00FFEEDD).U32(0x8800C6).I32(1).B; }, NoItems,
     [](TMapItem& item) {
         // The name checked last comes from the item header, not from this record, which is four
         // 4-byte values.
         auto& l = As<TRastrLayer>(item);
         EXPECT_EQ(l.ImageColor, 0x00112233u);
         EXPECT_EQ(l.BackColor, 0x00FFEEDDu);
         EXPECT_EQ(l.Rop, 0x8800C6u);
         EXPECT_EQ(l.StretchMode, 1);
         EXPECT_EQ(l.FileName(), "plan.mrs");
     },
     "plan.mrs"},
    {"ContourWithStore", 3, 0xF005, [] { return Rec().U16(2).Whole("участки.&qz", 127, "old.&qz").I32(123456).B; },
     NoItems,
     [](TMapItem& item) {
         // In storage mode 2 the name field stands between the mode and the style code, which
         // makes the record 2 + 128 + 4 = 134 bytes. The text "old.&qz" behind the name must not
         // show up in FileName.
         auto& l = As<TCADPolyLayer>(item);
         EXPECT_EQ(l.StorageMode(), 2);
         EXPECT_EQ(l.FileName(), "участки.&qz");
         EXPECT_EQ(l.GetLayerStyleCode(), 123456);
     }},
    {"ContourWithoutStoreHasNoFileName", 3, 0xF005, [] { return Rec().U16(1).I32(5).B; }, NoItems,
     [](TMapItem& item) {
         // Mode 1 has no name field at all, so the whole record is 2 + 4 = 6 bytes. The loader
         // must look at the mode before it reads on; otherwise it would take the style code and
         // the items for a name.
         auto& l = As<TCADPolyLayer>(item);
         EXPECT_EQ(l.StorageMode(), 1);
         EXPECT_EQ(l.FileName(), "");
         EXPECT_EQ(l.LayerStyleCode(), 5);
     }},
    {"LineHiddenStore", 4, 0xF006, [] { return Rec().U16(3).Whole("roads.&qz", 127, "junk").I32(299998).B; }, NoItems,
     [](TMapItem& item) {
         // Mode 3 carries the name field just as mode 2 does, so the field depends on the mode and
         // not on the layer kind.
         auto& l = As<TCADLineLayer>(item);
         EXPECT_EQ(l.StorageMode(), 3);
         EXPECT_EQ(l.FileName(), "roads.&qz");
         EXPECT_EQ(l.GetLayerStyleCode(), 299998);
     }},
    {"Sign", 5, 0xF00B, [] { return Rec().U16(0x0102).Whole("signs.&qz", 127, "\xFF\xFE").I32(5012).B; }, NoItems,
     [](TMapItem& item) {
         // The first word stands where the contour record has its storage mode, but here it is
         // merely kept: the name field follows whatever its value. The one code at the end answers
         // both as the layer sign and as the layer's style code.
         auto& l = As<TSymLayer>(item);
         EXPECT_EQ(l.Reserved, 0x0102);
         EXPECT_EQ(l.FileName(), "signs.&qz");
         EXPECT_EQ(l.LayerSign, 5012);
         EXPECT_EQ(l.GetLayerStyleCode(), 5012);
     }},
    {"Text", 6, 0xF007, [] { return Rec().U16(2).Whole("Надписи.&qz", 127).I32(400001).B; }, NoItems,
     [](TMapItem& item) {
         auto& l = As<TTextLayer>(item);
         EXPECT_EQ(l.FileName(), "Надписи.&qz");
         EXPECT_EQ(l.StyleCode(), 400001);
     }},
    {"Note", 13, 0xF00C,
     [] {
         // The record begins like that of a contour in mode 2, with mode, name and style code, and
         // the note's own fields follow. The order of the calls is the order of the bytes, so a
         // field added to the layer has to be added here at the same place.
         return Rec()
             .U16(2)
             .Whole("notes.&qz", 127)
             .I32(399998)
             .U8(2)
             .U8(1)
             .U32(0x0000FF)
             .U8(1)
             .U8(0xAA)
             .U16(75)
             .U8(14)
             .Raw("\x01\x02\x03")
             .Whole("[Номер] уч.", 255, "прежний шаблон")
             .U8(0)
             .Whole("Участки", 255, "X")
             .I32(6)
             .I32(8)
             .D(12.5)
             .D(-3)
             .D(4)
             .D(0.25)
             .U8(1)
             .U32(0xC0C0C0)
             .D(7.5)
             .B;
     },
     NoItems,
     [](TMapItem& item) {
         // The byte 0xAA after the pen style and the three bytes after the pen mode have no check
         // here. They count as padding that must be written back, which the byte comparison shows.
         auto& l = As<TNoteLayer>(item);
         EXPECT_EQ(l.FileName(), "notes.&qz");
         EXPECT_EQ(l.StyleCode(), 399998);
         EXPECT_EQ(l.NoteType, 2);
         EXPECT_EQ(l.LeaderBase, 1);
         EXPECT_EQ(l.LeaderLine.Color, 0x0000FFu);
         EXPECT_EQ(l.LeaderLine.PenStyle, 1);
         EXPECT_EQ(l.LeaderLine.Width, 75);
         EXPECT_EQ(l.LeaderLine.PenMode, 14);
         EXPECT_EQ(l.TextTemplate.Text(), "[Номер] уч.");
         EXPECT_EQ(l.TextFromDataBase, 0);
         EXPECT_EQ(l.SourceLayerName.Text(), "Участки");
         EXPECT_EQ(l.HorzAlign, 6);
         EXPECT_EQ(l.VertAlign, 8);
         EXPECT_EQ(l.StemHeight, 12.5);
         EXPECT_EQ(l.StemWidth, -3);
         EXPECT_EQ(l.ArrowSize, 4);
         EXPECT_EQ(l.TextAngle, 0.25);
         EXPECT_EQ(l.ShowTextBackground, 1);
         EXPECT_EQ(l.BackgroundColor, 0xC0C0C0u);
         EXPECT_EQ(l.GetTextHeight(), 7.5);
     }},
    {"GeoPoint", 10, 0xF009,
     [] {
         // The three fonts differ in their paddings and tails, so the kept bytes of one cannot
         // pass for those of another unnoticed where the fonts differ. The coordinates font stands
         // apart from the other two, behind the marker's fields.
         return Rec()
             .Whole("points.txt", 127, "tail")
             .I32(599998)
             .Raw(OddFontRecord("Times New Roman"))
             .Font("Courier", 8, 1, 0x112233, -1, 1)
             .I32(7)
             .U8(4)
             .U8(2)
             .U32(0xFF00)
             .D(2.0)
             .I32(0x55)
             .Raw(OddFontRecord("Arial"))
             // A signalling NaN and a denormal: reserved doubles go back bit for bit.
             .U64(0x7FF4000000000001ull)
             .U64(1)
             .D(0.3)
             .B;
     },
     NoItems,
     [](TMapItem& item) {
         auto& l = As<TGeoPointLayer>(item);
         EXPECT_EQ(l.FileName(), "points.txt");
         EXPECT_EQ(l.StyleCode, 599998);
         EXPECT_EQ(l.NameFont.Font.FontName, "Times New Roman");
         EXPECT_EQ(l.NameFont.Font.FontHeight, -13);
         EXPECT_EQ(l.HeightFont.Font.FontName, "Courier");
         EXPECT_EQ(l.HeightFont.Font.ColorFon, -1);
         // The label flags are 7 here, which turns on all three kinds of label together.
         EXPECT_TRUE(l.GetShowName() && l.GetShowHeight() && l.GetShowCoordinates());
         EXPECT_EQ(l.MarkerShape, 4);
         EXPECT_EQ(l.Fill, 2);
         EXPECT_EQ(l.MarkerColor, 0xFF00u);
         EXPECT_EQ(l.MarkerSize, 2.0);
         EXPECT_EQ(l.Reserved1, 0x55);
         EXPECT_EQ(l.CoordinatesFont.Font.FontStyle, 3);
         EXPECT_EQ(l.LineWidth, 0.3);
         // Reading the settings must not count as a failed load of the points file.
         EXPECT_FALSE(l.LoadFailed());
     }},
    {"Memo", 11, 0xF00A, [] { return Rec().Whole("C:\\Заметки\\memo.db", 127, "\x01").B; }, NoItems,
     [](TMapItem& item) { EXPECT_EQ(As<TMapMemoLayer>(item).FileName(), "C:\\Заметки\\memo.db"); }},
    {"Grid", 12, 0xF008,
     [] {
         // The record is 428 bytes long: 201 for the system name, 32 for the four doubles, 12 for
         // the three integers, 21 for the second text, 2 single bytes, 148 for the font and 12
         // bytes at the end. The damaged grid records below are built to the same length.
         return Rec()
             .Whole("Гаусса-Крюгера 1942 года", 200, "Местная")
             .D(6000000)
             .D(300000)
             .D(500)
             .D(250)
             .I32(12)
             .I32(8)
             .I32(-7)
             .Whole("abc", 20, "xyz")
             .U8(1)
             .U8(2)
             .Raw(OddFontRecord("Arial Cyr"))
             .U8(9)
             .U8(4)
             .U8(5)
             .U16(0x0607)
             .I32(0x08090A0B)
             .U8(1)
             .U8(0x0C)
             .U8(3)
             .B;
     },
     NoItems,
     [](TMapItem& item) {
         auto& l = As<TMapGrid>(item);
         EXPECT_EQ(l.SystemName.Text(), "Гаусса-Крюгера 1942 года");
         EXPECT_EQ(l.StartX, 6000000);
         EXPECT_EQ(l.StartY, 300000);
         EXPECT_EQ(l.StepX, 500);
         EXPECT_EQ(l.StepY, 250);
         EXPECT_EQ(l.CountX, 12);
         EXPECT_EQ(l.CountY, 8);
         // The count is the product 12 * 8 and is not stored in the record.
         EXPECT_EQ(l.GetObjectCount(), 96);
         EXPECT_EQ(l.GridType, 1);
         // The name follows the grid type: type 1 gives this one, while a new grid of type 0
         // answers with the name in KIND_CASES.
         EXPECT_EQ(l.GetKindName(), "Сетка координат");
         EXPECT_EQ(l.Font.Font.FontName, "Arial Cyr");
     }},
    {"Picture", 16, 0xF011,
     [] {
         // Four link points of 28 bytes (map X and Y as doubles, pixel column and row, a reserved
         // integer) and the link mode byte. All four are stored even though mode 0 places the
         // picture by the first two.
         return Rec()
             .Whole("plan.tif", 127, "bmp")
             .D(1000)
             .D(500)
             .I32(100)
             .I32(50)
             .I32(-1)
             .D(900)
             .D(700)
             .I32(300)
             .I32(150)
             .I32(0)
             .D(1)
             .D(2)
             .I32(3)
             .I32(4)
             .I32(5)
             .D(6)
             .D(7)
             .I32(8)
             .I32(9)
             .I32(10)
             .U8(0)
             .B;
     },
     NoItems,
     [](TMapItem& item) {
         auto& l = As<TMapImageLayer>(item);
         EXPECT_EQ(l.FileName(), "plan.tif");
         EXPECT_EQ(l.LinkPoints[0].MapX, 1000);
         EXPECT_EQ(l.LinkPoints[0].Reserved, -1);
         EXPECT_EQ(l.LinkPoints[1].PixelY, 150);
         EXPECT_EQ(l.LinkPoints[3].Reserved, 10);
         EXPECT_EQ(l.LinkMode(), 0);
         // Placed at load, as a picture of no pixels until the picture loads.
         EXPECT_EQ(l.GetExtent().TopX, 1050);
         EXPECT_EQ(l.GetExtent().LeftY, 400);
     }},
    {"ThematicRules", 14, 0xF010,
     [] {
         // The mode byte 0 means that the rules decide, yet the gradient's names, range and
         // colours are still in the record. They have to be kept, or switching a layer between
         // modes would lose them on saving.
         return Rec()
             .I32(77)
             .U8(0)
             .Var("Участки")
             .Var("Площадь")
             .D(0)
             .D(100)
             .I32(0x800000)
             .I32(0xFFFF00)
             .I32(-1)
             .I32(0)
             .I32(128)
             .I32(0xFFFF)
             .I32(0xFFFFFF)
             .I32(255)
             .U8(3)
             .B;
     },
     [] {
         // The rules are the items of the layer, so they follow the record behind an int16 count.
         // A rule is three integers, its chain of conditions and a counted list of strings. The
         // chain has no count: the chained flag of one condition tells the loader to read another.
         return Rec()
             .I16(2)
             // Rule 1: style 5, colour unchanged; a chain of three.
             .I32(5)
             .I32(-1)
             .I32(0)
             .Condition("Участки", "Вид", 2, 0, 3, "Сад")
             .Condition("Участки", "Площадь", 3, 2, 3, "100")
             .Condition("db.Владельцы", "Имя", 9, 1, 2, "ов")
             .I16(1)
             .Var("строка")
             // Rule 2: colour only; a disabled condition whose compare text has
             // bytes after its NUL, and one stored with length 0.
             .I32(0)
             .I32(255)
             .I32(0x1234)
             .Var("T")
             .Var("F")
             .U8(6)
             .U8(0)
             .I32(1)
             .I32(5)
             .Raw(std::string("ab\0zz", 5))
             .Var("")
             .Var("")
             .U8(7)
             .U8(4)
             .I32(2)
             .I32(0)
             .I16(0)
             .B;
     },
     [](TMapItem& item) {
         auto& l = As<TDBOformLayer>(item);
         EXPECT_EQ(l.StyleCode, 77);
         EXPECT_EQ(l.Mode, DBOFORM_RULES);
         EXPECT_EQ(l.Gradient.TableName, "Участки");
         EXPECT_EQ(l.Gradient.FieldName, "Площадь");
         EXPECT_EQ(l.Gradient.MaxValue, 100);
         EXPECT_EQ(l.Gradient.Scale, 3);
         // In this lambda an ASSERT leaves the lambda and not the test, so the byte comparison
         // still runs after a failure here. It does keep Rule(0) and Rule(1) from being used when
         // the rules were not read.
         ASSERT_EQ(l.Count(), 2);
         TDBOformItem* r1 = l.Rule(0);
         EXPECT_EQ(r1->Style, 5);
         EXPECT_EQ(r1->Color, -1);
         // The flags in the stream are 3, 3 and 2: the first two announce a next condition and the
         // third does not, which gives the length 3. All three have the enabled bit 2.
         ASSERT_EQ(r1->Condition.ChainLength(), 3);
         EXPECT_EQ(r1->Condition.CompareText, "Сад");
         EXPECT_EQ(r1->Condition.Operator, 2);
         EXPECT_TRUE(r1->Condition.GetChained());
         TCheckItem* third = r1->Condition.Next()->Next();
         EXPECT_EQ(third->TableName, "db.Владельцы");
         EXPECT_EQ(third->Combinator, 1);
         EXPECT_FALSE(third->GetChained());
         EXPECT_TRUE(third->GetEnabled());
         EXPECT_EQ(r1->Strings.Count(), 1);
         TDBOformItem* r2 = l.Rule(1);
         EXPECT_EQ(r2->Reserved, 0x1234);
         // The stored length is 5 but the text ends at the NUL, so "ab" is what shows. The two
         // bytes behind it still have to be written back.
         EXPECT_EQ(r2->Condition.CompareText, "ab");
         // The first condition has flags 1, chained but not enabled; the second has flags 2,
         // enabled and last. The second was stored with length 0 and no NUL, and the writer must
         // not turn that into length 1.
         EXPECT_FALSE(r2->Condition.GetEnabled());
         EXPECT_TRUE(r2->Condition.Next()->GetEnabled());
         EXPECT_EQ(r2->Condition.Next()->CompareText, "");
     }},
};

class LayerRecordGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(LayerRecordGolden, LoadsTheFieldsAndWritesTheSameBytes)
{
    // The check of the fields comes before the saving, so a field read from the wrong place is
    // reported by name first. The comparison covers the whole stream, including the list code, the
    // layer header and the item header, and is made in hex so that a difference can be read in the
    // message.
    const GoldenCase& c = GetParam();
    std::string bytes = LayerStream(c.ListCode, c.ItemType, c.Record(), c.Items(), c.RasterFile);
    std::unique_ptr<TMapItem> item = LoadItem(c.ItemType, bytes);
    ASSERT_TRUE(item);
    c.Check(*item);
    std::string again = SaveItem(*item);
    EXPECT_EQ(ToHex(again), ToHex(bytes));
}

TEST_P(LayerRecordGolden, CopyThroughAssignKeepsTheBytes)
{
    // Create gives an empty item of the same class and Assign fills it. Besides the values, Assign
    // has to take over the bytes kept behind texts and in paddings and the child items; any of
    // these left behind changes the saved bytes. A new field of a layer needs a line in its Assign
    // to pass this test.
    const GoldenCase& c = GetParam();
    std::string bytes = LayerStream(c.ListCode, c.ItemType, c.Record(), c.Items(), c.RasterFile);
    std::unique_ptr<TMapItem> item = LoadItem(c.ItemType, bytes);
    ASSERT_TRUE(item);
    std::unique_ptr<TObjList> copy = item->Create();
    copy->Assign(*item);
    EXPECT_EQ(ToHex(SaveItem(dynamic_cast<TMapItem&>(*copy))), ToHex(bytes));
}

TEST_P(LayerRecordGolden, EveryShortenedStreamFailsWithALoadOrReadError)
{
    const GoldenCase& c = GetParam();
    std::string bytes = LayerStream(c.ListCode, c.ItemType, c.Record(), c.Items(), c.RasterFile);
    // Cuts run from the empty stream up to one byte short of the whole, so each byte of the record
    // has to be demanded by the loader. The item is made anew for each cut because a failed load
    // may leave it half filled. Expecting the base class Exception accepts both the map's load
    // error and a plain read error.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::unique_ptr<TMapItem> item = CreateMapItem(c.ItemType, nullptr);
        MemoryStream in(bytes.substr(0, n));
        EXPECT_THROW(item->LoadFromStream(in, true), Exception) << "cut at " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LayerRecordGolden, testing::ValuesIn(GOLDEN_CASES),
                         [](const testing::TestParamInfo<GoldenCase>& info) { return info.param.Label; });

// ---------------------------------------------------------------------------
// Defaults of a new layer of each kind, as its settings record shows them.

struct DefaultCase {
    const char* Label;
    uint8_t ItemType;
    std::function<std::string()> Record;
};

void PrintTo(const DefaultCase& c, std::ostream* os)
{
    *os << c.Label;
}


std::string DefaultStoreRecord(int32_t style)
{
    // Storage mode 2 with an empty name. The name field is written in full even when empty, so the
    // record has the same 134 bytes as one with a name.
    return Rec().U16(2).Whole("", 127).I32(style).B;
}

// The records show what new layers write, so a changed default changes files as well as this
// table. Text and Note start with the same style code, 399999.
const DefaultCase DEFAULT_CASES[] = {
    {"Raster", 2, [] { return Rec().U32(0).U32(0xFFFFFF).U32(0xCC0020).I32(3).B; }},
    {"Contour", 3, [] { return DefaultStoreRecord(199999); }},
    {"Line", 4, [] { return DefaultStoreRecord(299999); }},
    {"Sign", 5, [] { return Rec().U16(0).Whole("", 127).I32(0).B; }},
    {"Text", 6, [] { return DefaultStoreRecord(399999); }},
    {"GeoPoint", 10,
     [] {
         // The fields stand in the order of the GeoPoint golden record. Of the three doubles at
         // the end the first two are reserved and the third is the line width, which starts at 0.
         return Rec()
             .Whole("", 127)
             .I32(599999)
             .DefaultFont()
             .DefaultFont()
             .I32(1)
             .U8(0)
             .U8(0)
             .U32(255)
             .D(1.5)
             .I32(0)
             .DefaultFont()
             .D(0)
             .D(0)
             .D(0)
             .B;
     }},
    {"Memo", 11, [] { return Rec().Whole("", 127).B; }},
    {"Grid", 12,
     [] {
         // A new grid is not all zeros: besides the font there is a byte 9 right behind it and a
         // byte 3 at the end. Both have to be set by the constructor, as the record is compared
         // whole.
         return Rec()
             .Whole("", 200)
             .D(0)
             .D(0)
             .D(0)
             .D(0)
             .I32(0)
             .I32(0)
             .I32(0)
             .Whole("", 20)
             .U8(0)
             .U8(0)
             .DefaultFont()
             .U8(9)
             .U8(0)
             .U8(0)
             .U16(0)
             .I32(0)
             .U8(0)
             .U8(0)
             .U8(3)
             .B;
     }},
    {"Note", 13,
     [] {
         // The common part comes from DefaultStoreRecord, so a change there reaches the note too.
         // The text comes from the data base by default, the flag 1 between the two text fields.
         return Rec()
             .Raw(DefaultStoreRecord(399999))
             .U8(0)
             .U8(0)
             .U32(0)
             .U8(0)
             .U8(0)
             .U16(50)
             .U8(4)
             .Zeros(3)
             .Whole("", 255)
             .U8(1)
             .Whole("", 255)
             .I32(0)
             .I32(24)
             .D(10)
             .D(10)
             .D(5)
             .D(0)
             .U8(0)
             .U32(0xFFFFFF)
             .D(10)
             .B;
     }},
    {"Thematic", 14,
     [] {
         // A new layer has mode 1, not the rules mode 0 of the golden record. Its gradient has
         // empty names and an empty range but already carries its colours.
         return Rec()
             .I32(-1)
             .U8(1)
             .Var("")
             .Var("")
             .D(0)
             .D(0)
             .I32(0x800000)
             .I32(0xFFFF00)
             .I32(-1)
             .I32(0)
             .I32(128)
             .I32(0xFFFF)
             .I32(0xFFFFFF)
             .I32(255)
             .U8(0)
             .B;
     }},
    {"Picture", 16, [] { return Rec().Whole("", 127).Zeros(4 * 28).U8(0).B; }},
};

class LayerRecordDefaults : public testing::TestWithParam<DefaultCase> {};

TEST_P(LayerRecordDefaults, NewLayerWritesItsDefaults)
{
    // SettingsRecordOf saves the header part alone, so list code, child count and item header take
    // no part in this comparison. That is why the rows give bare records, unlike the golden cases.
    const DefaultCase& c = GetParam();
    std::unique_ptr<TMapItem> item = CreateMapItem(c.ItemType, nullptr);
    ASSERT_TRUE(item);
    EXPECT_EQ(ToHex(SettingsRecordOf(dynamic_cast<TMapLayer&>(*item))), ToHex(c.Record()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LayerRecordDefaults, testing::ValuesIn(DEFAULT_CASES),
                         [](const testing::TestParamInfo<DefaultCase>& info) { return info.param.Label; });

TEST(LayerKinds, DefaultsOutsideTheRecords)
{
    TNoteLayer note(nullptr);
    EXPECT_EQ(note.MaxScale(), 25000);
    // No lower scale limit is expressed as -1, while the upper limit of a new note is 25000.
    EXPECT_EQ(note.MinScale(), -1);
    EXPECT_FALSE(note.SameHeight);

    TMapImageLayer picture(nullptr);
    // 0x1000 of this value is the draw type 0 as the extension stores it; 0x10000 lies outside the
    // draw type's bits.
    EXPECT_EQ(picture.Extension().ExtFlags, 0x11000);
    EXPECT_EQ(picture.GetDrawType(), 0);
    EXPECT_TRUE(picture.GetUnloadWhenHidden());
    EXPECT_TRUE(picture.IsReadOnly());
    EXPECT_FALSE(picture.IsActiveInTree());

    TDBOformLayer thematic(nullptr);
    EXPECT_EQ(thematic.Count(), 0);
    EXPECT_FALSE(thematic.GetShowUnlinked());
    TDBOformItem rule;
    EXPECT_EQ(rule.Style, -1);
    EXPECT_EQ(rule.Color, 0xFF0000);
    // A new condition is enabled and not chained, so a rule made in code is written as a chain of
    // one with flags 2.
    EXPECT_EQ(rule.Condition.Operator, 6);
    EXPECT_EQ(rule.Condition.Flags, CHECK_ENABLED);

    TMapGrid grid(nullptr);
    EXPECT_EQ(grid.GetObjectCount(), 0);
    EXPECT_EQ(grid.GetKindName(), "Сетка планов");
    EXPECT_FALSE(grid.StoreOpen());
    // Opening a grid takes effect without a file name having been set.
    grid.Open();
    EXPECT_TRUE(grid.StoreOpen());

    TRastrLayer raster(nullptr);
    EXPECT_TRUE(raster.FileFound());
    // The extent of a layer with nothing in it: the top starts at +1.7e307 and the bottom at
    // -1.7e307. Code that uses an extent must expect these values before anything has been loaded.
    EXPECT_EQ(raster.GetExtent().TopX, 1.7e307);

    TMapMemoLayer memo(nullptr);
    EXPECT_FALSE(memo.IsReadOnly());
    TCADPolyLayer contour(nullptr);
    EXPECT_TRUE(contour.IsReadOnly());
    EXPECT_EQ(contour.GetLayerStyleCode(), 199999);
    EXPECT_EQ(contour.GetExtent().BottomX, -1.7e307);
}

// ---------------------------------------------------------------------------
// Flags, switches and answers the kinds keep in the element and extension.

TEST(LayerKinds, FlagSettersTouchOnlyTheirBit)
{
    TTextLayer text(nullptr);
    // Cleared first, so that the next check shows the effect of the setter alone. The same is done
    // below for the raster and the thematic layer.
    text.SetModified(false);
    text.SetSizeCorrection(false);
    EXPECT_FALSE(text.Modified()) << "an unchanged value does not mark the layer";
    text.SetSizeCorrection(true);
    EXPECT_TRUE(text.Modified());
    EXPECT_EQ(text.ElementFlags(), 0x0080);

    TSymLayer sign(nullptr);
    sign.SetUseLayerSign(true);
    EXPECT_EQ(sign.ElementFlags(), 0x0040);
    TCADPolyLayer contour(nullptr);
    // The draw pass lies in the second byte of the flags and the slope in bit 0x0010: pass 3 gives
    // 0x0300, and together they make 0x0310. Clearing the slope must leave the pass at 3.
    contour.SetDrawPass(3);
    contour.SetSlope(true);
    EXPECT_EQ(contour.ElementFlags(), 0x0310);
    contour.SetSlope(false);
    EXPECT_EQ(contour.GetDrawPass(), 3);
    TRastrLayer raster(nullptr);
    raster.SetModified(false);
    raster.SetTransparent(false);
    EXPECT_FALSE(raster.Modified());
    raster.SetTransparent(true);
    EXPECT_TRUE(raster.GetTransparent());
    // The same bit 0x0010 means the slope in a contour layer, so an element flag has a meaning
    // only together with the layer's class. Likewise 0x0100 is a switch in the thematic layer and
    // part of the draw pass in a contour.
    EXPECT_EQ(raster.ElementFlags(), 0x0010);
    TDBOformLayer thematic(nullptr);
    thematic.SetModified(false);
    thematic.SetShowUnlinked(true);
    EXPECT_TRUE(thematic.Modified());
    EXPECT_EQ(thematic.ElementFlags(), 0x0100);
}

TEST(LayerKinds, PictureDrawTypeLivesInTheExtensionFlags)
{
    TMapImageLayer picture(nullptr);
    // Bit 1 does not belong to the draw type; it is set here to show that the setter leaves it
    // alone.
    picture.Extension().ExtFlags = 1;
    picture.SetDrawType(0);
    EXPECT_EQ(picture.Extension().ExtFlags, 0x1001) << "type 0 is stored as 0x1000";
    picture.SetDrawType(7);
    // The type is stored one higher, in steps of 0x1000: 7 becomes 8 * 0x1000 = 0x8000, and the
    // foreign bit makes it 0x8001. The offset keeps type 0 apart from flags in which no type was
    // set.
    EXPECT_EQ(picture.Extension().ExtFlags, 0x8001);
    EXPECT_EQ(picture.GetDrawType(), 7);
    // Stored values outside 0x1000 to 0x8000 read as type 0: 0 has no type set, and 0x9000 and
    // 0xF000 would stand for 8 and 14, beyond the last type 7.
    for (int32_t stored : {0, 0x1000, 0x9000, 0xF000}) {
        picture.Extension().ExtFlags = stored;
        EXPECT_EQ(picture.GetDrawType(), 0) << stored;
    }
    picture.SetUnloadWhenHidden(false);
    EXPECT_FALSE(picture.GetUnloadWhenHidden());
}

TEST(LayerKinds, PicturePlacementByTwoLinkPoints)
{
    TMapImageLayer picture(nullptr);
    // The members are map X, map Y, pixel column, pixel row and the reserved integer. Map X falls
    // as the row grows: from row 50 to row 150 it goes from 1000 to 900, one unit a row. Map Y
    // rises with the column, 200 units over 200 columns.
    picture.LinkPoints[0] = {1000, 500, 100, 50, 0};
    picture.LinkPoints[1] = {900, 700, 300, 150, 0};
    picture.CalcPlacementFor(400, 200);
    EXPECT_EQ(picture.UnitsPerRow(), 1);
    EXPECT_EQ(picture.UnitsPerColumn(), 1);
    TRectDouble e = picture.GetExtent();
    // The edges are carried from the first point to the picture's border: top 1000 + 50 = 1050,
    // bottom 1050 - 200 = 850, left 500 - 100 = 400, right 400 + 400 = 800. The picture size of
    // 400 columns and 200 rows enters through the bottom and the right edge.
    EXPECT_EQ(e.TopX, 1050);
    EXPECT_EQ(e.BottomX, 850);
    EXPECT_EQ(e.RightY, 800);
    EXPECT_EQ(e.LeftY, 400);

    // Both points on one row: one map unit per row.
    picture.LinkPoints[1].PixelY = 50;
    // The row difference is now 50 - 50 = 0, so the scale cannot be found by division and the
    // fixed value stands in for it.
    picture.CalcPlacementFor(400, 200);
    EXPECT_EQ(picture.UnitsPerRow(), 1.0);

    // The other link modes are kept but not placed.
    picture.SetLinkMode(LINK_THREE_POINTS);
    // The extent returns to the empty one as soon as the mode is set, without another call of
    // CalcPlacementFor, so the old placement is not left standing.
    EXPECT_EQ(picture.GetExtent().TopX, 1.7e307);
    EXPECT_EQ(picture.GetExtent().BottomX, -1.7e307);
}

TEST(LayerKinds, GridCountsAndKindNames)
{
    TMapGrid grid(nullptr);
    grid.CountX = 12;
    grid.CountY = 8;
    EXPECT_EQ(grid.GetObjectCount(), 96);
    // Counts from a file can be anything: the product is never undefined.
    grid.CountX = 0x7FFFFFFF;
    grid.CountY = 3;
    // The true product, three times the largest int32, does not fit the result, so it stops at
    // 0x7FFFFFFF.
    EXPECT_EQ(grid.GetObjectCount(), 0x7FFFFFFF);
    grid.GridType = 1;
    EXPECT_EQ(grid.GetKindName(), "Сетка координат");
    grid.GridType = 7;
    // A type without a name of its own gets the general name instead of an empty string.
    EXPECT_EQ(grid.GetKindName(), "Элемент карты");
}

TEST(LayerKinds, ThematicLayerTakesStyleKindAndStyleFileFromItsParent)
{
    TSymLayer sign(nullptr);
    auto thematic = std::make_unique<TDBOformLayer>(&sign);
    // The raw pointer is taken before the move, because Add takes over ownership and leaves
    // `thematic` empty.
    TDBOformLayer* t = thematic.get();
    sign.Add(std::move(thematic));
    // The layer has no style kind of its own: it answers 2 because its parent is a sign layer. The
    // style file is compared with the parent's answer, whatever that is, and without a parent the
    // answers are 0 and null.
    EXPECT_EQ(t->GetStyleKind(), 2);
    EXPECT_EQ(t->GetStyleFile(), sign.GetStyleFile());
    TDBOformLayer orphan(nullptr);
    EXPECT_EQ(orphan.GetStyleKind(), 0);
    EXPECT_EQ(orphan.GetStyleFile(), nullptr);
}

TEST(LayerKinds, GeoPointLayerRefusesToCreateItsFile)
{
    // The recorder is not handed to the layer, so it has to exist before CreateFile is called for
    // the message to reach it. The refusal is a message to the user and not an exception.
    RecordingUi ui;
    TGeoPointLayer layer(nullptr);
    layer.CreateFile();
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
    EXPECT_EQ(ui.Messages[0].Text, "Нельзя создать файл геодезических точек!");
}

TEST(LayerKinds, ChangedFileNameAndFontAreWrittenAfresh)
{
    // Another writer's bytes after the name and in the font padding survive
    // only while the value stays as read.
    std::string record = Rec()
                             .Whole("old.txt", 127, "tail")
                             .I32(1)
                             .Raw(OddFontRecord("Arial"))
                             .DefaultFont()
                             .I32(1)
                             .U8(0)
                             .U8(0)
                             .U32(255)
                             .D(1.5)
                             .I32(0)
                             .DefaultFont()
                             .D(0)
                             .D(0)
                             .D(0)
                             .B;
    // LayerStream supplies an empty child list by default, so the record is the one part of the
    // stream that matters here.
    std::unique_ptr<TMapItem> item = LoadItem(IT_GEOPOINT, LayerStream(0xF009, IT_GEOPOINT, record));
    ASSERT_TRUE(item);
    auto& layer = As<TGeoPointLayer>(*item);
    layer.SetFileName("new.txt");
    layer.NameFont.Font.FontHeight = 12;
    // The new name loses the old "tail" and is filled up with zeros. One changed member is enough
    // to write the whole font afresh: style and colours stay, but the bytes behind the font name
    // and in both paddings become zero. What follows at offset 128 + 4 + 148 = 280 was not touched
    // and must come back unchanged.
    std::string expected = Rec()
                               .Whole("new.txt", 127)
                               .I32(1)
                               .Font("Arial", 12, 3, 0x0000FF, 0x00FF00, 0)
                               .Raw(record.substr(128 + 4 + 148))
                               .B;
    EXPECT_EQ(ToHex(SettingsRecordOf(layer)), ToHex(expected));
}

// ---------------------------------------------------------------------------
// Damaged records.

struct DamagedCase {
    const char* Label;
    uint8_t ItemType;
    uint16_t ListCode;
    std::function<std::string()> Record;
    std::function<std::string()> Items;
};

void PrintTo(const DamagedCase& c, std::ostream* os)
{
    *os << c.Label;
}


std::string RuleItems(const std::string& condition)
{
    // One rule with style, colour and reserved value 0, the given condition bytes and an empty
    // string list. The condition is passed as raw bytes so that its length field can be wrong.
    return Rec().I16(1).I32(0).I32(0).I32(0).Raw(condition).I16(0).B;
}

// Where a text is too long for its field, the length byte exceeds the capacity (128 or 200 in a
// field of 127, 130 in 129, 201 in 200, 21 in 20), but the bytes of the field and those after it
// are present. The error must therefore come from checking the length, not from running out of
// stream. The last three rows give a count or length that the stream cannot hold, or a negative
// one, which must be refused before it is used to read or reserve memory.
const DamagedCase DAMAGED_CASES[] = {
    {"FileNameLongerThanItsField", 3, 0xF005, [] { return Rec().U16(2).U8(128).Zeros(127).I32(0).B; }, NoItems},
    {"SignFileNameLongerThanItsField", 5, 0xF00B, [] { return Rec().U16(0).U8(200).Zeros(127).I32(0).B; },
     NoItems},
    {"FontNameLongerThanItsField", 10, 0xF009,
     [] { return Rec().Whole("", 127).I32(0).U8(130).Zeros(147).Zeros(148 * 2 + 4 + 2 + 4 + 8 + 4 + 32).B; },
     NoItems},
    {"GridSystemNameLongerThanItsField", 12, 0xF008, [] { return Rec().U8(201).Zeros(200).Zeros(227).B; }, NoItems},
    {"GridReservedTextLongerThanItsField", 12, 0xF008,
     [] { return Rec().Whole("", 200).Zeros(44).U8(21).Zeros(20).Zeros(2 + 148 + 12).B; }, NoItems},
    {"RuleCountBeyondTheFile", 14, 0xF010,
     [] { return Rec().I32(-1).U8(0).Var("").Var("").Zeros(16 + 32 + 1).B; }, [] { return Rec().I16(30000).B; }},
    {"CompareTextBeyondTheFile", 14, 0xF010, [] { return Rec().I32(-1).U8(0).Var("").Var("").Zeros(49).B; },
     [] { return RuleItems(Rec().Var("").Var("").U8(2).U8(0).I32(2).I32(0x7FFFFFF0).Raw("abc").B); }},
    {"NegativeCompareTextLength", 14, 0xF010, [] { return Rec().I32(-1).U8(0).Var("").Var("").Zeros(49).B; },
     [] { return RuleItems(Rec().Var("").Var("").U8(2).U8(0).I32(2).I32(-5).Zeros(20).B); }},
};

class LayerRecordDamaged : public testing::TestWithParam<DamagedCase> {};

TEST_P(LayerRecordDamaged, RaisesTheMapLoadError)
{
    const DamagedCase& c = GetParam();
    std::unique_ptr<TMapItem> item = CreateMapItem(c.ItemType, nullptr);
    MemoryStream in(LayerStream(c.ListCode, c.ItemType, c.Record(), c.Items()));
    // Gives the stream the name that the error message has to mention.
    in.SetName("damaged.map");
    try {
        item->LoadFromStream(in, true);
        // Reached when the load returns normally. An exception of another class is not caught
        // here, leaves the test body and is reported by GoogleTest as a failure too.
        ADD_FAILURE() << "no error";
    } catch (const EMapLoad& e) {
        // rfind with position 0 tests for the beginning of the text: it gives 0 when the message
        // starts with these words and npos otherwise.
        EXPECT_EQ(std::string(e.what()).rfind("Файл карты повреждён: ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("damaged.map"), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LayerRecordDamaged, testing::ValuesIn(DAMAGED_CASES),
                         [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.Label; });

// ---------------------------------------------------------------------------
// Condition chains.

TEST(TCheckItem, ChainRoundTripsAndReadingReplacesAChain)
{
    std::string chain = Rec()
                            .Condition("A", "f1", 2, 0, 3, "x")
                            .Condition("B", "f2", 3, 2, 1, "y")
                            .Condition("C", "f3", 4, 1, 2, "z")
                            .B;
    TCheckItem item;
    // The item starts with a chain of four, one longer than the chain in the stream. The length 3
    // after loading shows that the old links were dropped; links reused or appended to would leave
    // 4 or more.
    item.SetNext(std::make_unique<TCheckItem>());
    item.Next()->SetNext(std::make_unique<TCheckItem>());
    item.Next()->Next()->SetNext(std::make_unique<TCheckItem>());
    ASSERT_EQ(item.ChainLength(), 4);
    MemoryStream in(chain);
    item.LoadFromStream(in);
    EXPECT_EQ(item.ChainLength(), 3);
    // Flags 3 are enabled and chained, 1 is chained but disabled, 2 is enabled and last. A
    // disabled condition still passes the chain on, so the two bits must be read apart.
    EXPECT_EQ(item.Flags, 3);
    EXPECT_EQ(item.Next()->Flags, 1);
    EXPECT_FALSE(item.Next()->GetEnabled());
    EXPECT_EQ(item.Next()->Next()->Flags, 2);
    EXPECT_EQ(item.Next()->Next()->FieldName, "f3");
    MemoryStream out;
    item.SaveToStream(out);
    EXPECT_EQ(ToHex(out.Bytes()), ToHex(chain));
}

TEST(TCheckItem, SetNextKeepsTheChainedFlagTrue)
{
    TCheckItem item;
    // SetNext answers with the item it was called on, not with the new next one, and it keeps the
    // chained flag in step with the pointer in both directions.
    EXPECT_EQ(item.SetNext(std::make_unique<TCheckItem>()), &item);
    EXPECT_TRUE(item.GetChained());
    item.SetNext(nullptr);
    EXPECT_FALSE(item.GetChained());
    // A chained flag without a next condition is not written: the stream
    // must still read back.
    item.SetChained(true);
    item.CompareText = "абв";
    MemoryStream out;
    item.SaveToStream(out);
    // In memory the flags are 2 + 1 = 3 now, but 2 is written because no condition follows. With 3
    // in the stream a loader would take the bytes after this condition for another one. Operator 6
    // and combinator 0 are those of a new condition.
    EXPECT_EQ(ToHex(out.Bytes()), ToHex(Rec().Condition("", "", 6, 0, 2, "абв").B));
}

TEST(TCheckItem, NamesLongerThanSixtyAreCut)
{
    std::string longName(70, 'N');
    // The length byte says 70 and all 70 characters are in the stream. Keeping 60 must not stop
    // the reader from stepping over the other 10, or the field name would begin in the middle of
    // the table name; "F" and the empty rest show that it did.
    std::string bytes = Rec().Var(longName).Var("F").U8(2).U8(0).I32(2).I32(1).U8(0).B;
    TCheckItem item;
    MemoryStream in(bytes);
    item.LoadFromStream(in);
    EXPECT_EQ(item.TableName, std::string(60, 'N'));
    EXPECT_EQ(item.FieldName, "F");
    EXPECT_EQ(in.Remaining(), 0);
}

TEST(TCheckItem, LongChainLoadsAndFreesWithoutRecursion)
{
    // A load, save or destructor that called itself for each link would need 200000 nested calls
    // and could exhaust the stack. A link is 13 bytes here, so the stream has 2,600,000 bytes.
    constexpr int N = 200000;
    std::string one = Rec().Condition("", "", 6, 1, 3, "").B;
    std::string bytes;
    bytes.reserve(one.size() * N);
    for (int i = 0; i < N - 1; ++i)
        bytes += one;
    // The last link has flags 2 in place of 3, which ends the chain; with 3 the loader would go on
    // reading past the end.
    bytes += Rec().Condition("", "", 6, 1, 2, "").B;
    auto item = std::make_unique<TCheckItem>();
    MemoryStream in(bytes);
    item->LoadFromStream(in);
    EXPECT_EQ(item->ChainLength(), N);
    MemoryStream out;
    item->SaveToStream(out);
    EXPECT_EQ(out.Bytes().size(), bytes.size());
    // Destroys the chain inside the test body, as the last step being tested.
    item.reset();
}

// ---------------------------------------------------------------------------
// A map holding every layer kind.

std::unique_ptr<TMap> MapWithEveryKind()
{
    // Builds six items at the top (group, raster, geodetic points, memo, grid, picture) and five
    // layers in the group. The tests below reach them by index, so the order of the Add calls
    // matters. Parents are given as raw pointers at construction and stay valid, because Add moves
    // the ownership and not the object. An object is filled before its move, since the local
    // pointer is empty afterwards.
    auto map = std::make_unique<TMap>();
    map->SetName("Все слои");
    auto group = std::make_unique<TMapGroup>(map.get());
    group->SetName("Группа");

    auto contour = std::make_unique<TCADPolyLayer>(group.get());
    contour->SetName("Участки");
    contour->SetFileName("plots.&qz");
    contour->SetLayerStyleCode(123);
    contour->SetSlope(true);
    auto thematic = std::make_unique<TDBOformLayer>(contour.get());
    thematic->SetName("По виду");
    thematic->Mode = DBOFORM_RULES;
    thematic->Gradient.TableName = "Участки";
    thematic->SetShowUnlinked(true);
    auto rule = std::make_unique<TDBOformItem>();
    rule->Style = 7;
    rule->Condition.TableName = "Участки";
    rule->Condition.FieldName = "Вид";
    rule->Condition.Operator = 2;
    rule->Condition.CompareText = "Сад";
    auto next = std::make_unique<TCheckItem>();
    next->Combinator = 2;
    next->FieldName = "Площадь";
    // Setting the next condition also sets the chained flag, so the first condition is written
    // with flags 3 and the rule has a chain of two.
    rule->Condition.SetNext(std::move(next));
    rule->Strings.Add("примечание");
    thematic->Add(std::move(rule));
    // A second rule with default values, to show that the loader finds where the first one ends.
    thematic->Add(std::make_unique<TDBOformItem>());
    contour->Add(std::move(thematic));
    group->Add(std::move(contour));

    auto line = std::make_unique<TCADLineLayer>(group.get());
    line->SetName("Дороги");
    // Mode 1 leaves the name field out of the record, so the map holds both forms of a store
    // layer's record.
    line->SetStorageMode(1);
    group->Add(std::move(line));
    auto sign = std::make_unique<TSymLayer>(group.get());
    sign->SetFileName("signs.&qz");
    sign->LayerSign = 5012;
    // A thematic layer left at its defaults, below another kind of parent than the first.
    sign->Add(std::make_unique<TDBOformLayer>(sign.get()));
    group->Add(std::move(sign));
    auto text = std::make_unique<TTextLayer>(group.get());
    text->SetFileName("text.&qz");
    text->SetSizeCorrection(true);
    group->Add(std::move(text));
    auto note = std::make_unique<TNoteLayer>(group.get());
    note->SetFileName("notes.&qz");
    note->TextTemplate.SetText("[Номер]");
    note->SourceLayerName.SetText("Участки");
    note->TextHeight = 3.5;
    group->Add(std::move(note));
    map->Add(std::move(group));

    auto raster = std::make_unique<TRastrLayer>(map.get());
    raster->SetFileName("plan.mrs");
    raster->Rop = ROP_SRCAND;
    raster->SetTransparent(true);
    map->Add(std::move(raster));
    auto geo = std::make_unique<TGeoPointLayer>(map.get());
    geo->SetFileName("points.txt");
    geo->NameFont.Font.FontName = "Courier";
    geo->LabelFlags = 5;
    map->Add(std::move(geo));
    auto memo = std::make_unique<TMapMemoLayer>(map.get());
    memo->SetFileName("memo.db");
    map->Add(std::move(memo));
    auto grid = std::make_unique<TMapGrid>(map.get());
    grid->SystemName.SetText("Местная прямоугольная");
    grid->CountX = 4;
    grid->CountY = 3;
    grid->GridType = GRID_COORDINATES;
    map->Add(std::move(grid));
    auto picture = std::make_unique<TMapImageLayer>(map.get());
    picture->SetFileName("photo.jpg");
    picture->LinkPoints[1] = {10, 20, 30, 40, 0};
    picture->SetDrawType(2);
    map->Add(std::move(picture));
    // Called last, when the whole tree is in place, so that the items added above can be reached.
    map->AssignMissingItemCodes();
    return map;
}

TEST(LayerKinds, MapWithEveryKindRoundTripsByteForByte)
{
    // The same map is written in both forms of the file, built anew for each so that nothing
    // carries over from the first pass.
    for (uint16_t format : {MAP_LIST_CODE_NEW, MAP_LIST_CODE_OLD}) {
        std::unique_ptr<TMap> map = MapWithEveryKind();
        map->SetListCode(format);
        std::string first = MapFileBytes(*map);
        std::unique_ptr<TMap> loaded = LoadMapBytes(first);
        // The counts are asserted, not just expected, because the children are used by index
        // below.
        ASSERT_EQ(loaded->Count(), 6);
        auto* group = dynamic_cast<TMapGroup*>(loaded->Child(0));
        ASSERT_TRUE(group);
        ASSERT_EQ(group->Count(), 5);
        EXPECT_EQ(TypeOf(group->Child(0)), typeid(TCADPolyLayer));
        EXPECT_EQ(TypeOf(group->Child(4)), typeid(TNoteLayer));
        EXPECT_EQ(TypeOf(loaded->Child(5)), typeid(TMapImageLayer));
        auto* thematic = dynamic_cast<TDBOformLayer*>(group->Child(0)->Child(0));
        ASSERT_TRUE(thematic);
        // The parent is not part of the stream and has to be set again while loading. The style
        // kind in the next check depends on it: 4 is the kind of the contour layer above.
        EXPECT_EQ(thematic->Parent(), group->Child(0));
        EXPECT_EQ(thematic->GetStyleKind(), 4);
        EXPECT_TRUE(thematic->GetShowUnlinked());
        ASSERT_EQ(thematic->Count(), 2);
        EXPECT_EQ(thematic->Rule(0)->Condition.ChainLength(), 2);
        EXPECT_EQ(thematic->Rule(0)->Condition.CompareText, "Сад");
        EXPECT_EQ(dynamic_cast<TMapGrid&>(*loaded->Child(4)).GetObjectCount(), 12);
        EXPECT_EQ(dynamic_cast<TRastrLayer&>(*loaded->Child(1)).FileName(), "plan.mrs");
        // The draw type lives in the extension flags, which the older form does not carry, so it
        // cannot be expected back there.
        if (format == MAP_LIST_CODE_NEW) {
            EXPECT_EQ(dynamic_cast<TMapImageLayer&>(*loaded->Child(5)).GetDrawType(), 2);
        }
        // Saving the loaded map must repeat the first file exactly, which also covers values that
        // have no check of their own above.
        EXPECT_EQ(ToHex(MapFileBytes(*loaded)), ToHex(first)) << std::hex << format;
    }
}

// The independent reader of the map file.

const std::string READER = std::string(VORLAN_CHECKS_DIR) + "/map_reader.py";

std::string RunReader(const std::string& fileName)
{
    // The quotes keep a path with spaces together as one argument.
    return RunPythonTool(READER, "'" + fileName + "'");
}

std::string Str(const QJsonValue& v)
{
    // A value that is absent or is not a string gives an empty string, so a wrong key shows up as
    // a failed comparison with the expected text.
    return v.toString().toStdString();
}

TEST(LayerKinds, IndependentReaderFindsEveryKindsRecord)
{
    TempDir dir;
    std::unique_ptr<TMap> map = MapWithEveryKind();
    std::string name = dir.File("every-kind.map");
    // The map goes through a real file, since the reader is a separate program. It shares no code
    // with the loader, so an error made alike in saving and loading, which a round trip would
    // hide, shows up here.
    map->SaveAs(name);
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(RunReader(name)), &error);
    // The output of the reader has to be one JSON document and nothing else; any other text in it
    // ends the test here.
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    QJsonArray items = doc.object()["items"].toArray();
    ASSERT_EQ(items.size(), 6);

    QJsonArray children = items[0].toObject()["children"].toArray();
    ASSERT_EQ(children.size(), 5);
    QJsonObject contour = children[0].toObject();
    EXPECT_EQ(contour["settings"].toObject()["style_code"].toInt(), 123);
    QJsonObject thematic = contour["children"].toArray()[0].toObject();
    EXPECT_EQ(thematic["list_code"].toInt(), 0xF010);
    EXPECT_EQ(thematic["settings"].toObject()["mode"].toInt(), 0);
    EXPECT_EQ(Str(thematic["settings"].toObject()["gradient"].toObject()["table"]), "Участки");
    QJsonArray rules = thematic["rules"].toArray();
    ASSERT_EQ(rules.size(), 2);
    QJsonArray chain = rules[0].toObject()["condition"].toArray();
    ASSERT_EQ(chain.size(), 2);
    EXPECT_EQ(Str(chain[0].toObject()["compare"]), "Сад");
    // The builder did not set the flags itself: 2 is the default of a new condition and 1 was
    // added by SetNext.
    EXPECT_EQ(chain[0].toObject()["flags"].toInt(), 3);
    EXPECT_EQ(Str(chain[1].toObject()["field"]), "Площадь");
    EXPECT_EQ(Str(rules[0].toObject()["strings"].toArray()[0]), "примечание");
    EXPECT_EQ(thematic["item_header"].toObject()["type"].toInt(), 14);
    // The line layer was given mode 1, the one whose record has no file name. The mode of the
    // sign's thematic layer below is 1 as well, but there it is the default of that layer's own
    // setting.
    EXPECT_EQ(children[1].toObject()["settings"].toObject()["mode"].toInt(), 1);
    EXPECT_EQ(children[2].toObject()["settings"].toObject()["layer_sign"].toInt(), 5012);
    EXPECT_EQ(children[2].toObject()["children"].toArray()[0].toObject()["settings"].toObject()["mode"].toInt(), 1);
    EXPECT_EQ(Str(children[3].toObject()["settings"].toObject()["file"]), "text.&qz");
    QJsonObject note = children[4].toObject()["settings"].toObject();
    EXPECT_EQ(Str(note["template"]), "[Номер]");
    EXPECT_EQ(Str(note["source_layer"]), "Участки");
    // Alignment 24 and the line width 50 were not set by the builder, so the reader has to find
    // the defaults at the right places between fields that were set.
    EXPECT_EQ(note["vert_align"].toInt(), 24);
    EXPECT_EQ(note["text_height"].toDouble(), 3.5);
    EXPECT_EQ(note["leader_line"].toObject()["width"].toInt(), 50);

    QJsonObject raster = items[1].toObject();
    EXPECT_EQ(raster["settings"].toObject()["rop"].toInt(), int(ROP_SRCAND));
    EXPECT_EQ(Str(raster["item_header"].toObject()["file"]), "plan.mrs");
    QJsonObject geo = items[2].toObject()["settings"].toObject();
    EXPECT_EQ(Str(geo["file"]), "points.txt");
    EXPECT_EQ(Str(geo["name_font"].toObject()["name"]), "Courier");
    EXPECT_EQ(geo["label_flags"].toInt(), 5);
    // The default marker size. It stands behind two fonts and the label flags, so finding 1.5
    // shows that the sizes of those fields agree.
    EXPECT_EQ(geo["marker_size"].toDouble(), 1.5);
    EXPECT_EQ(Str(items[3].toObject()["settings"].toObject()["file"]), "memo.db");
    QJsonObject grid = items[4].toObject()["settings"].toObject();
    EXPECT_EQ(Str(grid["system"]), "Местная прямоугольная");
    EXPECT_EQ(grid["count_x"].toInt(), 4);
    EXPECT_EQ(grid["grid_type"].toInt(), 1);
    QJsonObject picture = items[5].toObject();
    EXPECT_EQ(Str(picture["settings"].toObject()["file"]), "photo.jpg");
    EXPECT_EQ(picture["settings"].toObject()["link_points"].toArray()[1].toObject()["pixel_y"].toInt(), 40);
    // Draw type 2 is stored as 3 * 0x1000 = 0x3000, and the 0x10000 of a new picture stays in
    // place beside it.
    EXPECT_EQ(picture["item_header"].toObject()["extension"].toObject()["ext_flags"].toInt(), 0x13000);
}

} // namespace
