/*
 * Checks the database set from three sides: its settings file, its live tables in own, dBASE and
 * Paradox format, and its links to forms, map layers and the registry. Settings are compared with
 * hand-built bytes, loaded and saved through memory streams or a .set file beside the table. Table
 * tests write through field names, close the set and read back through a second set, so that
 * values must have reached the disk. A table can be filled once it exists: fields come first, then
 * CreateTable, or AttachDataFile on a ready file. Most navigation tests rest on the record number,
 * which also serves as the code by which a layer finds the linked object.
 */
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/tables/ControlLayout.h"
#include "mapmodel/tables/FormValueControl.h"
#include "mapmodel/tables/TDBDataForm.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDBPoleForm.h"
#include "mapmodel/tables/TDBPoleMap.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TDataFile.h"
#include "mapmodel/tables/TFormList.h"
#include "platform/core/CodePage.h"
#include "platform/db/TableEngines.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A settings file put together byte by byte from the file's byte tables, so
// that the reader and the writer are checked against the layout and not
// against each other. The undefined bytes after texts and the padding hold
// non-zero filler, which a byte-exact round trip must keep.
class SetBytes {
public:
    SetBytes& U8(uint8_t v) { return Put(&v, 1); }
    SetBytes& U16(uint16_t v) { return Put(&v, 2); }
    SetBytes& I16(int16_t v) { return Put(&v, 2); }
    SetBytes& I32(int32_t v) { return Put(&v, 4); }
    SetBytes& F64(double v) { return Put(&v, 8); }
    // Length byte, the CP1251 characters, filler up to the capacity.
    SetBytes& Text(const std::string& text, int capacity, char filler = 'x')
    {
        // The length is counted after conversion to CP1251, so "Улицы" gives 5 and not its 10
        // UTF-8 bytes. With capacity 60 the block is 61 bytes: the length byte, 5 characters and
        // 55 fillers. The text must fit the capacity, since the filler count is an unsigned
        // difference and would wrap round.
        std::string bytes = Utf8ToBytes(text, CodePage::Ansi);
        U8(uint8_t(bytes.size()));
        Bytes += bytes;
        Bytes += std::string(size_t(capacity) - bytes.size(), filler);
        return *this;
    }
    // Appends one layout block of 276 bytes: four 16-bit numbers for place and size, a 252-byte
    // font name, the font height, padding, two colours, two single bytes and the flags. Width 100,
    // height 20 and font height 8 are fixed here, so callers vary just the values the tests look
    // at.
    SetBytes& Layout(int16_t x, int16_t y, const std::string& font, int32_t color, uint8_t style, int16_t flags)
    {
        // The name ends at byte 260 and the height at 262, so two bytes of padding bring the
        // following 32-bit colour to offset 264, a multiple of four. The filler 0xABCD shows
        // whether those two bytes survive a round trip.
        I16(x).I16(y).I16(100).I16(20).Text(font, 251, '\x55').I16(8).U16(0xABCD);
        return I32(color).I32(0xFFFFFF).U8(style).U8(2).I16(flags);
    }
    // Public so that SettingsFile can hand the finished string over without a getter.
    std::string Bytes;

private:
    // Copies the value's memory as it stands, so numbers get the byte order of the machine, low
    // byte first on x86. Returning the object lets the calls be chained in file order.
    SetBytes& Put(const void* p, size_t n)
    {
        Bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
};

// One form "Карточка" with a placed field and a map label, two fields.
std::string SettingsFile(uint16_t listCode, bool withOffsets, double offsetX = 1.5, double offsetY = -2.25)
{
    // The order of the calls below is the file layout itself: header, forms with their map labels
    // and placed fields, record number settings, then the fields. Moving one call shifts what
    // follows it, and the load tests then read wrong values.
    SetBytes b;
    b.U16(listCode).Text("Улицы", 60).I32(7).Text("Карточка", 60);
    b.U16(0).I16(1);                                          // forms
    // Values such as 300 and 9 here and 77 in the next line are unlike their neighbours, so a
    // reader that is some bytes out of step gives a visibly wrong number.
    b.U16(0).Text("Карточка", 60).I32(1).I32(2).I32(300).U8(1).I32(9);
    b.U16(0).F64(0.5).F64(0).F64(0).U8(3).I16(-2).I32(77).I16(1); // map labels
    // A map label carries two layouts, the first for the field name and the second for the value.
    // The X of -4 checks that coordinates are read as signed 16-bit numbers.
    b.Text("Название", 60).Layout(-4, 6, "Arial", 0xFF, 1, 0x19).Layout(0, 12, "Times", 0, 0, 0x08);
    b.I16(3).Text("Имя", 60);
    b.I16(1);                                                 // placed fields
    b.Text("Название", 60).Text("", 60).Layout(5, 8, "Arial", 0, 0, 0).Layout(160, 5, "Arial", 0, 2, 1).I16(0);
    b.U8(1);                                                  // record numbers shown
    b.Text("Arial", 129, '\0').I16(10).U8(1).U8(0).U8(0).U8(0).I32(0).I32(0xFFFFFF).U8(1).U8(0).U8(0).U8(0);
    // The two offsets take 16 bytes just before the field count. A reader that expects them under
    // list code 0x0001 would take the field data for offsets, so this switch must agree with the
    // list code passed in.
    if (withOffsets)
        b.F64(offsetX).F64(offsetY);
    b.I16(2);
    // A field record is 384 bytes: three texts of 61, 31 and 251 bytes, a kind byte, two 16-bit
    // numbers, four doubles and a 32-bit flag word. The third double is 0.25 so that a reserved
    // value, too, can be checked after loading.
    b.Text("Название", 60).Text("NAME", 30).U8(POLE_STRING).I16(40).I16(0).Text("ул. ", 250);
    b.F64(0).F64(0).F64(0.25).F64(0).I32(POLE_FLAG_AUTO_INPUT);
    b.Text("Площадь", 60).Text("ObjSquare", 30).U8(POLE_SYSTEM).I16(12).I16(2).Text("", 250);
    b.F64(0).F64(0).F64(0).F64(0).I32(POLE_FLAG_HECTARES);
    return b.Bytes;
}

// Returns what the set would store, without touching the disk, so that it can be compared with
// SettingsFile.
std::string SaveToBytes(TDataBaseSet& set)
{
    MemoryStream out;
    set.SaveToStream(out);
    return out.Bytes();
}

void LoadFromBytes(TDataBaseSet& set, const std::string& bytes)
{
    MemoryStream in(bytes);
    set.LoadFromStream(in, false);
}

} // namespace

TEST(TDataBaseSet, SettingsFileReadsEveryPartOfTheLayout)
{
    TDataBaseSet set;
    // List code 0xF101 goes with the offsets, so both must be asked for together.
    LoadFromBytes(set, SettingsFile(0xF101, true));
    EXPECT_EQ(set.DisplayName(), "Улицы");
    EXPECT_EQ(set.Reserved, 7);
    EXPECT_EQ(set.CurrentFormName, "Карточка");
    EXPECT_EQ(set.ShowRecordNumbers, 1);
    EXPECT_EQ(set.NumberFont.Font.FontName, "Arial");
    EXPECT_EQ(set.NumberFont.Font.FontStyle, 1);
    EXPECT_EQ(set.NumberOffsetX, 1.5);
    EXPECT_EQ(set.NumberOffsetY, -2.25);

    ASSERT_EQ(set.GetFieldCount(), 2);
    TDBPole* name = set.GetField(0);
    EXPECT_EQ(name->Name, "Название");
    EXPECT_EQ(name->ColumnName, "NAME");
    EXPECT_EQ(name->Size, 40);
    EXPECT_EQ(name->AutoInputText, "ул. ");
    // Reserved values have no use in the tests beyond being kept: dropping them on load would
    // change the file on the next save.
    EXPECT_EQ(name->Reserved[2], 0.25);
    EXPECT_TRUE(name->GetAutoInput());
    EXPECT_EQ(set.GetField(1)->Kind, POLE_SYSTEM);
    EXPECT_EQ(set.GetField(1)->Decimals, 2);

    ASSERT_EQ(set.Forms().Count(), 1);
    TDBDataForm* form = set.GetCurrentForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->PageMode, 1);
    EXPECT_EQ(form->PageAreaHeight(), 300);
    EXPECT_EQ(form->DesignValue4, 9);
    EXPECT_EQ(form->MapView().ReservedInt, 77);
    ASSERT_EQ(form->GetPoleMapCount(), 1);
    TDBPoleMap* label = form->GetPoleMap(0);
    EXPECT_EQ(label->LabelText, "Имя");
    EXPECT_EQ(label->NameLayout.X, -4);
    EXPECT_EQ(label->NameLayout.FontColor, 0xFF);
    EXPECT_EQ(label->NameLayout.Flags, 0x19);
    EXPECT_EQ(label->ValueLayout.FontName, "Times");
    // The two layouts have flags 0x19 and 0x08, and both parts of the label count as visible. Bit
    // 0x08 is what they share, and it is also the flag value a new layout starts with.
    EXPECT_TRUE(label->GetNameVisible());
    EXPECT_TRUE(label->GetDataVisible());
    ASSERT_EQ(form->Count(), 1);
    TDBPoleForm* placed = form->FindPoleForm("Название");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->Value.X, 160);
    EXPECT_EQ(placed->Value.Alignment, 2);
}

TEST(TDataBaseSet, SettingsFileRoundTripsByteForByte)
{
    std::string bytes = SettingsFile(0xF101, true);
    TDataBaseSet set;
    LoadFromBytes(set, bytes);
    // Compared as hex, so that a failure shows readable digits where the raw strings hold filler
    // and CP1251 characters.
    EXPECT_EQ(ToHex(SaveToBytes(set)), ToHex(bytes));

    // Saved through a file (the way the program saves it) and read again.
    TempDir dir;
    // The table may be empty here, because the test is about the settings. Their name comes from
    // the table's name with the extension changed: roads.qz& leads to roads.set.
    WriteFileBytes(dir.File("roads.qz&"), "");
    WriteFileBytes(dir.File("roads.set"), bytes);
    TDataBaseSet fromFile;
    // ChangeDataFile names the table and Load then reads the settings beside it, so the two calls
    // must come in this order.
    fromFile.ChangeDataFile(dir.File("roads.qz&"));
    fromFile.Load();
    fromFile.SaveSetFile();
    EXPECT_EQ(ToHex(ReadFileBytes(dir.File("roads.set"))), ToHex(bytes));
}

TEST(TDataBaseSet, EarlierVersionLoadsWithoutOffsetsAndSavesAsCurrent)
{
    TDataBaseSet set;
    LoadFromBytes(set, SettingsFile(0x0001, false));
    EXPECT_EQ(set.NumberOffsetX, 0);
    EXPECT_EQ(set.NumberOffsetY, 0);
    // Loading brings the list code up to the current one, whatever the file said. This is why the
    // save below writes the longer layout.
    EXPECT_EQ(set.ListCode(), LC_DATABASE_SET);
    ASSERT_EQ(set.GetFieldCount(), 2);
    EXPECT_EQ(set.GetField(1)->Name, "Площадь");
    // The expected bytes are those of a current file with both offsets zero: code 0xF101 in front
    // and 16 more bytes ahead of the field count. The remaining bytes, fillers included, match the
    // earlier file.
    EXPECT_EQ(ToHex(SaveToBytes(set)), ToHex(SettingsFile(0xF101, true, 0, 0)));
}

TEST(TDataBaseSet, ChangedTextIsWrittenAfreshWithZerosAfterIt)
{
    TDataBaseSet set;
    LoadFromBytes(set, SettingsFile(0xF101, true));
    set.SetDisplayName("Дороги");
    std::string saved = SaveToBytes(set);
    std::string expected = Utf8ToBytes("Дороги", CodePage::Ansi);
    // The display name follows the two-byte list code, hence offset 2, and takes 61 bytes.
    // "Дороги" makes 6 characters, so 54 zeros fill the rest of the 60. The old 'x' fillers are
    // gone because the text was set anew and not kept from the file.
    EXPECT_EQ(ToHex(saved.substr(2, 61)), ToHex(char(6) + expected + std::string(54, '\0')));
}

TEST(TDataBaseSet, EveryCutShortSettingsFileRaisesALoadError)
{
    std::string bytes = SettingsFile(0xF101, true);
    // Stops one short of the full length, as the complete file is valid. Length 0 is included, so
    // an empty stream must raise an error as well. A new set for each cut keeps a half-loaded
    // state from reaching the next round.
    for (size_t n = 0; n < bytes.size(); ++n) {
        TDataBaseSet set;
        EXPECT_THROW(LoadFromBytes(set, bytes.substr(0, n)), Exception) << "cut at " << n;
    }
}

TEST(ControlLayout, NewLayoutHasTheDefaults)
{
    ControlLayout layout;
    // Spoiled on purpose, to show that InitControlLayout resets a layout already in use.
    layout.X = 40;
    InitControlLayout(layout);
    EXPECT_EQ(layout.X, 0);
    EXPECT_EQ(layout.Width, 100);
    EXPECT_EQ(layout.Height, 20);
    EXPECT_EQ(layout.FontName, "Arial");
    EXPECT_EQ(layout.FontHeight, 8);
    EXPECT_EQ(layout.BackColor, 0xFFFFFF);
    EXPECT_EQ(layout.Flags, 8);

    MemoryStream out;
    layout.Write(out);
    // Blocks follow one another in the file without separators, so one written layout must have
    // exactly the stored size or whatever comes after it is misread.
    EXPECT_EQ(out.Size(), int64_t(ControlLayout::STORED_SIZE));
}

TEST(ControlLayout, FontTakesNameHeightStyleAndColourOnly)
{
    ControlLayout layout;
    InitControlLayout(layout);
    layout.FontName = "Courier New";
    layout.FontHeight = 13;
    // Bit 0x1 turns into weight 700 and bit 0x4 into underline. The other two style bits are left
    // clear, so italic and strike-out must stay 0.
    layout.FontStyle = 0x1 | 0x4;
    layout.FontColor = 0x0000FF;
    LogFont font;
    int32_t color = 0;
    // The colour comes back through its own argument, apart from the font record that takes the
    // name, height and style.
    SetFontFromLayout(font, color, layout);
    EXPECT_EQ(font.FaceName, "Courier New");
    EXPECT_EQ(font.Height, 13);
    EXPECT_EQ(font.Weight, 700);
    EXPECT_EQ(font.Italic, 0);
    EXPECT_EQ(font.Underline, 1);
    EXPECT_EQ(font.StrikeOut, 0);
    EXPECT_EQ(color, 0x0000FF);
}

namespace {

// Uses one name as both the field's title and its column. Tests that need a particular system
// value, such as "ObjSquare", must set ColumnName afterwards.
void AddField(TDataBaseSet& set, const std::string& name, uint8_t kind, int16_t size, int16_t decimals = 0)
{
    auto field = std::make_unique<TDBPole>();
    field->Name = name;
    field->ColumnName = name;
    field->Kind = kind;
    field->Size = size;
    field->Decimals = decimals;
    // The set owns the field from here on, and the local pointer is empty after the move.
    set.Add(std::move(field));
}

// An in-memory control: it keeps the text it was given, so a test can play the user's typing with
// SetText and see what the form wrote with Text.
class TextControl : public FormValueControl {
public:
    std::string Text() const override { return FText; }
    void SetText(const std::string& text) override { FText = text; }

private:
    std::string FText;
};

} // namespace

TEST(TDataBaseSet, DefaultFormPlacesFieldsInAColumn)
{
    TDataBaseSet set;
    AddField(set, "Номер", POLE_NUMBER, 6);
    AddField(set, "Улица", POLE_STRING, 30);
    AddField(set, "Дом", POLE_STRING, 5);
    set.CreateDefaultForm();
    TDBDataForm* form = set.FindForm("Обычная форма");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Count(), 3);
    // Rows are 22 apart and a caption sits 3 lower than its value: row 2 has its value at 5 + 2 ×
    // 22 = 49 and its caption at 52.
    const int valueY[] = {5, 27, 49};
    const int captionY[] = {8, 30, 52};
    for (int r = 0; r < 3; ++r) {
        TDBPoleForm* placed = form->GetPoleForm(r);
        EXPECT_EQ(placed->FieldName, set.GetFieldName(r));
        EXPECT_EQ(placed->Value.Y, valueY[r]);
        EXPECT_EQ(placed->Caption.Y, captionY[r]);
        EXPECT_EQ(placed->Caption.X, 5);
        EXPECT_EQ(placed->Value.X, 160);
        EXPECT_EQ(placed->Value.FontHeight, 15);
        // Compared as unsigned bit patterns, because both colours have the top bit set and would
        // be negative as signed 32-bit numbers.
        EXPECT_EQ(uint32_t(placed->Caption.BackColor), 0xFF00000Fu);
        EXPECT_EQ(uint32_t(placed->Value.BackColor), 0xFF000005u);
    }
    // The field of size 30 gets a width of 240, which is 8 for each character.
    EXPECT_EQ(form->GetPoleForm(1)->Value.Width, 240);
}

TEST(TDataBaseSet, RebuiltDefaultFormKeepsTheMapLabels)
{
    TDataBaseSet set;
    AddField(set, "Улица", POLE_STRING, 30);
    set.CreateDefaultForm();
    auto label = std::make_unique<TDBPoleMap>();
    label->FieldName = "Улица";
    set.GetForm(0)->MapView().Add(std::move(label));
    // Added after the first form was built, so the form is now one field short and has to be
    // rebuilt.
    AddField(set, "Дом", POLE_STRING, 5);

    set.CreateDefaultForm();
    // The rebuild ends with one form and not two of the same name. Its placed fields grow from one
    // to two, while the label added by hand stays.
    ASSERT_EQ(set.Forms().Count(), 1);
    TDBDataForm* form = set.GetForm(0);
    EXPECT_EQ(form->Count(), 2);
    ASSERT_EQ(form->GetPoleMapCount(), 1);
    EXPECT_EQ(form->GetPoleMap(0)->FieldName, "Улица");
}

TEST(TDataBaseSet, RenamingAFieldRenamesItsMapLabelWithoutPlacedField)
{
    TDataBaseSet set;
    AddField(set, "Улица", POLE_STRING, 30);
    // Forms refer to fields by name, so a rename has to reach every reference. This form has a
    // label and no placed field, which shows that labels are renamed in their own right and not by
    // way of a placed field.
    auto form = std::make_unique<TDBDataForm>();
    form->Name = "Метки";
    auto label = std::make_unique<TDBPoleMap>();
    label->FieldName = "Улица";
    form->MapView().Add(std::move(label));
    set.Forms().Add(std::move(form));

    set.SetFieldName(0, "Проезд");
    TDBPoleMap* renamed = set.FindForm("Метки")->FindPoleMap("Проезд");
    ASSERT_NE(renamed, nullptr);
    EXPECT_TRUE(renamed->Modified());
    EXPECT_EQ(set.GetFieldName(0), "Проезд");
    EXPECT_TRUE(set.GetField(0)->Modified());
}

TEST(TDataBaseSet, CurrentFormByName)
{
    TDataBaseSet set;
    // Without forms there is nothing to choose, and the result is null.
    EXPECT_EQ(set.GetCurrentForm(), nullptr);
    for (const char* name : {"Первая", "Вторая"}) {
        auto form = std::make_unique<TDBDataForm>();
        form->Name = name;
        set.Forms().Add(std::move(form));
    }
    EXPECT_EQ(set.GetCurrentForm()->Name, "Первая");
    // With no name chosen, asking for the current form picks the first one and also stores its
    // name, so the getter changes the set.
    EXPECT_EQ(set.CurrentFormName, "Первая");
    set.CurrentFormName = "Вторая";
    EXPECT_EQ(set.GetCurrentForm()->Name, "Вторая");
    set.CurrentFormName = "Третья";
    // A name that matches no form gives null and does not fall back to the first form. Callers
    // have to check for it.
    EXPECT_EQ(set.GetCurrentForm(), nullptr);
    // With no current form there are no conditions to fail, so the record counts as a match.
    EXPECT_TRUE(set.MatchesForm());
}

TEST(TDBDataForm, LockedFormLeavesItsControlsAlone)
{
    TDBDataForm form;
    auto placed = std::make_unique<TDBPoleForm>();
    TextControl control;
    // The control lives on the test's stack and the form gets a plain pointer, so the form must
    // not delete it.
    placed->SetValueControl(&control);
    placed->KeptText = "Лесная";
    form.Add(std::move(placed));
    form.SetLocked(true);
    // While locked, FillControls leaves the control's text empty. The kept text is not lost: the
    // same call after unlocking writes it.
    form.FillControls();
    EXPECT_EQ(control.Text(), "");
    form.SetLocked(false);
    form.FillControls();
    EXPECT_EQ(control.Text(), "Лесная");
}

TEST(TDataBaseSet, TableKindFromExtension)
{
    // Letter case does not matter, and a path may use either kind of slash. A name without an
    // extension gives the same kind as an unknown extension.
    EXPECT_EQ(TableKindOf("roads.DBF"), TABLE_KIND_DBASE);
    EXPECT_EQ(TableKindOf("roads.dbf"), TABLE_KIND_DBASE);
    EXPECT_EQ(TableKindOf("C:\\maps\\roads.db"), TABLE_KIND_PARADOX);
    EXPECT_EQ(TableKindOf("/maps/roads.Qz&"), TABLE_KIND_OWN);
    EXPECT_EQ(TableKindOf("roads.txt"), TABLE_KIND_NONE);
    EXPECT_EQ(TableKindOf("roads"), TABLE_KIND_NONE);
}

TEST(TDataBaseSet, UnknownTableKindReadsFieldNotSet)
{
    TempDir dir;
    WriteFileBytes(dir.File("roads.txt"), "text");
    WriteFileBytes(dir.File("roads.set"), SettingsFile(0xF101, true));
    TDataBaseSet set;
    set.AttachDataFile(dir.File("roads.txt"));
    EXPECT_EQ(set.TableKind(), TABLE_KIND_NONE);
    // The fields come from the .set file, which is read even though the table itself cannot be
    // opened.
    ASSERT_EQ(set.GetFieldCount(), 2);
    // A field that exists and a name that does not give the same text, so the text alone does not
    // tell the two cases apart.
    EXPECT_EQ(set.GetFieldTextByName("Название"), "поле не задано");
    EXPECT_EQ(set.GetFieldTextByName("Нет такого"), "поле не задано");
    EXPECT_EQ(set.GetRecNo(), -1);
    EXPECT_TRUE(set.IsRecordEmpty());
}

// --- the own table format ----------------------------------------------------

namespace {

// A new own-format table made through the set, as the structure editor makes
// one: fields first, then CreateTable.
void MakeOwnTable(TDataBaseSet& set, const std::string& fileName)
{
    // The file does not exist yet, so ChangeDataFile is used and not AttachDataFile, which needs a
    // table to load from.
    set.ChangeDataFile(fileName);
    set.SetDisplayName("Улицы");
    AddField(set, "Улица", POLE_STRING, 20);
    AddField(set, "Площадь", POLE_SYSTEM, 12, 2);
    AddField(set, "Дом", POLE_NUMBER, 5);
    AddField(set, "Фото", POLE_PICTURE, 0);
    set.GetField(0)->AutoInputText = "ул. Новая";
    set.GetField(0)->Flags = POLE_FLAG_AUTO_INPUT;
    // Must come last: the columns are made from the fields present at this point. Later fields,
    // such as the system fields added in other tests, get no column.
    set.CreateTable();
}

// The same table left on disk with no settings file beside it.
std::string MakeOwnTableFile(const TempDir& dir)
{
    std::string name = dir.File("streets.qz&");
    TDataBaseSet maker;
    MakeOwnTable(maker, name);
    // Closes the table before the set goes, so the file can be opened afresh by name.
    maker.SetActive(false);
    return name;
}

} // namespace

TEST(TDataBaseSet, CreateTableNamesColumnsByFieldIndex)
{
    TempDir dir;
    TDataBaseSet set;
    MakeOwnTable(set, dir.File("streets.qz&"));
    TDataFile* file = set.DataFile();
    ASSERT_NE(file, nullptr);
    // Four fields give three columns, since a system field is computed and not stored. The column
    // numbers keep the field's place in the set, so Pole1 is missing and column 1 of the file is
    // "Дом", field 2 of the set.
    ASSERT_EQ(file->DescCount(), 3);
    EXPECT_EQ(DeskName(*file->GetDesk(0)), "Pole0");
    EXPECT_EQ(DeskName(*file->GetDesk(1)), "Pole2");
    EXPECT_EQ(DeskName(*file->GetDesk(2)), "Pole3");
    EXPECT_EQ(file->GetFieldName(1), "Дом");
    // The picture field was added with size 0, so its length of 250 and 1 decimal come from
    // CreateTable and not from the field.
    EXPECT_EQ(file->GetFieldLength(2), 250);
    EXPECT_EQ(file->GetFieldDecimals(2), 1);
    EXPECT_EQ(file->TableName(), "Улицы");
    EXPECT_NE(set.FindForm("Обычная форма"), nullptr);
}

TEST(TDataBaseSet, EditsThroughTheSetReachTheOwnTable)
{
    TempDir dir;
    std::string name = dir.File("streets.qz&");
    {
        TDataBaseSet set;
        MakeOwnTable(set, name);
        for (const char* house : {"12", "14", "3"}) {
            set.Append();
            // Just the house is filled in. "Улица" gets its auto input text from Append, which the
            // first record shows when it is read back below.
            set.SetFieldTextByName("Дом", house);
            set.Post();
        }
        EXPECT_EQ(set.GetRecordCount(), 3);
        EXPECT_EQ(set.GetRecNo(), 3);
        set.GotoRecord(2);
        set.SetFieldTextByName("Улица", "Лесная");
        // There is no column behind this field, so the text has nowhere to go. Giving it must not
        // disturb the other values posted with the record.
        set.SetFieldTextByName("Площадь", "1");
        set.Post();
        // Needed for the system field: the table file knows three columns, and the fourth field is
        // found again through the settings file.
        set.SaveSetFile();
        set.SetActive(false);
    }
    TDataBaseSet set;
    set.AttachDataFile(name);
    ASSERT_EQ(set.GetFieldCount(), 4);
    set.SetActive(true);
    // A newly attached set opens on the first record, although the earlier one was closed on
    // record 2.
    EXPECT_EQ(set.GetRecNo(), 1);
    EXPECT_EQ(set.GetFieldTextByName("Улица"), "ул. Новая");
    set.GotoRecord(2);
    EXPECT_EQ(set.GetFieldTextByName("Улица"), "Лесная");
    EXPECT_EQ(set.GetFieldTextByName("Дом"), "14");
    // Past the end: the last record, and the set says so.
    set.GotoRecord(10);
    EXPECT_EQ(set.GetRecNo(), 3);
    EXPECT_EQ(set.GetFieldTextByName("Дом"), "3");
    EXPECT_FALSE(set.IsRecordEmpty());

    TStringList names;
    TStringList values;
    set.GetPictureFields(names, values);
    // Found by field kind, so the picture field is listed though none of the records was given a
    // picture.
    ASSERT_EQ(names.Count(), 1);
    EXPECT_EQ(names[0], "Фото");
}

TEST(TDataBaseSet, ClosingKeepsTheRecordForReopening)
{
    TempDir dir;
    TDataBaseSet set;
    MakeOwnTable(set, dir.File("streets.qz&"));
    set.Append();
    set.Append();
    set.GotoRecord(1);
    // Activating an open table (drawing does so for every object) keeps
    // the record and what is not yet posted.
    set.SetFieldTextByName("Дом", "7");
    set.SetActive(true);
    EXPECT_EQ(set.GetRecNo(), 1);
    EXPECT_EQ(set.GetFieldTextByName("Дом"), "7");
    set.SetActive(false);
    EXPECT_FALSE(set.GetActive());
    // Closing stores the record number in KeptRecNo, and the next activation returns to it.
    EXPECT_EQ(set.KeptRecNo, 1);
    set.SetActive(true);
    EXPECT_EQ(set.GetRecNo(), 1);
}

TEST(TDataBaseSet, FieldsAreBuiltFromAnOwnTableWithoutSettingsFile)
{
    TempDir dir;
    std::string name = MakeOwnTableFile(dir);
    TDataBaseSet set;
    set.AttachDataFile(name);
    EXPECT_EQ(set.DisplayName(), "Улицы");
    // Three fields, because the system field lived in the maker's set and left no column behind.
    // The picture is therefore field 2 here, not 3.
    ASSERT_EQ(set.GetFieldCount(), 3);
    // The own table's field name is taken as the column name, not the internal "Pole0" that
    // CreateTable gave the same column.
    EXPECT_EQ(set.GetField(0)->ColumnName, "Улица");
    EXPECT_EQ(set.GetField(0)->Kind, POLE_STRING);
    EXPECT_EQ(set.GetField(0)->Size, 20);
    EXPECT_EQ(set.GetField(2)->Kind, POLE_PICTURE);
    EXPECT_TRUE(set.GetField(2)->Modified());
    EXPECT_NE(set.FindForm("Обычная форма"), nullptr);
}

TEST(TDataBaseSet, ResetFieldNamesRenamesEveryColumnFromTheFirst)
{
    TempDir dir;
    std::string name = MakeOwnTableFile(dir);
    TDataBaseSet set;
    set.AttachDataFile(name);
    set.ResetFieldNames();
    // Numbering starts at 1 and has no gaps, unlike that of CreateTable: Pole0, Pole2 and Pole3
    // become Pole1, Pole2 and Pole3.
    EXPECT_EQ(set.GetField(0)->ColumnName, "Pole1");
    EXPECT_EQ(set.GetField(2)->ColumnName, "Pole3");
    set.SetActive(false);

    // Read through the file class, past the set, to show that both the field name and the column's
    // internal name were changed on disk.
    TDataFile file(name);
    file.Open(true);
    ASSERT_EQ(file.DescCount(), 3);
    EXPECT_EQ(file.GetFieldName(0), "Pole1");
    EXPECT_EQ(DeskName(*file.GetDesk(0)), "Pole1");
    EXPECT_EQ(file.GetFieldName(2), "Pole3");
}

// --- system fields ------------------------------------------------------------

namespace {

// A layer whose objects are squares of the code's side in metres.
class SquaresLayer : public TMapLayer {
public:
    SquaresLayer() : TMapLayer(nullptr)
    {
        SetName("Кварталы");
        SetVisible(true);
    }
    TEditObjPtr FindByCode(int32_t code) override
    {
        // Counted before the range check, so a search that finds nothing counts as well.
        ++Finds;
        if (code <= 0 || code > 1000)
            return nullptr;
        auto object = std::make_unique<TEditObj>();
        object->SetKind(EDIT_CONTOUR);
        double side = code;
        object->AddPoint(0, 0);
        object->AddPoint(side, 0);
        object->AddPoint(side, side);
        object->AddPoint(0, side);
        return object;
    }
    int Finds = 0;
};

} // namespace

TEST(TDataBaseSet, SystemFieldsShowTheLinkedObjectsMeasures)
{
    TempDir dir;
    TDataBaseSet set;
    MakeOwnTable(set, dir.File("streets.qz&"));
    set.GetField(1)->ColumnName = "ObjSquare";
    set.GetField(1)->Flags = POLE_FLAG_HECTARES;
    // Added after CreateTable, so it has index 4 and no column. ColumnName, not the title, decides
    // which measure is shown.
    AddField(set, "Точек", POLE_SYSTEM, 4);
    set.GetField(4)->ColumnName = "ObjPoints";
    AddField(set, "Периметр", POLE_SYSTEM, 10, 1);
    set.GetField(5)->ColumnName = "ObjPerim";
    SquaresLayer layer;
    set.AddLayer(&layer);
    for (int i = 0; i < 200; ++i)
        set.Append();
    set.GotoRecord(158); // 158 m × 158 m = 24964 m²
    // 24964 m² is 2.4964 ha, rounded to the field's two decimals. The hectares flag changes both
    // the number and the unit, as the check with flags 0 shows.
    EXPECT_EQ(set.GetFieldTextByName("Площадь"), "      2.50 га");
    EXPECT_EQ(set.GetFieldTextByName("Точек"), "   4");
    EXPECT_EQ(set.GetFieldTextByName("Периметр"), "   632.0 м");
    // One search for the record, whatever the number of system fields.
    EXPECT_EQ(layer.Finds, 1);

    set.GetField(1)->Flags = 0;
    EXPECT_EQ(set.GetFieldTextByName("Площадь"), "24964.00 кв.м");
    // The layer field names the layer the object was found in, known only
    // from a stored object's locator.
    set.GetField(1)->ColumnName = "ObjLayer";
    EXPECT_EQ(set.GetFieldTextByName("Площадь"), "поле не задано");

    // Hidden layers are not searched: no object, every system field "*****".
    layer.SetVisible(false);
    // Moving to another record makes the set search again and not answer from the object found for
    // record 158.
    set.GotoRecord(3);
    EXPECT_EQ(set.GetFieldTextByName("Площадь"), "*****");
    EXPECT_EQ(set.GetFieldTextByName("Точек"), "*****");
    // The layer is declared after the set and so is destroyed first. Taking it out here leaves the
    // set without a pointer to a layer that is gone.
    set.RemoveLayer(&layer);
    EXPECT_FALSE(set.HasLayer(&layer));
}

// --- search by form -----------------------------------------------------------

TEST(TDataBaseSet, SearchByFormIgnoresLetterCaseAndEmptyTexts)
{
    TempDir dir;
    TDataBaseSet set;
    MakeOwnTable(set, dir.File("streets.qz&"));
    set.Append();
    set.SetFieldTextByName("Улица", "Лесная");
    set.SetFieldTextByName("Дом", "12");
    set.Post();
    // CreateTable has made the default form, which serves as the current form without being chosen
    // by name.
    TDBDataForm* form = set.GetCurrentForm();
    ASSERT_NE(form, nullptr);
    TextControl street;
    TextControl house;
    form->FindPoleForm("Улица")->SetValueControl(&street);
    form->FindPoleForm("Дом")->SetValueControl(&house);

    // A text matches when the record's value contains it, and both fields must match. "сная" and
    // "1" fit "Лесная" and "12", while "13" fails the record although the street is right.
    struct Case {
        const char* Street;
        const char* House;
        bool Matches;
    };
    const Case cases[] = {
        {"ЛЕС", "", true}, {"сная", "1", true}, {"Лесная", "13", false}, {"Садовая", "", false}, {"", "", true},
    };
    for (const Case& c : cases) {
        street.SetText(c.Street);
        house.SetText(c.House);
        // Carries the typed texts from the controls into the form, where MatchesForm compares them
        // with the current record. Without this call the texts of the previous case would be used.
        set.ReadFormControls();
        EXPECT_EQ(set.MatchesForm(), c.Matches) << c.Street << " / " << c.House;
    }
    form->FindPoleForm("Улица")->KeptText = "сад";
    set.FillFormControls();
    EXPECT_EQ(street.Text(), "сад");
}

// --- dBASE tables ---------------------------------------------------------------

namespace {

std::string MakeDbfTable(const TempDir& dir)
{
    std::string name = dir.File("roads.dbf");
    // The free function of the table engines, not the set's method of the same name: it makes the
    // file without a set or a settings file.
    CreateTable(name, {{"NAME", FieldKind::String, 20, 0},
                       {"LANES", FieldKind::Integer, 3, 0},
                       {"WIDTH", FieldKind::Float, 8, 2},
                       {"BUILT", FieldKind::Date, 8, 0},
                       {"PAVED", FieldKind::Boolean, 1, 0}});
    return name;
}

} // namespace

TEST(TDataBaseSet, FieldsAreBuiltFromADbaseTable)
{
    TempDir dir;
    TDataBaseSet set;
    set.AttachDataFile(MakeDbfTable(dir));
    EXPECT_EQ(set.TableKind(), TABLE_KIND_DBASE);
    // A dBASE file brings no title of its own here, so the file name without its folder is shown.
    EXPECT_EQ(set.DisplayName(), "roads.dbf");
    struct Expected {
        const char* Name;
        uint8_t Kind;
        int Size;
        int Decimals;
    };
    // Sizes of numeric fields follow the column's kind and not its declared width: LANES was made
    // 3 wide and gets 10, WIDTH was made 8 with 2 decimals and gets 16 with 4.
    const Expected expected[] = {{"NAME", POLE_STRING, 20, 0},
                                 {"LANES", POLE_NUMBER, 10, 0},
                                 {"WIDTH", POLE_NUMBER, 16, 4},
                                 {"BUILT", POLE_DATE, 8, 0},
                                 {"PAVED", POLE_BOOLEAN, 1, 0}};
    ASSERT_EQ(set.GetFieldCount(), 5);
    for (int i = 0; i < 5; ++i) {
        TDBPole* field = set.GetField(i);
        EXPECT_EQ(field->Name, expected[i].Name);
        EXPECT_EQ(field->ColumnName, expected[i].Name);
        EXPECT_EQ(field->Kind, expected[i].Kind) << expected[i].Name;
        EXPECT_EQ(field->Size, expected[i].Size) << expected[i].Name;
        EXPECT_EQ(field->Decimals, expected[i].Decimals) << expected[i].Name;
    }
}

TEST(TDataBaseSet, EditsThroughTheSetReachADbaseTable)
{
    TempDir dir;
    std::string name = MakeDbfTable(dir);
    {
        TDataBaseSet set;
        set.AttachDataFile(name);
        // Set on the field in memory, and no settings are saved. The second set still reads the
        // text because Append put it into the record itself.
        set.GetField(0)->AutoInputText = "Без названия";
        set.GetField(0)->Flags = POLE_FLAG_AUTO_INPUT;
        for (const char* lanes : {"2", "4", "6"}) {
            set.Append();
            set.SetFieldTextByName("LANES", lanes);
            set.Post();
        }
        EXPECT_EQ(set.GetRecNo(), 3);
        set.GotoRecord(2);
        set.Edit();
        set.SetFieldTextByName("NAME", "Кольцевая");
        set.SetFieldTextByName("BUILT", "01.09.1987");
        set.Post();
        set.SetActive(false);
    }
    TDataBaseSet set;
    set.AttachDataFile(name);
    set.SetActive(true);
    EXPECT_EQ(set.GetRecordCount(), 3);
    EXPECT_EQ(set.GetRecNo(), 1);
    EXPECT_EQ(set.GetFieldTextByName("NAME"), "Без названия");
    set.GotoRecord(2);
    EXPECT_EQ(set.GetFieldTextByName("NAME"), "Кольцевая");
    EXPECT_EQ(set.GetFieldTextByName("LANES"), "4");
    EXPECT_EQ(set.GetFieldTextByName("BUILT"), "01.09.1987");
}

TEST(TDataBaseSet, DbaseRecordNumberIsTheRecordReached)
{
    TempDir dir;
    TDataBaseSet set;
    set.AttachDataFile(MakeDbfTable(dir));
    set.Append();
    set.SetFieldTextByName("LANES", "2");
    // Appending again without Post keeps the pending record: two records are there afterwards.
    set.Append();
    set.SetFieldTextByName("LANES", "4");
    set.Post();
    // A code past the table's end does not give the last record's number,
    // so an object linked to it is not drawn with that record's values.
    set.GotoRecord(7);
    // The two records make 2 the highest number that can be reached, so asking for 7 gives 2. A
    // caller that compares the result with the code it asked for can tell that the code has no
    // record.
    EXPECT_EQ(set.GetRecNo(), 2);
    set.First();
    EXPECT_EQ(set.GetRecNo(), 1);
    set.Last();
    EXPECT_EQ(set.GetRecNo(), 2);
    // Next at the end stays on the record but counts on: the record loops
    // of the callers end on it.
    set.Next();
    // The count runs one past the last record, 2 + 1 = 3, together with the end flag. ClampRecNo
    // brings it back to 2 when a real record number is needed.
    EXPECT_EQ(set.GetRecNo(), 3);
    EXPECT_TRUE(set.GetEof());
    set.ClampRecNo();
    EXPECT_EQ(set.GetRecNo(), 2);
}

TEST(TDataBaseSet, MissingTableLeavesTheSetEmptyAndDrawingUnharmed)
{
    TempDir dir;
    TDataBaseSet set;
    set.AttachDataFile(dir.File("gone.dbf"));
    EXPECT_EQ(set.GetFieldCount(), 0);
    // A failed attach leaves no file name behind. ChangeDataFile sets one without looking for the
    // file, which lets the next step try to go to a record in a missing table.
    EXPECT_EQ(set.DataFileName(), "");
    set.ChangeDataFile(dir.File("gone.dbf"));
    set.GotoRecord(5);
    EXPECT_FALSE(set.GetActive());
    EXPECT_TRUE(set.GetEof());
}

// --- the registry ---------------------------------------------------------------

TEST(TDBSetList, LayersOfOneFileShareOneCountedSet)
{
    TempDir dir;
    std::string name = MakeDbfTable(dir);
    TDBSetList registry;
    SquaresLayer first;
    SquaresLayer second;
    TDataBaseSet* set = registry.AcquireSet(name, &first);
    // The same file name gives the same set, so edits made through one layer are seen by the
    // other. Each request adds one to the count and must be matched by a ReleaseSet with the same
    // layer.
    EXPECT_EQ(registry.AcquireSet(name, &second), set);
    EXPECT_EQ(registry.Count(), 1);
    EXPECT_EQ(set->RefCount, 2);
    EXPECT_EQ(set->LayerCount(), 2);
    EXPECT_EQ(registry.FindByName("roads.dbf"), set);
    EXPECT_EQ(registry.FindByFileName(name), set);
    EXPECT_EQ(registry.GetSetName(0), "roads.dbf");

    registry.ReleaseSet(set, &first);
    EXPECT_EQ(registry.Count(), 1);
    EXPECT_EQ(set->RefCount, 1);
    EXPECT_FALSE(set->HasLayer(&first));
    EXPECT_TRUE(set->HasLayer(&second));
    // The last release takes the set out of the registry, so the pointer is not used after this.
    registry.ReleaseSet(set, &second);
    EXPECT_EQ(registry.Count(), 0);
    // A set no longer in the registry is left alone.
    TDataBaseSet stray;
    registry.ReleaseSet(&stray, &first);
    EXPECT_EQ(registry.FindByName("roads.dbf"), nullptr);
}

TEST(TDBSetList, DestroyingTheRegistryClosesItsSets)
{
    TempDir dir;
    std::string name = MakeDbfTable(dir);
    {
        TDBSetList registry;
        // A null layer is allowed: the set is held without being linked to a map.
        TDataBaseSet* set = registry.AcquireSet(name, nullptr);
        set->Append();
        // Left unposted on purpose. Destroying the registry has to write the pending record, or
        // the value read below would be missing.
        set->SetFieldTextByName("LANES", "8");
    }
    TDataBaseSet set;
    set.AttachDataFile(name);
    set.GotoRecord(1);
    EXPECT_EQ(set.GetFieldTextByName("LANES"), "8");
}

// --- Paradox tables ----------------------------------------------------------------

TEST(TDataBaseSet, ParadoxFieldKindsAndRecordsThroughTheSet)
{
    TempDir dir;
    std::string name = dir.File("parcels.db");
    // Covers kinds that the dBASE table lacks, such as the counter, currency, time, memo and
    // graphic columns.
    CreateTable(name, {{"No", FieldKind::AutoInc, 4, 0},
                       {"Owner", FieldKind::String, 30, 0},
                       {"Rooms", FieldKind::SmallInt, 2, 0},
                       {"Price", FieldKind::Currency, 8, 0},
                       {"Visited", FieldKind::Time, 4, 0},
                       {"Changed", FieldKind::DateTime, 8, 0},
                       {"Note", FieldKind::Memo, 10, 0},
                       {"Plan", FieldKind::Graphic, 10, 0}});
    TDataBaseSet set;
    set.AttachDataFile(name);
    EXPECT_EQ(set.TableKind(), TABLE_KIND_PARADOX);
    struct Expected {
        uint8_t Kind;
        int Size;
        int Decimals;
    };
    // Again the sizes come from the column kind: the 2-byte SmallInt gets 6 places, Currency gets
    // 16 with 4 decimals, and memo and graphic columns get 0 as they have no fixed text width.
    const Expected expected[] = {{POLE_AUTOINC, 10, 0}, {POLE_STRING, 30, 0}, {POLE_NUMBER, 6, 0},
                                 {POLE_NUMBER, 16, 4},  {POLE_TIME, 5, 0},    {POLE_DATETIME, 14, 0},
                                 {POLE_TEXT, 0, 0},     {POLE_PICTURE, 0, 0}};
    ASSERT_EQ(set.GetFieldCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(set.GetField(i)->Kind, expected[i].Kind) << set.GetFieldName(i);
        EXPECT_EQ(set.GetField(i)->Size, expected[i].Size) << set.GetFieldName(i);
        EXPECT_EQ(set.GetField(i)->Decimals, expected[i].Decimals) << set.GetFieldName(i);
    }

    // "No" is not set for either record. The table engine numbers them itself, which the checks
    // for 1 and 2 below confirm.
    for (const char* owner : {"Петров", "Сидорова"}) {
        set.Append();
        set.SetFieldTextByName("Owner", owner);
        set.SetFieldTextByName("Note", "сарай");
        set.Post();
    }
    set.GotoRecord(1);
    EXPECT_EQ(set.GetFieldTextByName("Owner"), "Петров");
    EXPECT_EQ(set.GetFieldTextByName("No"), "1");
    EXPECT_EQ(set.GetFieldTextByName("Note"), "сарай");
    set.GotoRecord(2);
    EXPECT_EQ(set.GetFieldTextByName("No"), "2");
    // Next on the last record stays there and counts on.
    set.Next();
    EXPECT_EQ(set.GetRecNo(), 3);
    EXPECT_EQ(set.GetFieldTextByName("Owner"), "Сидорова");
    set.GotoRecord(9);
    // Going to a record drops the count past the end: 9 is limited to the last record, 2.
    EXPECT_EQ(set.GetRecNo(), 2);
}
